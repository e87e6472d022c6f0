// A session really plays: the audio library writes its output to a wave file
// instead of a sound card, and what it wrote is read back.
#include "session/SessionForm.h"

#include "model/KXBase.h"
#include "model/Task.h"
#include "persistence/User.h"
#include "persistence/Users.h"
#include "platform/SoundFile.h"
#include "platform/SoundRing.h"
#include "support/KeyDriver.h"
#include "support/MessageCapture.h"
#include "support/ModelFixtures.h"
#include "support/TempFolder.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const std::map<char, int> HomeRow = {{'a', 30}, {'s', 31}, {'d', 32}, {'f', 33}};

int Peak(const TDecodedSound& sound)
{
    int peak = 0;
    for (const std::int16_t sample : sound.Samples)
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return peak;
}

// Runs a session on the wave-file output, types `keys` characters of the task
// (the first of them wrong when `wrong` is set), lets the sounds end and
// returns what was written. A volume (percent) is stored in the user's
// settings first.
// The audio library reads its configuration once per process: one output
// file serves every session of this program, rewritten by each.
const TTempFolder& OutputFolder()
{
    static const TTempFolder folder;
    return folder;
}

TDecodedSound RecordSession(int keys, bool wrong, int volume = 100)
{
    const TTempFolder folder;
    const std::string output = OutputFolder() / "out.wav";
    const std::string config = OutputFolder() / "alsoft.conf";
    WriteBytes(config, "[general]\ndrivers = wave\nchannels = mono\n"
                       "sample-type = int16\ndither = false\n[wave]\nfile = " +
                           output + "\n");
    setenv("ALSOFT_CONF", config.c_str(), 1);

    WriteCountsBase(folder, "Home.Base", {{"asdf", 5}, {"sdfa", 5}, {"dfas", 5}, {"fasd", 5}});
    TKXBase base;
    EXPECT_TRUE(base.Load(folder.File("Home.Base")));
    TUsers users(std::vector<std::string>{folder.File("Users")});
    TUser user("Ann", users);
    user.Options().WriteInteger("SessionForm", "Sound.Volume", volume);
    TSessionServices services;
    services.SoundFolder = KEXORA_SOURCE_DIR "/data/";
    {
        TMessageCapture messages;
        TSessionForm form(&user, nullptr, &base, services);
        EXPECT_TRUE(messages.Texts.empty()) << "no sound device: " << messages.Texts[0];
        std::error_code ec;
        const auto opened = fs::file_size(output, ec); // the header, once the device is open
        EXPECT_EQ(form.ClickRing().Count(), 10u);
        EXPECT_EQ(form.ErrorRing().Count(), 10u);
        form.Task().NewTask();
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        TKeyDriver driver(form.windowHandle());
        const std::string text = form.Task().Text();
        for (int i = 0; i < keys; ++i) {
            char ch = text[static_cast<std::size_t>(form.Task().Position())];
            if (wrong && i == 0)
                ch = ch == 'a' ? 's' : 'a';
            driver.Tap(HomeRow.at(ch));
        }
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !form.ClickRing().IsPlaying() && !form.ErrorRing().IsPlaying(); }, 10000));
        // A session over before the output wrote its first samples leaves an
        // empty file, however quiet it was: wait for the output to run.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return fs::file_size(output, ec) > opened && !ec; }, 10000));
    }
    TDecodedSound written;
    std::string error;
    EXPECT_TRUE(DecodeSoundFile(output, written, &error)) << error;
    return written;
}

TEST(SessionSound, TypedKeysAreHeard)
{
    const TDecodedSound typed = RecordSession(3, true);
    EXPECT_GT(typed.Frames(), 0u);
    EXPECT_GT(Peak(typed), 4000) << "the clicks and the error tone did not reach the output";
    const TDecodedSound quiet = RecordSession(0, false);
    EXPECT_GT(quiet.Frames(), 0u);
    EXPECT_EQ(Peak(quiet), 0);

    // The volume of the settings scales what is heard; 0 is silence.
    const TDecodedSound softer = RecordSession(3, true, 25);
    EXPECT_GT(Peak(softer), 0);
    EXPECT_LT(Peak(softer), Peak(typed) / 2);
    EXPECT_EQ(Peak(RecordSession(3, true, 0)), 0);
}

} // namespace
