// The languages of a languages folder: bases of their own, and languages that
// share another's base through the "Base" key of their information file.
#include "persistence/StudyLanguages.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class StudyLanguagesTest : public testing::Test {
protected:
    void SetUp() override
    {
        WriteBytes(Folder / "English.Base", "base");
        WriteBytes(Folder / "English.Info", "[GENERAL]\r\nAverageWordLength=5.59\r\n");
        WriteBytes(Folder / "Russian.Base", "base");
        WriteBytes(Folder / "English (Dvorak).Info", "[GENERAL]\r\nBase=English\r\n");
        WriteBytes(Folder / "English (Dvorak).Layout", "<keyboard/>");
        // Its own word length wins over the shared base's.
        WriteBytes(Folder / "English (Colemak).Info",
                   "[GENERAL]\r\nBase=English\r\nAverageWordLength=4.5\r\n");
        WriteBytes(Folder / "Misspelt.Info", "[GENERAL]\nBase=Englsh\n");
        WriteBytes(Folder / "Outside.Info", "[GENERAL]\nBase=../English\n");
        WriteBytes(Folder / "WithExtension.Info", "[GENERAL]\nBase=English.Base\n");
        // An information file without the key lists nothing by itself.
        WriteBytes(Folder / "Notes.Info", "[GENERAL]\nAverageWordLength=6\n");
    }

    std::string Dir() const { return Folder.Path().string() + "/"; }

    TTempFolder Folder;
};

TEST_F(StudyLanguagesTest, ListsEveryBaseAndEveryLanguageThatSharesOneOnce)
{
    // Even a language whose key names no base is listed: choosing it says why
    // it cannot be used.
    EXPECT_EQ(StudyLanguages(Dir()),
              (std::vector<std::string>{"English", "English (Colemak)", "English (Dvorak)",
                                        "Misspelt", "Outside", "Russian", "WithExtension"}));
    // The folder without a trailing separator, and one that is not there.
    EXPECT_EQ(StudyLanguages(Folder.Path().string()).size(), 7u);
    EXPECT_TRUE(StudyLanguages(Folder / "none").empty());
}

TEST_F(StudyLanguagesTest, FindsTheFilesOfEachLanguage)
{
    const struct {
        const char* Name;
        bool Usable;
        const char* Base;   // the base file, in the folder
        const char* Layout; // the layout file, in the folder
        double AverageWordLength;
    } cases[] = {
        {"English", true, "English.Base", "English.Layout", 5.59},
        {"Russian", true, "Russian.Base", "Russian.Layout", 1.0}, // no information file
        {"English (Dvorak)", true, "English.Base", "English (Dvorak).Layout", 5.59},
        {"English (Colemak)", true, "English.Base", "English (Colemak).Layout", 4.5},
        {"Misspelt", false, "Englsh.Base", "Misspelt.Layout", 1.0},
        {"Outside", false, "../English.Base", "Outside.Layout", 1.0},
        {"WithExtension", false, "English.Base.Base", "WithExtension.Layout", 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TStudyLanguage language;
        std::string error;
        EXPECT_EQ(FindStudyLanguage(Dir(), c.Name, language, error), c.Usable);
        EXPECT_EQ(language.Name, c.Name);
        EXPECT_EQ(language.BaseFile(), Dir() + c.Base);
        EXPECT_EQ(language.LayoutFile(), Dir() + c.Layout);
        EXPECT_EQ(language.InfoFile(), Dir() + c.Name + ".Info");
        EXPECT_DOUBLE_EQ(language.AverageWordLength(), c.AverageWordLength);
        if (c.Usable) {
            EXPECT_EQ(error, "");
        } else {
            // The message names the file to mend, the key and what it says.
            EXPECT_NE(error.find(language.InfoFile()), std::string::npos) << error;
            EXPECT_NE(error.find("\"Base\""), std::string::npos) << error;
            EXPECT_NE(error.find(language.SharedBase), std::string::npos) << error;
        }
    }
}

} // namespace
