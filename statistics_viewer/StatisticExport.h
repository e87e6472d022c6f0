#pragma once

#include "statistics_viewer/StatisticLoader.h"

#include <string>
#include <vector>

// The per-task figures of a load as CSV for a spreadsheet: a header line, then
// one line per task: file name, task number, date-time (local,
// "yyyy-mm-dd hh:mm:ss", the end of the task), keys, right, wrong, task time
// in ms, proficiency, tempo, stability (%), error share. Lines end with CR LF;
// fields holding a comma, a quote or a line break are quoted.
std::string TasksToCsv(const std::vector<TTaskRow>& tasks, const std::vector<std::string>& files);
