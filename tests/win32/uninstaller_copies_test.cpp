// The temporary copies of the uninstaller: how a copy is deleted once it has
// ended, and the sweep of the folders that copies left, on a scratch folder that
// stands for the user's temporary folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"
#include "foundation/portable/product.h"
#include "integration/uninstaller_copies.h"

namespace {

using driver::FileExists;

class UninstallerCopies : public ::testing::Test {
protected:
    void SetUp() override {
        temp_ = driver::TempFolder() + "kvr-copy-sweep";
        driver::RemoveTreeWithLinks(temp_);
        ASSERT_TRUE(CreateDirectoryA(temp_.c_str(), nullptr));
    }
    void TearDown() override { driver::RemoveTreeWithLinks(temp_); }

    std::string In(const std::string& name) const { return temp_ + "\\" + name; }

    std::string temp_;
};

// What lies in the temporary folder under a name, and whether the sweep takes it.
struct Planted {
    const char* name;
    std::vector<const char*> entries;  // a name ending in "\" is a folder
    bool swept;
};

TEST_F(UninstallerCopies, SweepTakesOnlyOurFoldersHoldingNothingButACopy) {
    const Planted planted[] = {
        {"kvruninst-0000ABCD.tmp", {product::kUninstaller}, true},
        {"kvruninst-FFFFFFFF.tmp", {}, true},  // the copy went, its folder did not
        {"kvruninst-12345678.tmp", {product::kUninstaller, "my notes.txt"}, false},
        {"kvruninst-87654321.tmp", {"setup.exe"}, false},
        {"kvruninst-0BADF00D.tmp", {"uninst_kvr.exe\\"}, false},
        {"kvruninst-1234567.tmp", {product::kUninstaller}, false},
        {"kvruninst-1234abcd.tmp", {product::kUninstaller}, false},
        {"kvruninst-ABCDEF01.tmp.old", {product::kUninstaller}, false},
        {"kvruninst-backup", {product::kUninstaller}, false},
    };
    for (const Planted& p : planted) {
        ASSERT_TRUE(CreateDirectoryA(In(p.name).c_str(), nullptr)) << p.name;
        for (const std::string entry : p.entries) {
            const std::string path = In(p.name) + "\\" + entry;
            if (entry.back() == '\\')
                ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr)) << path;
            else
                ASSERT_TRUE(driver::WriteFileText(path, "MZ " + entry)) << path;
        }
    }
    // A file of our folders' name is no folder of ours.
    ASSERT_TRUE(driver::WriteFileText(In("kvruninst-00000001.tmp"), "the user's file"));

    EXPECT_EQ(SweepUninstallerCopies(temp_.c_str()), 2);

    for (const Planted& p : planted) {
        EXPECT_EQ(FileExists(In(p.name)), !p.swept) << p.name;
        if (p.swept) continue;
        for (const std::string entry : p.entries) EXPECT_TRUE(FileExists(In(p.name) + "\\" + entry)) << p.name;
    }
    EXPECT_EQ(driver::ReadFileText(In("kvruninst-00000001.tmp")), "the user's file");
}

// A copy still running holds its file: it and its folder stay, and go with a later sweep.
TEST_F(UninstallerCopies, ACopyInUseStaysForALaterSweep) {
    const std::string folder = In("kvruninst-5EEDF00D.tmp");
    const std::string copy = folder + "\\" + product::kUninstaller;
    ASSERT_TRUE(driver::MakeFolders(folder));
    ASSERT_TRUE(driver::WriteFileText(copy, "MZ"));
    {
        const win::FileHandle running(
            CreateFileA(copy.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(running.Valid());
        EXPECT_EQ(SweepUninstallerCopies(temp_.c_str()), 0);
        EXPECT_TRUE(FileExists(copy));
    }
    EXPECT_EQ(SweepUninstallerCopies(temp_.c_str()), 1);
    EXPECT_FALSE(FileExists(folder));
}

// A link of our folders' name is not followed: what it points at stays, and so does the link.
TEST_F(UninstallerCopies, ALinkNamedAsOurFolderAndItsTargetStay) {
    if (!driver::UnderWine()) GTEST_SKIP() << "the links are made through Wine";
    const std::string target = In("elsewhere");
    const std::string link = In("kvruninst-0000ABCD.tmp");
    ASSERT_TRUE(driver::MakeFolders(target));
    ASSERT_TRUE(driver::WriteFileText(target + "\\" + product::kUninstaller, "the user's program"));
    ASSERT_TRUE(driver::MakeFolderLink(link, target));

    EXPECT_EQ(SweepUninstallerCopies(temp_.c_str()), 0);

    EXPECT_TRUE(driver::IsReparsePoint(link));
    EXPECT_EQ(driver::ReadFileText(target + "\\" + product::kUninstaller), "the user's program");
}

// The command interpreter that deletes a copy opens no window of any kind: CREATE_NO_WINDOW works only without
// DETACHED_PROCESS, and its first window is asked to stay hidden.
TEST_F(UninstallerCopies, TheDeletingInterpreterStartsWithoutAnyWindow) {
    const HiddenStart start = HiddenProcessStart();
    EXPECT_NE(start.creationFlags & CREATE_NO_WINDOW, 0u);
    EXPECT_EQ(start.creationFlags & (DETACHED_PROCESS | CREATE_NEW_CONSOLE), 0u) << "CREATE_NO_WINDOW is ignored";
    EXPECT_EQ(start.startup.cb, sizeof start.startup);
    EXPECT_NE(start.startup.dwFlags & STARTF_USESHOWWINDOW, 0u);
    EXPECT_EQ(start.startup.wShowWindow, SW_HIDE);
}

TEST_F(UninstallerCopies, TheDeletingInterpreterRemovesTheCopyAndItsFolder) {
    const std::string folder = In("kvruninst-0C0FFEE0.tmp");
    const std::string copy = folder + "\\" + product::kUninstaller;
    ASSERT_TRUE(driver::MakeFolders(folder));
    ASSERT_TRUE(driver::WriteFileText(copy, "MZ"));
    ASSERT_TRUE(StartCopyDeletion(copy.c_str(), folder.c_str()));
    EXPECT_TRUE(driver::WaitUntil([&] { return !FileExists(folder); }, 20000)) << folder;
}

}  // namespace
