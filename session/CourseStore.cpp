/*
 * Copies a language's course progress to and from its profile section. Load sets the unlocked
 * count first, because the characters whose keystrokes it then reads are the unlocked ones under
 * that count. Save writes the same keys from the current progress.
 */
#include "session/CourseStore.h"

#include "model/CourseProgress.h"
#include "persistence/IniOptions.h"

namespace {

std::string CharKey(char ch)
{
    // Going through unsigned char keeps bytes above 127 positive; 'a' becomes "Char.97".
    return "Char." + std::to_string(static_cast<unsigned>(static_cast<unsigned char>(ch)));
}

} // namespace

namespace CourseStore {

std::string Section(const std::string& language)
{
    return "Course." + language;
}

void Load(TIniOptions& options, const std::string& language, TCourseProgress& progress)
{
    const std::string section = Section(language);
    // Without a stored value the course starts at its order's start count, and the tasks counter
    // keeps its current value.
    progress.SetUnlockedCount(
        options.ReadInteger(section, "Unlocked", progress.Order().StartCount()));
    progress.SetTasksSinceUnlock(
        options.ReadInteger(section, "TasksSinceUnlock", progress.TasksSinceUnlock()));
    for (const char ch : progress.UnlockedChars())
        progress.SetRecent(
            static_cast<unsigned char>(ch),
            TCourseProgress::ParseStrokes(options.ReadString(section, CharKey(ch), "")));
}

void Save(TIniOptions& options, const std::string& language, const TCourseProgress& progress)
{
    const std::string section = Section(language);
    const TDeferredWrites together(options);
    options.WriteInteger(section, "Unlocked", progress.UnlockedCount());
    options.WriteInteger(section, "TasksSinceUnlock", progress.TasksSinceUnlock());
    // Only unlocked characters are written; entries already in the profile for other characters
    // are left as they are.
    for (const char ch : progress.UnlockedChars())
        options.WriteString(
            section, CharKey(ch),
            TCourseProgress::FormatStrokes(progress.Recent(static_cast<unsigned char>(ch))));
}

} // namespace CourseStore
