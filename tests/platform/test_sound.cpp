#include "platform/AudioDevice.h"
#include "platform/SoundFile.h"
#include "platform/SoundRing.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

const std::string SoundsFolder = std::string(KEXORA_SOURCE_DIR) + "/data/Environment/Sounds/";

// The audio library's output goes to a wave file instead of a sound card.
// The library reads its configuration once, at the first device opened in
// the process, so every test of this program shares one configuration.
const TTempFolder& OutputFolder()
{
    static const TTempFolder folder;
    return folder;
}

std::string OutputFile()
{
    return OutputFolder() / "out.wav";
}

void UseWaveOutput()
{
    const std::string config = OutputFolder() / "alsoft.conf";
    WriteBytes(config,
               "[general]\ndrivers = wave\nchannels = mono\nsample-type = int16\ndither = false\n"
               "[wave]\nfile = " +
                   OutputFile() + "\n");
    setenv("ALSOFT_CONF", config.c_str(), 1);
}

// Opens the device, lets `act` use it, waits until the ring has fallen silent
// and closes the device; returns what the device wrote.
TDecodedSound
RecordOutput(const std::function<void(const std::shared_ptr<TAudioDevice>&, TSoundRing& ring)>& act)
{
    UseWaveOutput();
    {
        auto device = TAudioDevice::OpenDefault();
        EXPECT_TRUE(device) << "the wave-file output of the audio library did not open";
        if (!device)
            return {};
        TSoundRing ring;
        act(device, ring);
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (ring.IsPlaying() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        EXPECT_FALSE(ring.IsPlaying());
        // Keep the silent case running about as long as a played click.
        std::this_thread::sleep_for(60ms);
    }
    TDecodedSound written;
    std::string error;
    EXPECT_TRUE(DecodeSoundFile(OutputFile(), written, &error)) << error;
    return written;
}

int Peak(const TDecodedSound& sound)
{
    int peak = 0;
    for (const std::int16_t sample : sound.Samples)
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return peak;
}

TEST(SoundOutput, APlayedRingIsHeardAndAnUnplayedOneIsNot)
{
    const TDecodedSound played =
        RecordOutput([](const std::shared_ptr<TAudioDevice>& device, TSoundRing& ring) {
            std::string error;
            ASSERT_TRUE(ring.LoadFile(device, SoundsFolder + "Click.wav", 10, &error)) << error;
            EXPECT_EQ(ring.Count(), 10u);
            ring.Play();
        });
    EXPECT_GT(played.Frames(), 0u);
    EXPECT_GT(Peak(played), 4000) << "the click did not reach the output";

    const TDecodedSound silent =
        RecordOutput([](const std::shared_ptr<TAudioDevice>& device, TSoundRing& ring) {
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
    EXPECT_EQ(TAudioDevice::OpenDefault(), first);

    TSoundRing ring;
    ASSERT_TRUE(ring.LoadFile(first, SoundsFolder + "Metronome.wav", 3));
    const std::weak_ptr<TAudioDevice> watch = first;
    first.reset();
    // The loaded sounds hold the device; releasing them closes it.
    EXPECT_FALSE(watch.expired());
    ring.Play();
    ring.Clear();
    EXPECT_TRUE(watch.expired());
}

TEST(SoundOutputDeathTest, WithoutAnOutputDeviceOpenDefaultGivesNull)
{
    // A fresh process, since the library keeps the configuration it read
    // first: the only driver allowed writes to a folder that does not exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string config = OutputFolder() / "none.conf";
            WriteBytes(config, "[general]\ndrivers = wave\n[wave]\nfile = " +
                                   OutputFolder() / "no-such-folder/out.wav" + "\n");
            setenv("ALSOFT_CONF", config.c_str(), 1);
            const auto device = TAudioDevice::OpenDefault();
            TSoundRing ring;
            const bool loaded = ring.LoadFile(device, SoundsFolder + "Click.wav");
            ring.Play();
            std::_Exit(!device && !loaded && ring.IsEmpty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// A minimal RIFF/WAVE writer for the decoding cases.
std::string WaveFile(int format, int channels, int rate, int bits, const std::string& data)
{
    auto u16 = [](int v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; };
    auto u32 = [&](std::uint32_t v) { return u16(v & 0xFFFF) + u16(v >> 16); };
    const int align = channels * bits / 8;
    const std::string fmt =
        u16(format) + u16(channels) + u32(rate) + u32(rate * align) + u16(align) + u16(bits);
    const std::string body = "WAVEfmt " + u32(static_cast<std::uint32_t>(fmt.size())) + fmt +
                             "data" + u32(static_cast<std::uint32_t>(data.size())) + data;
    return "RIFF" + u32(static_cast<std::uint32_t>(body.size())) + body;
}

template <typename T> std::string Bytes(const std::vector<T>& values)
{
    return std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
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
        EXPECT_EQ(sound.Channels, c.Channels) << c.Name;
        EXPECT_EQ(sound.Frames(), c.Frames) << c.Name;
        EXPECT_EQ(error.empty(), c.Readable) << c.Name << ": " << error;
    }
    TDecodedSound sound;
    ASSERT_TRUE(DecodeSoundFile(folder / "float.wav", sound));
    EXPECT_NEAR(sound.Samples[0], 16384, 2);
    EXPECT_NEAR(sound.Samples[1], -16384, 2);
    EXPECT_FALSE(DecodeSoundFile(folder / "missing.wav", sound));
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
    ring.Add(nullptr);
    EXPECT_EQ(ring.Count(), 3u);
    for (int i = 0; i < 7; ++i)
        ring.Play();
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
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(ring.IsEmpty());
    ring.Play();
    EXPECT_FALSE(ring.IsPlaying());
}

} // namespace
