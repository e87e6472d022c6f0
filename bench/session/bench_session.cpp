// The drawing of the session's widgets: a keystroke on the task strip with the
// repaint it causes (the cells around the typing position), a whole strip for
// comparison, and one refresh of the status bar's values (ten values set, one
// picture built and copied).
#include "session/KXStatusBar.h"
#include "session/KXTaskVisualizer.h"

#include "common/Random.h"
#include "model/KXBase.h"
#include "model/StatisticUser.h"
#include "model/Task.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

// A statistics user with fixed answers for folder and language, handed to the task in place of a
// stored profile.
class TBenchUser : public TStatisticUser {
public:
    std::string GetFolder() const override { return {}; }
    std::string GetLanguage() const override { return "English"; }
};

// One task strip over the English base in a window 1022 pixels wide; the shared random generator
// is seeded with 1 before the task is made, so the task's draws from it repeat from run to run.
struct TStrip {
    TKXBase Base;
    TBenchUser User;
    std::unique_ptr<TTask> Task;
    QWidget Window;
    TKXTaskVisualizer* View;
    // Time stamp handed to each keystroke; Key advances it by 150 per key, so the keys come evenly
    // spaced.
    std::uint32_t Time = 0;

    TStrip()
    {
        Base.Load(KEXORA_SOURCE_DIR "/data/Modules/Languages/English.Base");
        SharedRandom().Seed(1);
        Task = std::make_unique<TTask>(&User, &Base);
        Window.resize(1022, 100);
        View = new TKXTaskVisualizer(&Window);
        View->AttachTask(Task.get());
        // The strip takes the full window width and keeps the height it chose for itself.
        View->setGeometry(0, 0, 1022, View->height());
        Task->NewTask();
        View->show();
        Window.show();
        // The first paint of the window and the strip happens here, before any benchmark loop.
        QApplication::processEvents();
    }

    // Types exactly the character expected at the current position, so every key is correct; a
    // completed task is replaced, and the new task's events drained, before the key, so there is
    // always a position to type.
    void Key()
    {
        if (Task->Complete()) {
            Task->NewTask();
            QApplication::processEvents();
        }
        Task->KeyPressed(Time += 150, static_cast<std::uint8_t>(Task->Text()[Task->Position()]));
    }
};

void BM_TaskStripKeystroke(benchmark::State& state)
{
    TStrip strip;
    for (auto _ : state) {
        strip.Key();
        QApplication::processEvents(); // the repaint of the cells
    }
}
BENCHMARK(BM_TaskStripKeystroke);

void BM_TaskStripWhole(benchmark::State& state)
{
    TStrip strip;
    for (auto _ : state) {
        // update marks the whole strip dirty, so the following processEvents repaints every cell:
        // the figure to set against the keystroke's partial repaint.
        strip.View->update();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_TaskStripWhole);

void BM_StatusBarRefresh(benchmark::State& state)
{
    QWidget window;
    window.resize(1022, 40);
    auto* bar = new TKXStatusBar(&window);
    bar->SetFont("Arial", 17);
    bar->SetFontColor(0xC0C0C0);
    bar->SetColor(0);
    bar->setGeometry(0, 0, 1022, bar->height());
    bar->setText("<color value=#EEEEEE>[USERNAME]</color><space/>   Max Proficiency: <color "
                 "value=#EEEEEE>[MAX_PROQ_CPM]</color>cpm / <color "
                 "value=#EEEEEE>[MAX_PROQ_WPM]</color>wpm   Tasks Completed: <color "
                 "value=#EEEEEE>[TASKS_COUNT]</color>   Chars Typed: <color "
                 "value=#EEEEEE>[CHARS_COUNT]</color>   Time Spent On Tasks: <color "
                 "value=#EEEEEE>[TASKS_TIME]</color>min.   <color value=#EEEEEE>[HH]:[MM]</color>");
    bar->show();
    window.show();
    QApplication::processEvents();
    int tick = 0;
    for (auto _ : state) {
        // Every placeholder gets tick % 60, so the values differ from one iteration to the next
        // (1, 2, ... 59, 0, 1, ...) and each pass really changes the text.
        ++tick;
        const char* names[] = {
            "USERNAME",    "HH",          "MM",           "SS",           "TASKS_TIME",
            "TASKS_COUNT", "CHARS_COUNT", "MAX_PROQ_CPM", "MAX_PROQ_WPM", "METRONOME_TEMPO"};
        for (const char* name : names)
            bar->setPlaceholder(name, QString::number(tick % 60));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_StatusBarRefresh);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The widgets the benchmarks create need the application object to exist first; the offscreen
    // platform is used unless another one is set.
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
