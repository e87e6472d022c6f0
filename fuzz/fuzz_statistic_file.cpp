// A statistics file as the statistics window reads it back, replayed.

#include "FuzzSupport.h"

#include "model/StatisticFile.h"
#include "model/TaskStatistic.h"

// The input is the file's whole text. A failed parse must give a reason. A parsed file is
// replayed, and each step's statistic must have non-negative figures, errors no more than keys,
// and stability within 0 to 1.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TStatisticFile reader;
    std::vector<TStatTask> tasks;
    if (!reader.Parse(text, tasks)) {
        fuzz::Check(reader.Error() != TStatFileError::None, "a failure without a reason");
        return 0;
    }
    ReplayTasks(tasks, [](const TTaskStatistic& s) {
        fuzz::Check(s.GetKeyCount() >= 0 && s.GetErrorCount() >= 0 &&
                        s.GetErrorCount() <= s.GetKeyCount(),
                    "bad counts");
        fuzz::Check(s.GetTaskTime() >= 0 && s.GetProficiency() >= 0 && s.GetTempo() >= 0,
                    "a negative figure");
        fuzz::Check(s.GetStability() >= 0 && s.GetStability() <= 1, "stability out of range");
    });
    TStatFileTime time;
    (void)TStatisticFile::ParseName(text, time);
    return 0;
}
