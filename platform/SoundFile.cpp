#include "platform/SoundFile.h"

#include "common/RegularFile.h"

#include <sndfile.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

bool Fail(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
    return false;
}

// The decoding library with the codecs it brings (FLAC, Vorbis, Opus, MPEG)
// is loaded for the decoding only and unloaded after: sounds are decoded once,
// when a session opens them, and the library would hold about a megabyte for
// nothing for the rest of the session.
class TDecoderLibrary {
public:
    TDecoderLibrary() : Handle(dlopen("libsndfile.so.1", RTLD_NOW | RTLD_LOCAL))
    {
        if (!Handle)
            return;
        OpenFd = reinterpret_cast<decltype(OpenFd)>(dlsym(Handle, "sf_open_fd"));
        Close = reinterpret_cast<decltype(Close)>(dlsym(Handle, "sf_close"));
        ReadFloat = reinterpret_cast<decltype(ReadFloat)>(dlsym(Handle, "sf_readf_float"));
        Error = reinterpret_cast<decltype(Error)>(dlsym(Handle, "sf_strerror"));
    }
    ~TDecoderLibrary()
    {
        if (Handle)
            dlclose(Handle);
    }
    TDecoderLibrary(const TDecoderLibrary&) = delete;
    TDecoderLibrary& operator=(const TDecoderLibrary&) = delete;

    bool Loaded() const { return OpenFd && Close && ReadFloat && Error; }

    decltype(&sf_open_fd) OpenFd = nullptr;
    decltype(&sf_close) Close = nullptr;
    decltype(&sf_readf_float) ReadFloat = nullptr;
    decltype(&sf_strerror) Error = nullptr;

private:
    void* Handle;
};

} // namespace

bool DecodeSoundFile(const std::string& path, TDecodedSound& sound, std::string* error)
{
    sound = TDecodedSound{};
    SF_INFO info{};
    std::string reason;
    const int fd = OpenRegularFileDescriptor(path, O_RDONLY, &reason);
    if (fd < 0)
        return Fail(error, path + ": " + reason);
    const TDecoderLibrary library;
    if (!library.Loaded()) {
        close(fd);
        return Fail(error, path + ": the sound decoding library libsndfile cannot be loaded");
    }
    // The library closes the descriptor with the file, or at once when it fails.
    std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(library.OpenFd(fd, SFM_READ, &info, SF_TRUE),
                                                     library.Close);
    if (!file)
        return Fail(error, path + ": " + library.Error(nullptr));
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

    // Read as floating point, which the library gives in -1 to 1 for every
    // format (its own conversion to 16 bits would leave floating-point files
    // unscaled), and convert with clamping.
    sound.SampleRate = info.samplerate;
    sound.Channels = info.channels;
    sound.Samples.reserve(static_cast<std::size_t>(frames) * info.channels);
    std::vector<float> chunk(static_cast<std::size_t>(4096) * info.channels);
    sf_count_t left = frames;
    while (left > 0) {
        const sf_count_t want = std::min<sf_count_t>(left, 4096);
        const sf_count_t read = library.ReadFloat(file.get(), chunk.data(), want);
        if (read <= 0)
            break;
        for (std::size_t i = 0; i < static_cast<std::size_t>(read) * info.channels; ++i) {
            const float value = std::isnan(chunk[i]) ? 0.0f : chunk[i];
            const float scaled = std::clamp(value * 32768.0f, -32768.0f, 32767.0f);
            sound.Samples.push_back(static_cast<std::int16_t>(std::lrintf(scaled)));
        }
        left -= read;
    }
    if (sound.Samples.empty()) {
        sound = TDecodedSound{};
        const std::string failure = library.Error(file.get());
        file.reset();
        return Fail(error, path + ": " + failure);
    }
    return true;
}
