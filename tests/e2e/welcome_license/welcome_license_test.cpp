// The first two wizard pages of the real setup.exe: the Welcome page, which
// removes version 1.2.2 by running its uninstaller, and the License page.
#include <windows.h>
#include <prsht.h>
#include <richedit.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "driver.h"
#include "e2e_support.h"
#include "foundation/win_handles.h"
#include "resources/resource.h"
#include "user_registry.h"

namespace {

using driver::IconKind;
using driver::TempFolder;
using e2e::CancelWizard;
using e2e::kCancelText;
constexpr char kUninstallerName[] = "Korvane Version 1_2_2 Uninstaller.exe";
// What the 1.2.2 stand-in reports of its start: the program's path and the compatibility layer asked for.
constexpr char kReportVariable[] = "KVR_STANDIN_REPORT";
// What a 1.2.2 installation holds in its program folder.
const char* const kOldFiles[] = {"kvr.exe", "kvrsched.exe", "kvr122.dat", "uninst_kvr.exe"};

std::string Notice(const std::string& version) {
    return "INFORMATION: A previous version " + version +
           " of the Korvane has been detected. It has to be removed before this installation can continue...";
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Each test starts from a reset setup registry and no file at the uninstaller path. TearDown
// clears the variables the tests set, because a setup started later would otherwise inherit them
// from this process's environment.
class WelcomeAndLicense : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears settings left by an earlier test, so that a leftover version value cannot make
        // the setup report an old installation.
        driver::ResetSetupRegistry();
        setupExe_ = driver::BuiltFile("KVR_SETUP_EXE");
        // A failed ASSERT in SetUp also skips the test body, so no test runs without a setup
        // program.
        ASSERT_FALSE(setupExe_.empty()) << "KVR_SETUP_EXE is not set";
        uninstallerPath_ = TempFolder() + kUninstallerName;
        // Deletes a file left at the uninstaller path, so the checks on that path only see what
        // this test put there.
        driver::RemoveTree(uninstallerPath_);
    }
    void TearDown() override {
        // Passing null removes the variable, rather than setting it to an empty value.
        SetEnvironmentVariableA(kReportVariable, nullptr);
        SetEnvironmentVariableA("KVR_BROWSER_LOG", nullptr);
        SetEnvironmentVariableA("TMP", nullptr);
        driver::RemoveTree(uninstallerPath_);
        driver::ResetSetupRegistry();
    }

    // Starts the setup and waits for its Welcome page.
    HWND StartWizard(driver::Process& setup) {
        // Assigns into the caller's object, so the test keeps the process and can query or cancel
        // it. WalkTo gives null when the Welcome page never comes, and every caller asserts on
        // that.
        setup = driver::Process::Start(setupExe_, "");
        return e2e::WalkTo(setup, IDD_WELCOME);
    }

    static bool NextEnabled(HWND wizard) { return driver::IsWizardButtonEnabled(wizard, driver::kNext); }
    static bool WaitForNext(HWND wizard, bool enabled) {
        // Polls for up to 5000 ms, because the setup changes its buttons from its own thread.
        // Gives false on timeout instead of failing at once.
        return driver::WaitUntil([&] { return NextEnabled(wizard) == enabled; }, 5000);
    }

    static void GoToLicense(HWND wizard) { ASSERT_TRUE(driver::Advance(wizard, IDD_LICENSE)); }

    std::string setupExe_;
    std::string uninstallerPath_;
};

TEST_F(WelcomeAndLicense, NextFollowsTheLicenseChoiceAndTheChoiceSurvivesBack) {
    driver::Process setup;
    HWND wizard = StartWizard(setup);
    ASSERT_NE(wizard, nullptr);

    // The wizard appears centred in the work area.
    RECT frame, area;
    GetWindowRect(wizard, &frame);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    // One pixel of tolerance covers integer halving, e.g. frame left 0 and right 501 gives 250
    // while the work area's centre may be 251.
    EXPECT_NEAR((frame.left + frame.right) / 2, (area.left + area.right) / 2, 1);
    EXPECT_NEAR((frame.top + frame.bottom) / 2, (area.top + area.bottom) / 2, 1);

    EXPECT_TRUE(WaitForNext(wizard, true));
    EXPECT_FALSE(driver::IsWizardButtonEnabled(wizard, driver::kBack));
    GoToLicense(wizard);
    HWND page = driver::CurrentPage(wizard);
    // Next starts disabled on the License page, because neither radio button is checked yet.
    EXPECT_TRUE(WaitForNext(wizard, false));
    EXPECT_TRUE(driver::IsWizardButtonEnabled(wizard, driver::kBack));
    EXPECT_EQ(driver::ControlText(page, IDC_LICENSE_ACCEPT), "I &accept the agreement");
    EXPECT_EQ(driver::CheckState(page, IDC_LICENSE_ACCEPT), BST_UNCHECKED);
    EXPECT_EQ(driver::CheckState(page, IDC_LICENSE_DECLINE), BST_UNCHECKED);

    driver::ClickControl(page, IDC_LICENSE_ACCEPT);
    EXPECT_TRUE(WaitForNext(wizard, true));
    driver::ClickControl(page, IDC_LICENSE_DECLINE);
    // Choosing Decline clears Accept (the two act as one group), and Next goes back to disabled.
    EXPECT_TRUE(WaitForNext(wizard, false));
    EXPECT_EQ(driver::CheckState(page, IDC_LICENSE_ACCEPT), BST_UNCHECKED);
    driver::ClickControl(page, IDC_LICENSE_ACCEPT);
    EXPECT_TRUE(WaitForNext(wizard, true));

    driver::PressWizardButton(wizard, PSBTN_BACK);
    ASSERT_TRUE(driver::WaitForPage(wizard, IDD_WELCOME));
    EXPECT_TRUE(WaitForNext(wizard, true));
    GoToLicense(wizard);
    // Uses the `page` handle fetched before going Back. Passing shows the License page window and
    // its check state were kept, not rebuilt.
    EXPECT_EQ(driver::CheckState(page, IDC_LICENSE_ACCEPT), BST_CHECKED);
    EXPECT_TRUE(WaitForNext(wizard, true));
    // Still enabled once every posted button change has arrived.
    ASSERT_TRUE(driver::WaitForPostedMessages(wizard));
    EXPECT_TRUE(NextEnabled(wizard));

    driver::PressWizardButton(wizard, PSBTN_NEXT);
    EXPECT_TRUE(driver::WaitForPage(wizard, IDD_DESTINATION));
    CancelWizard(setup, wizard);
}

TEST_F(WelcomeAndLicense, LicenseShowsTheAgreementWithThisYear) {
    // Reads the strings from the program file without running it.
    EXPECT_EQ(driver::ResourceString(setupExe_, IDS_WELCOME_TITLE), "Initializing");
    EXPECT_EQ(driver::ResourceString(setupExe_, IDS_LICENSE_TITLE), "License Agreement");
    // The agreement is stored scrambled: its words are nowhere in the program file.
    const std::string program = driver::ReadFileText(setupExe_);
    // Guards against an empty or failed read, which would make the two "not found" checks below
    // pass for nothing.
    ASSERT_GT(program.size(), 100000u);
    EXPECT_EQ(program.find("LICENSE AGREEMENT"), std::string::npos);
    EXPECT_EQ(program.find("from Ostrevik. All rights"), std::string::npos);

    driver::Process setup;
    HWND wizard = StartWizard(setup);
    ASSERT_NE(wizard, nullptr);
    GoToLicense(wizard);
    HWND page = driver::CurrentPage(wizard);
    const std::string text = driver::LongControlText(page, IDC_LICENSE_TEXT);
    SYSTEMTIME now;
    GetLocalTime(&now);
    EXPECT_NE(text.find("KORVANE END-USER LICENSE AGREEMENT"), std::string::npos) << text.substr(0, 200);
    // The year comes from this process's local clock, matching the year the setup puts into the
    // text.
    EXPECT_NE(text.find("Copyright (C) 2004-" + std::to_string(now.wYear) + " from Ostrevik"), std::string::npos);
    // Lowering first means the placeholder is caught in any letter case.
    EXPECT_EQ(Lower(text).find("#yr#"), std::string::npos);
    EXPECT_GT(text.size(), 5000u);
    // The last line arrived too: nothing was cut off.
    EXPECT_NE(text.find("Copyright (C) 2004-" + std::to_string(now.wYear) + " from Ostrevik.",
                        text.size() - 80),
              std::string::npos);
    CancelWizard(setup, wizard);
}

TEST_F(WelcomeAndLicense, AgreementCanBeScrolledButNotSelectedWithTheMouse) {
    driver::Process setup;
    HWND wizard = StartWizard(setup);
    ASSERT_NE(wizard, nullptr);
    GoToLicense(wizard);
    HWND page = driver::CurrentPage(wizard);
    // Kept so that the selection after the clicks can be compared with the selection before them.
    // EM_GETSEL packs start and end into one value.
    const LRESULT selection = driver::SendControlMessage(page, IDC_LICENSE_TEXT, EM_GETSEL);

    // A click and a double click in the middle of the text place no caret and select nothing.
    const LPARAM inside = MAKELPARAM(150, 60);
    // Down, up, double-click, up is the order in which a real double click arrives. Down messages
    // carry MK_LBUTTON and up messages carry 0.
    for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        driver::SendControlMessage(page, IDC_LICENSE_TEXT, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, inside);
    EXPECT_EQ(driver::SendControlMessage(page, IDC_LICENSE_TEXT, EM_GETSEL), selection);

    // Page Down reaches the view and scrolls it; a letter key does nothing.
    EXPECT_EQ(driver::SendControlMessage(page, IDC_LICENSE_TEXT, EM_GETFIRSTVISIBLELINE), 0);
    // VK_NEXT is Page Down. The first visible line must move from 0 for the check below to pass.
    driver::SendControlMessage(page, IDC_LICENSE_TEXT, WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_GT(driver::SendControlMessage(page, IDC_LICENSE_TEXT, EM_GETFIRSTVISIBLELINE), 0);
    CancelWizard(setup, wizard);
}

// The window with the keyboard focus in the setup's interface thread.
HWND FocusOf(HWND wizard) {
    GUITHREADINFO info = {};
    // GetGUIThreadInfo needs cbSize set before the call.
    info.cbSize = sizeof info;
    // Gives null when the thread cannot be queried. That never equals a control, so waits on it
    // simply time out.
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(wizard, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

// Keys pressed and released again as the user presses them (a combination in the order given, released in
// reverse): they go to the window with the focus in the foreground thread, through the wizard's message loop.
void PressKeys(std::initializer_list<WORD> keys) {
    // All key-downs, then all key-ups in reverse, go into one array so that SendInput injects them
    // as a single run. For example {VK_SHIFT, VK_TAB} gives Shift down, Tab down, Tab up, Shift
    // up.
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        inputs.push_back(input);
    }
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = *key;
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    // SendInput feeds the foreground thread's input, so callers must first make the wizard the
    // foreground window.
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Tab and Shift+Tab move on from the agreement, and Esc reaches Cancel: the view keeps only the keys that scroll.
TEST_F(WelcomeAndLicense, TabShiftTabAndEscapeLeaveTheAgreement) {
    driver::Process setup;
    HWND wizard = StartWizard(setup);
    ASSERT_NE(wizard, nullptr);
    GoToLicense(wizard);
    HWND page = driver::CurrentPage(wizard);
    HWND view = GetDlgItem(page, IDC_LICENSE_TEXT);
    SetForegroundWindow(wizard);
    // Without the foreground, the injected keys would go to another window and the focus checks
    // would time out.
    ASSERT_TRUE(driver::WaitUntil([&] { return GetForegroundWindow() == wizard; }, 5000));
    const auto focusText = [&] {
        // With lParam TRUE, WM_NEXTDLGCTL takes wParam as the control to focus. Posting it lets
        // the setup's own thread move the focus, and the wait then confirms it.
        PostMessageA(page, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(view), TRUE);
        return driver::WaitUntil([&] { return FocusOf(wizard) == view; }, 5000);
    };

    // Each entry pairs the keys pressed with the control expected to hold the focus afterwards.
    const struct {
        const char* keys;
        std::initializer_list<WORD> pressed;
        HWND focus;
    } moves[] = {
        {"Tab", {VK_TAB}, GetDlgItem(page, IDC_LICENSE_ACCEPT)},
        // The text is the page's first stop: before it, in the wizard's order, comes the wizard's last button.
        {"Shift+Tab", {VK_SHIFT, VK_TAB}, GetDlgItem(wizard, driver::kCancel)},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.keys);
        // Every move starts again from focus on the agreement, so one move's result cannot affect
        // the next.
        ASSERT_TRUE(focusText());
        PressKeys(move.pressed);
        EXPECT_TRUE(driver::WaitUntil([&] { return FocusOf(wizard) == move.focus; }, 5000))
            << "focus on the control " << GetDlgCtrlID(FocusOf(wizard));
    }

    ASSERT_TRUE(focusText());
    PressKeys({VK_ESCAPE});
    const driver::MessageBoxInfo confirm = setup.WaitForMessageBox(5000);
    ASSERT_NE(confirm.window, nullptr) << "Esc did not reach Cancel";
    EXPECT_EQ(confirm.text, kCancelText);
    // Answering No keeps the wizard open. The wait below makes sure the box is gone before
    // CancelWizard looks for its own box.
    driver::ClickButton(confirm.window, IDNO);
    ASSERT_TRUE(driver::WaitUntil([&] { return setup.CurrentMessageBox().window == nullptr; }));
    CancelWizard(setup, wizard);
}

TEST_F(WelcomeAndLicense, NoticeOnlyForVersionsUpTo122) {
    // The cases cover an absent value, a newer version, a four-part version, text before the
    // number and an older version. Only the last two expect the notice.
    const struct {
        const char* ver;  // null: no value
        bool notice;
    } cases[] = {
        {nullptr, false},
        {"1.2.3", false},
        {"1.2.2.0", false},
        {"release 1.2", true},
        {"1.1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ver ? c.ver : "(none)");
        // Resetting per case keeps one case's version value from reaching the next setup.
        driver::ResetSetupRegistry();
        if (c.ver != nullptr) driver::SetSetting("ver", c.ver);
        driver::Process setup;
        HWND wizard = StartWizard(setup);
        ASSERT_NE(wizard, nullptr);
        HWND page = driver::CurrentPage(wizard);
        // A notice is only expected when `ver` is set, so Notice never receives null.
        EXPECT_EQ(driver::ControlText(page, IDC_WELCOME_NOTICE), c.notice ? Notice(c.ver) : "");
        EXPECT_TRUE(WaitForNext(wizard, true));
        if (!c.notice) {
            // Nothing to remove: Next goes straight on and leaves the value alone.
            GoToLicense(wizard);
            bool found = false;
            // GetSetting gives an empty string for a missing value and reports the absence through
            // `found`.
            EXPECT_EQ(driver::GetSetting("ver", &found), c.ver ? c.ver : "");
            EXPECT_EQ(found, c.ver != nullptr);
        }
        CancelWizard(setup, wizard);
    }
}

TEST_F(WelcomeAndLicense, NextRunsTheOldUninstallerFromAFolderOfItsOwnAndMovesOn) {
    const std::string folder = driver::ScratchFolder("kvr-122");
    // Empty files are enough: the tests only check that the folder is gone afterwards.
    for (const char* name : kOldFiles) ASSERT_TRUE(driver::WriteFileText(folder + "\\" + name, ""));
    driver::SetSetting("ver", "1.2.2");
    driver::SetSetting("InstallFolder", folder.c_str());
    driver::SetSetting("RecordFormat", "mp3");  // the user's own setting stays
    // A program planted under the name the uninstaller would have had in the temporary folder: it leaves a
    // log when it runs.
    const std::string scratch = driver::ScratchFolder("kvr-122-report");
    // The copied helper program writes to the file named by KVR_BROWSER_LOG when it runs. Its
    // bytes are kept to show later that nothing overwrote it.
    ASSERT_TRUE(CopyFileA(driver::BuiltFile("KVR_FAKE_BROWSER").c_str(), uninstallerPath_.c_str(), FALSE));
    const std::string planted = driver::ReadFileText(uninstallerPath_);
    SetEnvironmentVariableA("KVR_BROWSER_LOG", (scratch + "\\planted-ran.txt").c_str());
    const std::string report = scratch + "\\report.txt";
    // Both variables are set before the setup starts, so the setup inherits them.
    SetEnvironmentVariableA(kReportVariable, report.c_str());

    driver::Process setup;
    HWND wizard = StartWizard(setup);
    ASSERT_NE(wizard, nullptr);
    HWND page = driver::CurrentPage(wizard);
    EXPECT_EQ(driver::ControlText(page, IDC_WELCOME_NOTICE), Notice("1.2.2"));
    EXPECT_TRUE(WaitForNext(wizard, true));

    driver::PressWizardButton(wizard, PSBTN_NEXT);
    // The long timeout covers the removal, which runs before the wizard moves to the License page.
    ASSERT_TRUE(driver::WaitForPage(wizard, IDD_LICENSE, 40000));
    EXPECT_EQ(setup.CurrentMessageBox().window, nullptr);
    // Starts true, so GetSetting must actively clear it for the check to pass.
    bool found = true;
    driver::GetSetting("ver", &found);
    EXPECT_FALSE(found) << "the uninstaller did not run";
    driver::GetSetting("InstallFolder", &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(driver::GetSetting("RecordFormat"), "mp3");
    EXPECT_FALSE(driver::FileExists(folder)) << "the 1.2.2 program folder is still there";

    // It ran from a new folder of its own below the temporary folder, gone again, without elevation.
    const std::string text = driver::ReadFileText(report);
    const std::string expectedStart = "program " + TempFolder();
    // Example: a report of "program C:\T\ab\<name>\r\ncompat RunAsInvoker\r\n" with TempFolder
    // "C:\T\" passes this check. The parsing below then gives program "C:\T\ab\<name>" and
    // ownFolder "C:\T\ab".
    ASSERT_EQ(text.compare(0, expectedStart.size(), expectedStart), 0) << text;
    // If the report has no "\r\n", `end` is npos and substr simply takes the rest of the text.
    const size_t end = text.find("\r\n");
    const std::string program = text.substr(std::string("program ").size(), end - std::string("program ").size());
    const std::string ownFolder = program.substr(0, program.rfind('\\'));
    // A longer path than the temporary folder itself proves the program ran from a subfolder, not
    // from the temporary folder directly.
    EXPECT_GT(ownFolder.size(), TempFolder().size()) << program;
    EXPECT_EQ(program.substr(ownFolder.size() + 1), kUninstallerName);
    EXPECT_FALSE(driver::FileExists(ownFolder)) << "the uninstaller's folder was left behind";
    // RunAsInvoker is the compatibility layer that starts a program without asking for elevation.
    EXPECT_NE(text.find("compat RunAsInvoker\r\n"), std::string::npos) << text;
    // The planted program was neither run nor overwritten.
    EXPECT_FALSE(driver::FileExists(scratch + "\\planted-ran.txt"));
    EXPECT_EQ(driver::ReadFileText(uninstallerPath_), planted);

    // Back on the Welcome page nothing is left to remove.
    driver::PressWizardButton(wizard, PSBTN_BACK);
    ASSERT_TRUE(driver::WaitForPage(wizard, IDD_WELCOME));
    // Reuses the Welcome page handle taken before Next, so the same page window must have cleared
    // its notice.
    EXPECT_TRUE(driver::WaitUntil([&] { return driver::ControlText(page, IDC_WELCOME_NOTICE).empty(); }, 3000));
    GoToLicense(wizard);
    CancelWizard(setup, wizard);
    // Removed only after cancelling, once the setup has finished with these folders.
    driver::RemoveTree(folder);
    driver::RemoveTree(scratch);
}

TEST_F(WelcomeAndLicense, WhileTheOldUninstallerRunsTheWizardAnswersButTakesNoInput) {
    const std::string folder = driver::ScratchFolder("kvr-122-slow");
    driver::SetSetting("ver", "1.2.2");
    driver::SetSetting("InstallFolder", folder.c_str());
    const std::string report = folder + "-report.txt";
    SetEnvironmentVariableA(kReportVariable, report.c_str());
    // The stand-in's removal lasts until this is set.
    const win::KernelHandle hold(CreateEventA(nullptr, TRUE, FALSE, "kvr-test-hold-removal"));
    ASSERT_TRUE(hold.Valid());
    SetEnvironmentVariableA("KVR_STANDIN_HOLD", "kvr-test-hold-removal");

    driver::Process setup;
    HWND wizard = StartWizard(setup);
    // Cleared right after the start, because the setup has already copied its environment; later
    // processes must not be held.
    SetEnvironmentVariableA("KVR_STANDIN_HOLD", nullptr);
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(WaitForNext(wizard, true));
    driver::PressWizardButton(wizard, PSBTN_NEXT);
    // The report file appearing shows the uninstaller started while it is still held.
    ASSERT_TRUE(driver::WaitUntil([&] { return driver::FileExists(report); }, 20000)) << "the uninstaller did not start";

    // Another program's message gets its answer, and the wizard is closed to the user's clicks.
    DWORD_PTR answer = 0;
    // WM_NULL with a timeout proves the interface thread still pumps messages. A return of 0 means
    // the call timed out.
    EXPECT_NE(SendMessageTimeoutA(wizard, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer), 0) << "the wizard hangs";
    EXPECT_FALSE(IsWindowEnabled(wizard));
    EXPECT_EQ(driver::CurrentPageId(wizard), IDD_WELCOME);

    // Releasing the hold lets the removal finish and the wizard move on.
    SetEvent(hold.Get());
    ASSERT_TRUE(driver::WaitForPage(wizard, IDD_LICENSE, 40000));
    EXPECT_TRUE(IsWindowEnabled(wizard));
    EXPECT_EQ(setup.CurrentMessageBox().window, nullptr);
    CancelWizard(setup, wizard);
    DeleteFileA(report.c_str());
    driver::RemoveTree(folder);
}

TEST_F(WelcomeAndLicense, FailedRemovalAsksAndCanKeepTheWizardOnTheWelcomePage) {
    // A temporary folder that lies below a file: no folder can be created in it.
    const std::string scratch = driver::ScratchFolder("kvr-122-blocked");
    ASSERT_TRUE(driver::WriteFileText(scratch + "\\file", "in the way"));
    const std::string blocked = scratch + "\\file\\";
    SetEnvironmentVariableA("TMP", blocked.c_str());
    // The question names the system's error code of the failed creation.
    ASSERT_FALSE(CreateDirectoryA((blocked + "kvrsetup").c_str(), nullptr));
    const DWORD expectedCode = GetLastError();
    ASSERT_NE(expectedCode, 0u);
    driver::SetSetting("ver", "1.2.2");
    driver::Process setup;
    HWND wizard = StartWizard(setup);
    SetEnvironmentVariableA("TMP", nullptr);
    ASSERT_NE(wizard, nullptr);
    HWND page = driver::CurrentPage(wizard);

    // No comes first, so the wizard stays on Welcome and the second press asks again. Yes then
    // lets it advance.
    const char* const answers[] = {"No", "Yes"};
    for (const char* answer : answers) {
        SCOPED_TRACE(answer);
        driver::PressWizardButton(wizard, PSBTN_NEXT);
        driver::MessageBoxInfo question = setup.WaitForMessageBox(30000);
        ASSERT_NE(question.window, nullptr);
        EXPECT_EQ(question.text, "ERROR: (" + std::to_string(expectedCode) +
                                     ") Unable to remove the previous version of the Korvane. It is recommended "
                                     "that you remove it manually before proceeding...\n\nDo you want to conitnue "
                                     "anyway?");
        EXPECT_EQ(question.icon, IconKind::Error);
        EXPECT_EQ(question.buttons, (std::vector<int>{IDYES, IDNO}));
        // No is the default button, so pressing Enter does not continue past a failed removal.
        EXPECT_EQ(GetWindowLongA(GetDlgItem(question.window, IDNO), GWL_STYLE) & BS_DEFPUSHBUTTON,
                  BS_DEFPUSHBUTTON);
        // The first letter picks the button: 'N' gives IDNO, anything else IDYES.
        e2e::AnswerBox(setup, wizard, question, answer[0] == 'N' ? IDNO : IDYES);
        if (answer[0] == 'N') {
            EXPECT_TRUE(driver::WaitUntil([&] {
                return driver::ControlText(page, IDC_WELCOME_NOTICE) == "ERROR: Unable to remove the previous version...";
            }));
            // Lets any posted page change arrive before checking that the wizard stayed on
            // Welcome.
            ASSERT_TRUE(driver::WaitForPostedMessages(wizard));
            EXPECT_EQ(driver::CurrentPageId(wizard), IDD_WELCOME);
        }
    }
    // Going on anyway leaves 1.2.2 installed.
    EXPECT_TRUE(driver::WaitForPage(wizard, IDD_LICENSE));
    // Going on after Yes removed nothing, so the old version value is still recorded.
    EXPECT_EQ(driver::GetSetting("ver"), "1.2.2");
    CancelWizard(setup, wizard);
    driver::RemoveTree(scratch);
}

// A copy of the setup whose archive 139 holds `bytes` instead. (Wine cannot delete a
// resource with UpdateResource, so the copy cannot be made without one.)
std::string SetupWithUninstallerResource(const std::string& setupExe, const std::string& bytes) {
    // The copy lives in its own scratch folder, which the test later deletes by cutting the path
    // at its last backslash.
    const std::string copy = driver::ScratchFolder("kvr-broken139") + "\\setup.exe";
    if (!CopyFileA(setupExe.c_str(), copy.c_str(), FALSE)) return std::string();
    // FALSE keeps the copy's other resources; only the one entry below is replaced.
    HANDLE update = BeginUpdateResourceA(copy.c_str(), FALSE);
    if (update == nullptr) return std::string();
    const BOOL replaced =
        UpdateResourceA(update, RT_RCDATA, MAKEINTRESOURCEA(IDR_OLD_UNINSTALLER), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                        const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    // When UpdateResourceA failed, `!replaced` tells EndUpdateResourceA to discard the changes.
    // Either failure gives an empty string, which the caller asserts against.
    if (!EndUpdateResourceA(update, !replaced) || !replaced) return std::string();
    // The copy must really carry the change, or the test could not fail.
    HMODULE module = LoadLibraryExA(copy.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) return std::string();
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(IDR_OLD_UNINSTALLER), RT_RCDATA);
    const DWORD stored = found != nullptr ? SizeofResource(module, found) : 0;
    FreeLibrary(module);
    // Equal size stands as proof that the change took. For example, "not an archive at all" is 21
    // bytes, so the stored resource must be 21 bytes too.
    return stored == bytes.size() ? copy : std::string();
}

TEST_F(WelcomeAndLicense, BrokenUninstallerArchiveIsReported) {
    const std::string copy = SetupWithUninstallerResource(setupExe_, "not an archive at all");
    ASSERT_FALSE(copy.empty());
    driver::SetSetting("ver", "1.2.2");
    // Starts the modified copy directly, since StartWizard always runs the built setup.
    driver::Process setup = driver::Process::Start(copy, "");
    HWND wizard = setup.WaitForWizard();
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(driver::WaitForPage(wizard, IDD_WELCOME));
    driver::PressWizardButton(wizard, PSBTN_NEXT);

    driver::MessageBoxInfo report = setup.WaitForMessageBox();
    ASSERT_NE(report.window, nullptr);
    EXPECT_EQ(report.text,
              "FATAL ERROR: Installation package archive is broken, cannot retrieve uninstaller for v.1.2.2\n(Please "
              "report it to our technical support.)");
    EXPECT_EQ(report.icon, IconKind::Error);
    driver::ClickButton(report.window, IDOK);
    // Waits for a second box that differs from the first one, which was just dismissed.
    ASSERT_TRUE(driver::WaitUntil([&] {
        const driver::MessageBoxInfo next = setup.CurrentMessageBox();
        return next.window != nullptr && next.window != report.window;
    }));
    driver::MessageBoxInfo question = setup.CurrentMessageBox();
    // rfind with position 0 is a starts-with test on the question text.
    EXPECT_EQ(question.text.rfind("ERROR: (13) Unable to remove", 0), 0u) << question.text;
    driver::ClickButton(question.window, IDYES);
    EXPECT_TRUE(driver::WaitForPage(wizard, IDD_LICENSE));
    // A broken archive must leave no uninstaller behind in the temporary folder.
    EXPECT_FALSE(driver::FileExists(uninstallerPath_));
    EXPECT_EQ(driver::GetSetting("ver"), "1.2.2");
    CancelWizard(setup, wizard);
    driver::RemoveTree(copy.substr(0, copy.rfind('\\')));
}

TEST_F(WelcomeAndLicense, CancelAsksOnBothPages) {
    // One fresh setup per page, so the Cancel question is checked on each page on its own.
    for (int pageId : {IDD_WELCOME, IDD_LICENSE}) {
        SCOPED_TRACE(pageId);
        driver::Process setup;
        HWND wizard = StartWizard(setup);
        ASSERT_NE(wizard, nullptr);
        if (pageId == IDD_LICENSE) GoToLicense(wizard);

        driver::PressWizardButton(wizard, PSBTN_CANCEL);
        driver::MessageBoxInfo confirm = setup.WaitForMessageBox();
        EXPECT_EQ(confirm.text, kCancelText);
        EXPECT_EQ(confirm.icon, IconKind::Question);
        e2e::AnswerBox(setup, wizard, confirm, IDNO);
        EXPECT_TRUE(setup.Running());
        // After answering No, the wizard stays on the page where Cancel was pressed.
        EXPECT_EQ(driver::CurrentPageId(wizard), pageId);

        CancelWizard(setup, wizard);
        // Cancelling the wizard must end the setup with exit code 0.
        EXPECT_EQ(setup.ExitCode(), 0u);
    }
}

}  // namespace
