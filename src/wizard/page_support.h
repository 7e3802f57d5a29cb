// What every wizard page is built on: the page class and the dialog procedure that
// reaches it, and small services the pages share: answering the wizard's
// notifications, reading and enabling controls, and the shell's folder browser.
#pragma once

#include <windows.h>
#include <prsht.h>
#include <shlobj.h>

#include <initializer_list>

#include "foundation/portable/install_choices.h"
#include "foundation/portable/setup_string.h"
#include "foundation/win_handles.h"
#include "integration/install_step.h"

/// Ends a notification as handled, with `result` as the page's answer to the wizard.
INT_PTR AnswerNotification(HWND page, LONG_PTR result);
/// Keeps the wizard on this page (the answer to a refused Next).
INT_PTR StayOnPage(HWND page);
/// The shared answer to Cancel: TRUE keeps the wizard open.
INT_PTR AnswerQueryCancel(HWND page, const InstallChoices& choices);

/// A page of the wizard: its messages reach the handler of the same name. By default a page does nothing, except
/// that Cancel asks the shared confirmation; a page derives from this class, overrides what it handles, and
/// keeps its own state as members. Every page works on the run's session.
class WizardPageBase {
public:
    explicit WizardPageBase(InstallSession& session) : session_(session) {}
    virtual ~WizardPageBase() = default;
    WizardPageBase(const WizardPageBase&) = delete;
    WizardPageBase& operator=(const WizardPageBase&) = delete;

    virtual INT_PTR OnInit(HWND) { return TRUE; }
    virtual INT_PTR OnDestroy(HWND) { return FALSE; }
    virtual INT_PTR OnCommand(HWND, WPARAM) { return FALSE; }
    virtual INT_PTR OnTimer(HWND, WPARAM) { return FALSE; }
    virtual INT_PTR OnSetActive(HWND) { return FALSE; }
    virtual INT_PTR OnKillActive(HWND) { return FALSE; }
    virtual INT_PTR OnWizardBack(HWND) { return FALSE; }
    virtual INT_PTR OnWizardNext(HWND) { return FALSE; }
    virtual INT_PTR OnWizardFinish(HWND) { return FALSE; }
    virtual INT_PTR OnQueryCancel(HWND page) { return AnswerQueryCancel(page, session_.choices); }

protected:
    InstallSession& session_;
};

/// The dialog procedure of every page written as a WizardPageBase. The sheet hands the page object over in
/// PROPSHEETPAGE::lParam with WM_INITDIALOG; the dialog keeps it (DWLP_USER) for the later messages, and the
/// messages before it get FALSE.
INT_PTR CALLBACK PageDialogProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
/// The page object a dialog of PageDialogProc keeps, or null before its WM_INITDIALOG.
WizardPageBase* PageObject(HWND page);

/// The text of a control, at most 259 characters.
SetupString PageControlText(HWND page, int id);
void EnablePageControls(HWND page, std::initializer_list<int> ids, bool enable);
void ShowPageIcon(HWND page, int id, HICON icon);
/// Shows control `id` in the bold form of its font; `font` keeps that font for as long as the control
/// uses it (a page's record, reset when the page is destroyed).
void MakeControlBold(HWND page, int id, win::Font& font);

enum class BrowsePick { Cancelled, NoPath, Picked };
/// Shows the shell's folder browser below `root` (null: the whole namespace); `path` receives the pick.
BrowsePick BrowseForFolderPath(HWND owner, IMalloc* allocator, const ITEMIDLIST* root, const char* title,
                               SetupString& path);

/// Shows the low-memory message and ends the process (exit code 0).
[[noreturn]] void EndAfterFailure();

/// Runs a page's message handling; a failure of the text type ends the program here
/// instead of unwinding through the system's dialog code.
template <typename Handler>
INT_PTR RunPageHandler(Handler handler) noexcept {
    try {
        return handler();
    } catch (...) {
        EndAfterFailure();
    }
}

/// Sends a page's messages to the page object's handlers behind the pages' shared failure guard.
INT_PTR DispatchPageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam, WizardPageBase& handlers);
