#include "platform/SoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <memory>

namespace {

bool Fail(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
    return false;
}

} // namespace

bool DecodeSoundFile(const std::string& path, TDecodedSound& sound, std::string* error)
{
    sound = TDecodedSound{};
    SF_INFO info{};
    std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(sf_open(path.c_str(), SFM_READ, &info),
                                                     sf_close);
    if (!file)
        return Fail(error, path + ": " + sf_strerror(nullptr));
    if (info.channels < 1 || info.samplerate < 1)
        return Fail(error, path + ": no samples");

    sf_count_t frames = info.frames;
    const sf_count_t longest =
        std::min(static_cast<sf_count_t>(info.samplerate) * MaxDecodedSeconds,
                 static_cast<sf_count_t>(MaxDecodedSamples / info.channels));
    if (frames > longest)
        frames = longest;
    if (frames <= 0)
        return Fail(error, path + ": no samples");

    sound.SampleRate = info.samplerate;
    sound.Channels = info.channels;
    sound.Samples.resize(static_cast<std::size_t>(frames) * info.channels);
    const sf_count_t read = sf_readf_short(file.get(), sound.Samples.data(), frames);
    if (read <= 0) {
        sound = TDecodedSound{};
        return Fail(error, path + ": " + sf_strerror(file.get()));
    }
    sound.Samples.resize(static_cast<std::size_t>(read) * info.channels);
    return true;
}
