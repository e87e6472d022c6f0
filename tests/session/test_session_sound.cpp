// A session really plays: the sound output goes to a wave file instead of a
// sound card, and what it wrote is read back.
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
#include "support/SoundRecording.h"
#include "support/TempFolder.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>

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
// One output file serves every session of this program, rewritten by each;
// the output writes only while something sounds, so a quiet session leaves
// no samples at all.
const TTempFolder& OutputFolder()
{
    static const TTempFolder folder;
    return folder;
}

TDecodedSound RecordSession(int keys, bool wrong, int volume = 100)
{
    const TTempFolder folder;
    const std::string output = OutputFolder() / "out.wav";
    RecordSoundTo(OutputFolder() / "asound.conf", output);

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
    }
    TDecodedSound written;
    DecodeSoundFile(output, written);
    return written;
}

TEST(SessionSound, TypedKeysAreHeard)
{
    const TDecodedSound typed = RecordSession(3, true);
    EXPECT_GT(typed.Frames(), 0u);
    EXPECT_GT(Peak(typed), 4000) << "the clicks and the error tone did not reach the output";
    EXPECT_EQ(Peak(RecordSession(0, false)), 0);

    // The volume of the settings scales what is heard; 0 is silence.
    const TDecodedSound softer = RecordSession(3, true, 25);
    EXPECT_GT(Peak(softer), 0);
    EXPECT_LT(Peak(softer), Peak(typed) / 2);
    EXPECT_EQ(Peak(RecordSession(3, true, 0)), 0);
}

} // namespace
