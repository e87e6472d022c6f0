/*
 * Checks ModuleEntry, which looks up a named entry in a shared library given by path. Each case
 * yields either a non-null address with an empty error, or null with an error that names the entry
 * or file that failed. A text file with a .so name and a path that does not exist must both be
 * refused. The found cos is then called through the returned pointer and compared with std::cos.
 */
#include "platform/Modules.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Modules, AnEntryIsFoundOrRefusedWithTheReason)
{
    const TTempFolder folder;
    WriteBytes(folder / "text.so", "not a library\n");
    const struct {
        std::string Path;
        const char* Entry;
        const char* Reason; // empty: found
    } cases[] = {
        {"libm.so.6", "cos", ""},
        {"libm.so.6", "NoSuchEntry", "NoSuchEntry"},
        {folder / "missing.so", "cos", "missing.so"},
        {folder / "text.so", "cos", "text.so"},
    };
    for (const auto& c : cases) {
        std::string error;
        void* entry = ModuleEntry(c.Path, c.Entry, &error);
        EXPECT_EQ(entry != nullptr, *c.Reason == 0) << c.Path << " " << c.Entry;
        EXPECT_NE(error.find(c.Reason), std::string::npos) << error;
        EXPECT_EQ(error.empty(), *c.Reason == 0) << error;
    }
    // The entry found is the function itself.
    const auto cosine = reinterpret_cast<double (*)(double)>(ModuleEntry("libm.so.6", "cos"));
    ASSERT_TRUE(cosine);
    EXPECT_DOUBLE_EQ(cosine(0.5), std::cos(0.5));
}

} // namespace
