/*
 * Tests for the wizard's path checks against real system folders and scratch folders made for each
 * test. They cover making folder paths full and normal, telling whether a folder is one of the
 * application's own below the Start Menu, comparing full paths, finding drive types, probing
 * whether a folder or the machine-wide registry and Program Files can be written, and the form of
 * special folder paths. Each scratch folder is removed at the end of the test that made it.
 */
#include "wizard/path_validation.h"

#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "driver.h"
#include "foundation/portable/install_choices.h"
#include "foundation/portable/product.h"
#include "foundation/win_handles.h"
#include "foundation/folders.h"
#include "integration/contained_folders.h"
#include "shell_items.h"

namespace {

using driver::IsFolder;
using driver::SpecialFolder;

TEST(FullFolderPath, ABareDriveIsItsRootAndNoSeparatorIsLeftOver) {
    char current[MAX_PATH] = "";
    ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, current), 0u);
    // Each given path is turned into the full path stored. Spaces around it are trimmed, forward
    // slashes become back slashes, doubled separators collapse, and ".." is resolved. A trailing
    // separator is kept only on a drive root.
    const struct Case {
        const char* given;
        std::string stored;
    } cases[] = {
        {"C:", "C:\\"},  // the root, whatever folder is current on C:
        {"c:\\\\", "c:\\"},
        {"C:\\Korvane\\\\", "C:\\Korvane"},
        {"C:\\Korvane\\\\\\", "C:\\Korvane"},
        {" C:/Apps/Korvane/ ", "C:\\Apps\\Korvane"},
        {"C:\\Apps\\..\\Korvane", "C:\\Korvane"},
        {"C:\\Apps\\\\Korvane", "C:\\Apps\\Korvane"},
        {"Korvane", std::string(current) + (current[std::strlen(current) - 1] == '\\' ? "" : "\\") + "Korvane"},
    };
    for (const Case& c : cases) EXPECT_STREQ(FullFolderPath(c.given).c_str(), c.stored.c_str()) << c.given;
}

TEST(IsOwnStartMenuFolder, OnlyStrictlyBelowTheStartMenuNotProgramsAndOutsideStartupOnceMadeFull) {
    const std::string startMenu = SpecialFolder(CSIDL_STARTMENU);
    const std::string programs = SpecialFolder(CSIDL_PROGRAMS);
    const std::string startup = SpecialFolder(CSIDL_STARTUP);
    ASSERT_FALSE(programs.empty());
    // The cases below rely on this layout: Programs below the Start Menu, and Startup below
    // Programs.
    ASSERT_EQ(programs.rfind(startMenu + "\\", 0), 0u) << "Programs lies below the Start Menu: " << programs;
    ASSERT_EQ(startup.rfind(programs + "\\", 0), 0u) << "Startup lies below Programs: " << startup;
    std::string shouting = programs;
    // An upper-case copy, to check that the comparison ignores case.
    CharUpperA(&shouting[0]);
    struct Case {
        std::string folder;
        bool own;
    } cases[] = {
        {programs + "\\Korvane", true},
        {programs + "\\Korvane\\", true},
        {programs + "\\My Apps\\Korvane", true},
        {programs + "/Korvane/Tools/", true},
        {shouting + "\\Korvane", true},
        {programs + "\\Tools\\..\\Korvane", true},  // the full path lies below Programs
        {startMenu + "\\Korvane", true},                // beside Programs, as the page allows
        {programs + "\\..\\Startup", true},             // a folder of that name in the Start Menu, not Startup
        {startMenu, false},
        {startMenu + "\\", false},
        {programs, false},
        {programs + "\\", false},
        {programs + "\\.", false},
        {programs + "\\Korvane\\..", false},
        {programs + "\\..\\..\\Desktop", false},
        {startMenu + "\\..\\Korvane", false},
        {programs + "\\...\\Korvane", false},
        {startup, false},
        {startup + "\\", false},
        {startup + " ", false},
        {startup + "\\Korvane", false},
        {SpecialFolder(CSIDL_DESKTOPDIRECTORY), false},
        {SpecialFolder(CSIDL_PERSONAL) + "\\Korvane", false},
        {"Korvane", false},  // completed from the current folder
        {"", false},
    };
    // A folder counts only when its full path lies strictly below the Start Menu, is not Programs
    // itself, and is not Startup or anything below it.
    for (const Case& c : cases) EXPECT_EQ(IsOwnStartMenuFolder(c.folder.c_str()), c.own) << c.folder;
}

TEST(IsSameFullPath, ComparesTheFullPathsTheSystemMakes) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"C:\\Korvane\\Files", "c:/korvane/FILES/", true},
        {"C:\\Korvane\\.\\Files", "C:\\Korvane\\Files", true},
        {"C:\\Korvane\\Old\\..\\Files", "C:\\Korvane\\Files\\\\", true},
        {"C:\\Korvane\\Files", "C:\\Korvane\\Files2", false},
        {"C:\\Korvane\\Files", "C:\\Korvane", false},
        {"C:\\Korvane\\Files", "D:\\Korvane\\Files", false},
        {"", "", false},
    };
    // Case, slash direction, "." and ".." segments and trailing separators make no difference. Two
    // empty paths count as different.
    for (const Case& c : cases) EXPECT_EQ(IsSameFullPath(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(GetDriveTypeOfPath, LooksUpTheRootOfADriveNameOnly) {
    char windows[MAX_PATH] = "";
    GetWindowsDirectoryA(windows, MAX_PATH);  // on the system's fixed disk
    struct Case {
        std::string path;
        int type;
    } cases[] = {
        {windows, DRIVE_FIXED},
        {std::string(windows, 2), DRIVE_FIXED},  // "C:" alone
        {std::string(windows, 2) + "Windows", 0},
        {"\\\\server\\share\\folder", 0},
        {"Korvane", 0},
        {"", 0},
    };
    // A type is reported only for a bare drive name or a path starting at the drive root.
    // "C:Windows", a network share and relative or empty paths give 0.
    for (const Case& c : cases) EXPECT_EQ(GetDriveTypeOfPath(c.path.c_str()), c.type) << c.path;
}

// The probe makes the missing levels and takes them all away again: a level it left would later pass for a folder
// that was there before, and keep the access it happened to get.
TEST(ProbeFolderWritable, RemovesTheLevelsItMadeAndNothingElse) {
    const std::string base = driver::ScratchFolder("kvr-probe");
    const std::string folder = base + "\\one\\two\\three";
    // With a trailing separator and three levels missing, the probe makes all three, then removes
    // all three and leaves the base.
    EXPECT_TRUE(ProbeFolderWritable((folder + "\\").c_str()));
    EXPECT_FALSE(IsFolder(base + "\\one"));
    EXPECT_TRUE(IsFolder(base));

    // A folder that was there before stays, even empty.
    ASSERT_TRUE(CreateDirectoryA((base + "\\one").c_str(), nullptr));
    // "one" existed before the probe, so it stays even though it is empty; only "two" and "three"
    // are removed.
    EXPECT_TRUE(ProbeFolderWritable(folder.c_str()));
    EXPECT_TRUE(IsFolder(base + "\\one"));
    EXPECT_FALSE(IsFolder(base + "\\one\\two"));
    ASSERT_TRUE(CreateDirectoryA((base + "\\one\\two").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    EXPECT_TRUE(ProbeFolderWritable(folder.c_str()));
    EXPECT_TRUE(IsFolder(folder));
    // In a folder that already existed, the probe leaves no file of this name behind.
    EXPECT_FALSE(driver::FileExists(folder + "\\__testFile1827382_1"));

    // A folder that holds something stays, and so does what it holds.
    const std::string kept = folder + "\\kept.txt";
    ASSERT_TRUE(driver::WriteFileText(kept, ""));
    EXPECT_TRUE(ProbeFolderWritable(folder.c_str()));
    EXPECT_TRUE(driver::FileExists(kept));
    driver::RemoveTree(base);
}

TEST(ProbeFolderWritable, AFileWhereAFolderShouldBeMakesItUnwritable) {
    const std::string base = driver::ScratchFolder("kvr-probe-blocked");
    const std::string blocker = base + "\\blocker";
    ASSERT_TRUE(driver::WriteFileText(blocker, ""));
    // A file sits where a folder level must be made, so nothing can be made below it, and the file
    // stays a file.
    EXPECT_FALSE(ProbeFolderWritable((blocker + "\\Korvane").c_str()));
    EXPECT_FALSE(IsFolder(blocker));
    driver::RemoveTree(base);
}

// The machine-wide probe writes a value where the Settings would go for every user, and takes it away again.
TEST(ProbeMachineWriteAccess, FindsTheRightsAndLeavesNoProbeBehind) {
    // Gives the flags kMachineRegistryWritable and kProgramFilesWritable combined. The value check
    // is made only if the Settings key can be opened.
    const int access = ProbeMachineWriteAccess();
    win::RegKey key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, product::kSettingsKey, 0, KEY_READ, key.Receive()) == ERROR_SUCCESS) {
        EXPECT_NE(RegQueryValueExA(key.Get(), "testValue283712", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    }
    if (driver::UnderWine()) {
        EXPECT_EQ(access, kMachineRegistryWritable | kProgramFilesWritable) << "Wine's user may write everywhere";
    }
}

TEST(SpecialFolderPath, EndsWithOneSeparator) {
    for (int csidl : {CSIDL_PERSONAL, CSIDL_STARTMENU, CSIDL_PROGRAM_FILES}) {
        // Each folder ends with exactly one separator. The length of at least 4 needs more than a
        // bare drive root such as "C:\".
        const std::string path = SpecialFolderPath(csidl).c_str();
        ASSERT_GE(path.size(), 4u) << csidl;
        EXPECT_EQ(path.back(), '\\') << csidl;
        EXPECT_NE(path[path.size() - 2], '\\') << csidl;
        EXPECT_TRUE(IsFolder(path)) << csidl;
    }
}

}  // namespace
