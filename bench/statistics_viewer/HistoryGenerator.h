/*
 * Writes a synthetic statistics history to disk: for each session, Write derives a start time from
 * the fields, names a file after it and fills it with tasks of keystroke lines whose intervals and
 * error chance shrink linearly from the first session to the last. A single mt19937 seeded from
 * Seed drives every random choice, so the same fields give the same files.
 */
#pragma once

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

// Writes a made-up history of statistics files: sessions on consecutive days
// (a few a day), tasks of English-like text typed faster and with fewer errors
// as the sessions go on.
struct THistoryGenerator {
    int Sessions = 1000;
    int TasksPerSession = 40;
    int KeysPerTask = 80;
    int SessionsPerDay = 2;
    int Year = 2024, Month = 1, Day = 1;
    unsigned Seed = 12345;

    // Returns the number of keystroke lines written.
    long long Write(const std::filesystem::path& folder) const
    {
        std::filesystem::create_directories(folder);
        std::mt19937 random(Seed);
        const std::string letters = "etaoinshrdlucmfwypvbgkjqxz";
        const std::string text = "the quick brown fox jumps over the lazy dog and types on ";
        long long lines = 0;
        for (int s = 0; s < Sessions; ++s) {
            // Goes from 0 at the first session to 1 at the last; with one session it stays 0
            // rather than dividing by zero. With the defaults the mean interval falls from 360 to
            // 190 ms and the error rate from 0.06 to 0.02.
            const double progress = Sessions > 1 ? double(s) / (Sessions - 1) : 0.0;
            const double meanInterval = 360 - 170 * progress;
            const double errorRate = 0.06 - 0.04 * progress;
            std::normal_distribution<double> interval(meanInterval, meanInterval * 0.3);
            std::uniform_real_distribution<double> chance(0, 1);

            std::tm start{};
            start.tm_year = Year - 1900;
            start.tm_mon = Month - 1;
            // mktime normalises an overflowing day: session 90 gives day 1 + 45 = 46 of January,
            // which becomes 15 February; tm_isdst of -1 lets mktime decide daylight saving.
            start.tm_mday = Day + s / SessionsPerDay;
            // With two sessions a day, the first starts between 9 and 11 o'clock and the second
            // between 14 and 16.
            start.tm_hour = 9 + (s % SessionsPerDay) * 5 + int(random() % 3);
            start.tm_min = int(random() % 60);
            start.tm_sec = int(random() % 60);
            start.tm_isdst = -1;
            std::mktime(&start);
            char name[64];
            std::snprintf(name, sizeof name, "%04d-%02d-%02d-%02d-%02d-%02d.stat",
                          start.tm_year + 1900, start.tm_mon + 1, start.tm_mday, start.tm_hour,
                          start.tm_min, start.tm_sec);

            std::string file;
            file.reserve(std::size_t(TasksPerSession) * KeysPerTask * 10);
            for (int t = 0; t < TasksPerSession; ++t) {
                // Each task begins with an asterisk line, then one line per key: milliseconds,
                // expected character, typed character, tab-separated.
                file += "*\r\n";
                const std::size_t offset = random() % text.size();
                for (int k = 0; k < KeysPerTask; ++k) {
                    const char expected = text[(offset + k) % text.size()];
                    char typed = expected;
                    if (chance(random) < errorRate)
                        typed = letters[random() % letters.size()];
                    // The first key of a task waits 1500 to 3499 ms; later keys follow the normal
                    // distribution, held at 40 ms at least.
                    const int ms =
                        k == 0 ? 1500 + int(random() % 2000) : std::max(40, int(interval(random)));
                    file += std::to_string(ms);
                    file += '\t';
                    file += expected;
                    file += '\t';
                    file += typed;
                    file += "\r\n";
                    ++lines;
                }
            }
            std::ofstream(folder / name, std::ios::binary) << file;
        }
        return lines;
    }
};
