// The metronome's rhythm and the cost of starting a sound.
//
// Runs the metronome at tempo 600 (a tick every 100 ms) for 200 ticks, each
// tick playing the metronome sound as the session does, and compares every
// tick's time with the ideal schedule start + n × period: deviation p50, p99
// and maximum, and drift (the slope of the deviation over the run). Then times
// TSoundRing::Play on a ring of ten copies, 10,000 calls. Last, the start of a
// click: from Play to its first samples handed to the output (a pipe read by
// this program), after silence (the output idle, as between most keys) and
// while another click sounds (the output running); the device's own queue
// (at most the output's 20 ms buffer while running, empty after silence) comes
// on top.
//
// Without ALSA_CONFIG_PATH in the environment the sound output goes to a wave
// file in a temporary folder, so this runs on a machine without a sound card.
//
// usage: bench_metronome [ticks] [tempo]

#include "platform/AudioDevice.h"
#include "platform/Folders.h"
#include "platform/SoundRing.h"
#include "session/Metronome.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::int64_t NowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const std::size_t index =
        std::min(values.size() - 1, static_cast<std::size_t>(p / 100.0 * values.size()));
    return values[index];
}

void UseWaveOutputUnlessConfigured(const std::filesystem::path& folder)
{
    if (std::getenv("ALSA_CONFIG_PATH"))
        return;
    std::filesystem::create_directories(folder);
    const auto config = folder / "asound.conf";
    std::ofstream(config) << "pcm.!default {\n type file\n slave.pcm { type null }\n file \""
                          << (folder / "out.wav").string() << "\"\n format \"wav\"\n}\n";
    setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
}

// The output goes to a pipe; a reader notes when the first loud sample after
// each Play arrives.
void MeasureSoundStart(const std::filesystem::path& folder)
{
    const auto pipe = folder / "out.pipe";
    const auto config = folder / "pipe.conf";
    if (mkfifo(pipe.c_str(), 0600) != 0)
        return;
    std::ofstream(config) << "pcm.!default {\n type file\n slave.pcm { type null }\n file \""
                          << pipe.string() << "\"\n format \"raw\"\n}\n";
    setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
    std::atomic<std::int64_t> heard{0};
    std::atomic<bool> done{false};
    // The output opens the pipe only when it first writes: the reader waits
    // for it without blocking, until the measurement is over.
    std::thread reader([&] {
        const int fd = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        std::int16_t samples[4096];
        while (!done.load()) {
            pollfd wait{fd, POLLIN, 0};
            poll(&wait, 1, 10);
            const ssize_t bytes = read(fd, samples, sizeof samples);
            for (ssize_t i = 0; i < bytes / 2; ++i) {
                if (std::abs(samples[i]) > 1000) {
                    std::int64_t none = 0;
                    heard.compare_exchange_strong(none, NowNs());
                    break;
                }
            }
        }
        close(fd);
    });
    {
        auto device = TAudioDevice::OpenDefault();
        TSoundRing ring;
        if (!device ||
            !ring.LoadFile(device, ProgramFolder() + "Environment/Sounds/Click.wav", 2)) {
            std::fprintf(stderr, "no output to a pipe\n");
        } else {
            for (const int gapMs : {200, 10}) {
                std::vector<double> delays;
                for (int i = 0; i < 50; ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
                    heard = 0;
                    const std::int64_t at = NowNs();
                    ring.Play();
                    while (heard.load() == 0 && NowNs() - at < 1000000000)
                        std::this_thread::sleep_for(std::chrono::microseconds(50));
                    delays.push_back(double(heard.load() - at) / 1000.0);
                }
                std::printf("sound start, Play to the output %s: p50 %.0f us, p99 %.0f us\n",
                            gapMs > 100 ? "after silence" : "while a click sounds",
                            Percentile(delays, 50), Percentile(delays, 99));
            }
        }
    }
    done = true;
    reader.join();
}

} // namespace

int main(int argc, char** argv)
{
    const int ticks = argc > 1 ? std::max(2, std::atoi(argv[1])) : 200;
    const int tempo = argc > 2 ? std::max(1, std::atoi(argv[2])) : 600;

    const auto folder = std::filesystem::temp_directory_path() /
                        ("kexora-bench-metronome-" + std::to_string(getpid()));
    UseWaveOutputUnlessConfigured(folder);
    auto device = TAudioDevice::OpenDefault();
    if (!device) {
        std::fprintf(stderr, "no audio output device\n");
        return 1;
    }
    std::printf("audio device: %s\n", device->Name().c_str());

    TSoundRing ring;
    std::string error;
    if (!ring.LoadFile(device, ProgramFolder() + "Environment/Sounds/Metronome.wav",
                       TSoundRing::DefaultCopies, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    // The tick path: record the time, start the sound, record its cost.
    std::vector<std::int64_t> tickTimes(ticks), playCosts(ticks);
    std::atomic<int> count = 0;
    TMetronome metronome(tempo, [&] {
        const int n = count.load(std::memory_order_relaxed);
        if (n >= ticks)
            return;
        const std::int64_t at = NowNs();
        ring.Play();
        tickTimes[n] = at;
        playCosts[n] = NowNs() - at;
        count.store(n + 1, std::memory_order_release);
    });
    const std::int64_t period = std::int64_t(TMetronome::PeriodMilliseconds(tempo)) * 1000000;
    const std::int64_t start = NowNs();
    metronome.Start();
    while (count.load(std::memory_order_acquire) < ticks)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    metronome.Stop();

    // Deviation of tick n from start + n × period, in microseconds.
    std::vector<double> deviations, intervals;
    double sumX = 0, sumY = 0, sumXY = 0, sumXX = 0;
    for (int i = 0; i < ticks; ++i) {
        const double x = i + 1;
        const double y = double(tickTimes[i] - start - (i + 1) * period) / 1000.0;
        deviations.push_back(y);
        sumX += x;
        sumY += y;
        sumXY += x * y;
        sumXX += x * x;
        if (i > 0)
            intervals.push_back(std::abs(double(tickTimes[i] - tickTimes[i - 1] - period)) / 1000);
    }
    const double slope = (ticks * sumXY - sumX * sumY) / (ticks * sumXX - sumX * sumX);
    const double firstTen = [&] {
        double s = 0;
        for (int i = 0; i < 10 && i < ticks; ++i)
            s += deviations[i];
        return s / std::min(10, ticks);
    }();
    const double lastTen = [&] {
        double s = 0;
        for (int i = std::max(0, ticks - 10); i < ticks; ++i)
            s += deviations[i];
        return s / std::min(10, ticks);
    }();

    std::printf("metronome: tempo %d, period %lld ms, %d ticks\n", tempo,
                static_cast<long long>(period / 1000000), ticks);
    std::printf("  deviation from start + n*period: p50 %.1f us, p99 %.1f us, max %.1f us, "
                "min %.1f us\n",
                Percentile(deviations, 50), Percentile(deviations, 99),
                *std::max_element(deviations.begin(), deviations.end()),
                *std::min_element(deviations.begin(), deviations.end()));
    std::printf("  interval error |t[n]-t[n-1]-period|: p50 %.1f us, p99 %.1f us\n",
                Percentile(intervals, 50), Percentile(intervals, 99));
    std::printf("  drift: slope %.3f us per tick; mean of last 10 minus first 10: %.1f us\n", slope,
                lastTen - firstTen);
    std::vector<double> tickPlays;
    for (const auto cost : playCosts)
        tickPlays.push_back(double(cost) / 1000.0);
    std::printf("  Play on the timer thread: p50 %.2f us, p99 %.2f us\n", Percentile(tickPlays, 50),
                Percentile(tickPlays, 99));

    // Play on the calling thread, back to back.
    constexpr int plays = 10000;
    std::vector<double> costs;
    costs.reserve(plays);
    for (int i = 0; i < plays; ++i) {
        const std::int64_t at = NowNs();
        ring.Play();
        costs.push_back(double(NowNs() - at) / 1000.0);
    }
    std::printf("TSoundRing::Play, %d calls: p50 %.2f us, p99 %.2f us, max %.2f us\n", plays,
                Percentile(costs, 50), Percentile(costs, 99),
                *std::max_element(costs.begin(), costs.end()));

    ring.Clear();
    device.reset();
    MeasureSoundStart(folder);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
