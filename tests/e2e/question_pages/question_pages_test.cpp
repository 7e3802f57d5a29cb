// The question pages of the real setup.exe: Destination, Start Menu, Data
// Folder, Tasks and Ready, the folder checks behind their Next buttons, and
// Cancel on every page before the installation.
#include <windows.h>
#include <prsht.h>
#include <shlobj.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"
#include "e2e_support.h"
#include "foundation/portable/product.h"
#include "resources/resource.h"
#include "shell_items.h"
#include "user_registry.h"
#include "wizard_walk.h"

namespace {

using driver::Advance;
using driver::IconKind;
using driver::IsFolder;
using driver::MessageBoxInfo;
using e2e::CancelWizard;
using e2e::kCancelText;
using e2e::WalkTo;

// Tail shared by several path errors. The boxes are compared byte for byte, so its text and the
// "\n" separators before it must match exactly.
constexpr char kUseBrowse[] = "If you're not sure how to write a path, use Browse button...";
// Status text the Destination page shows when the recorded install folder still holds the program
// and is therefore locked.
constexpr char kReinstallText[] =
    "Another copy of the program is already installed for this user...\nIf you continue with the installation the "
    "program files will be reinstalled.";
// Status text the Data Folder page shows when the recorded data folder exists and is locked.
constexpr char kDataDefinedText[] =
    "This folder has already been defined...\n(You will be able to change it in the Options window when the "
    "program is installed.)";
constexpr char kPerUserText[] = "INFORMATION: This program is installed per-Windows user on this computer.";
// Already ends with the kUseBrowse tail. It is expected for UNC paths, drive-relative paths such
// as "C:Korvane", and a data folder with no drive at all.
constexpr char kNotRecognizedText[] =
    "ERROR: Specified path is not recognized...\n(A path should start with a drive letter followed by the colon and "
    "slash.)\n\nIf you're not sure how to write a path, use Browse button...";
// Expected both when the parent of the typed folder is a file and when the typed path is so long
// that the probe file cannot be placed in it.
constexpr char kCannotWriteText[] = "ERROR: Can't write to the specified folder.\nPlease specify another location...";
// Expected only when writing into the program-files folder is blocked as well, so the setup offers
// its suggested folder.
constexpr char kResetOfferText[] =
    "ERROR: Current user account does not have permissions to write into specified folder.\nWould you like to reset "
    "the folder to a suggested writable one?";

// The special folders the setup suggests, made where the prefix has none.
std::string SpecialFolder(int csidl) { return driver::SpecialFolder(csidl | CSIDL_FLAG_CREATE); }

// If the variable is unset, the zeroed buffer is left empty and the result is "", which SetUp
// asserts against.
std::string Environment(const char* name) {
    char value[MAX_PATH] = "";
    GetEnvironmentVariableA(name, value, MAX_PATH);
    return value;
}

using e2e::Browse;
using e2e::BrowserAnswer;

// Builds the first two sections of the Ready summary, with CRLF breaks, four-space indents and a
// blank line after each. Folders("C:\\P", "D:\\R") gives "The Program Location:\r\n
// C:\\P\r\n\r\nRecording & Data Folder Location:\r\n    D:\\R\r\n\r\n". Tests then append the
// Start Menu and task sections.
std::string Folders(const std::string& program, const std::string& data) {
    return "The Program Location:\r\n    " + program + "\r\n\r\nRecording & Data Folder Location:\r\n    " + data +
           "\r\n\r\n";
}

// Each test starts a new setup process against a reset setup registry, with the three default
// folders removed. The expected defaults are computed here from the user profile and the shell's
// special folders.
class QuestionPages : public ::testing::Test {
protected:
    // The three defaults are built the same way the setup is expected to suggest them. Tests
    // compare field texts against these strings exactly.
    void SetUp() override {
        setupExe_ = driver::BuiltFile("KVR_SETUP_EXE");
        ASSERT_FALSE(setupExe_.empty()) << "KVR_SETUP_EXE is not set";
        profile_ = Environment("USERPROFILE");
        ASSERT_FALSE(profile_.empty());
        programFolder_ = profile_ + "\\Korvane";
        // The creation flag in SpecialFolder makes My Music exist even in a fresh prefix, so the
        // expected path is never empty.
        dataFolder_ = SpecialFolder(CSIDL_MYMUSIC) + "\\Korvane Recordings";
        startMenuFolder_ = SpecialFolder(CSIDL_STARTMENU) + "\\Programs\\Korvane";
        // Cleaning before the test keeps leftovers of an earlier aborted run from turning into
        // recorded or existing folders that would change what the pages show.
        CleanUp();
    }
    // TearDown runs even after a failed ASSERT, so folders the setup or the test made do not leak
    // into the next test.
    void TearDown() override { CleanUp(); }

    // The registry is reset first, then the default folders and every scratch path are removed.
    // gtest builds a new fixture for each test, so scratch_ is empty during SetUp's call and
    // filled by TearDown's.
    void CleanUp() {
        driver::ResetSetupRegistry();
        for (const std::string& folder : {programFolder_, dataFolder_, startMenuFolder_}) driver::RemoveTree(folder);
        for (const std::string& leftover : scratch_) driver::RemoveTree(leftover);
    }

    // A file the test makes and removes again.
    std::string ScratchFile(const std::string& path) {
        // The path is registered before anything is written there, so TearDown removes whatever
        // the test later puts at it. The immediate removal clears a leftover from an earlier run.
        // The path is returned unchanged so callers can build on it.
        scratch_.push_back(path);
        driver::RemoveTree(path);
        return path;
    }

    // A fresh empty folder the test removes again.
    std::string ScratchFolder(const char* name) {
        // The path is whatever driver::ScratchFolder returns. It is kept in scratch_ so TearDown
        // removes it with its contents.
        scratch_.push_back(driver::ScratchFolder(name));
        return scratch_.back();
    }

    // Starts setup.exe with an empty command line. Each call is a new process, so wizard state
    // never carries over between calls.
    driver::Process Start() { return driver::Process::Start(setupExe_, ""); }

    // Presses Next and returns the message box that follows (with a null window if none came).
    static MessageBoxInfo NextWithBox(driver::Process& setup, HWND wizard) {
        // This is static because it needs no fixture state. Callers must assert a non-null window
        // before reading the box's other fields, because a missing box comes back with a null
        // window.
        driver::PressWizardButton(wizard, PSBTN_NEXT);
        return setup.WaitForMessageBox();
    }

    // One rejected Destination entry: the text to type and the exact box text it must produce.
    struct Refusal {
        std::string typed;
        std::string message;
    };

    // Types each text on the Destination page and presses Next: a stop box with the case's
    // message, and after OK the page stays with the text as typed.
    static void ExpectDestinationRefusals(driver::Process& setup, HWND wizard, const std::vector<Refusal>& cases) {
        // The page handle is read once. It stays the current page because every case ends with the
        // wizard still on Destination.
        HWND page = driver::CurrentPage(wizard);
        for (const Refusal& c : cases) {
            // Failure output is labelled with the typed text, since all cases share one loop.
            SCOPED_TRACE(c.typed);
            driver::SetControlText(page, IDC_DESTINATION_FOLDER, c.typed);
            const MessageBoxInfo box = NextWithBox(setup, wizard);
            ASSERT_NE(box.window, nullptr);
            EXPECT_EQ(box.caption, "Korvane 1.2.3 - Setup");
            EXPECT_EQ(box.text, c.message);
            EXPECT_EQ(box.icon, IconKind::Error);
            EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
            // The box is answered before the next case, so the next press of Next reaches the
            // wizard rather than a modal box.
            e2e::AnswerBox(setup, wizard, box, IDOK);
            EXPECT_EQ(driver::CurrentPageId(wizard), IDD_DESTINATION);
            // The field keeps the text exactly as typed: " \t " is not trimmed, and no case is
            // replaced by a suggestion.
            EXPECT_EQ(driver::ControlText(page, IDC_DESTINATION_FOLDER), c.typed);
        }
    }

    std::string setupExe_;
    std::string profile_;
    std::string programFolder_;
    std::string dataFolder_;
    std::string startMenuFolder_;
    std::vector<std::string> scratch_;
};

TEST_F(QuestionPages, DefaultsLeadToTheSummaryAndQuickLaunchIsOffOnWindows7) {
    driver::Process setup = Start();
    HWND wizard = WalkTo(setup, IDD_DESTINATION);
    ASSERT_NE(wizard, nullptr);
    HWND page = driver::CurrentPage(wizard);
    // With a clean registry the suggested program folder is the profile folder plus the program's
    // name.
    EXPECT_EQ(driver::ControlText(page, IDC_DESTINATION_FOLDER), programFolder_);
    EXPECT_TRUE(driver::IsControlEnabled(page, IDC_DESTINATION_FOLDER));
    EXPECT_TRUE(driver::IsControlEnabled(page, IDC_DESTINATION_BROWSE));
    // The status line stays empty because there is no recorded earlier installation to lock.
    EXPECT_EQ(driver::ControlText(page, IDC_FOLDER_STATUS), "");
    EXPECT_EQ(driver::ControlText(page, IDC_DESTINATION_INFO), kPerUserText);

    ASSERT_TRUE(Advance(wizard, IDD_STARTMENU));
    page = driver::CurrentPage(wizard);
    // The Start Menu field is relative to the Start Menu, while startMenuFolder_ holds the
    // absolute path the test removes.
    EXPECT_EQ(driver::ControlText(page, IDC_STARTMENU_FOLDER), "Programs\\Korvane");
    EXPECT_EQ(driver::CheckState(page, IDC_STARTMENU_NONE), BST_UNCHECKED);

    ASSERT_TRUE(Advance(wizard, IDD_DATAFOLDER));
    page = driver::CurrentPage(wizard);
    EXPECT_EQ(driver::ControlText(page, IDC_DATAFOLDER_FOLDER), dataFolder_);
    EXPECT_TRUE(driver::IsControlEnabled(page, IDC_DATAFOLDER_FOLDER));
    EXPECT_TRUE(driver::IsControlEnabled(page, IDC_DATAFOLDER_BROWSE));
    EXPECT_EQ(driver::ControlText(page, IDC_FOLDER_STATUS), "");

    ASSERT_TRUE(Advance(wizard, IDD_TASKS));
    page = driver::CurrentPage(wizard);
    // The Quick Launch box is polled for up to 2000 ms instead of being read once, so the check
    // does not depend on exactly when the page disables it.
    EXPECT_TRUE(driver::WaitUntil([&] { return !driver::IsControlEnabled(page, IDC_TASKS_QUICKLAUNCH); }, 2000));
    EXPECT_TRUE(driver::IsControlEnabled(page, IDC_TASKS_DESKTOP));
    EXPECT_EQ(driver::CheckState(page, IDC_TASKS_DESKTOP), BST_UNCHECKED);
    // Ticking the desktop icon adds the "Additional tasks" section that the summary below expects.
    driver::ClickControl(page, IDC_TASKS_DESKTOP);
    ASSERT_TRUE(driver::WaitUntil([&] { return driver::CheckState(page, IDC_TASKS_DESKTOP) == BST_CHECKED; }));

    ASSERT_TRUE(Advance(wizard, IDD_READY));
    // The summary order is folders, then the Start Menu folder, then tasks. Each section is exact
    // text with CRLF and a fixed indent.
    const std::string startMenu = "Create Start Menu folder:\r\n    Programs\\Korvane\r\n\r\n";
    const std::string desktop = "Additional tasks:\r\n    Additional icons:\r\n      Create a desktop icon\r\n";
    EXPECT_EQ(driver::ControlText(driver::CurrentPage(wizard), IDC_READY_SUMMARY),
              Folders(programFolder_, dataFolder_) + startMenu + desktop);

    // Back to the Start Menu page: no folder this time, and the summary follows.
    for (int previous : {IDD_TASKS, IDD_DATAFOLDER, IDD_STARTMENU}) {
        // Each Back press must land on the previous page before the next press, or a press could
        // be lost during the page change.
        driver::PressWizardButton(wizard, PSBTN_BACK);
        ASSERT_TRUE(driver::WaitForPage(wizard, previous));
    }
    page = driver::CurrentPage(wizard);
    driver::ClickControl(page, IDC_STARTMENU_NONE);
    // Ticking "none" disables the folder field and its Browse button. The field is polled because
    // the click is handled asynchronously.
    ASSERT_TRUE(driver::WaitUntil([&] { return !driver::IsControlEnabled(page, IDC_STARTMENU_FOLDER); }));
    EXPECT_FALSE(driver::IsControlEnabled(page, IDC_STARTMENU_BROWSE));
    for (int next : {IDD_DATAFOLDER, IDD_TASKS, IDD_READY}) ASSERT_TRUE(Advance(wizard, next));
    // With no Start Menu folder chosen, that section disappears and the tasks follow the folders
    // directly.
    EXPECT_EQ(driver::ControlText(driver::CurrentPage(wizard), IDC_READY_SUMMARY), Folders(programFolder_, dataFolder_) + desktop);

    // The checks removed their probe folders again.
    EXPECT_FALSE(IsFolder(programFolder_));
    EXPECT_FALSE(IsFolder(dataFolder_));
    EXPECT_FALSE(IsFolder(startMenuFolder_));
    CancelWizard(setup, wizard);
}

// Every activation of the Destination page, also a return with Back, closes running copies of the program.
TEST_F(QuestionPages, TheDestinationPageClosesRunningCopiesOfTheProgram) {
    driver::Process setup = Start();
    HWND wizard = WalkTo(setup, IDD_STARTMENU);
    ASSERT_NE(wizard, nullptr);
    driver::Process program = driver::Process::Start(driver::BuiltFile("KVR_STANDIN"), "");
    // The test waits until the program's main window exists, so the page activation has a running
    // copy to close.
    ASSERT_TRUE(driver::WaitUntil([&] { return FindWindowA(product::kMainWindowClass, nullptr) != nullptr; }));
    driver::PressWizardButton(wizard, PSBTN_BACK);
    ASSERT_TRUE(driver::WaitForPage(wizard, IDD_DESTINATION));
    // The program must exit within 5000 ms of the Destination page becoming active again.
    EXPECT_TRUE(program.WaitForExit(5000));
    EXPECT_EQ(FindWindowA(product::kMainWindowClass, nullptr), nullptr);
    CancelWizard(setup, wizard);
}

TEST_F(QuestionPages, OnWindowsXpOnlyTheQuickLaunchIconCanBeChosen) {
    // The Windows version is set for setup.exe before Start, so the new process runs as Windows
    // XP.
    driver::SetWineAppDefault("setup.exe", "", "Version", "winxp");
    driver::Process setup = Start();
    HWND wizard = WalkTo(setup, IDD_STARTMENU);
    ASSERT_NE(wizard, nullptr);
    HWND page = driver::CurrentPage(wizard);
    // Leaving out the Start Menu folder keeps its section out of the expected summary below.
    driver::ClickControl(page, IDC_STARTMENU_NONE);
    ASSERT_TRUE(driver::WaitUntil([&] { return driver::CheckState(page, IDC_STARTMENU_NONE) == BST_CHECKED; }));
    ASSERT_TRUE(Advance(wizard, IDD_DATAFOLDER));
    ASSERT_TRUE(Advance(wizard, IDD_TASKS));
    page = driver::CurrentPage(wizard);
    // Under this version the Quick Launch box is enabled, unlike on the default run where it ends
    // up disabled.
    EXPECT_TRUE(driver::IsControlEnabled(page, IDC_TASKS_QUICKLAUNCH));
    driver::ClickControl(page, IDC_TASKS_QUICKLAUNCH);
    ASSERT_TRUE(driver::WaitUntil([&] { return driver::CheckState(page, IDC_TASKS_QUICKLAUNCH) == BST_CHECKED; }));
    ASSERT_TRUE(Advance(wizard, IDD_READY));
    EXPECT_EQ(driver::ControlText(driver::CurrentPage(wizard), IDC_READY_SUMMARY),
              Folders(programFolder_, dataFolder_) +
                  "Additional tasks:\r\n    Additional icons:\r\n      Create a Quick Launch icon\r\n");
    CancelWizard(setup, wizard);
}

TEST_F(QuestionPages, EveryRefusedDestinationNamesItsReasonAndKeepsThePage) {
    // A plain file takes the place of a folder, so "<blocker>\\Korvane" can never be created and
    // the write check fails.
    const std::string blocker = ScratchFile(profile_ + "\\kvr-blocker");
    ASSERT_TRUE(driver::WriteFileText(blocker, "a file where a folder should be"));
    // Empty and whitespace-only input give the same "specify" message. A colon after the drive
    // part, "?" and "|" are invalid characters. UNC and drive-relative forms are not recognized.
    // The last case reaches the write probe and fails there.
    const std::vector<Refusal> cases = {
        {"", "Please specify folder where you'd like to install the program..."},
        {" \t ", "Please specify folder where you'd like to install the program..."},
        {"C:\\Korvane:2", std::string("ERROR: Specified path for installation is not valid.\n\n") + kUseBrowse},
        {"C:\\Korvane?", std::string("ERROR: Specified path for installation is not valid.\n\n") + kUseBrowse},
        {"C:\\Kor|vane", std::string("ERROR: Specified path for installation is not valid.\n\n") + kUseBrowse},
        {"\\\\server\\share\\Korvane", kNotRecognizedText},
        {"C:Korvane", kNotRecognizedText},
        {blocker + "\\Korvane", kCannotWriteText},
    };
    driver::Process setup = Start();
    HWND wizard = WalkTo(setup, IDD_DESTINATION);
    ASSERT_NE(wizard, nullptr);
    ExpectDestinationRefusals(setup, wizard, cases);
    HWND page = driver::CurrentPage(wizard);
    // A bare fixed drive passes the form checks and is probed at its root.
    driver::SetControlText(page, IDC_DESTINATION_FOLDER, "C:");
    // Advancing here proves the refusals above left no state behind that blocks a valid entry.
    EXPECT_TRUE(Advance(wizard, IDD_STARTMENU));
    CancelWizard(setup, wizard);
}

// Only the first 259 characters reach the checks: a question mark behind them goes unnoticed.
TEST_F(QuestionPages, TypedFoldersAreCutTo259Characters) {
    // The length is 11 ("C:\\kvr-long") + 1 + 200 + 1 + 60 + 1 = 274 characters. Cut to 259, it
    // keeps the first 213 characters and 46 of the b's, so the "?" at position 274 never reaches
    // the character check. ScratchFile registers the top folder in case anything gets made below
    // it.
    const std::string typed = ScratchFile("C:\\kvr-long") + "\\" + std::string(200, 'a') + "\\" +
                              std::string(60, 'b') + "?";
    // This makes sure the question mark really lies beyond the cut. Otherwise the invalid-path
    // message would appear instead.
    ASSERT_GT(typed.size(), 260u);
    driver::Process setup = Start();
    HWND wizard = WalkTo(setup, IDD_DESTINATION);
    ASSERT_NE(wizard, nullptr);
    driver::SetControlText(driver::CurrentPage(wizard), IDC_DESTINATION_FOLDER, typed);
    const MessageBoxInfo box = NextWithBox(setup, wizard);
    ASSERT_NE(box.window, nullptr);
    // The probe file does not fit behind a folder that long.
    EXPECT_EQ(box.text, kCannotWriteText);  // the probe file does not fit behind a folder that long
    e2e::AnswerBox(setup, wizard, box, IDOK);
    CancelWizard(setup, wizard);
}

TEST_F(QuestionPages, BrowsingPutsThePickedFolderWithTheProgramsOwnSubfolder) {
    driver::Process setup = Start();
    HWND wizard = WalkTo(setup, IDD_DESTINATION);
    ASSERT_NE(wizard, nullptr);
    HWND page = driver::CurrentPage(wizard);
    // Confirming the browser's initial choice yields the desktop directory, and the setup appends
    // the program's own folder name to it.
    Browse(setup, page, IDC_DESTINATION_BROWSE, BrowserAnswer::Confirm);
    EXPECT_EQ(driver::ControlText(page, IDC_DESTINATION_FOLDER), SpecialFolder(CSIDL_DESKTOPDIRECTORY) + "\\Korvane");
    // The default is restored so the Next check runs on the usual folder and TearDown's cleanup
    // covers it.
    driver::SetControlText(page, IDC_DESTINATION_FOLDER, programFolder_);

    ASSERT_TRUE(Advance(wizard, IDD_STARTMENU));
    page = driver::CurrentPage(wizard);
    Browse(setup, page, IDC_STARTMENU_BROWSE, BrowserAnswer::Confirm);  // the Start Menu itself
    // Picking the Start Menu itself leaves only the program's folder name in the field.
    EXPECT_EQ(driver::ControlText(page, IDC_STARTMENU_FOLDER), "Korvane");
    Browse(setup, page, IDC_STARTMENU_BROWSE, BrowserAnswer::ConfirmFirstSubfolder);  // its Programs folder
    EXPECT_EQ(driver::ControlText(page, IDC_STARTMENU_FOLDER), "Programs\\Korvane");
    // Cancelling the browser leaves the field as it was.
    Browse(setup, page, IDC_STARTMENU_BROWSE, BrowserAnswer::Cancel);
    EXPECT_EQ(driver::ControlText(page, IDC_STARTMENU_FOLDER), "Programs\\Korvane");

    ASSERT_TRUE(Advance(wizard, IDD_DATAFOLDER));
    page = driver::CurrentPage(wizard);
    Browse(setup, page, IDC_DATAFOLDER_BROWSE, BrowserAnswer::Cancel);
    EXPECT_EQ(driver::ControlText(page, IDC_DATAFOLDER_FOLDER), dataFolder_);
    // On the data page the picked folder also gets the recordings subfolder name appended.
    Browse(setup, page, IDC_DATAFOLDER_BROWSE, BrowserAnswer::Confirm);
    EXPECT_EQ(driver::ControlText(page, IDC_DATAFOLDER_FOLDER), SpecialFolder(CSIDL_DESKTOPDIRECTORY) + "\\Korvane Recordings");
    CancelWizard(setup, wizard);
}

TEST_F(QuestionPages, TheDataFolderChecksNameTheDataFolder) {
    driver::Process setup = Start();
    HWND wizard = WalkTo(setup, IDD_DATAFOLDER);
    ASSERT_NE(wizard, nullptr);
    HWND page = driver::CurrentPage(wizard);
    // typed is a C string so an empty entry can be written as "" in the table.
    struct Case {
        // SCOPED_TRACE labels each failure with this text.
        const char* typed;
        std::string message;
    } cases[] = {
        {"", "Please specify recording & data files folder..."},
        {"C:\\a<b>", std::string("ERROR: Specified recording & data files folder path is not valid.\n\n") + kUseBrowse},
        {"Korvane Recordings", kNotRecognizedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        driver::SetControlText(page, IDC_DATAFOLDER_FOLDER, c.typed);
        const MessageBoxInfo box = NextWithBox(setup, wizard);
        ASSERT_NE(box.window, nullptr);
        EXPECT_EQ(box.text, c.message);
        e2e::AnswerBox(setup, wizard, box, IDOK);
        // Each refusal keeps the wizard on the Data Folder page.
        EXPECT_EQ(driver::CurrentPageId(wizard), IDD_DATAFOLDER);
    }
    CancelWizard(setup, wizard);
}

// A header title or subtitle as the wizard shows it: it draws "&&" as "&", and takes a lone "&" for a mnemonic
// mark that underlines the next letter (`underlined` is then set).
std::string HeaderShows(const std::string& stored, bool& underlined) {
    // Examples: "A && B" gives "A & B" with underlined false, "&File" gives "File" with underlined
    // true, and a trailing lone "&" is dropped and also sets underlined.
    std::string text;
    // Reset first, so a caller's initial value cannot leak into the result.
    underlined = false;
    for (size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] != '&')
            text += stored[i];
        else if (i + 1 < stored.size() && stored[i + 1] == '&')
            text += stored[++i];
        else
            underlined = true;
    }
    return text;
}

TEST_F(QuestionPages, HeaderTextsShowEveryAmpersandAndUnderlineNothing) {
    for (int id = 129; id <= 146; ++id) {  // titles and subtitles of the nine pages
        const std::string stored = driver::ResourceString(setupExe_, id);
        // It starts true, so the check fails if HeaderShows ever stops setting the flag.
        bool underlined = true;
        // An empty result also catches an id with no string behind it.
        EXPECT_FALSE(HeaderShows(stored, underlined).empty()) << id;
        EXPECT_FALSE(underlined) << id << ": " << stored;
    }
    bool underlined = true;
    // The expected text contains "&" while the loop above demands no underline, so this string
    // must store its ampersand doubled.
    EXPECT_EQ(HeaderShows(driver::ResourceString(setupExe_, 138), underlined),
              "Where should the program recording & data files be stored?");
}

// Without the right to write into the program-files folder the user is offered the suggested folder.
TEST_F(QuestionPages, AnUnwritableFolderWithoutFullRightsOffersTheSuggestion) {
    // A file where a folder should be makes the typed folder unwritable.
    const std::string blocker = ScratchFile(profile_ + "\\kvr-blocker");
    ASSERT_TRUE(driver::WriteFileText(blocker, "a file where a folder should be"));
    // A file named Test1234 in the program-files folder keeps the setup from writing there as
    // well. That is what turns the plain write error into the reset offer.
    const std::string programFilesProbe = ScratchFile(SpecialFolder(CSIDL_PROGRAM_FILES) + "\\Test1234");
    ASSERT_TRUE(driver::WriteFileText(programFilesProbe, "blocks the program-files probe"));

    driver::Process setup = Start();
    HWND wizard = WalkTo(setup, IDD_DESTINATION);
    ASSERT_NE(wizard, nullptr);
    HWND page = driver::CurrentPage(wizard);
    const std::string unwritable = blocker + "\\Korvane";
    // No comes first, so the field keeps the unwritable text and the same entry raises the box
    // again for Yes. Yes then swaps in the suggested folder.
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        driver::SetControlText(page, IDC_DESTINATION_FOLDER, unwritable);
        const MessageBoxInfo box = NextWithBox(setup, wizard);
        ASSERT_NE(box.window, nullptr);
        EXPECT_EQ(box.text, kResetOfferText);
        EXPECT_EQ(box.icon, IconKind::Error);
        EXPECT_EQ(box.buttons, (std::vector<int>{IDYES, IDNO}));
        e2e::AnswerBox(setup, wizard, box, answer);
        EXPECT_EQ(driver::CurrentPageId(wizard), IDD_DESTINATION);
        // Yes resets the field to the suggested folder, and No keeps the typed text.
        EXPECT_EQ(driver::ControlText(page, IDC_DESTINATION_FOLDER), answer == IDYES ? programFolder_ : unwritable);
        EXPECT_TRUE(driver::IsControlEnabled(page, IDC_DESTINATION_FOLDER));
    }
    // The suggestion is then validated like any folder.
    EXPECT_TRUE(Advance(wizard, IDD_STARTMENU));
    CancelWizard(setup, wizard);
}

TEST_F(QuestionPages, FoldersOfAnEarlierInstallationAreLocked) {
    // The folder holds a file named like the program, so the recorded install counts as present
    // and the page locks it.
    const std::string installed = ScratchFolder("kvr-installed");
    ASSERT_TRUE(driver::WriteFileText(installed + "\\kvr.exe", "the program"));
    const std::string recordings = ScratchFolder("kvr-recordings");
    ASSERT_TRUE(driver::WriteFileText(recordings + "\\take1.mp3", "recorded earlier"));
    driver::SetSetting("InstallFolder", ("  " + installed + "\\ ").c_str());
    driver::SetSetting("SetupSchdRcFldr", (recordings + "\\").c_str());

    driver::Process setup = Start();
    HWND wizard = WalkTo(setup, IDD_DESTINATION);
    ASSERT_NE(wizard, nullptr);
    HWND page = driver::CurrentPage(wizard);
    EXPECT_EQ(driver::ControlText(page, IDC_DESTINATION_FOLDER), installed);
    // A recorded installation that is still present locks both the field and Browse, so
    // reinstalling goes to the same place.
    EXPECT_FALSE(driver::IsControlEnabled(page, IDC_DESTINATION_FOLDER));
    EXPECT_FALSE(driver::IsControlEnabled(page, IDC_DESTINATION_BROWSE));
    EXPECT_EQ(driver::ControlText(page, IDC_FOLDER_STATUS), kReinstallText);

    ASSERT_TRUE(Advance(wizard, IDD_STARTMENU));
    ASSERT_TRUE(Advance(wizard, IDD_DATAFOLDER));
    page = driver::CurrentPage(wizard);
    EXPECT_EQ(driver::ControlText(page, IDC_DATAFOLDER_FOLDER), recordings);
    EXPECT_FALSE(driver::IsControlEnabled(page, IDC_DATAFOLDER_FOLDER));
    EXPECT_FALSE(driver::IsControlEnabled(page, IDC_DATAFOLDER_BROWSE));
    EXPECT_EQ(driver::ControlText(page, IDC_FOLDER_STATUS), kDataDefinedText);

    for (int next : {IDD_TASKS, IDD_READY}) ASSERT_TRUE(Advance(wizard, next));
    // rfind with position 0 checks only the start of the summary, so the folder sections must
    // match exactly and the later sections may vary.
    EXPECT_EQ(driver::ControlText(driver::CurrentPage(wizard), IDC_READY_SUMMARY).rfind(Folders(installed, recordings), 0), 0u);
    CancelWizard(setup, wizard);
    // Cancel leaves folders that hold files in place, so the earlier install and recordings
    // survive.
    EXPECT_TRUE(driver::FileExists(installed + "\\kvr.exe"));
    EXPECT_TRUE(driver::FileExists(recordings + "\\take1.mp3"));
}

TEST_F(QuestionPages, RecordedFoldersThatAreGoneOrHoldNoProgramAreOfferedAgainEditable) {
    // The folder exists but holds no program file, and the data folder points to a subfolder that
    // does not exist.
    const std::string withoutProgram = ScratchFolder("kvr-no-program");
    driver::SetSetting("InstallFolder", withoutProgram.c_str());
    driver::SetSetting("SetupSchdRcFldr", (withoutProgram + "\\deleted").c_str());

    driver::Process setup = Start();
    HWND wizard = WalkTo(setup, IDD_DESTINATION);
    ASSERT_NE(wizard, nullptr);
    HWND page = driver::CurrentPage(wizard);
    EXPECT_EQ(driver::ControlText(page, IDC_DESTINATION_FOLDER), withoutProgram);
    EXPECT_TRUE(driver::IsControlEnabled(page, IDC_DESTINATION_FOLDER));
    // An empty status line means nothing was locked: a recorded folder without the program is only
    // offered as a suggestion.
    EXPECT_EQ(driver::ControlText(page, IDC_FOLDER_STATUS), "");
    ASSERT_TRUE(Advance(wizard, IDD_STARTMENU));
    ASSERT_TRUE(Advance(wizard, IDD_DATAFOLDER));
    page = driver::CurrentPage(wizard);
    EXPECT_EQ(driver::ControlText(page, IDC_DATAFOLDER_FOLDER), withoutProgram + "\\deleted");
    EXPECT_TRUE(driver::IsControlEnabled(page, IDC_DATAFOLDER_FOLDER));
    EXPECT_EQ(driver::ControlText(page, IDC_FOLDER_STATUS), "");
    CancelWizard(setup, wizard);
}

TEST_F(QuestionPages, AStartMenuFolderThatCannotBeMadeCanBeLeftOut) {
    driver::Process setup = Start();
    HWND wizard = WalkTo(setup, IDD_STARTMENU);
    ASSERT_NE(wizard, nullptr);
    HWND page = driver::CurrentPage(wizard);

    // Whitespace alone counts as no name.
    driver::SetControlText(page, IDC_STARTMENU_FOLDER, " \t");
    MessageBoxInfo box = NextWithBox(setup, wizard);
    ASSERT_NE(box.window, nullptr);
    EXPECT_EQ(box.text, "Please specify Start Menu shortcut name...");
    EXPECT_EQ(box.icon, IconKind::Error);
    e2e::AnswerBox(setup, wizard, box, IDOK);
    EXPECT_EQ(driver::CurrentPageId(wizard), IDD_STARTMENU);

    // The "|" makes the folder impossible to create, which raises a Yes/No question rather than a
    // plain refusal.
    driver::SetControlText(page, IDC_STARTMENU_FOLDER, "Korvane|Audio");
    // The same text is kept for both rounds. No stays on the page, and Yes accepts leaving the
    // folder out and moves on.
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        box = NextWithBox(setup, wizard);
        ASSERT_NE(box.window, nullptr);
        EXPECT_EQ(box.text, "Start Menu shortcut cannot be created.\nContinue?");
        EXPECT_EQ(box.icon, IconKind::Error);
        EXPECT_EQ(box.buttons, (std::vector<int>{IDYES, IDNO}));
        e2e::AnswerBox(setup, wizard, box, answer);
        if (answer == IDNO) {
            EXPECT_EQ(driver::CurrentPageId(wizard), IDD_STARTMENU);
        }
    }
    // After Yes the wizard moves on by itself, so it is awaited rather than advanced.
    ASSERT_TRUE(driver::WaitForPage(wizard, IDD_DATAFOLDER));
    for (int next : {IDD_TASKS, IDD_READY}) ASSERT_TRUE(Advance(wizard, next));
    // No Start Menu section and no tasks section: the refused name was dropped, and no task was
    // ticked.
    EXPECT_EQ(driver::ControlText(driver::CurrentPage(wizard), IDC_READY_SUMMARY), Folders(programFolder_, dataFolder_));
    CancelWizard(setup, wizard);
}

// The Start Menu links may go only below the Programs folder and outside Startup: any other name is asked
// about as a folder that cannot be made, before any folder is made for it.
TEST_F(QuestionPages, AStartMenuFolderThatLeadsElsewhereIsAskedAbout) {
    // The expected paths are built from the shell's own Start Menu and Programs folders, so they
    // hold for any profile layout.
    const std::string startMenu = SpecialFolder(CSIDL_STARTMENU);
    const std::string programs = SpecialFolder(CSIDL_PROGRAMS);
    struct Case {
        const char* typed;
        std::string resolved;  // where it would have gone
    } cases[] = {
        {"..\\Startup", startMenu + "\\..\\Startup"},
        {"../Startup/Korvane", startMenu + "\\..\\Startup\\Korvane"},
        {"..\\..\\Desktop", startMenu + "\\..\\..\\Desktop"},
        {"...\\Startup", startMenu + "\\..\\Startup"},
        {"Programs\\..\\..\\Korvane", startMenu + "\\..\\Korvane"},
        {"Programs\\StartUp\\Korvane", SpecialFolder(CSIDL_STARTUP) + "\\Korvane"},
        {"Programs", programs},
        {"\\Korvane", startMenu + "\\Korvane"},
        {"C:\\Korvane", "C:\\Korvane"},
        {"\\\\server\\share\\Korvane", startMenu + "\\server"},
    };
    driver::Process setup = Start();
    HWND wizard = WalkTo(setup, IDD_STARTMENU);
    ASSERT_NE(wizard, nullptr);
    HWND page = driver::CurrentPage(wizard);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Whether the target existed is recorded first, so the check below proves the setup made
        // nothing, whatever the folder's prior state.
        const bool existed = IsFolder(c.resolved);
        driver::SetControlText(page, IDC_STARTMENU_FOLDER, c.typed);
        const MessageBoxInfo box = NextWithBox(setup, wizard);
        ASSERT_NE(box.window, nullptr);
        EXPECT_EQ(box.text, "Start Menu shortcut cannot be created.\nContinue?");
        EXPECT_EQ(box.buttons, (std::vector<int>{IDYES, IDNO}));
        // No keeps the page, so the next case is typed on the same Start Menu page.
        e2e::AnswerBox(setup, wizard, box, IDNO);
        EXPECT_EQ(driver::CurrentPageId(wizard), IDD_STARTMENU);
        EXPECT_EQ(IsFolder(c.resolved), existed) << c.resolved;
    }
    // A folder of folders below Programs is taken as it is.
    ScratchFile(programs + "\\My Apps");
    driver::SetControlText(page, IDC_STARTMENU_FOLDER, "Programs\\My Apps\\Korvane");
    for (int next : {IDD_DATAFOLDER, IDD_TASKS, IDD_READY}) ASSERT_TRUE(Advance(wizard, next));
    // find is used instead of exact equality because only the Start Menu section matters here.
    EXPECT_NE(driver::ControlText(driver::CurrentPage(wizard), IDC_READY_SUMMARY)
                  .find("Create Start Menu folder:\r\n    Programs\\My Apps\\Korvane\r\n"),
              std::string::npos);
    CancelWizard(setup, wizard);
}

TEST_F(QuestionPages, CancelAsksOnEveryPageAndNoKeepsThePage) {
    // Each page id in the range gets a new setup process, walked up to that page.
    for (int target = IDD_WELCOME; target <= IDD_READY; ++target) {
        SCOPED_TRACE(target);
        driver::Process setup = Start();
        HWND wizard = WalkTo(setup, target);
        ASSERT_NE(wizard, nullptr);
        driver::PressWizardButton(wizard, PSBTN_CANCEL);
        const MessageBoxInfo confirm = setup.WaitForMessageBox();
        ASSERT_NE(confirm.window, nullptr);
        EXPECT_EQ(confirm.text, kCancelText);
        // The question icon, like the text, is part of what each page's Cancel must show.
        EXPECT_EQ(confirm.icon, IconKind::Question);
        e2e::AnswerBox(setup, wizard, confirm, IDNO);
        // Answering No must neither end the process nor move the wizard away from the page.
        EXPECT_TRUE(setup.Running());
        EXPECT_EQ(driver::CurrentPageId(wizard), target);
        // The wizard is then cancelled for real, so this process is gone before the next page id
        // starts a new one.
        CancelWizard(setup, wizard);
    }
}

TEST_F(QuestionPages, CancelRemovesOnlyTheEmptyTargetFolders) {
    driver::Process setup = Start();
    HWND wizard = WalkTo(setup, IDD_READY);
    ASSERT_NE(wizard, nullptr);
    // What the installation would have made so far: two empty folders and one with a recording.
    for (const std::string& folder : {programFolder_, dataFolder_, startMenuFolder_})
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << folder;
    // A file in the data folder makes it non-empty, so Cancel must keep it.
    ASSERT_TRUE(driver::WriteFileText(dataFolder_ + "\\take1.mp3", "recorded"));
    CancelWizard(setup, wizard);
    EXPECT_FALSE(IsFolder(programFolder_));
    EXPECT_FALSE(IsFolder(startMenuFolder_));
    EXPECT_TRUE(driver::FileExists(dataFolder_ + "\\take1.mp3"));
}

// Needs the drive letters that drive_letters.sh gives the Wine prefix.
class DriveKinds : public QuestionPages {};

TEST_F(DriveKinds, FoldersOffFixedLocalDisksAreRefused) {
    const std::string nonFixed =
        "ERROR: You have selected a non-fixed drive.\n\nPlease select a folder on a fixed disk on your local "
        "computer...";
    // K and L give the non-fixed message, N the network message, R the RAM disc message, and Q the
    // invalid-root message, as the expected texts state.
    const std::vector<Refusal> cases = {
        {"K:\\Korvane", nonFixed},
        {"L:\\Korvane", nonFixed},
        {"N:\\Korvane", std::string("ERROR: Specified network drive that cannot be used.\n") + kUseBrowse},
        {"R:\\Korvane", std::string("ERROR: Specified RAM disc drive that cannot be used.\n") + kUseBrowse},
        {"Q:\\Korvane", std::string("ERROR: Specified invalid root path.\n") + kUseBrowse},
    };
    driver::Process setup = Start();
    HWND wizard = WalkTo(setup, IDD_DESTINATION);
    ASSERT_NE(wizard, nullptr);
    ExpectDestinationRefusals(setup, wizard, cases);
    CancelWizard(setup, wizard);
}

// The recorded program folder lies on a drive that can no longer be used: after the
// message the page offers the suggested folder, unlocked.
TEST_F(DriveKinds, ALockedFolderThatFailsIsReplacedByTheSuggestion) {
    // The folder is registered for removal before it is made. The program file inside makes it a
    // recorded installation that the page locks.
    const std::string installed = ScratchFile("R:\\Korvane");
    ASSERT_TRUE(CreateDirectoryA(installed.c_str(), nullptr));
    ASSERT_TRUE(driver::WriteFileText(installed + "\\kvr.exe", "the program"));
    driver::SetSetting("InstallFolder", installed.c_str());

    driver::Process setup = Start();
    HWND wizard = WalkTo(setup, IDD_DESTINATION);
    ASSERT_NE(wizard, nullptr);
    HWND page = driver::CurrentPage(wizard);
    ASSERT_FALSE(driver::IsControlEnabled(page, IDC_DESTINATION_FOLDER));
    // Next is pressed on the locked field without typing anything, so the drive check runs on the
    // recorded folder itself.
    const MessageBoxInfo box = NextWithBox(setup, wizard);
    ASSERT_NE(box.window, nullptr);
    EXPECT_EQ(box.text, std::string("ERROR: Specified RAM disc drive that cannot be used.\n") + kUseBrowse);
    e2e::AnswerBox(setup, wizard, box, IDOK);
    EXPECT_EQ(driver::CurrentPageId(wizard), IDD_DESTINATION);
    // After OK the suggested program folder replaces the recorded one, and the field and Browse
    // are unlocked.
    EXPECT_EQ(driver::ControlText(page, IDC_DESTINATION_FOLDER), programFolder_);
    EXPECT_TRUE(driver::IsControlEnabled(page, IDC_DESTINATION_FOLDER));
    EXPECT_TRUE(driver::IsControlEnabled(page, IDC_DESTINATION_BROWSE));
    // The suggestion then passes the checks and the wizard advances.
    EXPECT_TRUE(Advance(wizard, IDD_STARTMENU));
    CancelWizard(setup, wizard);
}

}  // namespace
