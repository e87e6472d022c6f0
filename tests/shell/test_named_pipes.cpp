// A named pipe in the place of any file the program reads: opening it would
// wait until some other program writes to the pipe, which never happens, and
// the window that asked would hang for good. Each reader must refuse it at once.

#include "keyboard/LayoutFile.h"
#include "model/KXBase.h"
#include "model/StatisticFile.h"
#include "model/StatisticFileWriter.h"
#include "persistence/IniFile.h"
#include "persistence/IniOptions.h"
#include "persistence/StudyLanguages.h"
#include "platform/SoundFile.h"
#include "session/AsyncImageLoader.h"
#include "shell/ChmFile.h"
#include "support/MessageCapture.h"
#include "support/TempFolder.h"
#include "ui/MultilangForm.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Runs the reading on a thread of its own and says whether it returned within
// a second. A reading that waits in the pipe is let go by opening the pipe's
// other end (as often as it opens the pipe), so the test ends either way.
bool ReturnsWithinASecond(const std::string& pipe, const std::function<bool()>& read, bool& result)
{
    std::future<bool> done = std::async(std::launch::async, read);
    if (done.wait_for(1s) == std::future_status::ready) {
        result = done.get();
        return true;
    }
    while (done.wait_for(50ms) != std::future_status::ready) {
        const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }
    result = done.get();
    return false;
}

TEST(NamedPipes, EveryReaderRefusesANamedPipeAtOnce)
{
    const struct {
        const char* Name;                                  // the file the program reads
        std::function<bool(const std::string& path)> Read; // true: it was read
    } cases[] = {
        {"Manual.chm", [](const std::string& path) { return TChmFile(path).IsOpen(); }},
        {"English.Base",
         [](const std::string& path) {
             TKXBase base;
             return base.Load(path);
         }},
        {"English.Layout",
         [](const std::string& path) {
             TLayoutFile layout;
             return layout.Load(path) == TLayoutFile::lrOk;
         }},
        {"Click.wav",
         [](const std::string& path) {
             TDecodedSound sound;
             return DecodeSoundFile(path, sound);
         }},
        {"Wallpaper.jpg",
         [](const std::string& path) { return !TAsyncImageLoader::DecodeJpeg(path).isNull(); }},
        {"2024-01-02-03-04-05.stat",
         [](const std::string& path) {
             TStatisticFile file;
             std::vector<TStatTask> tasks;
             return file.Load(path, tasks);
         }},
        {"2024-01-02-03-04-06.stat",
         [](const std::string& path) {
             // A copy left behind by a save that was cut short waits beside
             // the statistics file; taking it in reads the file it belongs to.
             const std::filesystem::path file(path);
             WriteBytes(file.parent_path() / ("." + file.filename().string() + ".1f-0-0.tmp"),
                        "*\r\n100\ta\ta\r\n");
             return TStatisticFileWriter::Recover(file.parent_path().string(), nullptr,
                                                  std::chrono::seconds(0)) > 0;
         }},
        {"Profile.ini",
         [](const std::string& path) {
             TIniDocument document;
             return TIniFile(path).Load(document);
         }},
        {"English.Info",
         [](const std::string& path) {
             // A settings file that cannot be read gives the defaults.
             return TIniOptions(path, false).ReadString("GENERAL", "AverageWordLength", "none") !=
                    "none";
         }},
        {"English (Dvorak).Info",
         [](const std::string& path) {
             // The list of languages reads every information file for a
             // shared base.
             return !StudyLanguages(std::filesystem::path(path).parent_path().string()).empty();
         }},
        {"Localization.ini",
         [](const std::string& path) {
             TMessageCapture messages; // the form says the file cannot be read
             TMultilangForm form(QStringLiteral("LoginForm"));
             form.SetLanguageFile(path);
             const bool read = messages.Texts.empty();
             TMultilangForm::ClearLanguageFile();
             return read;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempFolder folder;
        const std::string pipe = folder / c.Name;
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        bool read = true;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(ReturnsWithinASecond(
            pipe, [&] { return c.Read(pipe); }, read))
            << "still waiting in the pipe after a second";
        EXPECT_FALSE(read) << "a named pipe was read as a file";
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    }
}

// The refusal carries a reason the user can act on.
TEST(NamedPipes, TheReasonNamesTheNamedPipe)
{
    TTempFolder folder;
    const std::string pipe = folder / "English.Base";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    TKXBase base;
    bool read = true;
    ASSERT_TRUE(ReturnsWithinASecond(
        pipe, [&] { return base.Load(pipe); }, read));
    EXPECT_NE(base.ErrorText().find("named pipe"), std::string::npos) << base.ErrorText();

    TLayoutFile layout;
    const std::string layoutPipe = folder / "English.Layout";
    ASSERT_EQ(mkfifo(layoutPipe.c_str(), 0600), 0);
    ASSERT_TRUE(ReturnsWithinASecond(
        layoutPipe, [&] { return layout.Load(layoutPipe) == TLayoutFile::lrOk; }, read));
    EXPECT_NE(layout.ErrorText().find("named pipe"), std::string::npos) << layout.ErrorText();
}

} // namespace
