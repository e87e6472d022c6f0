#include "model/StatisticFile.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
bool ParseInt(std::string_view text, long long& value)
{
    if (text.empty())
        return false;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last && first != last;
}
} // namespace

bool TStatisticFile::ParseName(const std::string& path, TStartTime& time)
{
    const std::string stem = std::filesystem::path(path).stem().string();
    int* fields[] = {&time.Year, &time.Month, &time.Day, &time.Hour, &time.Minute, &time.Second};
    std::string_view rest = stem;
    for (std::size_t i = 0; i < 6; ++i) {
        const std::size_t dash = rest.find('-');
        const std::string_view part = rest.substr(0, dash);
        long long value = 0;
        if (!ParseInt(part, value) || value < 0 || value > 99999)
            return false;
        *fields[i] = static_cast<int>(value);
        if (i < 5) {
            if (dash == std::string_view::npos)
                return false;
            rest.remove_prefix(dash + 1);
        } else if (dash != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

bool TStatisticFile::Fail(const std::string& name, std::size_t line, const std::string& problem)
{
    TaskList.clear();
    LastError = "Statistics file " + name + ", line " + std::to_string(line) + ": " + problem;
    return false;
}

bool TStatisticFile::Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        TaskList.clear();
        LastError = "Statistics file " + path + " cannot be read";
        return false;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        TaskList.clear();
        LastError = "Statistics file " + path + " cannot be read";
        return false;
    }
    return Parse(bytes, path);
}

bool TStatisticFile::Parse(const std::string& bytes, const std::string& name)
{
    TaskList.clear();
    LastError.clear();
    WasSkipped = false;

    std::string_view text = bytes;
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        if (number == 1 && line != "*") {
            WasSkipped = true;
            return true;
        }
        if (line == "*") {
            TaskList.emplace_back();
            continue;
        }
        // interval TAB expected TAB typed: the characters are single bytes
        // written as they are, so they are taken by position (a character may
        // itself be a TAB).
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos || line.size() != tab + 4 || line[tab + 2] != '\t')
            return Fail(name, number,
                        "a keystroke line is not \"interval TAB character TAB character\"");
        long long interval = 0;
        if (!ParseInt(line.substr(0, tab), interval) || interval < INT32_MIN ||
            interval > INT32_MAX)
            return Fail(name, number,
                        "the interval \"" + std::string(line.substr(0, tab)) +
                            "\" is not a 32-bit integer");
        TKeystroke key;
        key.Interval = static_cast<std::int32_t>(interval);
        key.Expected = static_cast<std::uint8_t>(line[tab + 1]);
        key.Typed = static_cast<std::uint8_t>(line[tab + 3]);
        TaskList.back().push_back(key);
    }
    if (TaskList.empty())
        WasSkipped = true;
    return true;
}

void TStatisticFile::Replay(const std::function<void(const TTaskFigures&)>& onTask) const
{
    TTaskStatistic stat(nullptr);
    std::uint32_t time = 0;
    stat.SetClock([&time] { return time; });
    for (const std::vector<TKeystroke>& task : TaskList) {
        stat.Reset();
        for (const TKeystroke& key : task) {
            // A running total of the stored intervals is the time; a negative
            // interval (a hand-edited file) steps the clock back and counts as 0.
            // (A time of 0 reads the clock above, which gives the same.)
            time += static_cast<std::uint32_t>(key.Interval);
            stat.AddKeystroke(time, key.Expected, key.Typed);
        }
        TTaskFigures figures;
        figures.KeyCount = stat.GetKeyCount();
        figures.ErrorCount = stat.GetErrorCount();
        figures.TaskTime = stat.GetTaskTime();
        figures.Proficiency = stat.GetProficiency();
        figures.Tempo = stat.GetTempo();
        figures.Stability = stat.GetStability();
        if (onTask)
            onTask(figures);
    }
}
