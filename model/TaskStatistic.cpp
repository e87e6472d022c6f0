#include "model/TaskStatistic.h"

#include "common/AtomicFile.h"
#include "common/Messages.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// The last tempo computed by any statistics object: a task without counted
// intervals shows it.
int RememberedTempo = 0;
} // namespace

TTaskStatistic::TTaskStatistic(const TStatisticUser* user) : Start(std::chrono::system_clock::now())
{
    if (user) {
        const std::string userFolder = user->GetFolder();
        if (!userFolder.empty())
            Folder = (fs::path(userFolder) / user->GetLanguage() / "Statistic").string();
    }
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
        RememberedTempo = ClampToInt(60000.0 / (IntervalStats.Mean() + 0.001));
    return RememberedTempo;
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

std::string TTaskStatistic::FormatStartTime(TTimePoint time)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d-%H-%M-%S", &local);
    return buffer;
}

std::string TTaskStatistic::GetFileName() const
{
    if (Folder.empty())
        return std::string();
    if (!ClaimedName.empty())
        return ClaimedName;
    return (fs::path(Folder) / (FormatStartTime(Start) + ".stat")).string();
}

void TTaskStatistic::ClaimFileName()
{
    // Two sessions started in the same second, or in the hour that repeats
    // when daylight saving ends, would share a name: the first save takes
    // the name by creating the file, and a name taken already moves on to the
    // next free second. Files of other sessions are never replaced.
    TTimePoint time = Start;
    int lastError = 0;
    for (int attempt = 0; attempt < MaxNameAttempts; ++attempt, time += std::chrono::seconds(1)) {
        const std::string name = (fs::path(Folder) / (FormatStartTime(time) + ".stat")).string();
        if (std::FILE* file = std::fopen(name.c_str(), "wbx")) {
            std::fclose(file);
            ClaimedName = name;
            return;
        }
        lastError = errno;
        if (lastError != EEXIST)
            break;
    }
    throw std::runtime_error("Can't create a statistics file in " + Folder + ": " +
                             std::strerror(lastError ? lastError : EEXIST));
}

void TTaskStatistic::Save()
{
    if (Folder.empty()) {
        ShowMessage("Error [92ED706F]: Can't save user data!");
        return;
    }
    std::error_code ec;
    fs::create_directories(Folder, ec);
    if (ec)
        throw std::runtime_error("Can't create the folder " + Folder + ": " + ec.message());

    std::string bytes;
    std::size_t total = 0;
    for (const std::string& line : Log)
        total += line.size() + 2;
    bytes.reserve(total);
    for (const std::string& line : Log) {
        bytes += line;
        bytes += "\r\n";
    }
    if (ClaimedName.empty())
        ClaimFileName();
    std::string error;
    if (!WriteFileAtomically(ClaimedName, bytes, error))
        throw std::runtime_error(error);
}
