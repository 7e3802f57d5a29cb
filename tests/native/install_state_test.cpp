/*
 * Checks the installer's step bookkeeping and the naming helpers around it, each against fixed
 * worked values. A fresh InstallState has only the preparation step due. Once a package and a plan
 * made from it are stored, DueAction maps each step index to one planned action, and
 * InstallProgressPosition turns that index into a bar position. The other tests pin down how
 * install file numbers map to archive entries, and how hidden copies, temporary folders and backup
 * names are spelled. They also fix how rollback records are ordered and check that
 * ResetInstallState returns a state to its start.
 */
#include "engine/portable/install_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/portable/package_writer.h"

namespace {

// An archive of `count` small entries, the first of them the codec probe.
PackageArchive ArchiveOf(uint32_t count) {
    std::vector<PackageFile> files;
    for (uint32_t i = 0; i < count; ++i)
        files.push_back({i == 0 ? std::string("__cdca.lx") : "file" + std::to_string(i) + ".dat", {1, 2, 3}});
    std::vector<uint8_t> bytes;
    std::string error;
    PackageArchive archive;
    // Uses EXPECT rather than ASSERT because gtest's fatal assertions can only be used in
    // functions returning void. If writing fails, the empty bytes are refused by Open, so the
    // returned archive stays unopened and later checks fail visibly.
    EXPECT_TRUE(WritePackageArchive(files, 7, &bytes, &error)) << error;
    EXPECT_TRUE(archive.Open(bytes.data(), static_cast<uint32_t>(bytes.size())));
    return archive;
}

// Existence check handed to MakeInstallPlan that reports no path as present.
bool NothingThere(const char*) { return false; }

TEST(InstallSteps, FollowTheFixedOrderForAnArchiveOf101Entries) {
    InstallState state;
    ASSERT_NE(state.DueAction(), nullptr);  // before the plan: the preparation, which makes it
    EXPECT_EQ(state.DueAction()->kind, ActionKind::Prepare);
    state.package = ArchiveOf(101);
    state.plan = MakeInstallPlan(state.package, "C:\\Korvane", "C:\\Temp\\instrb0001.02", NothingThere);
    // 101 entries give 102 file steps because entry 0 is written twice. Prepare comes in front and
    // Shortcuts, Settings and Register behind, so the total is 1 + 102 + 3 = 106.
    EXPECT_EQ(state.StepTotal(), 106);
    struct Case {
        int32_t step;
        ActionKind kind;
        int32_t fileIndex;
    };
    const Case cases[] = {
        {0, ActionKind::Prepare, 0},     {1, ActionKind::File, 0},     {2, ActionKind::File, 1},
        {102, ActionKind::File, 101},    {103, ActionKind::Shortcuts, 0}, {104, ActionKind::Settings, 0},
        {105, ActionKind::Register, 0},
    };
    // Step s from 1 to 102 is file action s - 1, so step 102 installs file 101.
    for (const Case& c : cases) {
        state.stepIndex = c.step;
        const PlannedAction* action = state.DueAction();
        ASSERT_NE(action, nullptr) << c.step;
        EXPECT_EQ(action->kind, c.kind) << c.step;
        if (c.kind == ActionKind::File) {
            EXPECT_EQ(action->file, c.fileIndex) << c.step;
        }
    }
    // One past the last step and a negative index both give no action.
    for (const int32_t beyond : {106, -1}) {
        state.stepIndex = beyond;
        EXPECT_EQ(state.DueAction(), nullptr) << beyond;
    }
}

TEST(InstallSteps, ProgressNeverReachesTheEnd) {
    // Step 0 sits at 0 and step 105 of 106 lands at 253, so the bar stays short of its end while
    // steps remain.
    EXPECT_EQ(InstallProgressPosition(0, 106), 0);
    EXPECT_EQ(InstallProgressPosition(1, 106), 2);
    EXPECT_EQ(InstallProgressPosition(105, 106), 253);
    EXPECT_EQ(InstallProgressPosition(3, 0), 0);  // before step 0 has set the total
}

TEST(InstallFiles, EntryZeroIsWrittenTwiceUnderBothHiddenNames) {
    // File numbers are shifted by one against entries: files 0 and 1 both read entry 0, and file n
    // from 1 up reads entry n - 1.
    EXPECT_EQ(EntryIndexOfFile(0), 0u);
    EXPECT_EQ(EntryIndexOfFile(1), 0u);
    EXPECT_EQ(EntryIndexOfFile(2), 1u);
    // Only file 0 swaps its name. The same entry installed as file 1, and every later file, keep
    // the entry name.
    EXPECT_STREQ(InstalledFileName(0, "__cdca.lx"), "__cdcb.lx");
    EXPECT_STREQ(InstalledFileName(1, "__cdca.lx"), "__cdca.lx");
    EXPECT_STREQ(InstalledFileName(5, "Manual\\index.htm"), "Manual\\index.htm");
}

TEST(InstallFiles, HiddenCopiesAreRecognisedByTheirLastComponentOnly) {
    // Both hidden names match in any case and after either separator. A folder so named, a longer
    // or prefixed name, and the empty path do not match.
    for (const char* path : {"C:\\P\\__cdca.lx", "C:\\P\\__CDCB.LX", "C:/P/__cdcb.lx", "__cdca.lx"})
        EXPECT_TRUE(IsHiddenCopyPath(path)) << path;
    for (const char* path : {"C:\\__cdca.lx\\kvr.exe", "C:\\P\\__cdca.lxx", "C:\\P\\x__cdca.lx", ""})
        EXPECT_FALSE(IsHiddenCopyPath(path)) << path;
}

TEST(TempFolder, GeneratedNameUsesTheSecondDrawAndTheFirstDrawsLowByte) {
    SetupString folder("C:\\Temp\\");
    // The folder name takes the second draw as four upper-case hex digits and the low byte of the
    // first draw as two, here 1A2B and BC, followed by a closing separator.
    AppendGeneratedTempFolder(folder, 0x7ABC, 0x1A2B);
    EXPECT_STREQ(folder.c_str(), "C:\\Temp\\instrb1A2B.BC\\");
    SetupString highest("T\\");
    AppendGeneratedTempFolder(highest, 0, 0x7FFF);
    EXPECT_STREQ(highest.c_str(), "T\\instrb7FFF.00\\");
}

// A scripted source of draws and a set of names that already exist.
std::vector<int> g_draws;
size_t g_next = 0;
std::set<std::string> g_existing;
// Returns the scripted values in turn and starts over when they run out, which lets a test produce
// the same name on every attempt.
int ScriptedDraw() { return g_draws[g_next++ % g_draws.size()]; }
bool InExisting(const char* path) { return g_existing.count(path) != 0; }

class UniqueNames : public ::testing::Test {
protected:
    // Clears the shared script, its position and the set of existing names so each test starts
    // from its own draws.
    void SetUp() override {
        g_draws.clear();
        g_next = 0;
        g_existing.clear();
    }
};

TEST_F(UniqueNames, DrawsAreWrittenInReverseOrderWithoutADoubleSeparator) {
    g_draws = {0x1, 0x22, 0x7FFF};
    // The three draws 0x1, 0x22 and 0x7FFF are printed as four hex digits each, last draw first. A
    // folder given without a trailing separator gets one, and a null extension becomes "dta".
    EXPECT_STREQ(MakeUniqueName("C:\\Tmp\\", "081", ScriptedDraw, InExisting).c_str(), "C:\\Tmp\\7FFF00220001.081");
    g_next = 0;
    EXPECT_STREQ(MakeUniqueName("C:\\Tmp", nullptr, ScriptedDraw, InExisting).c_str(), "C:\\Tmp\\7FFF00220001.dta");
}

TEST_F(UniqueNames, ACollisionDrawsAgain) {
    g_draws = {1, 2, 3, 4, 5, 6};
    g_existing = {"D\\000300020001.081"};
    // Draws 1, 2, 3 rebuild the existing name, so a second set of three draws, 4, 5, 6, is taken:
    // six draws in all.
    EXPECT_STREQ(MakeUniqueName("D", "081", ScriptedDraw, InExisting).c_str(), "D\\000600050004.081");
    EXPECT_EQ(g_next, 6u);
}

TEST_F(UniqueNames, GivesUpAfterAThousandNames) {
    g_draws = {1, 2, 3};
    g_existing = {"D\\000300020001.081"};
    // Repeating draws give the same taken name on every attempt. After 1000 attempts of three
    // draws each, the last name is returned although it exists.
    EXPECT_STREQ(MakeUniqueName("D", "081", ScriptedDraw, InExisting).c_str(), "D\\000300020001.081");
    EXPECT_EQ(g_next, 3000u);
}

TEST(Rollback, DeepestTargetsComeFirstAndEmptyOnesLast) {
    FileBackupRecord records[5];
    const char* paths[] = {"C:\\P\\kvr.exe", "", "C:\\P\\Manual\\img\\a.gif", "C:/P/Manual/index.htm", "C:\\P\\b"};
    for (int i = 0; i < 5; ++i) {
        records[i].targetPath = paths[i];
        records[i].state = i;
    }
    // Records are sorted by separator count, backslashes and forward slashes alike. The
    // 4-separator path comes first, then the 3-separator one, then the two paths with 2, and the
    // empty path goes last. The order between the two 2-separator records is not checked.
    OrderDeepestFirst(records, 5);
    EXPECT_STREQ(records[0].targetPath.c_str(), "C:\\P\\Manual\\img\\a.gif");
    EXPECT_EQ(records[0].state, 2);  // the whole record moves, not just its path
    EXPECT_STREQ(records[1].targetPath.c_str(), "C:/P/Manual/index.htm");
    EXPECT_EQ(CountSeparators(records[2].targetPath.c_str()), 2);
    EXPECT_EQ(CountSeparators(records[3].targetPath.c_str()), 2);
    EXPECT_STREQ(records[4].targetPath.c_str(), "");
}

TEST(InstallStateLifetime, ResetFreesEverythingAndReturnsToTheStart) {
    // Starts from a state with every part set: a step, the stop flag, an open package, a plan, and
    // four backup records, one of them naming a copy.
    InstallState state;
    state.stepIndex = 7;
    state.stopFlag = 1;
    state.package = ArchiveOf(3);
    state.plan = MakeInstallPlan(state.package, "C:\\Korvane", "C:\\T", NothingThere);
    state.backups.resize(4);
    state.backups[1].backupPath = "C:\\T\\1.081";
    ResetInstallState(state);
    EXPECT_EQ(state.stepIndex, 0);
    EXPECT_EQ(state.stopFlag, 0);
    EXPECT_EQ(state.StepTotal(), 0);
    EXPECT_FALSE(state.package.IsOpen());
    EXPECT_TRUE(state.plan.files.empty());
    EXPECT_TRUE(state.backups.empty());
    ResetInstallState(state);  // a second reset is harmless
}

}  // namespace
