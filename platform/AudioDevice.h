#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The program's audio output: the system's default output device (ALSA's
// "default", which is the sound server where one runs) fed by a small mixer
// of its own on a thread of its own. The mixer holds a fixed table of voices;
// a voice plays one short sound from its start, and starting it again starts
// it over. Voices are started from any thread without a lock.
//
// The output runs only while a voice sounds: the mixer writes small periods
// (a few milliseconds) ahead of the device and sleeps when everything is
// silent, so a quiet session costs no processor time.
//
// There is at most one open device in the process. OpenDefault hands out
// shared references to it; sounds loaded on the device hold one too, so the
// device stays open until the last sound and the last reference are gone.
class TAudioDevice {
public:
    // The output's sample rate; sounds are converted to it when loaded.
    static constexpr int SampleRate = 44100;
    // The number of voices on the device: three sounds of ten copies each,
    // and room to spare.
    static constexpr int VoiceCount = 64;

    // Opens the default output device, or returns the one already open.
    // Returns null when there is no output device (no sound hardware, no
    // sound server): the caller then goes on without sound.
    static std::shared_ptr<TAudioDevice> OpenDefault();

    ~TAudioDevice();
    TAudioDevice(const TAudioDevice&) = delete;
    TAudioDevice& operator=(const TAudioDevice&) = delete;

    // How many times the program has asked for the device (OpenDefault calls,
    // successful or not).
    static int OpenRequests();

    // The loudness of every sound on the device, in percent (0 silent, 100
    // as recorded); values outside are cut to that range.
    void SetVolume(int percent);

    // The device's name as the audio library reports it.
    const std::string& Name() const { return DeviceName; }

    // Mono 16-bit samples at SampleRate, shared by the voices that play them.
    using TSamples = std::vector<std::int16_t>;

    // Takes a free voice for `samples`; returns its number, or -1 when every
    // voice is taken.
    int AddVoice(std::shared_ptr<const TSamples> samples);
    // Gives the voice back; it falls silent at once.
    void RemoveVoice(int voice);
    // Starts the voice from the beginning. Safe from any thread; takes no
    // lock and allocates nothing.
    void StartVoice(int voice);
    // Whether the voice was started and has not played to its end yet.
    bool IsVoicePlaying(int voice) const;

private:
    struct TState;

    TAudioDevice() = default;

    std::unique_ptr<TState> State;
    std::string DeviceName;
};
