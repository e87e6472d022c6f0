#pragma once

#include <string>

class TCourseProgress;
class TIniOptions;

// Where a user's progress through the course of a language is kept: in the
// profile, section "Course." followed by the language's name, with
// "Unlocked" (how many characters are unlocked), "TasksSinceUnlock" (tasks
// begun since the last unlock, for the favour the new character gets) and,
// for each unlocked character, "Char." followed by its byte value in
// decimal: its last keystrokes, "+" for right and "-" for wrong, each with
// the milliseconds since the keystroke before ("+312 -95 +").
namespace CourseStore {

std::string Section(const std::string& language);
void Load(TIniOptions& options, const std::string& language, TCourseProgress& progress);
void Save(TIniOptions& options, const std::string& language, const TCourseProgress& progress);

} // namespace CourseStore
