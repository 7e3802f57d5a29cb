// A setup.exe damaged on its way to the user: one byte changed in the data of its application package
// (RCDATA 135) or of the 1.2.2 uninstaller (RCDATA 139). Each copy refuses in the wizard and unattended,
// before it touches the program folder, the registry or the temporary folder; the unchanged setup installs.
#include <windows.h>
#include <prsht.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "driver.h"
#include "e2e_support.h"
#include "folder_snapshot.h"
#include "foundation/portable/product.h"
#include "resources/resource.h"
#include "shell_items.h"
#include "user_registry.h"

namespace {

constexpr char kBroken135[] =
    "FATAL ERROR: Installation package is broken...\n(Please report it to our technical support.)";
constexpr char kBroken139[] =
    "FATAL ERROR: Installation package archive is broken, cannot retrieve uninstaller for v.1.2.2\n(Please report "
    "it to our technical support.)";
constexpr DWORD kExitDamagedPackage = 12;

// A message as the log writes it: its line ends as " | ".
std::string Logged(std::string message) {
    for (size_t at = message.find('\n'); at != std::string::npos; at = message.find('\n', at))
        message.replace(at, 1, " | ");
    return "message: " + message;
}

// A copy of `setup` with one byte changed in the middle of the data of RCDATA `id`; empty when the resource's
// bytes cannot be found once, and only once, in the file.
std::string DamagedCopy(const std::string& setup, int id, const std::string& folder) {
    std::string resource;
    if (HMODULE module = LoadLibraryExA(setup.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
        if (HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(10))) {
            if (HGLOBAL loaded = LoadResource(module, found))
                resource.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
        }
        FreeLibrary(module);
    }
    std::string file = driver::ReadFileText(setup);
    const size_t at = resource.empty() ? std::string::npos : file.find(resource);
    if (at == std::string::npos || file.find(resource, at + 1) != std::string::npos) return "";
    file[at + resource.size() / 2] ^= 0x20;
    const std::string copy = folder + "\\setup-" + std::to_string(id) + ".exe";
    return driver::WriteFileText(copy, file) ? copy : "";
}

// What a refusal must leave as it was.
struct Untouched {
    driver::Snapshot program;
    std::set<std::string> temp;
    std::string vendorKeys;
    std::string uninstallEntry;
};

class DamagedPackage : public ::testing::Test {
protected:
    void SetUp() override {
        driver::ResetSetupRegistry();
        setupExe_ = driver::BuiltFile("KVR_SETUP_EXE");
        ASSERT_FALSE(setupExe_.empty()) << "KVR_SETUP_EXE is not set";
        scratch_ = driver::ScratchFolder("kvr-damaged");
        log_ = scratch_ + "\\setup.log";
        program_ = driver::SpecialFolder(CSIDL_PROFILE) + "\\Korvane";
        driver::RemoveTree(program_);
    }
    void TearDown() override {
        driver::RemoveTree(program_);
        driver::RemoveTree(driver::SpecialFolder(CSIDL_PROGRAMS) + "\\Korvane");
        driver::RemoveTree(scratch_);
        driver::ResetSetupRegistry();
    }

    Untouched Now() const {
        return {driver::SnapshotOf(program_), driver::FilesMatching(driver::TempFolder() + "*"),
                driver::DumpKey("Software\\from Ostrevik"), driver::DumpKey(product::kUninstallKey)};
    }
    void ExpectAsBefore(const Untouched& before) const {
        const Untouched after = Now();
        EXPECT_EQ(driver::Differences(before.program, after.program), "") << "the program folder changed";
        EXPECT_EQ(after.temp, before.temp) << "the temporary folder changed";
        EXPECT_EQ(after.vendorKeys, before.vendorKeys);
        EXPECT_EQ(after.uninstallEntry, before.uninstallEntry);
    }

    DWORD RunSilent(const std::string& exe) {
        DeleteFileA(log_.c_str());
        driver::Process setup = driver::Process::Start(exe, "/silent /log \"" + log_ + "\"");
        EXPECT_TRUE(setup.WaitForExit(60000));
        return setup.ExitCode();
    }

    std::string setupExe_, scratch_, log_, program_;
};

TEST_F(DamagedPackage, ApplicationPackageIsRefusedBeforeAnythingIsMade) {
    const std::string damaged = DamagedCopy(setupExe_, IDR_PACKAGE, scratch_);
    ASSERT_FALSE(damaged.empty());
    const e2e::FakeBrowser browser;  // the wizard opens the feedback page
    const Untouched before = Now();

    EXPECT_EQ(RunSilent(damaged), kExitDamagedPackage) << driver::ReadFileText(log_);
    EXPECT_NE(driver::ReadFileText(log_).find(Logged(kBroken135)), std::string::npos) << driver::ReadFileText(log_);
    ExpectAsBefore(before);

    // The wizard: the preparation step refuses it, and the wizard goes back to the Ready page.
    driver::Process wizard = driver::Process::Start(damaged, "");
    HWND frame = e2e::WalkTo(wizard, IDD_READY);
    ASSERT_NE(frame, nullptr);
    const Untouched chosen = Now();  // the walk's checks leave nothing behind either
    driver::PressWizardButton(frame, PSBTN_NEXT);
    const driver::MessageBoxInfo box = wizard.WaitForMessageBox(30000);
    ASSERT_NE(box.window, nullptr);
    EXPECT_EQ(box.text, kBroken135);
    EXPECT_EQ(box.icon, driver::IconKind::Error);
    driver::ClickButton(box.window, IDOK);
    EXPECT_TRUE(driver::WaitForPage(frame, IDD_READY));
    e2e::CancelWizard(wizard, frame);
    ExpectAsBefore(chosen);
    ExpectAsBefore(before);

    // The setup as built still installs.
    EXPECT_EQ(RunSilent(setupExe_), 0u) << driver::ReadFileText(log_);
    EXPECT_TRUE(driver::FileExists(program_ + "\\kvr.exe"));
}

TEST_F(DamagedPackage, PreviousUninstallerIsRefusedBeforeItIsWritten) {
    const std::string damaged = DamagedCopy(setupExe_, IDR_OLD_UNINSTALLER, scratch_);
    ASSERT_FALSE(damaged.empty());
    // An earlier 1.2.2, so that the setup reads resource 139.
    const std::string old = scratch_ + "\\Korvane 1.2.2";
    ASSERT_TRUE(driver::LayFile(old + "\\kvr.exe", "1.2.2"));
    driver::SetSetting("ver", "1.2.2");
    driver::SetSetting("InstallFolder", old.c_str());
    const Untouched before = Now();
    const driver::Snapshot oldFiles = driver::SnapshotOf(old);

    EXPECT_EQ(RunSilent(damaged), kExitDamagedPackage) << driver::ReadFileText(log_);
    EXPECT_NE(driver::ReadFileText(log_).find(Logged(kBroken139)), std::string::npos) << driver::ReadFileText(log_);
    ExpectAsBefore(before);

    // The wizard: the Welcome page's removal says so, and asks whether to go on; No keeps it on the page.
    driver::Process wizard = driver::Process::Start(damaged, "");
    HWND frame = wizard.WaitForWizard();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(driver::WaitForPage(frame, IDD_WELCOME));
    driver::PressWizardButton(frame, PSBTN_NEXT);
    const driver::MessageBoxInfo broken = wizard.WaitForMessageBox(30000);
    ASSERT_NE(broken.window, nullptr);
    EXPECT_EQ(broken.text, kBroken139);
    driver::ClickButton(broken.window, IDOK);
    driver::MessageBoxInfo question;
    ASSERT_TRUE(driver::WaitUntil([&] {
        question = wizard.CurrentMessageBox();
        return question.window != nullptr && question.window != broken.window;
    }));
    EXPECT_EQ(question.text.rfind("ERROR: (13) Unable to remove the previous version", 0), 0u) << question.text;
    e2e::AnswerBox(wizard, frame, question, IDNO);
    EXPECT_EQ(driver::CurrentPageId(frame), IDD_WELCOME);
    e2e::CancelWizard(wizard, frame);
    ExpectAsBefore(before);
    EXPECT_EQ(driver::Differences(oldFiles, driver::SnapshotOf(old)), "");
}

}  // namespace
