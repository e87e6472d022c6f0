#pragma once

#include "support/TempFolder.h"

#include <cstdlib>
#include <string>

// Sends the sound output of this process to a wave file instead of a sound
// card: the audio library's configuration, given in the environment, makes
// its default output a file of the mono 16-bit samples the mixer writes,
// paced like a real device. The library reads the configuration again when
// it changes, at the next device opened.
inline void RecordSoundTo(const std::string& configFile, const std::string& waveFile)
{
    WriteBytes(configFile, "pcm.!default {\n    type file\n    slave.pcm { type null }\n"
                           "    file \"" +
                               waveFile + "\"\n    format \"wav\"\n}\n");
    setenv("ALSA_CONFIG_PATH", configFile.c_str(), 1);
}
