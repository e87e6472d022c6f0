#include "platform/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

std::mutex OpenMutex;
std::weak_ptr<TAudioDevice> OpenDevice;
std::atomic<int> Requests{0};

} // namespace

std::shared_ptr<TAudioDevice> TAudioDevice::OpenDefault()
{
    std::lock_guard lock(OpenMutex);
    ++Requests;
    if (auto device = OpenDevice.lock())
        return device;

    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device)
        return nullptr;
    // The program plays short dry sounds: no effect sends per voice. The
    // library keeps a fixed table of voices per context whatever the number
    // of sources asked for, and each send would add to every voice.
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context)
            alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }

    std::shared_ptr<TAudioDevice> opened(new TAudioDevice);
    opened->Device = device;
    opened->Context = context;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    opened->DeviceName = name ? name : "";
    OpenDevice = opened;
    return opened;
}

TAudioDevice::~TAudioDevice()
{
    std::lock_guard lock(OpenMutex);
    auto* context = static_cast<ALCcontext*>(Context);
    if (alcGetCurrentContext() == context)
        alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(static_cast<ALCdevice*>(Device));
}

int TAudioDevice::OpenRequests()
{
    return Requests.load();
}

void TAudioDevice::SetVolume(int percent)
{
    // The listener's gain scales every source of the one context.
    alListenerf(AL_GAIN, static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f);
}
