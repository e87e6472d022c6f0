#include "platform/Modules.h"

#include <dlfcn.h>

void* ModuleEntry(const std::string& path, const char* entry, std::string* error)
{
    // Every symbol resolved at once: a module that does not fit the program
    // is refused here rather than failing in the middle of a window.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        if (error)
            *error = dlerror();
        return nullptr;
    }
    void* address = dlsym(module, entry);
    if (!address && error)
        *error = path + ": no " + entry;
    return address;
}
