// What the end-to-end suites share: the texts they wait for, walking and
// cancelling the wizard, and a recording stand-in for the default web browser.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"
#include "wizard_walk.h"

namespace e2e {

constexpr char kCancelText[] =
    "Setup is not complete. If you exit now, the program will not be installed.\n\nYou may run Setup again at "
    "another time to complete the installation.\n\nExit Setup?";

/// Walks the wizard of `setup` to page `target` (driver::WalkWizard); null, and a failure that says where
/// the walk stopped, when it does not get there.
inline HWND WalkTo(const driver::Process& setup, int target, const driver::WizardAnswers& answers = {}) {
    const driver::WizardWalk walk = driver::WalkWizard(setup, target, answers);
    if (walk.wizard == nullptr) ADD_FAILURE() << walk.failure;
    return walk.wizard;
}

/// Presses Cancel, answers the confirmation with Yes and waits for the setup to end.
inline void CancelWizard(driver::Process& setup, HWND wizard) {
    driver::PressWizardButton(wizard, PSBTN_CANCEL);
    const driver::MessageBoxInfo confirm = setup.WaitForMessageBox();
    ASSERT_EQ(confirm.text, kCancelText);
    driver::ClickButton(confirm.window, IDYES);
    ASSERT_TRUE(setup.WaitForExit());
}

/// Answers an open box and waits until it is gone, then until the wizard has handled what followed the
/// answer: a page that would move or close has done so by then.
inline void AnswerBox(const driver::Process& setup, HWND wizard, const driver::MessageBoxInfo& box, int button) {
    driver::ClickButton(box.window, button);
    ASSERT_TRUE(driver::WaitUntil([&] { return setup.CurrentMessageBox().window == nullptr; }));
    driver::WaitForPostedMessages(wizard);
}

/// The shell's folder browser that the setup shows, or null.
inline HWND FolderBrowser(const driver::Process& setup) {
    for (HWND window : setup.Windows()) {
        if (FindWindowExA(window, nullptr, "SysTreeView32", nullptr) != nullptr) return window;
    }
    return nullptr;
}

enum class BrowserAnswer { Confirm, ConfirmFirstSubfolder, Cancel };

/// Opens the browser with the page's Browse button and answers it: OK on what it selects at
/// first (its root, or the desktop without one), OK on the first folder below that root, or Cancel.
inline void Browse(const driver::Process& setup, HWND page, int browseButton, BrowserAnswer answer) {
    driver::ClickControl(page, browseButton);
    HWND browser = nullptr;
    ASSERT_TRUE(driver::WaitUntil([&] { return (browser = FolderBrowser(setup)) != nullptr; }));
    // Ready once it has selected where it starts and handled what it posted itself on the way.
    HWND tree = FindWindowExA(browser, nullptr, "SysTreeView32", nullptr);
    ASSERT_TRUE(driver::WaitUntil([&] { return driver::SendWindowMessage(tree, TVM_GETNEXTITEM, TVGN_CARET) != 0; }));
    ASSERT_TRUE(driver::WaitForPostedMessages(browser));
    if (answer == BrowserAnswer::ConfirmFirstSubfolder) {
        const LRESULT root = driver::SendWindowMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT);
        driver::SendWindowMessage(tree, TVM_EXPAND, TVE_EXPAND, root);
        const LRESULT child = driver::SendWindowMessage(tree, TVM_GETNEXTITEM, TVGN_CHILD, root);
        ASSERT_NE(child, 0);
        driver::SendWindowMessage(tree, TVM_SELECTITEM, TVGN_CARET, child);
    }
    driver::ClickButton(browser, answer == BrowserAnswer::Cancel ? IDCANCEL : IDOK);
    ASSERT_TRUE(driver::WaitUntil([&] { return FolderBrowser(setup) == nullptr; }));
    // Under Wine the browser takes a while to return once its window is gone; the page has its answer when
    // the wizard is handling messages again.
    ASSERT_TRUE(driver::WaitForPostedMessages(GetParent(page)));
}

/// Registers the recording browser (KVR_FAKE_BROWSER) for its lifetime as the "http" command and as Windows'
/// association of web addresses and pages ("https" and "htmlfile"); it appends "call N" and one "arg ..." line per
/// argument (N: how many) to Log(). With `associationMark`, the association passes that argument first, so that a test can
/// tell which of the two opened a page.
class FakeBrowser {
public:
    explicit FakeBrowser(const char* associationMark = nullptr) {
        const std::string program = driver::BuiltFile("KVR_FAKE_BROWSER");
        // Unquoted, so that the program path is what stands before the first blank after its last backslash.
        Set(kHttpCommand, program + " %1");
        const std::string mark = associationMark != nullptr ? std::string(associationMark) + " " : "";
        for (const char* key : kAssociations) Set(key, program + " " + mark + "\"%1\"");
        // A fresh prefix leaves local pages without an association, which Windows always has.
        Set(".htm", "htmlfile");
        folder_ = driver::ScratchFolder("kvr-browser");
        log_ = folder_ + "\\calls.txt";
        SetEnvironmentVariableA("KVR_BROWSER_LOG", log_.c_str());
    }
    ~FakeBrowser() {
        for (const Saved& key : saved_) {
            if (!key.existed)
                SHDeleteKeyA(HKEY_CLASSES_ROOT, key.key);
            else
                SHSetValueA(HKEY_CLASSES_ROOT, key.key, nullptr, REG_SZ, key.value.c_str(),
                            static_cast<DWORD>(key.value.size() + 1));
        }
        SetEnvironmentVariableA("KVR_BROWSER_LOG", nullptr);
        driver::RemoveTree(folder_);
    }
    FakeBrowser(const FakeBrowser&) = delete;
    FakeBrowser& operator=(const FakeBrowser&) = delete;

    const std::string& Log() const { return log_; }
    std::string Calls() const { return driver::ReadFileText(log_); }

private:
    static constexpr char kHttpCommand[] = "http\\shell\\open\\command";
    static constexpr const char* kAssociations[] = {"https\\shell\\open\\command", "htmlfile\\shell\\open\\command"};
    struct Saved {
        const char* key;
        bool existed;
        std::string value;
    };

    // Sets the default value of `key`, noting what to put back.
    void Set(const char* key, const std::string& value) {
        char saved[1024] = "";
        DWORD size = sizeof saved;
        const bool existed = SHGetValueA(HKEY_CLASSES_ROOT, key, nullptr, nullptr, saved, &size) == ERROR_SUCCESS;
        saved_.push_back({key, existed, existed ? saved : ""});
        SHSetValueA(HKEY_CLASSES_ROOT, key, nullptr, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
    }

    std::vector<Saved> saved_;
    std::string folder_;
    std::string log_;
};

}  // namespace e2e
