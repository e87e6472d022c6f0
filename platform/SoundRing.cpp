/*
 * Turns one sound file into a ring of device voices that can overlap when played. LoadFile decodes
 * the file, and DeviceSamples mixes it to mono at the device's rate into one shared sample buffer.
 * Each copy then registers that buffer as a device voice, wrapped in a TVoiceStream that removes
 * the voice when it is destroyed. Play picks the next stream through an atomic counter, so callers
 * on several threads land on different copies.
 */
#include "platform/SoundRing.h"

#include "platform/AudioDevice.h"
#include "platform/SoundFile.h"

#include <algorithm>
#include <cmath>

namespace {

// One voice of the device playing shared samples.
class TVoiceStream : public TSoundStream {
public:
    // The voice number comes from TAudioDevice::AddVoice; the stream owns it from here on.
    TVoiceStream(std::shared_ptr<TAudioDevice> device, int voice)
        : Device(std::move(device)), Voice(voice)
    {
    }
    // The voice is freed through its stream, so Clear and the ring's destructor release every
    // device voice the ring added.
    ~TVoiceStream() override { Device->RemoveVoice(Voice); }
    TVoiceStream(const TVoiceStream&) = delete;
    TVoiceStream& operator=(const TVoiceStream&) = delete;

    void Play() override { Device->StartVoice(Voice); }
    bool IsPlaying() const override { return Device->IsVoicePlaying(Voice); }

private:
    std::shared_ptr<TAudioDevice> Device; // outlives the voice
    int Voice;
};

// The sound as the device plays it: channels mixed to one, and the sample
// rate converted (linearly, which suits short clicks and tones).
std::shared_ptr<const TAudioDevice::TSamples> DeviceSamples(const TDecodedSound& sound)
{
    // Frames is zero when Channels is zero, so the mixing loop then never divides.
    const std::size_t frames = sound.Frames();
    std::vector<float> mono(frames);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        float sum = 0.0f;
        for (int channel = 0; channel < sound.Channels; ++channel)
            sum += sound.Samples[frame * static_cast<std::size_t>(sound.Channels) +
                                 static_cast<std::size_t>(channel)];
        // Each frame becomes the mean of its channels, for example 1000 and -200 give 400; a mean
        // of 16-bit values stays within 16 bits.
        mono[frame] = sum / static_cast<float>(sound.Channels);
    }
    auto samples = std::make_shared<TAudioDevice::TSamples>();
    if (sound.SampleRate == TAudioDevice::SampleRate) {
        samples->reserve(frames);
        for (const float value : mono)
            samples->push_back(static_cast<std::int16_t>(std::lrintf(value)));
        return samples;
    }
    // The step is source frames per device sample; a 22050 Hz sound on a 44100 Hz device would
    // give 0.5, two output samples per source frame.
    const double step = static_cast<double>(sound.SampleRate) / TAudioDevice::SampleRate;
    const auto count = static_cast<std::size_t>(static_cast<double>(frames) / step);
    samples->reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double at = static_cast<double>(i) * step;
        const auto left = static_cast<std::size_t>(at);
        // The clamp keeps the last output positions from reading past the final frame.
        const std::size_t right = std::min(left + 1, frames - 1);
        // With step 0.5 and i = 3: at is 1.5, left 1, right 2, part 0.5, giving the midpoint of
        // mono[1] and mono[2].
        const auto part = static_cast<float>(at - static_cast<double>(left));
        samples->push_back(
            static_cast<std::int16_t>(std::lrintf(mono[left] + (mono[right] - mono[left]) * part)));
    }
    return samples;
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
    // DecodeSoundFile fills error itself on failure.
    if (!DecodeSoundFile(path, sound, error))
        return false;
    const auto samples = DeviceSamples(sound);
    if (samples->empty())
        return Fail(error, path + ": no samples");

    int added = 0;
    // Copies are added until the device refuses a voice with a negative number; fewer copies than
    // asked still count as success.
    for (; added < copies; ++added) {
        const int voice = device->AddVoice(samples);
        if (voice < 0)
            break;
        Add(std::make_unique<TVoiceStream>(device, voice));
    }
    // Zero or negative copies add nothing and return true.
    if (added == 0 && copies > 0)
        return Fail(error, path + ": no audio voice available");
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
    // A fresh fill starts playing at the first copy again.
    Position = 0;
}

void TSoundRing::Play()
{
    const std::size_t count = Streams.size();
    if (count == 0)
        return;
    // Each concurrent caller gets its own counter value, and relaxed order is enough because only
    // that value matters; with 10 copies a counter of 23 plays copy 3.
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
