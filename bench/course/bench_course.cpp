// Times the texts of the step-by-step course: for every installed language (a
// language that shares a base has a course of its own on its layout) and
// every step of its course, MakeText(78) is timed one text at a time and
// the 50th and 99th percentiles and the longest are reported, with the time
// it took to cut the chain down to the step's characters (once per unlock)
// and the most tree elements one text visited (the generator's bound is
// 780,000 for 78 characters). Times are the thread's processor time, so
// that other programs on a busy machine do not count; the wall-clock p99 is
// given beside it.
//
//   bench_course [TEXTS_PER_STEP] [LANGUAGES_FOLDER]

#include "common/CodePage.h"
#include "common/Random.h"
#include "keyboard/CourseKeys.h"
#include "model/Course.h"
#include "model/KXBase.h"
#include "model/KXGenerator.h"
#include "persistence/StudyLanguages.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

double Micros(TClock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// The processor time of this thread, in microseconds.
double CpuMicros()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const std::size_t i = std::min(
        values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())));
    return values[i];
}

} // namespace

int main(int argc, char** argv)
{
    const int texts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    const std::string folder = argc > 2
                                   ? std::string(argv[2]) + "/"
                                   : std::string(KEXORA_SOURCE_DIR) + "/data/Modules/Languages/";
    std::printf("%-18s %5s %6s %8s %8s %8s %9s %10s %9s %9s\n", "language", "steps", "states",
                "p50 us", "p99 us", "max us", "wall p99", "cut max ms", "max work", "worst at");
    double worstP99 = 0;
    double worstCut = 0;
    for (const std::string& language : StudyLanguages(folder)) {
        const char* name = language.c_str();
        TStudyLanguage files;
        std::string error;
        TKXBase base;
        if (!FindStudyLanguage(folder, language, files, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        if (!base.Load(files.BaseFile())) {
            std::fprintf(stderr, "%s\n", base.ErrorText().c_str());
            return 1;
        }
        const int codePage = TCodePage::ForCharset(base.Alphabet().Charset()).Number();
        TCourse course(base, LayoutCourseKeys(files.LayoutFile(), codePage));
        TKXGenerator generator(&base);
        SharedRandom().Seed(42);
        std::vector<double> all;
        double languageP99 = 0, cutMax = 0, wallP99 = 0;
        long long maxWork = 0;
        int worstStep = 0;
        std::size_t states = 0;
        for (int step = 1; step <= course.Order().StepCount(); ++step) {
            course.Progress().SetUnlockedCount(course.Order().CountAt(step));
            const double cutStart = CpuMicros();
            course.Apply(generator);
            cutMax = std::max(cutMax, (CpuMicros() - cutStart) / 1000.0);
            states = std::max(states, course.Chain()->StateCount());
            std::vector<double> times, walls;
            times.reserve(static_cast<std::size_t>(texts));
            walls.reserve(static_cast<std::size_t>(texts));
            for (int i = 0; i < texts; ++i) {
                const auto wall = TClock::now();
                const double start = CpuMicros();
                const std::string text = generator.MakeText(78);
                times.push_back(CpuMicros() - start);
                walls.push_back(Micros(TClock::now() - wall));
                maxWork = std::max(maxWork, generator.Work());
                if (text.size() != 78) {
                    std::fprintf(stderr, "%s step %d: %s\n", name, step,
                                 generator.ErrorText().c_str());
                    return 1;
                }
            }
            const double p99 = Percentile(times, 0.99);
            wallP99 = std::max(wallP99, Percentile(walls, 0.99));
            if (p99 > languageP99) {
                languageP99 = p99;
                worstStep = step;
            }
            all.insert(all.end(), times.begin(), times.end());
        }
        std::printf("%-18s %5d %6zu %8.1f %8.1f %8.1f %9.1f %10.2f %9lld %9d\n", name,
                    course.Order().StepCount(), states, Percentile(all, 0.5), languageP99,
                    *std::max_element(all.begin(), all.end()), wallP99, cutMax, maxWork, worstStep);
        worstP99 = std::max(worstP99, languageP99);
        worstCut = std::max(worstCut, cutMax);
    }
    std::printf("worst p99 of a step: %.1f us (bound 1000 us); longest cut of the chain: %.2f ms\n",
                worstP99, worstCut);
    return worstP99 <= 1000.0 ? 0 : 1;
}
