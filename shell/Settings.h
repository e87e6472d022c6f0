#pragma once

#include <string>

class TIniOptions;

// Reads of remembered settings that never keep a window from opening: a
// stored value that is not a number (a hand-edited "Level=abc") reads as the
// default, as a missing one does.
int ReadIntegerOrDefault(TIniOptions& options, const std::string& section, const std::string& key,
                         int defaultValue);
bool ReadBoolOrDefault(TIniOptions& options, const std::string& section, const std::string& key,
                       bool defaultValue);
