/*
 * Turns the loader's per-task rows into CSV text, one CR LF line per row: the base name of its
 * file (quoted when needed), the task number, the local date-time of the task's end and the eight
 * integer figures.
 */
#include "statistics_viewer/StatisticExport.h"

#include <cmath>
#include <ctime>
#include <filesystem>

namespace {

std::string CsvField(const std::string& text)
{
    // Only text holding a comma, quote, CR or LF is quoted, and each inner quote is doubled, so
    // a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string FormatLocal(double ms)
{
    // floor keeps whole seconds, so 1999 ms prints as second 1. localtime_r is the POSIX reentrant
    // form.
    const std::time_t seconds = static_cast<std::time_t>(std::floor(ms / 1000.0));
    std::tm local{};
    localtime_r(&seconds, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return buffer;
}

} // namespace

std::string TasksToCsv(const std::vector<TTaskRow>& tasks, const std::vector<std::string>& files)
{
    std::string csv = "file,task,date-time,keys,right,wrong,task time ms,proficiency,tempo,"
                      "stability,error share\r\n";
    for (const TTaskRow& task : tasks) {
        // A file index outside the list leaves the file field empty rather than failing.
        const std::string file =
            task.File >= 0 && static_cast<std::size_t>(task.File) < files.size()
                ? std::filesystem::path(files[task.File]).filename().string()
                : std::string();
        csv += CsvField(file);
        csv += "," + std::to_string(task.Task);
        csv += "," + FormatLocal(task.DateTime);
        for (const int value : {task.Keys, task.Right, task.Wrong, task.TaskTime, task.Proficiency,
                                task.Tempo, task.Stability, task.ErrorShare})
            csv += "," + std::to_string(value);
        csv += "\r\n";
    }
    return csv;
}
