#pragma once

#include <QString>

#include <ostream>
#include <string>
#include <vector>

// The program's name and its version, which comes from the build.
QString ProgramVersion();
inline constexpr const char* ProgramTitle = "Kexora";

// Answers "--help" and "--version" (and "-h", "-v") on standard output before
// any window is opened. Returns the exit code of the run when the arguments
// were answered this way, or -1 when the program is to start as usual. Other
// arguments are left to the toolkit (for example "-platform offscreen").
int AnswerCommandLine(const std::vector<std::string>& arguments, std::ostream& out);
