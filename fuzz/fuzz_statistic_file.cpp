// A statistics file as the statistics window reads it back, replayed.

#include "FuzzSupport.h"

#include "model/StatisticFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TStatisticFile file;
    if (!file.Parse(bytes, "2008-03-07-09-05-01.stat")) {
        fuzz::Check(!file.ErrorText().empty() && file.Tasks().empty(), "a failure without a text");
        return 0;
    }
    file.Replay([](const TStatisticFile::TTaskFigures& f) {
        fuzz::Check(f.KeyCount >= 0 && f.ErrorCount >= 0 && f.ErrorCount <= f.KeyCount,
                    "bad counts");
        fuzz::Check(f.TaskTime >= 0 && f.Proficiency >= 0 && f.Tempo >= 0, "a negative figure");
        fuzz::Check(f.Stability >= 0 && f.Stability <= 1, "stability out of range");
    });
    TStatisticFile::TStartTime time;
    (void)TStatisticFile::ParseName(bytes, time);
    return 0;
}
