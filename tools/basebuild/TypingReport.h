#pragma once

#include "keyboard/TypingWays.h"
#include "model/Alphabet.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class TCodePage;
struct TBaseBuildOptions;

// The typing report: each character of a base's alphabet and how its layout
// types it (kexora-basebuild --report --layout FILE).

struct TTypingRow {
    std::uint8_t Byte = 0; // in the language's code page
    TTypingWay Way;
};

// Every byte of the alphabet, canonical characters in their order, each
// followed by the other characters that share its weight.
std::vector<TTypingRow> TypingRows(const TAlphabet& alphabet, const TTypingWays& ways);

// "key", "Shift", "AltGr", "AltGr+Shift", "dead key" or "cannot be typed".
const char* WayKind(const TTypingWay& way);
// The presses, as "Shift+e (key 18)" or "dead ´ (AltGr+, on key 50), then
// Shift+e (key 18)"; empty when the character cannot be typed.
std::string DescribeWay(const TTypingWays& ways, const TTypingWay& way, const TCodePage& page);

// The whole report: a line per character, then the count of each kind and
// the characters that cannot be typed.
std::string FormatTypingReport(const std::vector<TTypingRow>& rows, const TTypingWays& ways,
                               const TCodePage& page);

// Runs the report for the options of the command line: the layout, and a
// base as the only input or else the alphabet file (with the code page and
// the fold table). Returns the exit status: 0 when every character can be
// typed, 3 when one cannot, 2 on bad input.
int RunTypingReport(const TBaseBuildOptions& options, std::ostream& out, std::ostream& err);
