#include "session/SessionSettings.h"

#include "persistence/IniOptions.h"

TSessionSettings TSessionSettings::Read(TIniOptions& options)
{
    const TDeferredWrites together(options);
    const TSessionSettings defaults;
    TSessionSettings settings;
    settings.Sound = options.ReadBool(Section, SoundKey, defaults.Sound);
    settings.Volume = options.ReadInteger(Section, VolumeKey, defaults.Volume);
    settings.Hint = options.ReadInteger(Section, HintKey, defaults.Hint);
    settings.HintDelay = options.ReadInteger(Section, HintDelayKey, defaults.HintDelay);
    settings.FontName = options.ReadString(Section, FontNameKey, defaults.FontName);
    settings.FontHeight = options.ReadInteger(Section, FontHeightKey, defaults.FontHeight);
    settings.Tempo = options.ReadInteger(Section, TempoKey, defaults.Tempo);
    return settings;
}

void TSessionSettings::Write(TIniOptions& options, const TSessionSettings& before) const
{
    const TDeferredWrites together(options);
    if (Sound != before.Sound)
        options.WriteBool(Section, SoundKey, Sound);
    if (Volume != before.Volume)
        options.WriteInteger(Section, VolumeKey, Volume);
    if (Hint != before.Hint)
        options.WriteInteger(Section, HintKey, Hint);
    if (HintDelay != before.HintDelay)
        options.WriteInteger(Section, HintDelayKey, HintDelay);
    if (FontName != before.FontName)
        options.WriteString(Section, FontNameKey, FontName);
    if (FontHeight != before.FontHeight)
        options.WriteInteger(Section, FontHeightKey, FontHeight);
    if (Tempo != before.Tempo)
        options.WriteInteger(Section, TempoKey, Tempo);
}
