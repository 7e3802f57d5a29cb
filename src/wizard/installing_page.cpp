#include "wizard/installing_page.h"

#include <commctrl.h>
#include <prsht.h>

#include "engine/install_driver.h"
#include "engine/portable/install_state.h"
#include "foundation/globals.h"
#include "foundation/message_box.h"
#include "foundation/portable/install_choices.h"
#include "foundation/portable/product.h"
#include "integration/launch.h"
#include "resources/resource.h"
#include "wizard/page_support.h"
#include "wizard/wizard.h"

InstallingPageProgress::InstallingPageProgress(HWND page) : page_(page) {}

void InstallingPageProgress::SetUpBar(HWND page) {
    SendDlgItemMessageA(page, IDC_INSTALL_PROGRESS, PBM_SETRANGE, 0, MAKELPARAM(0, kInstallProgressRange));
}

void InstallingPageProgress::ShowActivity(const char* caption, const char* detail) {
    SetDlgItemTextA(page_, IDC_INSTALL_CAPTION, caption);
    SetDlgItemTextA(page_, IDC_INSTALL_DETAIL, detail);
}

void InstallingPageProgress::ShowCaption(const char* caption) { SetDlgItemTextA(page_, IDC_INSTALL_CAPTION, caption); }

void InstallingPageProgress::ShowPosition(int32_t position) {
    SendDlgItemMessageA(page_, IDC_INSTALL_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void InstallingPageProgress::Refresh() {
    if (page_ != nullptr) UpdateWindow(page_);
}

void InstallingPageProgress::StopPacing() { KillTimer(page_, kInstallTimerId); }

void InstallingPageProgress::Tell(const char* message) { SetupMessageBox(message, kBoxError); }

namespace {

InstallSession TheSession() { return InstallSession{g_choices, g_facts, g_install}; }

INT_PTR OnSetActive(HWND page) {
    g_install.cancellable = 1;
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    SetWizardButtons(0);
    CloseRunningCopies(kCloseCopiesTimeoutMs);
    ResetInstallState(g_install);
    InstallingPageProgress::SetUpBar(page);
    if (SetTimer(page, kInstallTimerId, kInstallTimerIntervalMs, nullptr) != 0) return FALSE;
    SetupMessageBox("ERROR: Cannot start installaion due to OS failure.\nPlease contact technical support...",
                    kBoxError, page);
    OpenWebPage(product::kFeedbackPage, true);
    SetWindowLongPtrA(page, DWLP_MSGRESULT, IDD_READY);
    return TRUE;
}

INT_PTR OnQueryCancel(HWND page) {
    if (!g_install.cancellable) {
        SetWindowLongPtrA(page, DWLP_MSGRESULT, TRUE);
        return TRUE;
    }
    // Paused while the question is open: the timer keeps running but its ticks do nothing.
    g_install.stopFlag = 1;
    if (ConfirmCancel(page) == 0) {
        g_install.stopFlag = 0;
        return TRUE;
    }
    SetupString unrestored;
    {
        WaitCursor wait;
        InstallSession session = TheSession();
        InstallingPageProgress progress(page);
        unrestored = AbandonInstallation(session, progress);
    }
    if (!unrestored.Empty()) SetupMessageBox(unrestored.c_str(), kBoxError, page);
    return FALSE;
}

INT_PTR OnTimer(HWND page, WPARAM timer) {
    if (timer != kInstallTimerId) return FALSE;
    InstallSession session = TheSession();
    InstallingPageProgress progress(page);
    switch (InstallDriver(session, progress)) {
    case InstallTick::Ran:
        break;
    case InstallTick::Finished:
        if (g_setup.wizardWindow != nullptr) PostMessageA(g_setup.wizardWindow, PSM_SETCURSELID, 0, IDD_FINISHED);
        break;
    case InstallTick::RolledBack:
        if (g_setup.wizardWindow != nullptr) SendMessageA(g_setup.wizardWindow, PSM_SETCURSELID, 0, IDD_READY);
        break;
    }
    return FALSE;
}

// Leaving for the Finished page after the last step: the archive's memory and the backup records go.
INT_PTR OnKillActive(HWND) {
    if (g_install.StepTotal() != 0 && g_install.stepIndex == g_install.StepTotal()) ResetInstallState(g_install);
    return FALSE;
}

PageHandlers Handlers() {
    PageHandlers handlers;
    handlers.onSetActive = OnSetActive;
    handlers.onTimer = OnTimer;
    handlers.onKillActive = OnKillActive;
    handlers.onQueryCancel = OnQueryCancel;
    return handlers;
}
const PageHandlers kHandlers = Handlers();

}  // namespace

INT_PTR CALLBACK InstallingPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return DispatchPageMessage(page, message, wParam, lParam, kHandlers);
}
