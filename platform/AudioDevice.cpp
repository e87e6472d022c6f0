#include "platform/AudioDevice.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

namespace {

// How far the mixer writes ahead of what is heard, in microseconds: the
// delay between a start and its sound at most, with a period a quarter of it.
constexpr unsigned LatencyMicroseconds = 20000;

std::mutex OpenMutex;
std::weak_ptr<TAudioDevice> OpenDevice;
std::atomic<int> Requests{0};

// The library reports every failed attempt of its configuration (a machine
// without a sound card tries several) on standard error; the caller says it
// once, in its own words.
void QuietErrors(const char*, int, const char*, int, const char*, ...) {}

} // namespace

struct TAudioDevice::TState {
    struct TVoice {
        // Under Table: the samples, and where the mixer is in them.
        std::shared_ptr<const TSamples> Samples;
        std::uint32_t Seen = 0;
        std::size_t Position = 0;
        bool Sounding = false;
        // Starts asked for, and the start whose sound the mixer has finished.
        std::atomic<std::uint32_t> Starts{0};
        std::atomic<std::uint32_t> Finished{0};
    };

    snd_pcm_t* Pcm = nullptr;
    snd_pcm_uframes_t Period = 0;
    snd_pcm_uframes_t Buffer = 0;
    std::mutex Table;
    std::array<TVoice, VoiceCount> Voices;
    std::atomic<int> Volume{100};
    std::atomic<std::uint32_t> Wake{0};
    std::atomic<bool> Stopping{false};
    std::thread Mixer;

    ~TState()
    {
        if (Mixer.joinable()) {
            Stopping = true;
            Wake.fetch_add(1);
            Wake.notify_one();
            Mixer.join();
        }
        if (Pcm)
            snd_pcm_close(Pcm);
    }

    // Adds the next period of every sounding voice into sum; false when
    // nothing sounds.
    bool Mix(std::vector<float>& sum)
    {
        std::fill(sum.begin(), sum.end(), 0.0f);
        bool any = false;
        const std::lock_guard lock(Table);
        for (TVoice& voice : Voices) {
            if (!voice.Samples)
                continue;
            const std::uint32_t starts = voice.Starts.load(std::memory_order_acquire);
            if (starts != voice.Seen) {
                voice.Seen = starts;
                voice.Position = 0;
                voice.Sounding = true;
            }
            if (!voice.Sounding)
                continue;
            const TSamples& samples = *voice.Samples;
            const std::size_t count =
                std::min<std::size_t>(sum.size(), samples.size() - voice.Position);
            for (std::size_t i = 0; i < count; ++i)
                sum[i] += samples[voice.Position + i];
            voice.Position += count;
            any = true;
            if (voice.Position >= samples.size()) {
                voice.Sounding = false;
                voice.Finished.store(voice.Seen, std::memory_order_release);
            }
        }
        return any;
    }

    // Hands one period to the device. A device that fell behind (or stopped
    // after the last sound) is prepared again; one that is gone loses the
    // period, and the mixer keeps time by the clock.
    void Write(const std::int16_t* frames, snd_pcm_uframes_t count)
    {
        int attempts = 3;
        while (count > 0 && attempts > 0) {
            const snd_pcm_sframes_t written = snd_pcm_writei(Pcm, frames, count);
            if (written >= 0) {
                frames += written;
                count -= static_cast<snd_pcm_uframes_t>(written);
                continue;
            }
            --attempts;
            if (written != -EAGAIN && snd_pcm_recover(Pcm, static_cast<int>(written), 1) < 0)
                return;
        }
    }

    void Run()
    {
        using Clock = std::chrono::steady_clock;
        std::vector<float> sum(Period);
        std::vector<std::int16_t> out(Period);
        bool active = false;
        Clock::time_point since;
        std::uint64_t written = 0;
        for (;;) {
            const std::uint32_t wake = Wake.load(std::memory_order_acquire);
            if (Stopping.load())
                return;
            if (!Mix(sum)) {
                // Silence: the device plays what it holds and stops; the
                // next start prepares it again.
                active = false;
                Wake.wait(wake, std::memory_order_acquire);
                continue;
            }
            if (!active) {
                active = true;
                since = Clock::now();
                written = 0;
            }
            const float gain = static_cast<float>(Volume.load(std::memory_order_relaxed)) / 100.0f;
            for (std::size_t i = 0; i < out.size(); ++i) {
                const float value = std::clamp(sum[i] * gain, -32768.0f, 32767.0f);
                out[i] = static_cast<std::int16_t>(std::lrintf(value));
            }
            // A device that takes samples at once (a file, no device) is
            // fed no faster than it would play them.
            const auto playedFrames =
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - since)
                    .count() *
                SampleRate / 1000000;
            const auto ahead = static_cast<std::int64_t>(written) - playedFrames -
                               static_cast<std::int64_t>(Buffer);
            if (ahead > 0)
                std::this_thread::sleep_for(
                    std::chrono::microseconds(ahead * 1000000 / SampleRate));
            Write(out.data(), Period);
            written += Period;
        }
    }
};

std::shared_ptr<TAudioDevice> TAudioDevice::OpenDefault()
{
    std::lock_guard lock(OpenMutex);
    ++Requests;
    if (auto device = OpenDevice.lock())
        return device;

    snd_lib_error_set_handler(QuietErrors);
    auto state = std::make_unique<TState>();
    if (snd_pcm_open(&state->Pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
        state->Pcm = nullptr;
        return nullptr;
    }
    // Mono 16-bit samples; the library converts to what the device takes.
    if (snd_pcm_set_params(state->Pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                           SampleRate, 1, LatencyMicroseconds) < 0 ||
        snd_pcm_get_params(state->Pcm, &state->Buffer, &state->Period) < 0 || state->Period == 0)
        return nullptr;
    // Start playing with the first period rather than a full buffer, so a
    // sound shorter than the buffer is heard at once.
    snd_pcm_sw_params_t* software = nullptr;
    snd_pcm_sw_params_alloca(&software);
    if (snd_pcm_sw_params_current(state->Pcm, software) == 0 &&
        snd_pcm_sw_params_set_start_threshold(state->Pcm, software, state->Period) == 0)
        snd_pcm_sw_params(state->Pcm, software);

    std::shared_ptr<TAudioDevice> opened(new TAudioDevice);
    opened->DeviceName = snd_pcm_name(state->Pcm);
    TState* running = state.get();
    state->Mixer = std::thread([running] { running->Run(); });
    opened->State = std::move(state);
    OpenDevice = opened;
    return opened;
}

TAudioDevice::~TAudioDevice()
{
    std::lock_guard lock(OpenMutex);
    State.reset();
}

int TAudioDevice::OpenRequests()
{
    return Requests.load();
}

void TAudioDevice::SetVolume(int percent)
{
    State->Volume = std::clamp(percent, 0, 100);
}

int TAudioDevice::AddVoice(std::shared_ptr<const TSamples> samples)
{
    if (!samples || samples->empty())
        return -1;
    const std::lock_guard lock(State->Table);
    for (int index = 0; index < VoiceCount; ++index) {
        TState::TVoice& voice = State->Voices[static_cast<std::size_t>(index)];
        if (voice.Samples)
            continue;
        voice.Samples = std::move(samples);
        voice.Seen = voice.Starts.load();
        voice.Finished = voice.Seen;
        voice.Position = 0;
        voice.Sounding = false;
        return index;
    }
    return -1;
}

void TAudioDevice::RemoveVoice(int voice)
{
    if (voice < 0 || voice >= VoiceCount)
        return;
    const std::lock_guard lock(State->Table);
    TState::TVoice& slot = State->Voices[static_cast<std::size_t>(voice)];
    slot.Samples.reset();
    slot.Sounding = false;
    slot.Seen = slot.Starts.load();
    slot.Finished = slot.Seen;
}

void TAudioDevice::StartVoice(int voice)
{
    if (voice < 0 || voice >= VoiceCount)
        return;
    State->Voices[static_cast<std::size_t>(voice)].Starts.fetch_add(1, std::memory_order_release);
    State->Wake.fetch_add(1, std::memory_order_release);
    State->Wake.notify_one();
}

bool TAudioDevice::IsVoicePlaying(int voice) const
{
    if (voice < 0 || voice >= VoiceCount)
        return false;
    const TState::TVoice& slot = State->Voices[static_cast<std::size_t>(voice)];
    return slot.Starts.load(std::memory_order_acquire) !=
           slot.Finished.load(std::memory_order_acquire);
}
