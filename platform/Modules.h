#pragma once

#include <string>

// The program's modules: shared libraries beside the executable that hold
// windows a session seldom opens (the statistics, printing), so that their
// libraries are mapped only once the user opens them.
//
// Returns the address of `entry` in the module file `path`, loading the
// module on the first call; a loaded module stays loaded. Returns null with
// the reason in error (when given) when the file cannot be loaded (missing, or
// a symbol it needs is not there) or does not have the entry.
void* ModuleEntry(const std::string& path, const char* entry, std::string* error = nullptr);
