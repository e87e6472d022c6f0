/*
 * Checks TIniOptions, a typed settings store over one INI file. A read that finds no usable value
 * returns the default, and writes that default back when the second constructor argument makes the
 * store writable. Failed reads and writes do not throw; they leave a text in GetLastError, and an
 * optional reporter hears once per store that the file cannot be written. TDeferredWrites, or
 * BeginDeferred with EndDeferred, hold reads and writes in memory until the outermost scope ends,
 * then merge them into the file as it is at that point. The last tests drop root rights in a child
 * process to meet files that cannot be read or written.
 */
#include "persistence/IniOptions.h"

#include "support/MessageCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

class IniOptionsTest : public testing::Test {
protected:
    // The decimal separator is shared by the whole class, so it is reset after each test to keep
    // it from leaking into the next.
    void TearDown() override { TIniOptions::SetDecimalSeparator(0); }

    std::string File() const { return Folder / "Options.ini"; }
    std::string Text() const { return ReadBytes(File()); }

    TTempFolder Folder;
};

TEST_F(IniOptionsTest, MissingValueWritesDefaultBackAndNextReadComesFromFile)
{
    TIniOptions options(File(), true);
    EXPECT_EQ(options.ReadString("GENERAL", "DefaultUser.Name", "Ann"), "Ann");
    EXPECT_EQ(options.GetLastError(), "");
    EXPECT_EQ(Text(), "[GENERAL]\r\nDefaultUser.Name=Ann\r\n");

    // Another writer changes case and spacing, and the next read still finds the value, since the
    // store reads the file again on each call.
    WriteBytes(File(), "[general]\r\ndefaultuser.name = Bob\r\n");
    EXPECT_EQ(options.ReadString("GENERAL", "DefaultUser.Name", "Ann"), "Bob");
    EXPECT_EQ(Text(), "[general]\r\ndefaultuser.name = Bob\r\n")
        << "a found value is not rewritten";
}

TEST_F(IniOptionsTest, EmptyValueIsReplacedByDefault)
{
    WriteBytes(File(), "[Main]\r\nA=1\r\nKey=\r\nB=2\r\n");
    TIniOptions options(File(), true);
    // An empty value counts as missing, so the default replaces it on its own line between A and
    // B.
    EXPECT_EQ(options.ReadInteger("Main", "Key", 7), 7);
    EXPECT_EQ(Text(), "[Main]\r\nA=1\r\nKey=7\r\nB=2\r\n");
}

TEST_F(IniOptionsTest, MissingFolderReturnsDefaultAndReportsIt)
{
    TIniOptions options(Folder / "absent/Profile.ini", true);
    EXPECT_EQ(options.ReadString("Main", "Key", "d"), "d");
    // Read and write failures leave different texts, and each call replaces the text left by the
    // call before.
    EXPECT_EQ(options.GetLastError(), "Can't save default value");
    options.WriteString("Main", "Key", "v");
    EXPECT_EQ(options.GetLastError(), "Error while inifile writing");
    EXPECT_EQ(options.ReadString("Main", "Other", "x"), "x");
    EXPECT_EQ(options.GetLastError(), "Can't save default value");
    options.WriteString("Main", "Key", "v");
    // None of the failed writes creates the missing folder.
    EXPECT_FALSE(fs::exists(Folder / "absent"));
}

TEST_F(IniOptionsTest, AFileThatCannotBeWrittenIsToldOnceInTheLifeOfItsStore)
{
    std::vector<std::string> told;
    const auto tell = [&](const std::string& text) { told.push_back(text); };
    const std::string profileFile = Folder / "absent/Profile.ini";
    {
        TIniOptions profile(profileFile, true);
        profile.SetFailureReporter(tell);
        // The tempo changed in a session, a default read back, the window's
        // settings written together: each fails, the user hears of it once.
        profile.WriteInteger("SessionForm", "Metronome.Tempo", 46);
        EXPECT_EQ(profile.GetLastError(), "Error while inifile writing");
        EXPECT_EQ(profile.ReadInteger("SessionForm", "WindowPosition", 0), 0);
        {
            const TDeferredWrites together(profile);
            profile.WriteInteger("SessionForm", "WorkspaceType", 1);
        }
        EXPECT_EQ(profile.GetLastError(), "Error while inifile writing");
        profile.WriteInteger("SessionForm", "Metronome.Tempo", 47);
        // Four calls above fail, but the reporter gets one message, and that message names the
        // full path.
        EXPECT_EQ(told, std::vector<std::string>{"Can't save the settings in " + profileFile +
                                                 ": the file cannot be written. Settings "
                                                 "changed now will not be kept."});
    }
    // Another store (the next run of the program) tells it again, also when
    // its first failure is at the end of a deferred scope.
    TIniOptions options(Folder / "absent/Options.ini", true);
    options.SetFailureReporter(tell);
    {
        const TDeferredWrites together(options);
        options.WriteString("MainForm", "DefaultUser.Name", "Ann");
    }
    options.WriteString("MainForm", "DefaultUser.Name", "Ben");
    // The second store's first failure comes at the end of its deferred scope and is still told;
    // its later write adds nothing.
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[1].find("Options.ini"), std::string::npos) << told[1];
    // A store that never writes has nothing to tell.
    TIniOptions info(Folder / "absent/English.Info", false);
    info.SetFailureReporter(tell);
    info.WriteString("GENERAL", "AverageWordLength", "5");
    EXPECT_EQ(info.ReadFloat("GENERAL", "AverageWordLength", 1.0), 1.0);
    // The read-only store neither writes nor saves defaults, so it never calls the reporter.
    EXPECT_EQ(told.size(), 2u);
    // Without a reporter a failure is only in the store's last error, and
    // nothing goes to the program's messages.
    TMessageCapture elsewhere;
    TIniOptions unreported(Folder / "absent/Other.ini", true);
    unreported.WriteString("MainForm", "DefaultUser.Name", "Ann");
    EXPECT_EQ(unreported.GetLastError(), "Error while inifile writing");
    EXPECT_TRUE(elsewhere.Texts.empty());
}

TEST_F(IniOptionsTest, ReadOnlyStoreNeverWrites)
{
    WriteBytes(File(), "[Main]\r\nKey=1\r\n");
    TIniOptions options(File(), false);
    EXPECT_EQ(options.ReadInteger("Main", "Missing", 5), 5);
    EXPECT_EQ(options.ReadInteger("Main", "Key", 5), 1);
    // A write to a read-only store is dropped without setting an error.
    options.WriteInteger("Main", "Key", 9);
    EXPECT_EQ(options.GetLastError(), "");
    EXPECT_EQ(Text(), "[Main]\r\nKey=1\r\n");
}

TEST_F(IniOptionsTest, ColoursAndBooleans)
{
    TIniOptions options(File(), true);
    options.WriteColor("Main", "Written", 0x0000FF);
    EXPECT_EQ(options.ReadColor("Main", "Defaulted", 255), 255u);
    options.WriteColor("Main", "System", 0x80000005);
    options.WriteBool("Main", "On", true);
    options.WriteBool("Main", "Off", false);
    // A written colour is '$' followed by hex digits, six for 0x0000FF and eight for 0x80000005. A
    // default saved by ReadColor is written in decimal, and ReadColor reads both forms back.
    EXPECT_EQ(Text(), "[Main]\r\nWritten=$0000FF\r\nDefaulted=255\r\nSystem=$80000005\r\nOn=1\r\n"
                      "Off=0\r\n");
    EXPECT_EQ(options.ReadColor("Main", "Written", 0), 255u);
    EXPECT_EQ(options.ReadColor("Main", "System", 0), 0x80000005u);
    EXPECT_EQ(options.ReadColor("Main", "SystemDefault", 0x80000005), 0x80000005u);
    EXPECT_TRUE(options.ReadBool("Main", "On", false));
    EXPECT_FALSE(options.ReadBool("Main", "Off", true));
}

// A hand-edited value that is no number takes the setting's default, and a
// writable store mends the file so that the next read finds a number.
TEST_F(IniOptionsTest, StoredTextThatIsNoNumberReadsTheDefaultAndIsMended)
{
    const std::string text = "[Main]\r\nTwo=2\r\nMinus=-1\r\nWord=yes\r\nHalf=1.5x\r\n"
                             "Task.Length=abc\r\nColour=$GG\r\nTwice=--5\r\n";
    WriteBytes(File(), text);
    TIniOptions readOnly(File(), false);
    EXPECT_EQ(readOnly.ReadInteger("Main", "Task.Length", 78), 78);
    // A read-only store returns the default for text that is no number, with no error and no
    // change to the file.
    EXPECT_TRUE(readOnly.GetLastError().empty());
    EXPECT_EQ(Text(), text);

    TIniOptions options(File(), true);
    // Any whole number reads as a boolean, true here for both 2 and -1. Text that is no number,
    // such as yes, takes the default and is written back as 1.
    EXPECT_TRUE(options.ReadBool("Main", "Two", false));
    EXPECT_TRUE(options.ReadBool("Main", "Minus", false));
    EXPECT_TRUE(options.ReadBool("Main", "Word", true));
    EXPECT_EQ(options.ReadInteger("Main", "Task.Length", 78), 78);
    EXPECT_TRUE(options.GetLastError().empty());
    EXPECT_EQ(options.ReadColor("Main", "Colour", 0xFF), 0xFFu);
    // 1.5x has trailing text and --5 a doubled sign, so both fail conversion, and their defaults
    // 0.25 and 3 replace them in the file.
    EXPECT_DOUBLE_EQ(options.ReadFloat("Main", "Half", 0.25), 0.25);
    EXPECT_DOUBLE_EQ(options.ReadFloat("Main", "Twice", 3), 3.0);
    EXPECT_EQ(Text(), "[Main]\r\nTwo=2\r\nMinus=-1\r\nWord=1\r\nHalf=0.25\r\n"
                      "Task.Length=78\r\nColour=255\r\nTwice=3\r\n");
    // The mended value is now found, so the new default of 10 is not used.
    EXPECT_EQ(options.ReadInteger("Main", "Task.Length", 10), 78);
}

TEST_F(IniOptionsTest, NamesThatCannotBeReadBackAreRefused)
{
    const std::string text = "[Main]\r\nk=old\r\n";
    WriteBytes(File(), text);
    TIniOptions options(File(), true);
    options.WriteString("Main", "k=a", "v");
    EXPECT_EQ(options.GetLastError(), "Error while inifile writing");
    options.WriteString("Ma]in", "k", "v");
    EXPECT_EQ(options.GetLastError(), "Error while inifile writing");
    // A name that cannot be read back makes the read save nothing, and the error reports that the
    // default could not be saved.
    EXPECT_EQ(options.ReadString("Main", "[k", "d"), "d");
    EXPECT_EQ(options.GetLastError(), "Can't save default value");
    EXPECT_EQ(Text(), text);
    options.WriteString("Main", "k", "new");
    // A successful write clears the error left by the calls before it.
    EXPECT_TRUE(options.GetLastError().empty());
}

TEST_F(IniOptionsTest, FloatUsesTheLocaleSeparator)
{
    TIniOptions options(File(), true);
    TIniOptions::SetDecimalSeparator('.');
    EXPECT_DOUBLE_EQ(options.ReadFloat("Main", "Dot", 1.5), 1.5);
    TIniOptions::SetDecimalSeparator(',');
    EXPECT_DOUBLE_EQ(options.ReadFloat("Main", "Comma", 1.5), 1.5);
    // ReadFloat writes its saved default with the separator that is current at that moment.
    EXPECT_EQ(Text(), "[Main]\r\nDot=1.5\r\nComma=1,5\r\n");
    // In a comma locale both forms read; with a dot only the dot does.
    EXPECT_DOUBLE_EQ(options.ReadFloat("Main", "Dot", 0), 1.5);
    EXPECT_DOUBLE_EQ(options.ReadFloat("Main", "Comma", 0), 1.5);
    TIniOptions::SetDecimalSeparator('.');
    // With '.' as the separator the comma form no longer converts, so it reads as the default and
    // is mended to 0.5.
    EXPECT_DOUBLE_EQ(options.ReadFloat("Main", "Comma", 0.5), 0.5);
    EXPECT_EQ(Text(), "[Main]\r\nDot=1.5\r\nComma=0.5\r\n");
    EXPECT_THROW(TIniOptions::TextToFloat("1,5"), EConvertError);
}

TEST_F(IniOptionsTest, TwoStoresOnOneFileSeeEachOthersWrites)
{
    TIniOptions first(File(), true);
    TIniOptions second(File(), true);
    first.WriteInteger("Main", "Key", 1);
    // Neither store keeps the file's text between calls, so each read sees the other store's last
    // write.
    EXPECT_EQ(second.ReadInteger("Main", "Key", 0), 1);
    second.WriteString("Main", "Key", "2");
    EXPECT_EQ(first.ReadInteger("Main", "Key", 0), 2);
}

TEST_F(IniOptionsTest, DeferredWritesReachTheFileTogetherAtTheOutermostEnd)
{
    WriteBytes(File(), "[Main]\r\nKept=1\r\n");
    TIniOptions options(File(), true);
    TIniOptions other(File(), true);
    {
        const TDeferredWrites outer(options);
        EXPECT_EQ(options.ReadInteger("Main", "Tempo", 45), 45);
        EXPECT_EQ(options.ReadString("View", "Font", "Tahoma"), "Tahoma");
        options.WriteInteger("Main", "Level", 3);
        {
            const TDeferredWrites inner(options);
            options.WriteInteger("Main", "Level", 4);
        }
        EXPECT_EQ(Text(), "[Main]\r\nKept=1\r\n") << "nothing is written inside the scope";
        EXPECT_EQ(options.ReadInteger("Main", "Level", 0), 4) << "the scope reads its own writes";
        EXPECT_EQ(options.ReadInteger("Main", "Kept", 0), 1);
        // A write by another store meanwhile is kept, not overwritten by the copy.
        other.WriteString("Other", "Key", "x");
        EXPECT_TRUE(options.IsDeferred());
    }
    EXPECT_FALSE(options.IsDeferred());
    EXPECT_EQ(options.GetLastError(), "");
    // At the end, the held changes are merged into the file as it is then. Tempo and Level join
    // Main in the order they were first touched, and Level appears once with the inner scope's 4.
    // The other store's Other section stays, and View is appended last.
    EXPECT_EQ(Text(), "[Main]\r\nKept=1\r\nTempo=45\r\nLevel=4\r\n\r\n[Other]\r\nKey=x\r\n\r\n"
                      "[View]\r\nFont=Tahoma\r\n");
    // Out of the scope every call goes to the file again.
    options.WriteInteger("Main", "Level", 2);
    EXPECT_EQ(other.ReadInteger("Main", "Level", 0), 2);
}

TEST_F(IniOptionsTest, AStoreDestroyedInsideItsScopeStillWrites)
{
    {
        TIniOptions options(File(), true);
        // BeginDeferred is called without EndDeferred, yet the destructor still writes the held
        // default.
        options.BeginDeferred();
        options.ReadBool("Main", "AutoShow", true);
    }
    EXPECT_EQ(Text(), "[Main]\r\nAutoShow=1\r\n");
}

struct TIntegerCase {
    const char* Text;
    int Value;
};

TEST(IniOptionsConversion, IntegerTexts)
{
    // Decimal texts must fit a 32-bit int. Hex after '$' or '0x' may use all 32 bits and wraps
    // into negatives, so $FFFFFFFF is -1. A sign may precede either form.
    const TIntegerCase valid[] = {{"0", 0},
                                  {"42", 42},
                                  {"-17", -17},
                                  {"+5", 5},
                                  {"$1F", 31},
                                  {"$ff", 255},
                                  {"0x10", 16},
                                  {"-$10", -16},
                                  {"$FFFFFFFF", -1},
                                  {"$80000005", static_cast<int>(0x80000005u)},
                                  {"2147483647", 2147483647},
                                  {"-2147483648", -2147483647 - 1}};
    for (const TIntegerCase& c : valid)
        EXPECT_EQ(TIniOptions::TextToInteger(c.Text), c.Value) << c.Text;
    // Rejected: empty text, a lone sign or '$', trailing characters, a fraction, decimals just
    // past the int range, and hex wider than 32 bits.
    for (const char* text :
         {"", "-", "$", "12abc", "1.0", "2147483648", "-2147483649", "$100000000", "yes", "$G"})
        EXPECT_THROW(TIniOptions::TextToInteger(text), EConvertError) << text;
}

TEST(IniOptionsConversion, FloatTextsRejectWhatIsNotPlainDecimal)
{
    TIniOptions::SetDecimalSeparator('.');
    EXPECT_DOUBLE_EQ(TIniOptions::TextToFloat("-2.25"), -2.25);
    EXPECT_DOUBLE_EQ(TIniOptions::TextToFloat("1e3"), 1000.0);
    EXPECT_DOUBLE_EQ(TIniOptions::TextToFloat("+.5"), 0.5);
    EXPECT_DOUBLE_EQ(TIniOptions::TextToFloat("2.5e-1"), 0.25);
    // Only a signed decimal with an optional exponent passes; infinities, NaN, hex floats, inner
    // blanks and doubled or misplaced signs all throw EConvertError.
    for (const char* text : {"", "inf", "nan", "0x1p3", "1.5.5", "-", "1 5", "--5", "+-5", "-+5",
                             "++5", "-e5", "1e+-5"})
        EXPECT_THROW(TIniOptions::TextToFloat(text), EConvertError) << text;
    // Resets the shared separator, since this test has no fixture TearDown to do it.
    TIniOptions::SetDecimalSeparator(0);
}

// The settings file must survive a user who may not write it: run as an
// unprivileged user in a child process (the tests run as root here, which
// may write anything).
class IniOptionsUnprivileged : public IniOptionsTest {
protected:
    void SetUp() override
    {
        // Only a process started as root can give up its rights, so any other run skips these
        // tests.
        if (geteuid() != 0)
            GTEST_SKIP() << "needs to start as root to drop to another user";
        // Opens the folder to every user so the child can still create files in it after dropping
        // its rights.
        fs::permissions(Folder.Path(), fs::perms::all);
    }

    static void BecomeNobody()
    {
        // The group is changed first because once the user id is no longer root the process may
        // not change its group. Either failure ends the child with code 10.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            std::_Exit(10);
    }
};

TEST_F(IniOptionsUnprivileged, UnwritableFileKeepsItsTextAndReportsTheFailure)
{
    const std::string text = "[Main]\r\nKey=1\r\n";
    WriteBytes(File(), text);
    fs::permissions(File(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The child exits with 0 only if every check passes; each failing check has its own exit code,
    // which shows which one failed.
    EXPECT_EXIT(
        {
            BecomeNobody();
            TIniOptions options(File(), true);
            options.WriteString("Main", "Key", "2");
            if (options.GetLastError() != "Error while inifile writing")
                std::_Exit(1);
            if (options.ReadString("Main", "Missing", "d") != "d" ||
                options.GetLastError() != "Can't save default value")
                std::_Exit(2);
            if (options.ReadInteger("Main", "Key", 0) != 1)
                std::_Exit(3);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(Text(), text);
    // No temporary file from the failed write is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder.Path()), fs::directory_iterator()), 1);
}

TEST_F(IniOptionsUnprivileged, UnreadableFileIsNeverOverwrittenByDefaults)
{
    const std::string text = "[Main]\r\nKey=1\r\n";
    WriteBytes(File(), text);
    // With write-only permission, the child can open the file to write but cannot read it.
    fs::permissions(File(),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write);
    // Because the read fails, the store does not save the default and refuses the later write, so
    // the unread text of the file is never replaced.
    EXPECT_EXIT(
        {
            BecomeNobody();
            TIniOptions options(File(), true);
            if (options.ReadString("Main", "Key", "d") != "d" ||
                options.GetLastError() != "Error while inifile reading")
                std::_Exit(1);
            options.WriteString("Main", "Other", "x");
            if (options.GetLastError() != "Error while inifile writing")
                std::_Exit(2);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(Text(), text);
}

TEST_F(IniOptionsUnprivileged, DeferredWritesNeverOverwriteAFileTheyCannotReadOrWrite)
{
    const std::string text = "[Main]\r\nKey=1\r\n";
    const std::string unreadable = Folder / "Unreadable.ini";
    WriteBytes(File(), text);
    WriteBytes(unreadable, text);
    fs::permissions(File(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(unreadable,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write);
    // EndDeferred returns false when the held changes cannot reach a file the child may only read.
    // A store over a file it cannot read reports the read error inside its scope and the write
    // error right at the write.
    EXPECT_EXIT(
        {
            BecomeNobody();
            TIniOptions options(File(), true);
            options.BeginDeferred();
            options.WriteString("Main", "Key", "2");
            if (options.ReadString("Main", "Missing", "d") != "d")
                std::_Exit(1);
            if (options.EndDeferred() || options.GetLastError() != "Error while inifile writing")
                std::_Exit(2);
            TIniOptions blind(unreadable, true);
            const TDeferredWrites scope(blind);
            if (blind.ReadString("Main", "Key", "d") != "d" ||
                blind.GetLastError() != "Error while inifile reading")
                std::_Exit(3);
            blind.WriteString("Main", "Other", "x");
            if (blind.GetLastError() != "Error while inifile writing")
                std::_Exit(4);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(Text(), text);
    // Both files keep their original text after the child ends.
    EXPECT_EQ(ReadBytes(unreadable), text);
}

} // namespace
