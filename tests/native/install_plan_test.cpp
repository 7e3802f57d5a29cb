/*
 * Tests MakeInstallPlan, which turns an opened package archive, a program folder, a backup folder
 * and a presence check into a list of planned files and an ordered list of actions. SetUp writes a
 * three-file archive in memory and opens it. Present answers from g_present, so each test decides
 * which targets already exist. The expectations show archive entry 0 planned twice, once under the
 * name __cdcb.lx. Each file gets its undo by whether its own target was present.
 */
#include "engine/portable/install_plan.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/portable/package_writer.h"

namespace {

// What the plan is expected to hold for one file: name, entry, size, hidden, undo.
struct ExpectedFile {
    const char* name;
    // Index of the archive entry that supplies the bytes; entry 0 appears in two planned files.
    uint32_t entry;
    uint32_t size;
    bool hidden;
    // Delete when the target was absent before the install, PutBackCopy when it was present.
    FileUndo undo;
};

// Targets that Present reports as existing; SetUp clears it so each test starts from an empty
// folder.
std::set<std::string> g_present;
bool Present(const char* path) { return g_present.count(path) != 0; }

class InstallPlans : public ::testing::Test {
protected:
    void SetUp() override {
        g_present.clear();
        std::vector<uint8_t> bytes;
        std::string error;
        // The three entries get indexes 0, 1 and 2 in this order, and their sizes of 300, 5 and 17
        // bytes return as the planned sizes.
        const std::vector<PackageFile> files = {{"__cdca.lx", std::vector<uint8_t>(300, 1)},
                                                {"kvr.exe", std::vector<uint8_t>(5, 2)},
                                                {"Manual\\index.htm", std::vector<uint8_t>(17, 3)}};
        // An ASSERT in SetUp ends the test when packaging fails, and the writer's error text is
        // shown with it.
        ASSERT_TRUE(WritePackageArchive(files, 7, &bytes, &error)) << error;
        ASSERT_TRUE(package_.Open(bytes.data(), static_cast<uint32_t>(bytes.size())));
    }

    // The target is always the folder, one backslash and the name, so a folder passed with a
    // trailing separator must not produce a doubled one.
    void ExpectFiles(const InstallPlan& plan, const char* folder, const std::vector<ExpectedFile>& expected) {
        ASSERT_EQ(plan.files.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const PlannedFile& file = plan.files[i];
            const ExpectedFile& want = expected[i];
            EXPECT_STREQ(file.name.c_str(), want.name) << i;
            EXPECT_EQ(file.target.c_str(), std::string(folder) + "\\" + want.name) << i;
            EXPECT_EQ(file.entry, want.entry) << i;
            EXPECT_EQ(file.size, want.size) << i;
            EXPECT_EQ(file.hidden, want.hidden) << i;
            EXPECT_EQ(file.undo, want.undo) << i;
        }
        // Prepare, one action per file in the files' order, then the links, the settings and the registration.
        ASSERT_EQ(plan.actions.size(), expected.size() + 4);
        // For the four files here, the actions are Prepare at 0, File at 1 to 4 pointing at files
        // 0 to 3, then Shortcuts at 5, Settings at 6 and Register at 7.
        EXPECT_EQ(plan.actions.front().kind, ActionKind::Prepare);
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(plan.actions[i + 1].kind, ActionKind::File);
            EXPECT_EQ(plan.actions[i + 1].file, static_cast<int32_t>(i));
        }
        EXPECT_EQ(plan.actions[expected.size() + 1].kind, ActionKind::Shortcuts);
        EXPECT_EQ(plan.actions[expected.size() + 2].kind, ActionKind::Settings);
        EXPECT_EQ(plan.actions[expected.size() + 3].kind, ActionKind::Register);
    }

    PackageArchive package_;
};

TEST_F(InstallPlans, AnEmptyFolderGetsEveryFileNewWithTheProbeTwiceHidden) {
    const InstallPlan plan = MakeInstallPlan(package_, "C:\\Korvane\\", "C:\\Temp\\instrb1A2B.BC", Present);
    // The program folder is kept exactly as given, trailing backslash included, even though the
    // file targets drop it.
    EXPECT_STREQ(plan.programFolder.c_str(), "C:\\Korvane\\");
    EXPECT_STREQ(plan.backupFolder.c_str(), "C:\\Temp\\instrb1A2B.BC");
    ExpectFiles(plan, "C:\\Korvane",
                {{"__cdcb.lx", 0, 300, true, FileUndo::Delete},
                 {"__cdca.lx", 0, 300, true, FileUndo::Delete},
                 {"kvr.exe", 1, 5, false, FileUndo::Delete},
                 {"Manual\\index.htm", 2, 17, false, FileUndo::Delete}});
}

// __cdca.lx uses the same entry as __cdcb.lx, but its own target is absent, so it alone keeps
// Delete.
TEST_F(InstallPlans, AReinstallPutsBackEachFileThatWasThere) {
    g_present = {"C:\\Korvane\\__cdcb.lx", "C:\\Korvane\\kvr.exe", "C:\\Korvane\\Manual\\index.htm"};
    const InstallPlan plan = MakeInstallPlan(package_, "C:\\Korvane", "C:\\Temp\\instrb0001.02", Present);
    ExpectFiles(plan, "C:\\Korvane",
                {{"__cdcb.lx", 0, 300, true, FileUndo::PutBackCopy},
                 {"__cdca.lx", 0, 300, true, FileUndo::Delete},
                 {"kvr.exe", 1, 5, false, FileUndo::PutBackCopy},
                 {"Manual\\index.htm", 2, 17, false, FileUndo::PutBackCopy}});
}

TEST_F(InstallPlans, AReinstallWithATempFolderCopiesAsideIntoThatFolder) {
    g_present = {"D:\\Apps\\Korvane\\__cdcb.lx", "D:\\Apps\\Korvane\\__cdca.lx", "D:\\Apps\\Korvane\\kvr.exe"};
    const InstallPlan plan = MakeInstallPlan(package_, "D:\\Apps\\Korvane", "E:\\Spare", Present);
    // The backup folder passes through unchanged, even on a drive other than the program folder's.
    EXPECT_STREQ(plan.backupFolder.c_str(), "E:\\Spare");
    ExpectFiles(plan, "D:\\Apps\\Korvane",
                {{"__cdcb.lx", 0, 300, true, FileUndo::PutBackCopy},
                 {"__cdca.lx", 0, 300, true, FileUndo::PutBackCopy},
                 {"kvr.exe", 1, 5, false, FileUndo::PutBackCopy},
                 {"Manual\\index.htm", 2, 17, false, FileUndo::Delete}});
}

TEST_F(InstallPlans, ProgressFollowsTheActionsAndNeverReachesTheEnd) {
    const InstallPlan plan = MakeInstallPlan(package_, "C:\\Korvane", "C:\\Temp\\x", Present);
    ASSERT_EQ(plan.actions.size(), 8u);
    // Here each completed action adds 32, so after seven of the eight actions progress stands at
    // 224.
    EXPECT_EQ(plan.ProgressAfter(0), 0);
    EXPECT_EQ(plan.ProgressAfter(1), 32);
    EXPECT_EQ(plan.ProgressAfter(7), 224);
}

}  // namespace
