#include "model/TaskStatistic.h"

#include "model/StatisticSaver.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
std::string StatisticFolder(const TStatisticUser* user)
{
    if (!user)
        return std::string();
    const std::string userFolder = user->GetFolder();
    if (userFolder.empty())
        return std::string();
    return (fs::path(userFolder) / user->GetLanguage() / "Statistic").string();
}
} // namespace

TTaskStatistic::TTaskStatistic(const TStatisticUser* user)
    : Folder(StatisticFolder(user)), Start(std::chrono::system_clock::now()), File(Folder, Start)
{
}

void TTaskStatistic::Reset()
{
    IntervalStats.Clear();
    Timer.Reset();
    KeyCount = RightCount = ErrorCount = 0;
    Signed.clear();
    LastTime = ReadClock();
    Log.emplace_back("*");
}

void TTaskStatistic::AddKeystroke(std::uint32_t time, std::uint8_t expected, std::uint8_t typed)
{
    if (time == 0)
        time = ReadClock();
    ++KeyCount;
    const bool right = expected == typed;
    if (right)
        ++RightCount;
    else
        ++ErrorCount;
    // The key source and the statistics read different clocks, and a clock
    // can step back: an interval beyond the signed range is a time before the
    // previous one and counts as 0, in the file and in the figures alike.
    const std::uint32_t interval = time - LastTime;
    LastTime = time;
    const std::uint32_t stored = interval > static_cast<std::uint32_t>(INT_MAX) ? 0u : interval;
    if (RightCount + ErrorCount > 1) {
        const auto value = static_cast<std::int32_t>(stored);
        Signed.push_back(right ? value : -value);
        IntervalStats.Add(static_cast<double>(stored));
    }

    char line[16];
    const auto res = std::to_chars(line, line + sizeof line - 4, stored);
    char* p = res.ptr;
    *p++ = '\t';
    *p++ = static_cast<char>(expected);
    *p++ = '\t';
    *p++ = static_cast<char>(typed);
    Log.emplace_back(line, p);
}

namespace {
// Figures are ints; a sum of many long intervals must not overflow one.
int ClampToInt(double value)
{
    if (!(value > 0))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(value);
}
} // namespace

int TTaskStatistic::GetTaskTime() const
{
    return ClampToInt(IntervalStats.Sum());
}

int TTaskStatistic::GetProficiency() const
{
    const int r = RightCount;
    const int e = ErrorCount;
    if (r - 1 <= 0)
        return 0;
    long long absolute = 0;
    for (std::int32_t v : Signed)
        absolute += std::llabs(v);
    const double t = static_cast<double>(absolute) / 60000.0;
    const double m = t / (r - 1);
    const double denominator = t + e * m;
    if (denominator == 0)
        return 0;
    return ClampToInt((r - 1) / denominator);
}

int TTaskStatistic::GetTempo() const
{
    if (IntervalStats.Count() > 0)
        return ClampToInt(60000.0 / (IntervalStats.Mean() + 0.001));
    return Remembered;
}

void TTaskStatistic::RememberTempo()
{
    Remembered = GetTempo();
}

double TTaskStatistic::GetStability() const
{
    // Intervals that are all 0 (keys within one millisecond, or a clock that
    // stepped back) tell no more of a rhythm than too few intervals do; the
    // ratio below would be 0 / 0.
    if (IntervalStats.Count() < 2 || !(IntervalStats.Mean() > 0))
        return 0;
    return std::pow(2.0, -(IntervalStats.StdDev() / IntervalStats.Mean()));
}

std::string TTaskStatistic::GetFileName() const
{
    return File.FileName();
}

std::string TTaskStatistic::TakeUnsavedLines()
{
    std::size_t total = 0;
    for (std::size_t i = SavedLines; i < Log.size(); ++i)
        total += Log[i].size() + 2;
    std::string bytes;
    bytes.reserve(total);
    for (; SavedLines < Log.size(); ++SavedLines) {
        bytes += Log[SavedLines];
        bytes += "\r\n";
    }
    return bytes;
}

namespace {
const char* const NoFolderError = "Error [92ED706F]: Can't save user data!";
} // namespace

TResult TTaskStatistic::Save()
{
    if (Folder.empty())
        return TResult::Error(NoFolderError);
    File.Add(TakeUnsavedLines());
    std::string error;
    if (!File.Write(error))
        return TResult::Error(error);
    return {};
}

TResult TTaskStatistic::Save(TStatisticSaver& saver)
{
    if (Folder.empty())
        return TResult::Error(NoFolderError);
    saver.Save(TakeUnsavedLines());
    return {};
}
