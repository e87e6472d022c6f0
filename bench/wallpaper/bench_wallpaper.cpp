// The wallpaper's costs: decoding a shipped picture (on the loader's thread),
// the change of picture after a task once the next one is decoded (on the
// interface thread), and drawing the whole work area.
#include "platform/Folders.h"
#include "session/AsyncImageLoader.h"
#include "session/Wallpaper.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string ShippedFolder()
{
    return ProgramFolder() + "Environment/Wallpapers/";
}

void BM_DecodeShippedPicture(benchmark::State& state)
{
    TWallpaper probe(nullptr, ShippedFolder());
    const auto files = probe.PlayList().Files();
    if (files.empty()) {
        state.SkipWithError("no shipped wallpapers beside the executable");
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        QImage image = TAsyncImageLoader::DecodeJpeg(files[i++ % files.size()]);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_DecodeShippedPicture)->Unit(benchmark::kMillisecond);

// Next as the end of a task meets it: the user typed for a while, so the
// loader has finished. Reports the median and the 99th percentile.
void BM_NextWithPictureReady(benchmark::State& state)
{
    QWidget owner;
    owner.resize(1024, 768);
    TWallpaper wallpaper(&owner, ShippedFolder());
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(150)); // a task being typed
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        wallpaper.Next();
        times.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    state.counters["p50_us"] = times[times.size() / 2];
    state.counters["p99_us"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
}
BENCHMARK(BM_NextWithPictureReady)->Iterations(100)->Unit(benchmark::kMicrosecond);

// The whole 1024 x 768 work area: picture and logo.
void BM_PaintWorkArea(benchmark::State& state)
{
    QWidget owner;
    owner.resize(1024, 768);
    TWallpaper wallpaper(&owner, ShippedFolder());
    wallpaper.Next();
    QImage target(1024, 768, QImage::Format_RGB32);
    for (auto _ : state)
        wallpaper.render(&target);
}
BENCHMARK(BM_PaintWorkArea)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
