// A language base from bytes, then texts from it at every level: the loader
// refuses or accepts, and the generator answers within its work bound.

#include "FuzzSupport.h"

#include "common/Messages.h"
#include "common/Random.h"
#include "model/KXBase.h"
#include "model/KXGenerator.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetMessageHandler([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::WriteScratch("Fuzz.Base", data, size);
    TKXBase base;
    int lastProgress = -1;
    base.OnProgress = [&](int percent) {
        fuzz::Check(percent >= lastProgress && percent <= 100, "progress out of order");
        lastProgress = percent;
    };
    if (!base.Load(path)) {
        fuzz::Check(!base.ErrorText().empty(), "a failed load without an error text");
        return 0;
    }
    fuzz::Check(base.Root()->ChildElement() != nullptr, "a base without sequences loaded");
    TKXGenerator generator(&base);
    SharedRandom().Seed(static_cast<std::uint32_t>(size));
    const int levels = base.Depth() < 4 ? base.Depth() : 4;
    for (int level = 1; level <= levels; ++level) {
        generator.SetLevel(level);
        for (int length : {1, 78}) {
            const std::string text = generator.MakeText(length);
            fuzz::Check(text.empty() || static_cast<int>(text.size()) == length,
                        "wrong text length");
            fuzz::Check(text.empty() || (text.front() != ' ' && text.back() != ' '),
                        "a text begins or ends with a space");
            fuzz::Check(!text.empty() || !generator.ErrorText().empty(), "no text and no error");
            // One draw past the bound at most: a lookup of depth levels and a
            // walk from the root, 256 siblings each, and two passes over them.
            const long long slack = 256LL * (2 * base.Depth() + 2);
            fuzz::Check(generator.Work() <= TKXGenerator::WorkPerCharacter * length + slack,
                        "the generator went past its work bound", std::to_string(generator.Work()));
        }
    }
    return 0;
}
