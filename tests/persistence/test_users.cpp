#include "persistence/User.h"
#include "persistence/Users.h"

#include "common/Random.h"
#include "platform/Folders.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using TNames = std::vector<std::string>;

TEST(Users, ListsSubFoldersOnlySortedWithoutDotEntries)
{
    TTempFolder folder;
    TUsers users({folder / "Users"});
    EXPECT_EQ(users.GetFolder(), folder / "Users");
    EXPECT_TRUE(users.GetNames().empty());

    for (const char* name : {"bob", "Ann", ".hidden", "..odd", "Carl"})
        fs::create_directory(folder.Path() / "Users" / name);
    WriteBytes(folder.Path() / "Users" / "notes.txt", "x");
    WriteBytes(folder.Path() / "Users" / ".profile", "x");
    users.Refresh();
    EXPECT_EQ(users.GetNames(), (TNames{"Ann", "bob", "Carl"}));
}

TEST(Users, ProbeLeavesTheFolderAndTheSharedSourceAsTheyWere)
{
    TTempFolder folder;
    SharedRandom().Seed(1234);
    const std::uint32_t state = SharedRandom().GetState();
    fs::create_directories(folder.Path() / "Users");
    // Folders that look like probes are not ours: they stay.
    fs::create_directory(folder.Path() / "Users" / "~4711~");
    fs::create_directory(folder.Path() / "Users" / ("~" + std::to_string(getpid()) + "-0~"));
    TUsers users({folder / "Users"});
    EXPECT_EQ(users.GetFolder(), folder / "Users");
    // Start-up does not shift the texts that a seeded generator makes.
    EXPECT_EQ(SharedRandom().GetState(), state);
    EXPECT_EQ(
        std::distance(fs::directory_iterator(folder.Path() / "Users"), fs::directory_iterator()),
        2);
}

// Programs started together probe one folder at the same moment, with the
// same start-up state: each of them must find the folder writable.
TEST(Users, ProcessesProbingOneFolderAtOnceAllKeepIt)
{
    TTempFolder folder;
    fs::create_directories(folder.Path() / "Users");
    constexpr int Rounds = 20;
    constexpr int Processes = 4;
    constexpr int ProbesEach = 25;
    int refused = 0;
    for (int round = 0; round < Rounds; ++round) {
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < Processes; ++i) {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(gate[1]);
                char byte;
                (void)!read(gate[0], &byte, 1); // returns when the gate closes
                int failures = 0;               // the folder exists, as a program folder does
                for (int probe = 0; probe < ProbesEach; ++probe)
                    failures += TUsers::IsUsableFolder(folder / "Users") ? 0 : 1;
                _exit(failures == 0 ? 0 : 1);
            }
            children.push_back(child);
        }
        close(gate[0]);
        close(gate[1]); // all of them start at once
        for (const pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            refused += WEXITSTATUS(status) != 0;
        }
    }
    EXPECT_EQ(refused, 0) << "processes that found the folder unwritable, of "
                          << Rounds * Processes;
    EXPECT_EQ(
        std::distance(fs::directory_iterator(folder.Path() / "Users"), fs::directory_iterator()), 0)
        << "probes left behind";
}

TEST(Users, FallsBackWhenTheProgramFolderCannotHoldUsers)
{
    TTempFolder folder;
    // A file where the program's folder would be: nothing can be made there,
    // not even by root.
    WriteBytes(folder.Path() / "program", "not a folder");
    TUsers users({folder / "program/Users", folder / "data/Kexora/Users"});
    EXPECT_EQ(users.GetFolder(), folder / "data/Kexora/Users");
    EXPECT_TRUE(fs::is_directory(folder.Path() / "data/Kexora/Users"));
}

TEST(Users, NoUsableFolderIsAnError)
{
    TTempFolder folder;
    WriteBytes(folder.Path() / "file", "x");
    try {
        TUsers users({folder / "file/Users", folder / "file/Other"});
        FAIL() << "expected an error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "629EC837");
    }
}

TEST(Users, PerUserFolderMustBeTheUsersOwn)
{
    const bool administrator = geteuid() == 0;
    const struct {
        const char* Name;
        mode_t Parent;       // mode of the folder it lies in
        mode_t Mode;         // 0: the folder is not there yet
        bool Foreign;        // another user owns it (only the administrator can arrange that)
        const char* Refusal; // empty: usable
    } cases[] = {
        {"private", 0755, 0700, false, ""},
        {"readable by all", 0755, 0755, false, ""},
        {"not there yet", 0755, 0, false, ""},
        {"in a shared folder with the sticky bit", 01777, 0755, false, ""},
        {"writable by all", 0755, 0777, false, "other users may write to it"},
        {"another user's", 0755, 0755, true, "belongs to another user"},
        {"another user's, writable by all", 01777, 0777, true, "belongs to another user"},
        {"in a folder anyone may change", 0777, 0755, false, "may replace it"},
    };
    for (const auto& c : cases) {
        if (c.Foreign && !administrator)
            continue;
        TTempFolder temp;
        const fs::path parent = temp.Path() / "shared";
        const fs::path folder = parent / "Kexora";
        fs::create_directory(parent);
        ASSERT_EQ(chmod(parent.c_str(), c.Parent), 0);
        if (c.Mode) {
            fs::create_directory(folder);
            ASSERT_EQ(chmod(folder.c_str(), c.Mode), 0);
            if (c.Foreign) {
                ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
            }
        }
        std::string reason;
        const bool usable = TUsers::IsUsableFolder(folder.string(), true, &reason);
        EXPECT_EQ(usable, *c.Refusal == 0) << c.Name << ": " << reason;
        EXPECT_NE(reason.find(c.Refusal), std::string::npos) << c.Name << ": " << reason;
        // The same folder is good enough for users shared by all.
        EXPECT_TRUE(TUsers::IsUsableFolder(folder.string())) << c.Name;
        if (!usable) {
            // Passed over for the next candidate.
            TUsers users(
                std::vector<TUsersFolderCandidate>{{folder.string(), true}, {temp / "own", true}});
            EXPECT_EQ(users.GetFolder(), temp / "own") << c.Name;
        }
    }
}

TEST(Users, WithoutHomeThePerUserFolderComesFromThePasswordDatabase)
{
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const std::optional<std::string> home = saved("HOME");
    const std::optional<std::string> xdg = saved("XDG_DATA_HOME");
    unsetenv("HOME");
    unsetenv("XDG_DATA_HOME");
    const std::string folder = UserDataFolder();
    const passwd* entry = getpwuid(geteuid());
    if (home)
        setenv("HOME", home->c_str(), 1);
    if (xdg)
        setenv("XDG_DATA_HOME", xdg->c_str(), 1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(folder, std::string(entry->pw_dir) + "/.local/share/");
    EXPECT_EQ(folder.rfind(fs::temp_directory_path().string(), 0), std::string::npos);
}

TEST(Users, DefaultCandidatesAreProgramFolderThenUserData)
{
    const TNames candidates = TUsers::DefaultCandidates();
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0], (fs::path(ProgramFolder()) / "Users").string());
    EXPECT_EQ(candidates[1], (fs::path(UserDataFolder()) / "Kexora" / "Users").string());
}

class UserTest : public testing::Test {
protected:
    TTempFolder Folder;
    TUsers Users{{Folder / "Users"}};
};

TEST_F(UserTest, NameIsTrimmedAndFolderCreated)
{
    TUser user("  Student ", Users);
    EXPECT_EQ(user.GetName(), "Student");
    EXPECT_EQ(user.GetFolder(), Folder / "Users/Student");
    EXPECT_TRUE(fs::is_directory(user.GetFolder()));
    EXPECT_EQ(Users.GetNames(), (TNames{"Student"}));
    EXPECT_EQ(user.Options().GetFileName(), Folder / "Users/Student/Profile.ini");
    EXPECT_FALSE(fs::exists(user.Options().GetFileName())) << "created by the first value";
    user.Options().ReadInteger("StartForm", "Level", 1);
    EXPECT_TRUE(fs::exists(user.Options().GetFileName()));
}

TEST_F(UserTest, EmptyOrBlankNameIsTheGuardError)
{
    for (const char* name : {"", "   ", " \t "}) {
        try {
            TUser user(name, Users);
            ADD_FAILURE() << "accepted '" << name << "'";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "FB1904EA");
        }
    }
}

TEST_F(UserTest, NamesThatAreNotPlainFolderNamesAreRejected)
{
    for (const char* name : {"a/b", "../evil", "/etc", "a\\b", ".", " .. ", ".hidden", "tab\there",
                             "be\all", "del\x7F"}) {
        try {
            TUser user(name, Users);
            ADD_FAILURE() << "accepted '" << name << "'";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find("cannot be used"), std::string::npos);
        }
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder.Path()), fs::directory_iterator()), 1)
        << "nothing made beside the users folder";
    EXPECT_TRUE(Users.GetNames().empty());
}

TEST_F(UserTest, NamesLongerThanAFolderNameAreRejected)
{
    std::string cyrillic;
    for (int i = 0; i < 128; ++i)
        cyrillic += "Ж"; // two bytes each
    for (const std::string& name : {std::string(256, 'a'), cyrillic, std::string(1000, 'b')}) {
        try {
            TUser user(name, Users);
            ADD_FAILURE() << "accepted a name of " << name.size() << " bytes";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find("at most 255 bytes"), std::string::npos)
                << error.what();
        }
    }
    EXPECT_TRUE(Users.GetNames().empty());
    TUser longest(std::string(255, 'a'), Users);
    EXPECT_TRUE(fs::is_directory(longest.GetFolder()));
}

TEST_F(UserTest, OtherNamesAreFolderNames)
{
    for (const char* name : {"Ann-Marie", "dots..", "Иван", "a.b", "x y"})
        EXPECT_NO_THROW(TUser(name, Users)) << name;
    EXPECT_EQ(Users.GetNames().size(), 5u);
}

TEST_F(UserTest, LanguageIsTrimmedOnRead)
{
    TUser user("Student", Users);
    EXPECT_EQ(user.GetLanguage(), "");
    user.SetLanguage(" English");
    EXPECT_EQ(user.GetLanguage(), "English");
    const TStatisticUser& asStatisticUser = user;
    EXPECT_EQ(asStatisticUser.GetFolder(), Folder / "Users/Student");
}

TEST_F(UserTest, OpeningAnExistingProfileLeavesItsFilesAlone)
{
    fs::create_directories(Folder.Path() / "Users/Student/English/Statistic");
    WriteBytes(Folder.Path() / "Users/Student/Profile.ini", "[StartForm]\r\nLevel=3\r\n");
    {
        TUser user("Student", Users);
        EXPECT_EQ(user.Options().ReadInteger("StartForm", "Level", 1), 3);
    }
    EXPECT_EQ(ReadBytes(Folder.Path() / "Users/Student/Profile.ini"), "[StartForm]\r\nLevel=3\r\n");
    EXPECT_TRUE(fs::is_directory(Folder.Path() / "Users/Student/English/Statistic"));
}

} // namespace
