#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A sound decoded into 16-bit samples, interleaved by channel.
struct TDecodedSound {
    int SampleRate = 0;
    int Channels = 0;
    std::vector<std::int16_t> Samples;

    std::size_t Frames() const { return Channels > 0 ? Samples.size() / Channels : 0; }
};

// The longest stretch of a file that is decoded, in seconds and in samples of
// all channels together; the rest is ignored.
inline constexpr int MaxDecodedSeconds = 60;
inline constexpr std::size_t MaxDecodedSamples = 48000 * 2 * MaxDecodedSeconds;

// Reads a sound file whole. The format is taken from the file's contents, not
// its name (WAV in any sample format, FLAC, Ogg Vorbis, AIFF, ...). Returns
// false with a reason in error (when given) for a missing or unreadable file,
// an unknown format or a file without samples. The decoding library is
// loaded for the call and unloaded after it.
bool DecodeSoundFile(const std::string& path, TDecodedSound& sound, std::string* error = nullptr);
