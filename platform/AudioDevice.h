#pragma once

#include <memory>
#include <string>

// The program's audio output: the system's default output device with one
// mixing context, made current for the whole process once, so sounds can be
// started from any thread without further set-up.
//
// There is at most one open device in the process. OpenDefault hands out
// shared references to it; sounds loaded on the device hold one too, so the
// device stays open until the last sound and the last reference are gone.
class TAudioDevice {
public:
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

private:
    TAudioDevice() = default;

    void* Device = nullptr;  // ALCdevice
    void* Context = nullptr; // ALCcontext
    std::string DeviceName;
};
