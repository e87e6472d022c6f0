// A keyboard layout file, read for one of the single-byte code pages.

#include "FuzzSupport.h"

#include "keyboard/LayoutFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte picks the language's code page (0: the file's own).
    static constexpr int codePages[] = {0, 1250, 1251, 1252, 1253, 1254, 1257, 1258};
    const int codePage = size ? codePages[data[0] % 8] : 0;
    const std::string path =
        fuzz::WriteScratch("Fuzz.Layout", size ? data + 1 : data, size ? size - 1 : 0);
    TLayoutFile file;
    const TLayoutFile::TResult result = file.Load(path, codePage);
    fuzz::Check(result == TLayoutFile::lrOk || !file.ErrorText().empty(),
                "a failure without an error text");
    fuzz::Check(result == TLayoutFile::lrOk || file.Entries().empty(),
                "entries kept after a failure");
    return 0;
}
