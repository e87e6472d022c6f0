/*
 * Reads the session settings from the options store, with the struct's member initialisers as
 * defaults, and writes back as text only the values that changed. Each of the two passes runs
 * under one TDeferredWrites object, which is held until the pass returns.
 */
#include "session/SessionSettings.h"

#include "persistence/IniOptions.h"

TSessionSettings TSessionSettings::Read(TIniOptions& options)
{
    const TDeferredWrites together(options);
    // A default-built object supplies every fallback, so the defaults exist only as the member
    // initialisers in the header.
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

namespace {
// As the store writes them: booleans "1" and "0", integers in decimal.
std::string Text(bool value)
{
    return value ? "1" : "0";
}
std::string Text(int value)
{
    return std::to_string(value);
}
const std::string& Text(const std::string& value)
{
    return value;
}
} // namespace

void TSessionSettings::Write(TIniOptions& options, const TSessionSettings& before) const
{
    const TDeferredWrites together(options);
    // Generic, so one lambda serves bool, int and string; Text picks its overload by the value's
    // type. Example: Volume 100 before and 80 now writes "80", while an unchanged FontName writes
    // nothing.
    const auto write = [&](const char* key, const auto& value, const auto& old) {
        if (value != old)
            options.WriteString(Section, key, Text(value));
    };
    write(SoundKey, Sound, before.Sound);
    write(VolumeKey, Volume, before.Volume);
    write(HintKey, Hint, before.Hint);
    write(HintDelayKey, HintDelay, before.HintDelay);
    write(FontNameKey, FontName, before.FontName);
    write(FontHeightKey, FontHeight, before.FontHeight);
    write(TempoKey, Tempo, before.Tempo);
}
