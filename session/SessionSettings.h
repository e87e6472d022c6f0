#pragma once

#include <string>

class TIniOptions;

// The settings of a session that the user changes in the settings window, as
// they lie in the user's "Profile.ini", section "SessionForm". The session
// and its parts read the same keys with the same defaults, so the window and
// a session always agree on a value.
struct TSessionSettings {
    static constexpr const char* Section = "SessionForm";
    static constexpr const char* SoundKey = "Sound.Enabled";
    static constexpr const char* VolumeKey = "Sound.Volume"; // percent, 0 to 100
    static constexpr const char* HintKey = "Keyboard.Hint";  // 0 off, 1 at once, 2 after the delay
    static constexpr const char* HintDelayKey = "Keyboard.HintDelay"; // milliseconds
    static constexpr const char* FontNameKey = "Task.Font.Name";
    static constexpr const char* FontHeightKey = "Task.Font.Height";
    static constexpr const char* TempoKey = "Metronome.Tempo";

    bool Sound = true;
    int Volume = 100;
    int Hint = 2;
    int HintDelay = 1000;
    std::string FontName = "Tahoma";
    int FontHeight = 24;
    int Tempo = 45;

    // Reads every value (a missing one is written back as its default, as
    // every read of the options store does).
    static TSessionSettings Read(TIniOptions& options);
    // Writes the values that differ from `before`; a value the user left alone
    // stays in the file exactly as it was, even one outside the window's
    // ranges.
    void Write(TIniOptions& options, const TSessionSettings& before) const;

    bool operator==(const TSessionSettings&) const = default;
};
