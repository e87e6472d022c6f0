/*
 * Unit tests for the common helpers: the linear congruential generator, per-channel colour
 * arithmetic, code-page tables and strict UTF-8 decoding, the replaceable message handler,
 * recursive file search with masks, the shared high-resolution timer, and the clock that places
 * another clock's stamps on the program's clock. Most tests are tables whose cases carry a name
 * printed on failure, so one run reports every failing case. The file-search test builds and
 * removes its own folder under the temporary directory.
 */
#include "common/CodePage.h"
#include "common/Colors.h"
#include "common/FindFiles.h"
#include "common/HighResolutionTimer.h"
#include "common/Messages.h"
#include "common/Random.h"
#include "common/StampClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

TEST(Random, FollowsTheLinearCongruentialSequence)
{
    // Values worked out by hand from state * 22695477 + 1, bits 16..30.
    TRandom r(1);
    EXPECT_EQ(r.Next(), 346);
    EXPECT_EQ(r.Next(), 130);
    EXPECT_EQ(r.Next(), 10982);
    // The later draws are checked only for the 15-bit range 0..32767 that the bit selection
    // allows.
    for (int i = 0; i < 10000; ++i) {
        const int v = r.Next();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
    }
}

TEST(Colors, PerChannelArithmeticTruncates)
{
    const TColor c = RGBColor(200, 101, 0);
    // Darker subtracts the truncated share (101 - 101*50/100 = 51), lighter adds a truncated share
    // of the gap to 255 (200 + 55*50/100 = 227), mix averages (255/2 = 127) and gray averages
    // three channels (301/3 = 100); percentages outside 0..100 act as 0 or 100.
    struct Case {
        const char* name;
        TColor got;
        TColor want;
    } cases[] = {
        {"darker 50", DarkerColor(c, 50), RGBColor(100, 51, 0)},
        {"darker 0 unchanged", DarkerColor(c, 0), c},
        {"darker -5 unchanged", DarkerColor(c, -5), c},
        {"darker 150 is 100", DarkerColor(c, 150), RGBColor(0, 0, 0)},
        {"lighter 50", LighterColor(c, 50), RGBColor(227, 178, 127)},
        {"lighter 200 is 100", LighterColor(c, 200), RGBColor(255, 255, 255)},
        {"mix", MixColors(c, RGBColor(0, 0, 255)), RGBColor(100, 50, 127)},
        {"gray", GrayColor(c), RGBColor(100, 100, 100)},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.got, k.want) << k.name;
}

TEST(CodePage, CharsetCodesMapToWindowsCodePages)
{
    const std::pair<int, int> table[] = {{0, 1252},   {238, 1250}, {204, 1251},
                                         {161, 1253}, {162, 1254}, {177, 1255},
                                         {178, 1256}, {186, 1257}, {163, 1258}};
    for (auto [charset, cp] : table)
        EXPECT_EQ(CharsetToCodePage(charset), cp) << charset;
}

TEST(CodePage, ConvertsBytesBothWaysAndMarksUndefinedBytes)
{
    const TCodePage* cp1251 = TCodePage::Get(1251);
    ASSERT_NE(cp1251, nullptr);
    // "Привет" in CP1251.
    const std::string bytes = "\xCF\xF0\xE8\xE2\xE5\xF2";
    EXPECT_EQ(cp1251->ToUtf8(bytes), "Привет");
    EXPECT_EQ(cp1251->FromUtf8("Привет"), bytes);
    // A byte the page leaves undefined decodes to the shared placeholder instead of failing.
    EXPECT_EQ(cp1251->ToUnicode(0x98), TCodePage::Placeholder);
    EXPECT_FALSE(cp1251->IsDefined(0x98));

    const TCodePage* cp1252 = TCodePage::Get(1252);
    ASSERT_NE(cp1252, nullptr);
    for (unsigned char undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_FALSE(cp1252->IsDefined(undefined)) << int(undefined);
    EXPECT_EQ(cp1252->ToUnicode(0x80), U'€');
    EXPECT_EQ(cp1252->ToUtf8("\xE4\xDF"), "äß");

    bool lossless = true;
    // A character the page lacks becomes '?', and the optional flag reports the loss.
    EXPECT_EQ(cp1252->FromUtf8("aЖb", &lossless), "a?b");
    EXPECT_FALSE(lossless);

    // The Vietnamese converter holds letters back for combining marks; the
    // table must still know every plain letter.
    const TCodePage* cp1258 = TCodePage::Get(1258);
    ASSERT_NE(cp1258, nullptr);
    EXPECT_EQ(cp1258->ToUtf8("abc\xE0"), "abcà");

    // An unknown code-page number gives null from Get.
    EXPECT_EQ(TCodePage::Get(99999), nullptr);
    EXPECT_EQ(TCodePage::ForCharset(204).Number(), 1251);
}

TEST(CodePage, Utf8DecodingSurvivesBrokenInput)
{
    // A lead byte cut off at the end yields one placeholder, and a valid byte after a broken one
    // still decodes.
    EXPECT_EQ(Utf8ToUtf32("a\xC3"), (std::u32string{U'a', TCodePage::Placeholder}));
    EXPECT_EQ(Utf8ToUtf32("\xFF"
                          "b"),
              (std::u32string{TCodePage::Placeholder, U'b'}));
    // The round trip covers 2-, 3- and 4-byte sequences.
    EXPECT_EQ(Utf32ToUtf8(Utf8ToUtf32("ёж€𝄞")), "ёж€𝄞");
}

TEST(CodePage, Utf8DecodingIsStrict)
{
    constexpr char32_t X = TCodePage::Placeholder;
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string decoded;
        // Index of the first invalid byte, or npos when all bytes are valid; each invalid byte
        // becomes its own placeholder, so "\xC0\xAF" gives two.
        std::size_t firstBad;
    } cases[] = {
        {"overlong slash", "\xC0\xAF", {X, X}, 0},
        {"overlong 3-byte", "a\xE0\x80\xAF", {U'a', X, X, X}, 1},
        {"overlong 4-byte", "\xF0\x8F\xBF\xBF", {X, X, X, X}, 0},
        {"surrogate", "\xED\xA0\x80z", {X, X, X, U'z'}, 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {X, X, X, X}, 0},
        {"F5 lead", "\xF5\x80\x80\x80", {X, X, X, X}, 0},
        {"stray continuation", "ab\x80", {U'a', U'b', X}, 2},
        {"cut short", "\xE2\x82", {X, X}, 0},
        {"largest", "\xF4\x8F\xBF\xBF", {U'\U0010FFFF'}, std::string::npos},
        {"last before surrogates", "\xED\x9F\xBF", {U'\uD7FF'}, std::string::npos},
        {"smallest 2-byte", "\xC2\x80", {U'\u0080'}, std::string::npos},
        {"smallest 3-byte", "\xE0\xA0\x80", {U'\u0800'}, std::string::npos},
        {"smallest 4-byte", "\xF0\x90\x80\x80", {U'\U00010000'}, std::string::npos},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToUtf32(c.bytes), c.decoded) << c.name;
        EXPECT_EQ(FindInvalidUtf8(c.bytes), c.firstBad) << c.name;
    }
}

TEST(Messages, HandlerReplacesStandardError)
{
    std::string seen;
    // The previous handler is returned and put back, so later messages do not write into this
    // test's local string.
    TMessageHandler previous = SetMessageHandler([&](const std::string& t) { seen = t; });
    ShowMessage("hello");
    SetMessageHandler(previous);
    EXPECT_EQ(seen, "hello");
}

TEST(FindFiles, ListsSubFoldersFirstAndMatchesMasks)
{
    // The process id in the folder name keeps concurrent runs apart; remove_all clears leftovers
    // from an earlier run.
    const fs::path root = fs::temp_directory_path() / ("kx-find-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "sub" / "deeper");
    for (const fs::path& p : {root / "b.jpg", root / "a.JPG", root / "c.txt",
                              root / "sub" / "d.jpg", root / "sub" / "deeper" / "e.jpg"})
        std::ofstream(p) << "x";
    // A folder whose name matches the mask must not be listed.
    fs::create_directories(root / "folder.jpg");

    // The pre-filled entry shows FindFiles replaces the list rather than appending.
    std::vector<std::string> list{"stale"};
    ASSERT_TRUE(FindFiles(root.string(), "*.jpg", true, list));
    const std::string sep(1, static_cast<char>(fs::path::preferred_separator));
    const std::string base = root.string() + sep;
    // Deeper folders come first, then the folder's own files in name order; a.JPG matching "*.jpg"
    // shows masks ignore case.
    EXPECT_EQ(list, (std::vector<std::string>{base + "sub" + sep + "deeper" + sep + "e.jpg",
                                              base + "sub" + sep + "d.jpg", base + "a.JPG",
                                              base + "b.jpg"}));

    // A trailing separator is accepted; without recursion only the two top-level files match.
    ASSERT_TRUE(FindFiles(root.string() + sep, "*.jpg", false, list));
    EXPECT_EQ(list.size(), 2u);
    // A missing folder gives false and still empties the list.
    EXPECT_FALSE(FindFiles((root / "missing").string(), "*", false, list));
    EXPECT_TRUE(list.empty());
    fs::remove_all(root);

    EXPECT_TRUE(MatchesMask("2008-03-07-09-05-01.stat", "*.stat"));
    // The mask must match the whole name, so a longer extension fails.
    EXPECT_FALSE(MatchesMask("x.stats", "*.stat"));
    EXPECT_TRUE(MatchesMask("abc", "a?c"));
}

TEST(HighResolutionTimer, SharesOneTimeBaseAndWraps)
{
    THighResolutionTimer first;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    THighResolutionTimer second;
    const std::uint32_t a = first.Now();
    const std::uint32_t b = second.Now();
    EXPECT_LE(b - a, 5u); // the same moment on both instances

    const std::uint32_t before = second.Now();
    second.Reset();
    EXPECT_LE(second.Now() - before, 5u); // a reset does not move the clock

    // A frequency that is not a multiple of 1000 is truncated to whole ticks
    // per millisecond: 3,579,545 Hz counts 3,579 ticks to the millisecond.
    EXPECT_EQ(THighResolutionTimer::CounterToMilliseconds(3579ull * 1000, 3579545), 1000u);
    // Readings wrap in 32 bits; differences across the wrap stay right.
    const std::uint32_t late =
        THighResolutionTimer::CounterToMilliseconds(0xFFFFFFF0ull * 1000, 1000000);
    const std::uint32_t early =
        THighResolutionTimer::CounterToMilliseconds(0x100000010ull * 1000, 1000000);
    // 0xFFFFFFF0000 ticks at 1 MHz is 0xFFFFFFF0 ms; 0x100000010 ms truncates to 0x10; 0x10 -
    // 0xFFFFFFF0 in 32 bits is 0x20, which is 32.
    EXPECT_EQ(early - late, 32u);
}

// Each case: an optional calibration (our clock before, the other clock's
// reading, ours after), then events given as (stamp, our clock at delivery)
// with the time each must get.
TEST(StampClock, PlacesStampedEventsOnTheProgramClock)
{
    struct TEvent {
        std::uint32_t Stamp, Now, Want;
    };
    struct TCase {
        const char* Name;
        bool Calibrate;
        std::uint32_t Before, Stamp, After;
        std::vector<TEvent> Events;
    };
    // A stamp maps to Before plus its distance from the calibration stamp, so the earlier edge
    // counts: 6000 -> 1000 + 1000 = 2000, and 5100 -> 1100 even though calibration ended at 1009.
    // Wraps follow 32-bit arithmetic: 130 after stamp 100 at 0xFFFFFFF0 gives 0xFFFFFFF0 + 30 =
    // 14.
    const TCase cases[] = {
        {"no calibration: the delivery time", false, 0, 0, 0, {{6000, 2300, 2300}}},
        {"keys queued behind a stall keep their spacing",
         true,
         1000,
         5000,
         1001,
         {{6000, 2300, 2000}, {6040, 2300, 2040}, {6080, 2301, 2080}, {6120, 2301, 2120}}},
        {"the earlier edge of a slow calibration", true, 1000, 5000, 1009, {{5100, 1200, 1100}}},
        {"our clock wraps",
         true,
         0xFFFFFFF0u,
         100,
         0xFFFFFFF2u,
         {{110, 5, 0xFFFFFFFAu}, {130, 20, 14}}},
        {"the server's clock wraps", true, 1000, 0xFFFFFFF0u, 1000, {{0x10, 1040, 1032}}},
        {"stamp 0: none", true, 1000, 5000, 1000, {{0, 3000, 3000}}},
        {"a stamp from long ago: another clock",
         true,
         1000,
         5000,
         1000,
         {{5000, 1000 + TStampClock::MaxDelay + 1, 1000 + TStampClock::MaxDelay + 1}}},
        {"a stamp far in the future: another clock",
         true,
         1000,
         5000,
         1000,
         {{5000 + 2000 + TStampClock::MaxLead, 2000, 2000}, {6100, 2200, 2100}}},
        {"the other clock runs ahead: followed",
         true,
         1000,
         5000,
         1000,
         {{6005, 2000, 2000}, {6045, 2040, 2040}}},
        {"never before the previous event",
         true,
         1000,
         5000,
         1000,
         {{0, 2000, 2000}, {5990, 2001, 2000}, {6010, 2015, 2010}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh clock for each case, so no calibration or earlier event carries over.
        TStampClock clock;
        if (c.Calibrate)
            clock.Calibrate(c.Before, c.Stamp, c.After);
        // Mapped times are clamped to the delivery time (6005 -> 2005 becomes 2000) and never fall
        // before the previous event (5990 -> 1990 becomes 2000); a stamp further back than
        // MaxDelay or ahead by more than MaxLead gets the delivery time while the calibration
        // stays for later events.
        for (const TEvent& e : c.Events)
            EXPECT_EQ(clock.EventTime(e.Stamp, e.Now), e.Want) << e.Stamp << " at " << e.Now;
    }
}

TEST(StampClock, AsksForCalibrationWhenMissingOrOld)
{
    TStampClock clock;
    EXPECT_TRUE(clock.NeedsCalibration(0));
    const std::uint32_t at = 0xFFFFFF00u; // ages are counted across the wrap
    clock.Calibrate(at - 1, 777, at);
    // An age of exactly CalibrationAge is still accepted; here that moment lies past the 32-bit
    // wrap.
    EXPECT_FALSE(clock.NeedsCalibration(at + TStampClock::CalibrationAge));
    EXPECT_TRUE(clock.NeedsCalibration(at + TStampClock::CalibrationAge + 1));
    // After Forget a calibration is needed at once, even at the calibration moment itself.
    clock.Forget();
    EXPECT_TRUE(clock.NeedsCalibration(at));
}
