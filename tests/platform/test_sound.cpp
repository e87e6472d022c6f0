/*
 * Exercises the sound code end to end. TAudioDevice opens the default output, TSoundRing loads
 * several copies of a decoded file as streams on that device and plays them in turn, and
 * DecodeSoundFile reads wave data into TDecodedSound. RecordSoundTo sends the output into a wave
 * file in a shared temporary folder, and RecordOutput decodes that file once the device is gone,
 * so playback can be checked by peak level and length. Decoding cases build small wave files in
 * memory with WaveFile, and TCountingStream lets ring order and thread sharing be counted without
 * a device.
 */
#include "platform/AudioDevice.h"
#include "platform/SoundFile.h"
#include "platform/SoundRing.h"

#include "support/SoundRecording.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

const std::string SoundsFolder = std::string(KEXORA_SOURCE_DIR) + "/data/Environment/Sounds/";

// The sound output goes to a wave file instead of a sound card.
const TTempFolder& OutputFolder()
{
    // A function-local static gives every test in the process one folder, created on first use.
    static const TTempFolder folder;
    return folder;
}

std::string OutputFile()
{
    return OutputFolder() / "out.wav";
}

void UseWaveOutput()
{
    // Called before each device is opened, so that the output goes to OutputFile.
    RecordSoundTo(OutputFolder() / "asound.conf", OutputFile());
}

// Opens the device, lets `act` use it, waits until the ring has fallen silent
// and closes the device; returns what the device wrote (nothing at all when
// nothing sounded: the output writes only while a voice plays).
TDecodedSound
RecordOutput(const std::function<void(const std::shared_ptr<TAudioDevice>&, TSoundRing& ring)>& act)
{
    UseWaveOutput();
    {
        auto device = TAudioDevice::OpenDefault();
        EXPECT_TRUE(device) << "the wave-file output did not open";
        if (!device)
            return {};
        TSoundRing ring;
        act(device, ring);
        // The wait is bounded, so a ring that never falls silent fails the check below instead of
        // hanging the test.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (ring.IsPlaying() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        EXPECT_FALSE(ring.IsPlaying());
    }
    TDecodedSound written;
    DecodeSoundFile(OutputFile(), written);
    return written;
}

int Peak(const TDecodedSound& sound)
{
    // Largest absolute sample; computing in int makes -32768 give 32768.
    int peak = 0;
    for (const std::int16_t sample : sound.Samples)
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return peak;
}

// A minimal RIFF/WAVE writer for the decoding cases.
std::string WaveFile(int format, int channels, int rate, int bits, const std::string& data)
{
    // Fields are written little-endian byte by byte: u16(0x1234) gives the bytes 0x34, 0x12, and
    // u32 is two u16 halves, low half first.
    auto u16 = [](int v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; };
    auto u32 = [&](std::uint32_t v) { return u16(v & 0xFFFF) + u16(v >> 16); };
    // Block align and byte rate follow the header rules: 2 channels at 32 bits give 8 bytes a
    // frame, and at 22050 frames a second that is 176400 bytes.
    const int align = channels * bits / 8;
    const std::string fmt =
        u16(format) + u16(channels) + u32(rate) + u32(rate * align) + u16(align) + u16(bits);
    const std::string body = "WAVEfmt " + u32(static_cast<std::uint32_t>(fmt.size())) + fmt +
                             "data" + u32(static_cast<std::uint32_t>(data.size())) + data;
    // The RIFF size counts everything after the size field itself, starting at WAVE.
    return "RIFF" + u32(static_cast<std::uint32_t>(body.size())) + body;
}

template <typename T> std::string Bytes(const std::vector<T>& values)
{
    // Copies the values' memory as it is, so samples land in the machine's own byte order.
    return std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

TEST(SoundOutput, APlayedRingIsHeardAndAnUnplayedOneIsNot)
{
    TDecodedSound click;
    ASSERT_TRUE(DecodeSoundFile(SoundsFolder + "Click.wav", click));
    const TDecodedSound played =
        RecordOutput([](const std::shared_ptr<TAudioDevice>& device, TSoundRing& ring) {
            std::string error;
            ASSERT_TRUE(ring.LoadFile(device, SoundsFolder + "Click.wav", 10, &error)) << error;
            EXPECT_EQ(ring.Count(), 10u);
            ring.Play();
        });
    EXPECT_EQ(played.SampleRate, TAudioDevice::SampleRate);
    EXPECT_GE(played.Frames(), click.Frames());
    // A peak above 4000 shows that the click really reached the output.
    EXPECT_GT(Peak(played), 4000) << "the click did not reach the output";

    const TDecodedSound silent =
        RecordOutput([](const std::shared_ptr<TAudioDevice>& device, TSoundRing& ring) {
            // Neither the ring that was loaded but never played nor the one that failed to load
            // may put a single sample out, so Peak is 0.
            TSoundRing unplayed;
            ASSERT_TRUE(unplayed.LoadFile(device, SoundsFolder + "Click.wav"));
            // A missing file leaves its ring empty, and playing it does nothing.
            EXPECT_FALSE(ring.LoadFile(device, SoundsFolder + "Missing.wav"));
            EXPECT_TRUE(ring.IsEmpty());
            ring.Play();
        });
    EXPECT_EQ(Peak(silent), 0);
}

TEST(SoundOutput, OneDeviceIsSharedAndKeptOpenByItsSounds)
{
    UseWaveOutput();
    auto first = TAudioDevice::OpenDefault();
    ASSERT_TRUE(first);
    // While a device is alive, OpenDefault hands back the same object instead of a second one.
    EXPECT_EQ(TAudioDevice::OpenDefault(), first);

    TSoundRing ring;
    ASSERT_TRUE(ring.LoadFile(first, SoundsFolder + "Metronome.wav", 3));
    const std::weak_ptr<TAudioDevice> watch = first;
    first.reset();
    // The loaded sounds hold the device; releasing them closes it.
    EXPECT_FALSE(watch.expired());
    ring.Play();
    ring.Clear();
    // Clear releases the streams, the device's last owners, even right after Play.
    EXPECT_TRUE(watch.expired());
}

TEST(SoundOutput, WithoutAnOutputDeviceOpenDefaultGivesNull)
{
    // The library reads its configuration again when the file named in the
    // environment changes: a configuration that names no output at all, and
    // one whose output is a sound card the machine does not have.
    const std::string empty = OutputFolder() / "empty.conf";
    WriteBytes(empty, "");
    const std::string noCard = OutputFolder() / "no-card.conf";
    WriteBytes(noCard, "pcm.!default {\n    type hw\n    card 31\n}\n");
    for (const std::string& config : {empty, noCard}) {
        // Each configuration is put in force by pointing ALSA_CONFIG_PATH at it before the open.
        setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
        const auto device = TAudioDevice::OpenDefault();
        EXPECT_FALSE(device) << config;
        TSoundRing ring;
        // A null device makes LoadFile fail, so the ring stays empty and Play does nothing.
        EXPECT_FALSE(ring.LoadFile(device, SoundsFolder + "Click.wav"));
        ring.Play();
        EXPECT_TRUE(ring.IsEmpty());
    }
}

TEST(SoundOutput, AVoiceStartsAgainAfterSilenceAndOtherRatesAreConverted)
{
    // A sound at half the output's rate lasts as long once converted, and a
    // voice started again once the output has fallen silent and stopped is
    // heard again.
    TDecodedSound click;
    ASSERT_TRUE(DecodeSoundFile(SoundsFolder + "Click.wav", click));
    // Every second sample of the mono click, written at half its rate, keeps the original
    // duration.
    const std::vector<std::int16_t> halved = [&] {
        std::vector<std::int16_t> every;
        for (std::size_t i = 0; i < click.Samples.size(); i += 2)
            every.push_back(click.Samples[i]);
        return every;
    }();
    const TTempFolder folder;
    WriteBytes(folder / "half.wav", WaveFile(1, 1, click.SampleRate / 2, 16, Bytes(halved)));
    const TDecodedSound written =
        RecordOutput([&](const std::shared_ptr<TAudioDevice>& device, TSoundRing& ring) {
            ASSERT_TRUE(ring.LoadFile(device, folder / "half.wav", 1));
            ring.Play();
            while (ring.IsPlaying())
                std::this_thread::sleep_for(1ms);
            std::this_thread::sleep_for(100ms);
            ring.Play();
        });
    // Two plays, each converted back to about the click's length, must fill at least two click
    // lengths, less a few frames.
    ASSERT_GE(written.Frames(), 2 * click.Frames() - 4);
    // Each half of the output should hold one of the two plays.
    const std::size_t half = written.Frames() / 2;
    TDecodedSound first = written;
    first.Samples.resize(half);
    TDecodedSound second = written;
    second.Samples.erase(second.Samples.begin(), second.Samples.begin() + static_cast<long>(half));
    EXPECT_GT(Peak(first), 4000);
    EXPECT_GT(Peak(second), 4000) << "the second start was not heard";
}

TEST(SoundFile, FormatComesFromTheContentsAndBadFilesAreRefused)
{
    const std::vector<float> stereoFloat = {0.5f, -0.5f, 0.25f, -0.25f, 0.0f, 0.0f};
    const std::vector<std::uint8_t> mono8 = {128, 255, 0, 128};
    const std::vector<std::int16_t> quad16 = {1000, 2000, 3000, 4000, -4, -4, -4, -4};
    struct TCase {
        const char* Name;
        std::string Contents;
        bool Readable;
        int Channels;
        std::size_t Frames;
    };
    // Expected frames: six float values over two channels give 3, four 8-bit mono values give 4,
    // eight 16-bit values over four channels give 2; cutting at 30 bytes ends inside the fmt
    // chunk, which needs 36 bytes counting the RIFF and chunk headers.
    const TCase cases[] = {
        {"float.wav", WaveFile(3, 2, 22050, 32, Bytes(stereoFloat)), true, 2, 3},
        {"eight-bit.wav", WaveFile(1, 1, 8000, 8, Bytes(mono8)), true, 1, 4},
        {"four-channels.wav", WaveFile(1, 4, 48000, 16, Bytes(quad16)), true, 4, 2},
        // The name says nothing: a wave file called .ogg is read as wave.
        {"misnamed.ogg", WaveFile(1, 1, 8000, 8, Bytes(mono8)), true, 1, 4},
        {"no-samples.wav", WaveFile(1, 1, 8000, 16, ""), false, 0, 0},
        {"garbage.wav", std::string(200, '\x5A'), false, 0, 0},
        {"empty.wav", "", false, 0, 0},
        {"truncated.wav", WaveFile(1, 1, 8000, 16, Bytes(quad16)).substr(0, 30), false, 0, 0},
    };
    TTempFolder folder;
    for (const auto& c : cases) {
        WriteBytes(folder / c.Name, c.Contents);
        TDecodedSound sound;
        std::string error;
        EXPECT_EQ(DecodeSoundFile(folder / c.Name, sound, &error), c.Readable) << c.Name;
        // A refused file leaves Channels and Frames at 0.
        EXPECT_EQ(sound.Channels, c.Channels) << c.Name;
        EXPECT_EQ(sound.Frames(), c.Frames) << c.Name;
        EXPECT_EQ(error.empty(), c.Readable) << c.Name << ": " << error;
    }
    TDecodedSound sound;
    ASSERT_TRUE(DecodeSoundFile(folder / "float.wav", sound));
    // A float of 0.5 scales to about 16384 in 16-bit samples, within a rounding margin.
    EXPECT_NEAR(sound.Samples[0], 16384, 2);
    EXPECT_NEAR(sound.Samples[1], -16384, 2);
    EXPECT_FALSE(DecodeSoundFile(folder / "missing.wav", sound));
}

TEST(SoundFile, TheDecodingLibraryIsLoadedOnlyWhileDecoding)
{
    const auto mapped = [] {
        // Reads this process's memory map and looks for the library's name among the mapped files.
        std::ifstream maps("/proc/self/maps");
        const std::string text((std::istreambuf_iterator<char>(maps)), {});
        return text.find("libsndfile") != std::string::npos;
    };
    TDecodedSound sound;
    ASSERT_TRUE(DecodeSoundFile(SoundsFolder + "Click.wav", sound));
    EXPECT_FALSE(mapped()) << "the decoding library stays in memory after decoding";
}

TEST(SoundFile, ShippedSoundsAreShortAudibleAndUnclipped)
{
    struct TCase {
        const char* Name;
        int LongestMs;
    };
    for (const TCase& c :
         {TCase{"Click.wav", 150}, TCase{"Metronome.wav", 150}, TCase{"Error.wav", 600}}) {
        TDecodedSound sound;
        std::string error;
        ASSERT_TRUE(DecodeSoundFile(SoundsFolder + c.Name, sound, &error)) << error;
        EXPECT_EQ(sound.Channels, 1) << c.Name;
        // The length in milliseconds is frames × 1000 / rate, compared as unsigned.
        EXPECT_LT(sound.Frames() * 1000 / sound.SampleRate, static_cast<std::size_t>(c.LongestMs))
            << c.Name;
        EXPECT_GT(Peak(sound), 8000) << c.Name;
        EXPECT_LT(Peak(sound), 32000) << c.Name << " reaches full scale";
        // No step at the edges, which would be heard as a crack.
        EXPECT_LT(std::abs(sound.Samples.front()), 500) << c.Name;
        EXPECT_LT(std::abs(sound.Samples.back()), 500) << c.Name;
    }
}

// A stream that only counts its plays.
class TCountingStream : public TSoundStream {
public:
    TCountingStream(int id, std::vector<int>* order) : Id(id), Order(order) {}
    void Play() override
    {
        ++Plays;
        if (Order)
            Order->push_back(Id);
    }
    bool IsPlaying() const override { return false; }

    // Atomic because several threads play the ring at once.
    std::atomic<int> Plays = 0;

private:
    int Id;
    std::vector<int>* Order;
};

TEST(SoundRing, PlaysItsStreamsInTurnAndWraps)
{
    std::vector<int> order;
    TSoundRing ring;
    ring.Play(); // empty: nothing to do
    for (int id = 0; id < 3; ++id)
        ring.Add(std::make_unique<TCountingStream>(id, &order));
    // A null stream is not added, so the count stays 3.
    ring.Add(nullptr);
    EXPECT_EQ(ring.Count(), 3u);
    for (int i = 0; i < 7; ++i)
        ring.Play();
    // Seven plays over three streams wrap once fully and start again at 0.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));

    ring.Clear();
    EXPECT_TRUE(ring.IsEmpty());
    ring.Play();
    EXPECT_EQ(order.size(), 7u);
}

TEST(SoundRing, PlaysFromSeveralThreadsShareTheStreamsEvenly)
{
    TSoundRing ring;
    std::vector<TCountingStream*> streams;
    // 4 threads × 2500 plays make 10000 in all; with each stream expected at 1000, the ring must
    // hand plays out strictly in turn across threads, and the count fits only when DefaultCopies
    // is 10.
    for (int id = 0; id < TSoundRing::DefaultCopies; ++id) {
        auto stream = std::make_unique<TCountingStream>(id, nullptr);
        streams.push_back(stream.get());
        ring.Add(std::move(stream));
    }
    std::vector<std::thread> players;
    for (int t = 0; t < 4; ++t) {
        players.emplace_back([&] {
            for (int i = 0; i < 2500; ++i)
                ring.Play();
        });
    }
    for (auto& player : players)
        player.join();
    for (const auto* stream : streams)
        EXPECT_EQ(stream->Plays, 1000);
}

TEST(SoundRing, WithoutADeviceOrAFileTheRingStaysEmpty)
{
    TSoundRing ring;
    std::string error;
    EXPECT_FALSE(ring.LoadFile(nullptr, SoundsFolder + "Click.wav", 10, &error));
    // A null device is refused with an error, and the ring stays empty.
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(ring.IsEmpty());
    ring.Play();
    EXPECT_FALSE(ring.IsPlaying());
}

} // namespace
