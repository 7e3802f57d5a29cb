/*
 * Tests the path helpers that must treat a code page 932 lead byte and its trail byte as one
 * character. SO and HYO end in 0x5C, the byte of "\", so a helper that scans byte by byte would
 * split them. Separator scans, trailing-separator edits, hidden-copy detection and folder
 * containment are each checked with these texts. A case without the simulated code page checks
 * that a high byte then stands alone. Further cases pin down the stored form of a folder path and
 * the length of a path's folder part.
 */
#include "foundation/portable/path_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/portable/install_state.h"
#include "foundation/portable/folder_removal_rules.h"
#include "foundation/portable/setup_string.h"
#include "foundation/portable/text_locale_portable.h"

namespace {

// Code page 932 texts whose second byte is that of "\": "ソ" and "表".
#define SO "\x83\x5C"
#define HYO "\x95\x5C"

class DoubleBytePaths : public ::testing::Test {
protected:
    void SetUp() override { textlocale::SimulateCodePage932(true); }
    // Clearing the simulation keeps it from reaching SingleBytePaths and the other tests in the
    // same binary.
    void TearDown() override { textlocale::SimulateCodePage932(false); }
};

TEST_F(DoubleBytePaths, ScansStepOverTrailBytesThatLookLikeSeparators) {
    struct Case {
        const char* path;
        // -1 when the path has no separator.
        long last;
        int count;
        bool endsWithSeparator;
    } cases[] = {
        {"C:\\Users\\" SO "\\Documents\\Korvane", 21, 4, false},
        {"C:\\Users\\" SO, 8, 2, false},
        {"C:\\Users\\" HYO "\\", 11, 3, true},
        {SO HYO, -1, 0, false},
        {"C:/" SO "/x", 5, 2, false},
        {"C:\\\x83", 2, 1, false},  // a lead byte cut off at the end is a character of its own
        {"", -1, 0, false},
    };
    // All four helpers must skip trail bytes in the same way; both counting functions must give
    // the same count.
    for (const Case& c : cases) {
        const size_t length = std::strlen(c.path);
        EXPECT_EQ(LastSeparator(c.path, length), c.last) << c.path;
        EXPECT_EQ(CountPathSeparators(c.path), c.count) << c.path;
        EXPECT_EQ(CountSeparators(c.path), c.count) << c.path;
        EXPECT_EQ(EndsWithPathSeparator(c.path, length), c.endsWithSeparator) << c.path;
    }
}

TEST_F(DoubleBytePaths, TrailingSeparatorsAreWholeCharacters) {
    // The trail byte of SO is not a separator, so a "\" must be appended.
    EXPECT_STREQ(WithTrailingSeparator("C:\\" SO).c_str(), "C:\\" SO "\\");
    // Only the real final "\" is removed; SO's trail byte stays.
    EXPECT_STREQ(WithoutTrailingSeparator("C:\\" SO "\\").c_str(), "C:\\" SO);
}

TEST_F(DoubleBytePaths, FileNamesAndFoldersKeepTheirLastCharacter) {
    const std::string hidden = std::string("C:\\") + SO + "__cdca.lx";
    // Without a real "\" after SO, the name part is not "__cdca.lx", so the test expects false.
    EXPECT_FALSE(IsHiddenCopyPath(hidden.c_str()));
    EXPECT_TRUE(IsHiddenCopyPath((std::string("C:\\") + SO + "\\__cdca.lx").c_str()));
    EXPECT_TRUE(LiesStrictlyBelow("C:\\Users\\" SO "\\Korvane\\kvr.exe", "C:\\Users\\" SO "\\Korvane"));
    EXPECT_TRUE(IsRemovableFolderPath("C:\\" SO));
}

TEST_F(DoubleBytePaths, FolderJudgementsCompareWholeCharacters) {
    // A folder cut after a lead byte does not hold the path whose character there ends with "\" ("ソ").
    EXPECT_FALSE(LiesStrictlyBelow("C:\\Users\\" SO "Korvane\\kvr.exe", "C:\\Users\\\x83"));
    EXPECT_TRUE(LiesStrictlyBelow("C:\\Users\\" SO "\\kvr.exe", "C:\\Users\\" SO));
    // Case is ignored for single bytes only: "\x83\x41" and "\x83\x61" are two different characters.
    EXPECT_FALSE(IsSameFolderPath("C:\\\x83\x41", "C:\\\x83\x61"));
    EXPECT_FALSE(LiesStrictlyBelow("C:\\\x83\x61\\kvr.exe", "C:\\\x83\x41"));
    // Drive letter and single-byte letters fold case, and the trailing "\" is ignored.
    EXPECT_TRUE(IsSameFolderPath("C:\\" SO "\\Korvane", "c:\\" SO "\\KORVANE\\"));
}

TEST(SingleBytePaths, HighBytesAreCharactersOfTheirOwn) {
    // Code page 1252: 0x83 is a letter, and the next byte is a separator.
    const char* path = "C:\\x\x83\\y";
    // Bytes: "\" at 2, "x" at 3, 0x83 at 4, "\" at 5, so 5 is the last separator.
    EXPECT_EQ(LastSeparator(path, std::strlen(path)), 5);
    EXPECT_EQ(CountPathSeparators(path), 2);
}

}  // namespace

namespace {

// Surrounding spaces and trailing "/" or "\" go. A bare "C:" gains "\" as its root, while "1:"
// does not, so it is not treated as a drive.
TEST(FolderPaths, StoredFormKeepsOnlyADriveRootsSeparator) {
    struct Case {
        const char* given;
        const char* stored;
    } cases[] = {
        {"C:\\Korvane", "C:\\Korvane"},
        {"C:\\Korvane\\\\", "C:\\Korvane"},
        {" C:\\Korvane/\\ ", "C:\\Korvane"},
        {"C:", "C:\\"},
        {"d:\\\\", "d:\\"},
        {"C:Korvane", "C:Korvane"},
        {"\\\\server\\share\\", "\\\\server\\share"},
        {"1:", "1:"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(StoredFolderPath(c.given).c_str(), c.stored) << c.given;
}

TEST(FolderPaths, TheFolderOfAFileInADriveRootIsTheRoot) {
    struct Case {
        const char* path;
        long folderLength;
    } cases[] = {
        {"C:\\kvr.exe", 3},
        {"C:\\Korvane\\kvr.exe", 10},
        {"C:kvr.exe", -1},
        {"kvr.exe", -1},
        {"Quick Setup\\pics", 11},
        {"\\\\server\\share\\kvr.exe", 14},
    };
    // "C:\kvr.exe" gives 3, which keeps the root's "\". "C:\Korvane\kvr.exe" gives 10, without the
    // separator. A name with no separator gives -1 even after a drive. "\\server\share" is 14
    // bytes.
    for (const Case& c : cases) EXPECT_EQ(FolderPartLength(c.path, std::strlen(c.path)), c.folderLength) << c.path;
}

}  // namespace
