// A timed program over a generated history of 1,000 sessions of 40 tasks of 80
// keystrokes (3.2 million keystroke lines):
//   - the parse-and-replay rate alone, reading the files;
//   - "Overall dynamics" in the window from the change of the range to the
//     charts drawn, and the longest gap between two looks at the event queue;
//   - the keys page drawn over the same load;
//   - the resident memory at the end.
// Usage: bench_statistics_viewer [work folder] (default: a folder in /tmp,
// kept between runs so the history is written once).
#include "HistoryGenerator.h"
#include "WaitLoaded.h"

#include "persistence/User.h"
#include "persistence/Users.h"
#include "platform/Application.h"
#include "statistics_viewer/KeysPage.h"
#include "statistics_viewer/StatisticCharts.h"
#include "statistics_viewer/StatisticLoader.h"
#include "statistics_viewer/UserStatisticForm.h"

#include <QChartView>
#include <QComboBox>
#include <QEventLoop>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

using TClock = std::chrono::steady_clock;

double Ms(TClock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

std::string ProcStatus(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return line.substr(std::string(key).size());
    return "?";
}

// Records the longest time between two runs of the event loop.
struct TGapMonitor {
    QTimer Timer;
    TClock::time_point Last = TClock::now();
    double MaxGap = 0;
    double MaxGapAt = 0; // ms after Start
    TClock::time_point Started;
    TGapMonitor()
    {
        Timer.setInterval(0);
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            const auto now = TClock::now();
            if (Ms(now - Last) > MaxGap) {
                MaxGap = Ms(now - Last);
                MaxGapAt = Ms(Last - Started);
            }
            Last = now;
        });
    }
    void Start()
    {
        MaxGap = 0;
        Last = Started = TClock::now();
        Timer.start();
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    const std::filesystem::path root =
        argc > 1 ? std::filesystem::path(argv[1])
                 : std::filesystem::temp_directory_path() / "kexora-statistics-bench";
    TUsers users({(root / "Users").string()});
    TUser user("Student", users);
    user.SetLanguage("English");
    const std::filesystem::path folder =
        std::filesystem::path(user.GetFolder()) / "English" / "Statistic";

    THistoryGenerator generator;
    if (TStatisticLoader::ListFiles(folder.string()).size() != std::size_t(generator.Sessions)) {
        std::filesystem::remove_all(folder);
        const auto start = TClock::now();
        const long long lines = generator.Write(folder);
        std::printf("history written: %lld keystroke lines in %.0f ms\n", lines,
                    Ms(TClock::now() - start));
    }
    const std::vector<std::string> files = TStatisticLoader::ListFiles(folder.string());

    // Parse and replay alone.
    double best = 1e300;
    std::uint64_t keystrokes = 0;
    for (int run = 0; run < 3; ++run) {
        const auto start = TClock::now();
        TStatisticLoader loader(files, TStatRange::Overall, TAxisXMode::KeysPressed);
        loader.Run();
        best = std::min(best, Ms(TClock::now() - start));
        keystrokes = loader.KeystrokeCount();
    }
    std::printf(
        "parse and replay: %zu files, %llu keystroke lines in %.0f ms: %.2f million lines/s\n",
        files.size(), static_cast<unsigned long long>(keystrokes), best,
        keystrokes / best / 1000.0);

    const std::string layout =
        (std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) /
         "Modules/Languages/English.Layout")
            .string();
    TUserStatisticForm form(user, {layout, 0});
    form.show();
    QCoreApplication::processEvents();
    WaitLoaded(form); // the first load: the last session
    form.grab();

    auto* range = form.findChild<QComboBox*>(QStringLiteral("cbRange"));
    auto* axis = form.findChild<QComboBox*>(QStringLiteral("cbAxisX"));
    auto* pages = form.findChild<QTabWidget*>(QStringLiteral("pgCharts"));
    TGapMonitor monitor;
    for (int mode : {TUserStatisticForm::AxisKeys, TUserStatisticForm::AxisDateTime}) {
        {
            const QSignalBlocker blocker(axis);
            axis->setCurrentIndex(mode);
        }
        range->setCurrentIndex(TUserStatisticForm::RangeLastSession);
        WaitLoaded(form);
        monitor.Start();
        const auto start = TClock::now();
        range->setCurrentIndex(TUserStatisticForm::RangeOverall); // starts the load
        WaitLoaded(form);
        const auto loaded = TClock::now();
        // The time since the monitor last ran counts too: the load ends
        // inside an event.
        const double loadGap = std::max(monitor.MaxGap, Ms(loaded - monitor.Last));
        // The charts painted: axes at once, points and trends drawn off the
        // interface thread; the monitor keeps watching the event queue.
        form.grab();
        const auto painted = TClock::now();
        while (form.Charts()->IsDrawing())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        form.grab();
        const auto drawn = TClock::now();
        const double drawGap = std::max(monitor.MaxGap, Ms(drawn - monitor.Last));
        monitor.Timer.stop();
        std::printf("  first paint %.0f ms; points and trends in %.0f ms more; longest gap "
                    "between event-queue looks from the start %.1f ms\n",
                    Ms(painted - loaded), Ms(drawn - painted), drawGap);
        std::printf(
            "overall dynamics (%s): loaded in %.0f ms, drawn in %.0f ms more, total %.0f ms; "
            "longest gap between event-queue looks while loading %.1f ms (from %.0f ms)\n",
            mode == TUserStatisticForm::AxisKeys ? "buttons pressed" : "date/time",
            Ms(loaded - start), Ms(drawn - loaded), Ms(drawn - start), loadGap,
            loadGap == monitor.MaxGap ? monitor.MaxGapAt : Ms(monitor.Last - start));
    }
    std::printf(
        "tasks %zu, series points: proficiency %zu, tempo %zu, stability %zu, trend runs %zu\n",
        form.Tasks().size(), form.ChartData().Proficiency.Count(), form.ChartData().Tempo.Count(),
        form.ChartData().Stability.Count(), form.ChartData().TempoTrend.Lines().size());

    // The keys page over the same load: its figures come with the replay;
    // what is left is filling the table and the heat map, and drawing.
    {
        const auto start = TClock::now();
        form.KeysPage()->SetFigures(form.KeyFigures());
        pages->setCurrentWidget(form.KeysPage());
        form.GrabDrawn();
        std::printf("keys page: figures set and drawn in %.0f ms\n", Ms(TClock::now() - start));
    }
    std::printf("resident memory at the end: %s (peak %s)\n", ProcStatus("VmRSS:").c_str(),
                ProcStatus("VmHWM:").c_str());
    return 0;
}
