/*
 * Tests for TPlayList, which collects the pictures matching a pattern from a folder and its
 * sub-folders and hands them out one at a time. LoadFolder fills Files(). Each NextFile pick moves
 * Index() onto the returned file. DropCurrent removes the latest pick from the list. Tests that
 * check picks seed SharedRandom before LoadFolder, so every seed replays the same sequence.
 */
#include "support/TempFolder.h"

#include "common/Random.h"
#include "session/PlayList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// A folder with the given files (relative names, sub-folders created).
void MakeFiles(const TTempFolder& folder, const std::vector<std::string>& names)
{
    for (const auto& name : names) {
        const auto path = folder.Path() / name;
        // The parent is created first so nested names such as "Nature/Deep/stone.jpg" work; for
        // "album.jpg/inside.jpg" this makes a folder whose own name matches the pattern.
        std::filesystem::create_directories(path.parent_path());
        WriteBytes(path, "x");
    }
}

std::set<std::string> Names(const TTempFolder& folder, const std::vector<std::string>& files)
{
    std::set<std::string> names;
    for (const auto& file : files)
        names.insert(std::filesystem::path(file).lexically_relative(folder.Path()).string());
    return names;
}

struct TFolderCase {
    const char* Name;
    std::vector<std::string> Present;
    std::set<std::string> Listed;
};

class PlayListFolder : public testing::TestWithParam<TFolderCase> {};

TEST_P(PlayListFolder, ListsThePicturesOfTheFolderAndItsSubFolders)
{
    const TFolderCase& c = GetParam();
    TTempFolder folder;
    MakeFiles(folder, c.Present);
    TPlayList list;
    ASSERT_TRUE(list.LoadFolder(folder.Path().string(), "*.jpg"));
    EXPECT_EQ(Names(folder, list.Files()), c.Listed);
    // When nothing is listed, Index stays at 0 and NextFile returns an empty string instead of a
    // name.
    if (c.Listed.empty()) {
        EXPECT_EQ(list.Index(), 0);
        EXPECT_EQ(list.NextFile(), "");
    } else {
        EXPECT_GE(list.Index(), 0);
        EXPECT_LT(list.Index(), static_cast<int>(c.Listed.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayListFolder,
    testing::Values(
        TFolderCase{"Empty", {}, {}},
        TFolderCase{"OtherKindsOnly", {"a.png", "b.jpeg", "c.jpg.txt"}, {}},
        TFolderCase{"Flat", {"a.jpg", "b.jpg", "c.png"}, {"a.jpg", "b.jpg"}},
        TFolderCase{"UpperCaseExtension", {"A.JPG", "b.Jpg"}, {"A.JPG", "b.Jpg"}},
        TFolderCase{"SubFolders",
                    {"top.jpg", "Nature/leaf.jpg", "Nature/Deep/stone.jpg", "Sky/readme.txt"},
                    {"top.jpg", "Nature/leaf.jpg", "Nature/Deep/stone.jpg"}},
        TFolderCase{"FolderNamedLikeAPicture", {"album.jpg/inside.jpg"}, {"album.jpg/inside.jpg"}}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(PlayList, MissingFolderLeavesTheListEmpty)
{
    TTempFolder folder;
    MakeFiles(folder, {"a.jpg"});
    TPlayList list;
    ASSERT_TRUE(list.LoadFolder(folder.Path().string(), "*.jpg"));
    // The failed reload must also clear the one file listed by the first load, not keep it.
    EXPECT_FALSE(list.LoadFolder((folder.Path() / "missing").string(), "*.jpg"));
    EXPECT_TRUE(list.Files().empty());
    EXPECT_EQ(list.Index(), 0);
    EXPECT_EQ(list.NextFile(), "");
}

// Over many seeds and picks: never the same file twice in a row, and from
// each file every other file follows about equally often.
TEST(PlayList, NeverRepeatsAndSpreadsEvenly)
{
    for (int n : {1, 2, 3, 5, 8}) {
        SCOPED_TRACE("files: " + std::to_string(n));
        TTempFolder folder;
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i)
            names.push_back("p" + std::to_string(i) + ".jpg");
        MakeFiles(folder, names);

        std::map<std::pair<std::string, std::string>, int> follows;
        int picks = 0;
        // Seeding before each fresh list makes every failure message name a seed that reproduces
        // it.
        for (std::uint32_t seed : {1u, 7u, 1234567u, 0xDEADBEEFu}) {
            TPlayList list;
            SharedRandom().Seed(seed);
            ASSERT_TRUE(list.LoadFolder(folder.Path().string(), "*.jpg"));
            // This first pick only primes last, so each seed adds 3000 follow pairs, 12000 over
            // the four seeds.
            std::string last = list.NextFile();
            for (int i = 0; i < 3000; ++i) {
                const std::string file = list.NextFile();
                ASSERT_EQ(file, list.Files()[static_cast<size_t>(list.Index())]);
                if (n >= 2) {
                    ASSERT_NE(file, last) << "pick " << i << ", seed " << seed;
                }
                ++follows[{last, file}];
                ++picks;
                last = file;
            }
        }
        if (n == 1) {
            // With one file, the only pair possible is p0 followed by p0; for a single file,
            // repeating it is allowed.
            EXPECT_EQ(follows.size(), 1u);
            continue;
        }
        // With n files there are n*(n-1) ordered pairs of different files; for n = 5 that is 20
        // pairs, each expected 600 times, within ±120.
        ASSERT_EQ(follows.size(), static_cast<size_t>(n * (n - 1))) << "some pair never follows";
        // Every ordered pair of different files is about equally likely.
        const double expected = static_cast<double>(picks) / (n * (n - 1));
        for (const auto& [pair, count] : follows)
            EXPECT_NEAR(count, expected, expected * 0.2) << pair.first << " -> " << pair.second;
    }
}

// A file that cannot be shown leaves the list; the next pick still differs
// from the picture on screen, the one picked before the dropped file.
TEST(PlayList, DroppedFileLeavesAndThePictureOnScreenIsNotRepeated)
{
    TTempFolder folder;
    MakeFiles(folder, {"a.jpg", "b.jpg", "c.jpg", "d.jpg"});
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        TPlayList list;
        SharedRandom().Seed(seed);
        ASSERT_TRUE(list.LoadFolder(folder.Path().string(), "*.jpg"));
        const std::string shown = list.NextFile();
        const std::string bad = list.NextFile();
        // Dropping the bad pick sets Index back to the file picked before it, the one still on
        // screen.
        list.DropCurrent();
        ASSERT_EQ(list.Files().size(), 3u);
        EXPECT_EQ(std::count(list.Files().begin(), list.Files().end(), bad), 0);
        EXPECT_EQ(list.Files()[static_cast<size_t>(list.Index())], shown);
        EXPECT_NE(list.NextFile(), shown) << "seed " << seed;
        // The new pick can be dropped in turn; a drop without a pick in
        // between removes nothing more.
        list.DropCurrent();
        // No pick happened after the drop above, so this second drop removes nothing.
        list.DropCurrent();
        EXPECT_EQ(list.Files().size(), 2u);
    }
}

TEST(PlayList, DroppingEveryFileEndsWithAnEmptyList)
{
    TTempFolder folder;
    MakeFiles(folder, {"a.jpg", "Sub/b.jpg"});
    TPlayList list;
    ASSERT_TRUE(list.LoadFolder(folder.Path().string(), "*.jpg"));
    // Before any NextFile there is no current pick, so this drop leaves both files in place.
    list.DropCurrent(); // nothing picked yet: nothing to drop
    EXPECT_EQ(list.Files().size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(list.NextFile().empty());
        // Each drop follows a fresh pick, so the two rounds empty the list, the file in Sub
        // included.
        list.DropCurrent();
    }
    EXPECT_TRUE(list.Files().empty());
    EXPECT_EQ(list.Index(), 0);
    EXPECT_EQ(list.NextFile(), "");
}

} // namespace
