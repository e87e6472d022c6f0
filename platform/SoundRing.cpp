#include "platform/SoundRing.h"

#include "platform/AudioDevice.h"
#include "platform/SoundFile.h"

#include <AL/al.h>

namespace {

// The decoded samples of one file in one buffer of the audio library.
class TSoundBuffer {
public:
    TSoundBuffer(std::shared_ptr<TAudioDevice> device, ALuint buffer)
        : Device(std::move(device)), Buffer(buffer)
    {
    }
    ~TSoundBuffer() { alDeleteBuffers(1, &Buffer); }
    TSoundBuffer(const TSoundBuffer&) = delete;
    TSoundBuffer& operator=(const TSoundBuffer&) = delete;

    ALuint Id() const { return Buffer; }

private:
    std::shared_ptr<TAudioDevice> Device; // outlives the buffer
    ALuint Buffer;
};

// One source of the audio library playing a shared buffer.
class TSourceStream : public TSoundStream {
public:
    TSourceStream(std::shared_ptr<TSoundBuffer> buffer, ALuint source)
        : Buffer(std::move(buffer)), Source(source)
    {
    }
    ~TSourceStream() override
    {
        alSourceStop(Source);
        alDeleteSources(1, &Source);
    }

    void Play() override { alSourcePlay(Source); }
    bool IsPlaying() const override
    {
        ALint state = AL_STOPPED;
        alGetSourcei(Source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }

private:
    std::shared_ptr<TSoundBuffer> Buffer; // outlives the source
    ALuint Source;
};

// Mono or stereo 16-bit data for the buffer; more channels are mixed to mono.
ALenum PrepareSamples(TDecodedSound& sound)
{
    if (sound.Channels == 1)
        return AL_FORMAT_MONO16;
    if (sound.Channels == 2)
        return AL_FORMAT_STEREO16;
    const std::size_t frames = sound.Frames();
    for (std::size_t frame = 0; frame < frames; ++frame) {
        int sum = 0;
        for (int channel = 0; channel < sound.Channels; ++channel)
            sum += sound.Samples[frame * sound.Channels + channel];
        sound.Samples[frame] = static_cast<std::int16_t>(sum / sound.Channels);
    }
    sound.Samples.resize(frames);
    sound.Channels = 1;
    return AL_FORMAT_MONO16;
}

bool Fail(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
    return false;
}

} // namespace

TSoundRing::~TSoundRing()
{
    Clear();
}

bool TSoundRing::LoadFile(const std::shared_ptr<TAudioDevice>& device, const std::string& path,
                          int copies, std::string* error)
{
    if (!device)
        return Fail(error, "no audio device");
    TDecodedSound sound;
    if (!DecodeSoundFile(path, sound, error))
        return false;
    const ALenum format = PrepareSamples(sound);

    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR)
        return Fail(error, path + ": no audio buffer available");
    auto buffer = std::make_shared<TSoundBuffer>(device, id);
    alBufferData(id, format, sound.Samples.data(),
                 static_cast<ALsizei>(sound.Samples.size() * sizeof(std::int16_t)),
                 sound.SampleRate);
    if (alGetError() != AL_NO_ERROR)
        return Fail(error, path + ": the audio device refuses the sound's format");

    int added = 0;
    for (; added < copies; ++added) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR)
            break;
        alSourcei(source, AL_BUFFER, static_cast<ALint>(id));
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        Add(std::make_unique<TSourceStream>(buffer, source));
    }
    if (added == 0 && copies > 0)
        return Fail(error, path + ": no audio source available");
    return true;
}

void TSoundRing::Add(std::unique_ptr<TSoundStream> stream)
{
    if (stream)
        Streams.push_back(std::move(stream));
}

void TSoundRing::Clear()
{
    Streams.clear();
    Position = 0;
}

void TSoundRing::Play()
{
    const std::size_t count = Streams.size();
    if (count == 0)
        return;
    const std::size_t index = Position.fetch_add(1, std::memory_order_relaxed) % count;
    Streams[index]->Play();
}

bool TSoundRing::IsPlaying() const
{
    for (const auto& stream : Streams) {
        if (stream->IsPlaying())
            return true;
    }
    return false;
}
