#pragma once

#include <QString>

#include <iostream>
#include <ostream>
#include <string>
#include <vector>

// The program's name and its version, which comes from the build.
QString ProgramVersion();
inline constexpr const char* ProgramTitle = "Kexora";

// Answers "--help" and "--version" (and "-h", "-v") on standard output before
// any window is opened, and refuses what the program does not understand: an
// unknown option or a stray argument prints the reason and the usage on the
// error stream. Returns the exit code of the run when the arguments were
// answered this way (0, or 2 for a refusal), or -1 when the program is to start
// as usual. The toolkit's own options (for example "-platform offscreen" or
// "-display :1") are left to the toolkit.
int AnswerCommandLine(const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& err = std::cerr);
