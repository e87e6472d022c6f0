/*
 * Replays stored sessions file by file. ReplayNext takes the next name, reads the session's start
 * from it, parses the file into a reused buffer and hands the tasks to ReplayFile. ReplayFile
 * feeds each keystroke through a TTaskStatistic driven by a clock built from the stored intervals.
 * Totals of keys, time and tempo carry from one file into the next, so X values and the remembered
 * tempo continue across sessions. A file that fails is listed with its reason instead of stopping
 * the load.
 */
#include "statistics_viewer/StatisticLoader.h"

#include "common/Colors.h"
#include "common/FindFiles.h"
#include "model/TaskStatistic.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

TStatisticLoader::TStatisticLoader(std::vector<std::string> files, TStatRange range,
                                   TAxisXMode axis)
    : Files(std::move(files)), Axis(axis)
{
    // LastSession replays only the newest file, since the list is in chronological order. With no
    // files both indices stay 0 and the load is done at once.
    if (range == TStatRange::LastSession && !Files.empty())
        First = Files.size() - 1;
    Next = First;
}

int TStatisticLoader::Progress() const
{
    // Progress counts only the files of the range: with 4 files overall and Next at 1, it is 1 *
    // 100 / 4 = 25.
    const std::size_t count = Files.size() - First;
    if (count == 0)
        return 100;
    return static_cast<int>((Next - First) * 100 / count);
}

bool TStatisticLoader::Step(std::chrono::steady_clock::time_point deadline)
{
    // The do-while replays one file even when the deadline has already passed, so every call makes
    // headway.
    do {
        if (Done())
            return true;
        ReplayNext();
    } while (std::chrono::steady_clock::now() < deadline);
    return Done();
}

void TStatisticLoader::Run()
{
    while (!Done())
        ReplayNext();
}

void TStatisticLoader::ReplayNext()
{
    // Next moves on before the file is read, so a skipped file still counts as done.
    const int index = static_cast<int>(Next++);
    const std::string& file = Files[index];
    TStatFileTime time;
    if (!TStatisticFile::ParseFileName(file, time)) {
        SkippedFiles.push_back({file, TStatFileError::BadName, 0});
        return;
    }
    if (!Reader.Load(file, Parsed)) {
        SkippedFiles.push_back({file, Reader.Error(), Reader.ErrorLine()});
        return;
    }
    ReplayFile(Parsed, StartMs(time), index);
}

void TStatisticLoader::TakeResults(TChartData& chart, std::vector<TTaskRow>& tasks,
                                   TKeyStatistics& keys, std::vector<TSkippedFile>& skipped)
{
    // Each source is cleared after the move so it is empty whatever the move left. The key figures
    // are copied, then cleared.
    chart = std::move(Data);
    Data.Clear();
    tasks = std::move(TaskRows);
    TaskRows.clear();
    keys = KeyStats;
    KeyStats.Clear();
    skipped = std::move(SkippedFiles);
    SkippedFiles.clear();
}

double TStatisticLoader::CurrentX(double dateTime) const
{
    switch (Axis) {
    case TAxisXMode::KeysPressed:
        return static_cast<double>(TotalKeys);
    case TAxisXMode::StudyMinutes:
        return static_cast<double>(TotalTime) / 60000.0;
    case TAxisXMode::DateTime:
        return dateTime;
    }
    // Reached only for a value outside the enumeration.
    return 0;
}

void TStatisticLoader::ReplayFile(const std::vector<TStatTask>& tasks, double startMs,
                                  int fileIndex)
{
    ++Replayed;
    // The replay's own clock is the running total of the stored intervals, so
    // a running total that happens to be 0 is not taken for "no time given".
    std::uint32_t running = static_cast<std::uint32_t>(TotalTime);
    // The statistic reads time only through the clock, which returns running by reference. running
    // starts at the load's total so far, cut to 32 bits, and grows by each keystroke's interval.
    TTaskStatistic statistic(nullptr);
    statistic.SetClock([&running] { return running; });
    statistic.Reset();
    // A task without counted intervals shows the tempo of the one before,
    // in the file before too.
    statistic.SetRememberedTempo(Tempo);

    double dateTime = startMs;
    int previousErrors = 0;
    bool first = true;
    double proficiencyTrend = 0, tempoTrend = 0, stabilityTrend = 0, errorsTrend = 0;
    // Each trend is an exponential average: with a = 0.2, a trend of 100 and a new value of 150
    // give 0.2 * 150 + 0.8 * 100 = 110. Each file's first task starts the trend at its own value.
    constexpr double a = Smoothing;

    // The trends start afresh in every session.
    Data.ProficiencyTrend.Break();
    Data.TempoTrend.Break();
    Data.StabilityTrend.Break();
    Data.ErrorsTrend.Break();

    int taskNumber = 0;
    for (const TStatTask& task : tasks) {
        bool counted = false;
        for (const TStatKeystroke& key : task.Keys) {
            running += static_cast<std::uint32_t>(key.Interval);
            statistic.AddKeystroke(running, key.Expected, key.Typed);
            // The last argument is false for the first keystroke of each task and true for the
            // rest.
            KeyStats.Add(key.Expected, key.Typed, key.Interval, counted);
            counted = true;
        }
        Keystrokes += task.Keys.size();

        const int p = statistic.GetProficiency();
        const int t = statistic.GetTempo();
        const int s = static_cast<int>(statistic.GetStability() * 100);
        const int e = statistic.GetErrorCount();
        const int taskTime = statistic.GetTaskTime();
        // TotalKeys takes the statistic's key count, while Keystrokes above counts the stored
        // keystrokes.
        TotalKeys += statistic.GetKeyCount();
        TotalTime += taskTime;
        dateTime += taskTime;
        const double x = CurrentX(dateTime);

        // One separator per file, at its first task's X and proficiency.
        if (first)
            Data.Separators.push_back({x, static_cast<double>(p)});
        // A task after one with 10 or more errors gets no proficiency point and leaves the trend
        // as it was. Otherwise each error of the task before darkens the colour by 10.
        if (previousErrors < 10) {
            Data.Proficiency.Add(x, p, DarkerColor(ChartColors::Proficiency, previousErrors * 10));
            proficiencyTrend = first ? p : a * p + (1 - a) * proficiencyTrend;
            Data.ProficiencyTrend.Add(x, proficiencyTrend);
        }
        // The tempo points keep the colour of their legend entry, errors or
        // not (the task's errors show in its bar and its number); like the
        // proficiency, they darken with the errors of the task before.
        if (e < 10)
            Data.Tempo.Add(x, t, DarkerColor(ChartColors::Tempo, previousErrors * 10));
        tempoTrend = first ? t : a * t + (1 - a) * tempoTrend;
        Data.TempoTrend.Add(x, tempoTrend);
        Data.Stability.Add(x, s, ChartColors::Stability);
        stabilityTrend = first ? s : a * s + (1 - a) * stabilityTrend;
        Data.StabilityTrend.Add(x, stabilityTrend);
        // Integer division: 4 errors give 400 / 79 = 5.
        const int share = e * 100 / ErrorDivisor;
        Data.Errors.push_back({x, static_cast<double>(share)});
        errorsTrend = first ? e : a * e + (1 - a) * errorsTrend;
        Data.ErrorsTrend.Add(x, errorsTrend * 100 / ErrorDivisor);

        TTaskRow row;
        row.File = fileIndex;
        row.Task = ++taskNumber;
        row.DateTime = dateTime;
        row.X = x;
        row.Keys = statistic.GetKeyCount();
        row.Right = statistic.GetRightCount();
        row.Wrong = e;
        row.TaskTime = taskTime;
        row.Proficiency = p;
        row.Tempo = t;
        row.Stability = s;
        row.ErrorShare = share;
        TaskRows.push_back(row);

        first = false;
        previousErrors = e;
        statistic.RememberTempo();
        // The tempo is remembered before the reset, so the next task can show it if it has none of
        // its own.
        statistic.Reset();
    }
    // Kept for the next file, whose replay starts with it as the remembered tempo.
    Tempo = statistic.RememberedTempo();
}

std::vector<std::string> TStatisticLoader::ListFiles(const std::string& folder)
{
    std::vector<std::string> files;
    if (folder.empty())
        return files;
    FindFiles(folder, "*.stat", false, files);
    // Sorted by file name only, so the folder part never changes the order.
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        return std::filesystem::path(a).filename() < std::filesystem::path(b).filename();
    });
    return files;
}

double TStatisticLoader::StartMs(const TStatFileTime& time)
{
    std::tm local{};
    local.tm_year = time.Year - 1900;
    local.tm_mon = time.Month - 1;
    local.tm_mday = time.Day;
    local.tm_hour = time.Hour;
    local.tm_min = time.Minute;
    local.tm_sec = time.Second;
    // -1 lets mktime decide whether daylight saving applied at that local time.
    local.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&local);
    return static_cast<double>(seconds) * 1000.0;
}
