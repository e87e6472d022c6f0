// The typing report: how a layout types each character, on a small layout
// with every kind of press, and the command line that fails on a character
// that cannot be typed. Also the corpus's shares of accents and capitals that
// the base builder records beside a base.
#include "common/CodePage.h"
#include "keyboard/TypingWays.h"
#include "tools/basebuild/BaseBuildCommand.h"
#include "tools/basebuild/BaseBuilder.h"
#include "tools/basebuild/TypingReport.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// A layout in UTF-8 over the built-in US one: q and e with all four levels,
// ^ dead (the diaeresis with Shift), $ with a dead acute on AltGr, the ISO
// key, and a key the keyboard does not have.
const char* const Layout = R"(<?xml version="1.0" encoding="UTF-8"?>
<keyboard><buttons>
<b sc="16" type="letter" value="q" shiftvalue="Q" altgrvalue="@" altgrshiftvalue="®"/>
<b sc="18" type="letter" value="e" shiftvalue="E" altgrvalue="€" altgrshiftvalue="¢"/>
<b sc="26" value="^" shiftvalue="¨" dead="value shiftvalue"/>
<b sc="27" value="$" altgrvalue="´" dead="altgrvalue"/>
<b sc="86" value="&lt;" shiftvalue="&gt;"/>
<b sc="200" value="ß"/>
</buttons><deadkeys>
<deadkey char="^" compose="eê EÊ çÇ"/>
<deadkey char="¨" compose="eë"/>
<deadkey char="´" compose="eé EÉ"/>
</deadkeys></keyboard>
)";

class TypingReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteBytes(LayoutFile(), Layout);
        std::string error;
        ASSERT_TRUE(Ways.Load(LayoutFile(), 1252, &error)) << error;
    }

    std::string LayoutFile() const { return Temp.File("test.Layout"); }
    std::string Write(const std::string& name, const std::string& content) const
    {
        WriteBytes(Temp.File(name), content);
        return Temp.File(name);
    }
    int Run(const std::vector<std::string>& args)
    {
        std::istringstream in;
        std::ostringstream out, err;
        const int status = RunBaseBuild(args, in, out, err);
        Out = out.str();
        Err = err.str();
        return status;
    }

    const TCodePage& Page = *TCodePage::Get(1252);
    TTempFolder Temp;
    TTypingWays Ways;
    std::string Out;
    std::string Err;
};

TEST_F(TypingReportTest, EachCharacterHasItsSimplestWay)
{
    const struct {
        const char* Char; // UTF-8
        const char* Kind;
        const char* Presses;
    } rows[] = {
        {"e", "key", "e (key 18)"},
        {"E", "Shift", "Shift+e (key 18)"},
        {"€", "AltGr", "AltGr+e (key 18)"},
        {"¢", "AltGr+Shift", "AltGr+Shift+e (key 18)"},
        {"®", "AltGr+Shift", "AltGr+Shift+q (key 16)"},
        {"ê", "dead key", "dead ^ (^ on key 26), then e (key 18)"},
        {"Ê", "dead key", "dead ^ (^ on key 26), then Shift+e (key 18)"},
        {"ë", "dead key", "dead ¨ (Shift+^ on key 26), then e (key 18)"},
        {"É", "dead key", "dead ´ (AltGr+$ on key 27), then Shift+e (key 18)"},
        // The dead key's own character: the space after it.
        {"¨", "dead key", "dead ¨ (Shift+^ on key 26), then Space (key 57)"},
        // A key alone wins over a dead key, Shift over AltGr.
        {"^", "Shift", "Shift+6 (key 7)"},
        {"@", "Shift", "Shift+2 (key 3)"},
        // Keys the file leaves alone keep the built-in layout; the ISO key
        // is there because the file gives it.
        {"a", "key", "a (key 30)"},
        {"<", "key", "< (key 86)"},
        {" ", "key", "Space (key 57)"},
        // On a key the keyboard lacks; composed only from a character that
        // no key types; nowhere at all.
        {"ß", "cannot be typed", ""},
        {"Ç", "cannot be typed", ""},
        {"ñ", "cannot be typed", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Char);
        const std::string bytes = Page.FromUtf8(row.Char);
        ASSERT_EQ(bytes.size(), 1u);
        const TTypingWay& way = Ways.WayOf(static_cast<std::uint8_t>(bytes[0]));
        EXPECT_STREQ(WayKind(way), row.Kind);
        EXPECT_EQ(DescribeWay(Ways, way, Page), row.Presses);
    }
    // A layout that cannot be read leaves the built-in layout.
    std::string error;
    EXPECT_FALSE(Ways.Load(Write("bad.Layout", "<keyboard><buttons><b sc=\"x\"/></buttons>"
                                               "</keyboard>"),
                           1252, &error));
    EXPECT_NE(error.find("bad.Layout"), std::string::npos) << error;
    EXPECT_FALSE(Ways.WayOf(0xEA).Typeable());
    EXPECT_EQ(Ways.WayOf('^').Key, (TKeyPress{7, klShift}));
}

TEST_F(TypingReportTest, CommandLineFailsOnACharacterThatCannotBeTyped)
{
    const std::string layout = "--layout=" + LayoutFile();
    // An alphabet the layout types whole: status 0, a line per character.
    const std::string typeable = Write("typeable.alphabet", "space\ne ê é\n^\n");
    EXPECT_EQ(Run({"--report", layout, "--codepage", "1252", "--alphabet", typeable}), 0) << Err;
    EXPECT_NE(Out.find("ê     U+00EA  dead key        dead ^ (^ on key 26), then e (key 18)\n"),
              std::string::npos)
        << Out;
    EXPECT_NE(Out.find("Ê     U+00CA  dead key"), std::string::npos) << "capitals join: " << Out;
    EXPECT_NE(Out.find("8 characters: 2 with a key alone, 2 with Shift, 0 with AltGr, 0 with "
                       "AltGr and Shift, 4 through a dead key\nEvery character can be typed.\n"),
              std::string::npos)
        << Out;

    // One that holds ß, and ë whose capital the dead key does not make:
    // status 3, and the report names them.
    const std::string untypeable = Write("untypeable.alphabet", "space\ne\nß\në\n");
    EXPECT_EQ(Run({"--report", layout, "--codepage", "1252", "--alphabet", untypeable}), 3);
    EXPECT_NE(Out.find("ß     U+00DF  cannot be typed \n"), std::string::npos) << Out;
    EXPECT_NE(Out.find("Cannot be typed: ß Ë\n"), std::string::npos) << Out;

    // A capital that the fold table replaces is no member of the alphabet,
    // so it need not be typeable: ç's Ç has no way, ç itself none either.
    const std::string cedilla = Write("cedilla.alphabet", "space\ne\nê\n");
    const std::string fold = Write("cedilla.fold", "Ê E\n");
    EXPECT_EQ(
        Run({"--report", layout, "--codepage", "1252", "--alphabet", cedilla, "--fold", fold}), 0)
        << Out;
    EXPECT_EQ(Out.find("U+00CA"), std::string::npos) << Out;

    // A base: its alphabet, in the code page of its character set.
    const std::string corpus = Write("corpus.txt", "tête bête fête ");
    const std::string base = Temp.File("Test.Base");
    ASSERT_EQ(Run({"--codepage", "1252", "--charset", "0", "--alphabet",
                   Write("base.alphabet", "space\nt\ne\nb\nf\nê\n"), "-o", base, corpus}),
              0)
        << Err;
    EXPECT_EQ(Run({"--report", layout, base}), 0) << Err << Out;
    EXPECT_NE(Out.find("Base      " + base + "\n"), std::string::npos) << Out;
    EXPECT_NE(Out.find("11 characters:"), std::string::npos) << Out;
    // Without the ISO key and the dead keys of the file, the built-in layout
    // types none of ê Ê.
    const std::string plain = Write("plain.Layout", "<keyboard/>");
    EXPECT_EQ(Run({"--report", "--layout", plain, base}), 3);
    EXPECT_NE(Out.find("Cannot be typed: ê Ê\n"), std::string::npos) << Out;

    // Bad command lines: status 2 and a message.
    const struct {
        const char* Name;
        std::vector<std::string> Args;
    } bad[] = {
        {"no layout", {"--report", base}},
        {"a base and an alphabet", {"--report", layout, "--alphabet", typeable, base}},
        {"neither", {"--report", layout}},
        {"two bases", {"--report", layout, base, base}},
        {"a missing layout", {"--report", "--layout", Temp.File("none.Layout"), base}},
        {"an alphabet without a code page", {"--report", layout, "--alphabet", typeable}},
        {"not a base", {"--report", layout, corpus}},
        {"a layout without the report", {layout, "--codepage", "1252", "--charset", "0", corpus}},
    };
    for (const auto& row : bad) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(Run(row.Args), 2);
        EXPECT_NE(Err.find("kexora-basebuild: "), std::string::npos);
    }
}

TEST_F(TypingReportTest, SharesFileCountsAccentsAndCapitalsOfTheCountedText)
{
    // "Øx" is a run shorter than the depth: it is not counted, nor are the
    // characters dropped around it.
    const std::string corpus = Write("shares.txt", "Élan ÉTÉ été, x#Øx#\xC3\xA9t\xC3\xA9s");
    const std::string shares = Temp.File("Test.shares");
    ASSERT_EQ(Run({"--codepage", "1252", "--charset", "0", "--depth", "3", "--alphabet",
                   Write("shares.alphabet", "space\né\nl\na\nn\nt\ns\nx\n,\nø\n"), "--shares",
                   shares, "-o", Temp.File("Test.Base"), corpus}),
              0)
        << Err;
    // Counted: "Élan ÉTÉ été, x" (15 characters; É É É é é accented; É É T
    // É capitals) and "étés" (4; é é accented).
    TCorpusShares counted;
    const std::string text = ReadBytes(shares);
    ASSERT_TRUE(ParseShares(text, counted)) << text;
    EXPECT_EQ(counted.Characters, 19);
    EXPECT_EQ(counted.Accented, 7);
    EXPECT_EQ(counted.Capitals, 4);

    const struct {
        const char* Text;
        bool Valid;
    } files[] = {
        {"characters 10\naccented 2\ncapitals 3\n", true},
        {"# comment\ncharacters 10\naccented 2\ncapitals 3", true},
        {"characters 10\naccented 2\n", false},
        {"characters 10\naccented 2\ncapitals x\n", false},
        {"characters 10\naccented 12\ncapitals 3\n", false},
        {"characters 10\naccented 2\ncapitals 3\nletters 4\n", false},
        {"characters 10 11\naccented 2\ncapitals 3\n", false},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.Text);
        EXPECT_EQ(ParseShares(file.Text, counted), file.Valid);
    }
}

} // namespace
