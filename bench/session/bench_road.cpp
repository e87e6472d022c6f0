// The road of a typing key through a running session, offscreen: from the key
// event entering the key source to the return of the session's key receiver
// (the task, its statistics, the sound started, the task view and the
// keyboard invalidated). Also the end of a task on the interface thread (the
// lines handed to the saver, counters, wallpaper, panel, status bar, next
// text), the bytes the saver writes per task, and the heap allocations on the
// road. Prints medians and 99th percentiles.
//
//   bench_road [keys] [hint]
//     keys: typing keys, default 10000 (English base)
//     hint: the next-key hint's mode, 0 off, 1 at once, 2 after the delay;
//           default: a fresh profile's (after the delay)
//   With BENCH_ROAD_DUMP set, the time of each task's end, in order, goes to
//   standard error ("task end <ms>").
#include "session/SessionForm.h"

#include "keyboard/KXKeyboard.h"
#include "keyboard/KeyHint.h"
#include "model/KXBase.h"
#include "model/StatisticSaver.h"
#include "model/Task.h"
#include "persistence/User.h"
#include "persistence/Users.h"
#include "platform/Folders.h"
#include "platform/KeyCodes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <thread>
#include <vector>

namespace {
std::atomic<long long> Allocations{0};
}

void* operator new(std::size_t size)
{
    ++Allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using Clock = std::chrono::steady_clock;

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i =
        std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5));
    return v[i];
}

void Send(QWindow* window, int scanCode, bool down, quint64 stamp, bool shift = false)
{
    QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, 0,
                    shift ? Qt::ShiftModifier : Qt::NoModifier, ScanCodeToNativeScanCode(scanCode),
                    0, 0);
    event.setTimestamp(stamp);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::sendEvent(window, &event);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int wanted = argc > 1 ? std::atoi(argv[1]) : 10000;

    // A folder of this run's own: benchmarks run side by side.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("kexora-bench-road-" + std::to_string(QCoreApplication::applicationPid()));
    std::filesystem::remove_all(folder);
    TKXBase base;
    if (!base.Load(ProgramFolder() + "Modules/Languages/English.Base")) {
        std::fprintf(stderr, "bench_road: %s\n", base.ErrorText().c_str());
        return 1;
    }
    TUsers users(std::vector<std::string>{(folder / "Users").string()});
    TUser user("Bench", users);
    int result = 0;
    {
        TSessionForm form(&user, nullptr, &base);
        if (argc > 2)
            form.Keyboard().Hint().SetMode(HintModeFromInt(std::atoi(argv[2])));
        std::printf("hint mode: %d\n", static_cast<int>(form.Keyboard().Hint().Mode()));
        form.Task().NewTask();
        form.show();
        form.activateWindow();
        if (!QTest::qWaitForWindowActive(&form)) {
            std::fprintf(stderr, "bench_road: the session window did not become active\n");
            return 1;
        }
        QWindow* window = form.windowHandle();

        // Which key (and whether Shift) types each character.
        std::map<std::uint8_t, std::pair<int, bool>> keyOf;
        for (const auto& button : form.Keyboard().Buttons()) {
            if (button->ShiftValue && !keyOf.count(button->ShiftValue))
                keyOf[button->ShiftValue] = {button->ScanCode, true};
            if (button->Value)
                keyOf[button->Value] = {button->ScanCode, false};
        }

        std::vector<double> road, taskEnd;
        std::vector<long long> allocations, savedBytes;
        quint64 stamp = 0;
        int typed = 0;
        while (typed < wanted) {
            const std::string& text = form.Task().Text();
            const std::uint8_t ch = static_cast<std::uint8_t>(text[form.Task().Position()]);
            const auto key = keyOf.find(ch);
            if (key == keyOf.end()) {
                form.Task().NewTask(); // a character no key types
                continue;
            }
            const bool last = form.Task().Position() + 1 == static_cast<int>(text.size());
            if (last) {
                // A typist's pause before the last key too: the event loop has
                // drawn the keys before it, as between any two keys in the
                // program, and the timing holds the end of the task alone.
                QApplication::processEvents();
            }
            if (key->second.second)
                Send(window, 42, true, ++stamp);
            const long long before = Allocations.load();
            const auto start = Clock::now();
            Send(window, key->second.first, true, ++stamp, key->second.second);
            const double us =
                std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            (last ? taskEnd : road).push_back(us);
            if (last) {
                // Outside the timing, what a typist's next task gives time for:
                // the saver finishes, the next wallpaper is decoded.
                form.Saver().Flush();
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                // The event loop runs in that time too: the picture decoded
                // meanwhile goes on screen before the next key.
                QApplication::processEvents();
                savedBytes.push_back(static_cast<long long>(form.Saver().LastBytesWritten()));
            }
            if (!last)
                allocations.push_back(Allocations.load() - before);
            Send(window, key->second.first, false, ++stamp, key->second.second);
            if (key->second.second)
                Send(window, 42, false, ++stamp);
            ++typed;
            if (typed % 64 == 0)
                QApplication::processEvents(); // the repaints, outside the timing
        }
        std::sort(allocations.begin(), allocations.end());
        std::printf("tasks completed: %d, keystrokes counted: %d\n", form.TasksCount(),
                    form.CharsCount());
        std::printf("typing key, event to the return of the key receiver: %zu keys, "
                    "p50 %.1f us, p99 %.1f us, max %.1f us\n",
                    road.size(), Percentile(road, 0.5), Percentile(road, 0.99),
                    Percentile(road, 1.0));
        std::printf("heap allocations per typing key: median %lld, max %lld\n",
                    allocations.empty() ? 0 : allocations[allocations.size() / 2],
                    allocations.empty() ? 0 : allocations.back());
        std::printf("end of a task on the interface thread (last key, lines to the saver, "
                    "next task): %zu tasks, p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                    taskEnd.size(), Percentile(taskEnd, 0.5) / 1000,
                    Percentile(taskEnd, 0.99) / 1000, Percentile(taskEnd, 1.0) / 1000);
        if (!savedBytes.empty()) {
            std::error_code ec;
            std::printf(
                "statistics file: bytes written per task: first %lld, median %lld, "
                "last %lld; file %lld bytes after %zu tasks\n",
                savedBytes.front(), savedBytes[savedBytes.size() / 2], savedBytes.back(),
                static_cast<long long>(std::filesystem::file_size(form.Saver().FileName(), ec)),
                savedBytes.size());
        }
        if (std::getenv("BENCH_ROAD_DUMP"))
            for (double v : taskEnd)
                std::fprintf(stderr, "task end %.3f\n", v / 1000);
        form.close();
    }
    std::filesystem::remove_all(folder);
    return result;
}
