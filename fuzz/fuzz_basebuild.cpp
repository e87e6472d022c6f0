// The base builder's input: any text either builds a base that loads and
// writes texts, or is refused with a message.

#include "FuzzSupport.h"

#include "common/Messages.h"
#include "common/Random.h"
#include "model/KXBase.h"
#include "model/KXGenerator.h"
#include "tools/basebuild/BaseBuilder.h"

#include <sstream>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetMessageHandler([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // Two bytes of settings: the code page and the depth.
    static constexpr int codePages[] = {1252, 1251, 1250, 1253};
    TBaseBuildOptions options;
    options.CodePage = codePages[data[0] % 4];
    options.Charset = 0;
    options.Depth = 1 + data[1] % 4;
    options.MinCount = 1;
    options.Inputs = {fuzz::WriteScratch("corpus.txt", data + 2, size - 2)};
    options.Output = fuzz::ScratchPath("Built.Base");
    TBaseBuilder builder(options);
    std::istringstream none;
    const TBuildStatus status = builder.Run(none);
    if (status != TBuildStatus::Ok) {
        fuzz::Check(!builder.ErrorText().empty(), "a refusal without a message");
        return 0;
    }
    // What the builder writes, the program loads.
    TKXBase base;
    fuzz::Check(base.Load(options.Output), "a built base does not load", base.ErrorText());
    fuzz::Check(base.Depth() == options.Depth, "the built base has another depth");
    TKXGenerator generator(&base);
    SharedRandom().Seed(static_cast<std::uint32_t>(size));
    const std::string text = generator.MakeText(20);
    fuzz::Check(text.empty() || text.size() == 20, "wrong text length");
    return 0;
}
