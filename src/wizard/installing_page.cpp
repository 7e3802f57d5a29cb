/*
 * Implements the Installing page and its progress sink. Becoming active resets the install state,
 * sets up the progress bar and starts the page's timer. Each tick calls InstallDriver, which
 * reports through an InstallingPageProgress bound to the page. When the driver finishes, the
 * wizard moves to the Finished page, and after a rollback it returns to the Ready page. Cancel
 * raises stopFlag while the user is asked, then abandons the installation and shows any report of
 * files the rollback could not restore.
 */
#include "wizard/installing_page.h"

#include <commctrl.h>
#include <prsht.h>

#include "engine/install_driver.h"
#include "engine/portable/install_state.h"
#include "foundation/globals.h"
#include "foundation/message_box.h"
#include "foundation/portable/product.h"
#include "integration/launch.h"
#include "resources/resource.h"
#include "wizard/page_support.h"
#include "wizard/pages.h"
#include "wizard/wizard.h"

InstallingPageProgress::InstallingPageProgress(HWND page) : page_(page) {}

void InstallingPageProgress::SetUpBar(HWND page) {
    // Positions later given to ShowPosition are drawn against the range 0 to
    // kInstallProgressRange.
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
    // UpdateWindow repaints at once instead of waiting for the message loop; a null page is
    // skipped.
    if (page_ != nullptr) UpdateWindow(page_);
}

void InstallingPageProgress::StopPacing() { KillTimer(page_, kInstallTimerId); }

void InstallingPageProgress::Tell(const char* message) { SetupMessageBox(message, kBoxError); }

namespace {

class InstallingPage final : public WizardPageBase {
public:
    using WizardPageBase::WizardPageBase;

    INT_PTR OnSetActive(HWND page) override {
        InstallState& state = session_.state;
        state.cancellable = 1;
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
        SetWizardButtons(0);
        CloseRunningCopies(kCloseCopiesTimeoutMs);
        ResetInstallState(state);
        InstallingPageProgress::SetUpBar(page);
        // A nonzero SetTimer result means the ticks will run the steps. On failure, the user is
        // told, the feedback page opens, and DWLP_MSGRESULT set to IDD_READY sends the wizard back
        // to the Ready page instead of activating this one.
        if (SetTimer(page, kInstallTimerId, kInstallTimerIntervalMs, nullptr) != 0) return FALSE;
        SetupMessageBox("ERROR: Cannot start installaion due to OS failure.\nPlease contact technical support...",
                        kBoxError, page);
        OpenWebPage(product::kFeedbackPage, true);
        SetWindowLongPtrA(page, DWLP_MSGRESULT, IDD_READY);
        return TRUE;
    }

    INT_PTR OnQueryCancel(HWND page) override {
        InstallState& state = session_.state;
        if (!state.cancellable) {
            // While the state is not cancellable, TRUE in DWLP_MSGRESULT refuses the cancel and
            // the wizard stays open.
            SetWindowLongPtrA(page, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        // Paused while the question is open: the timer keeps running but its ticks do nothing.
        state.stopFlag = 1;
        if (!ConfirmCancel(page, session_.choices)) {
            // A declined cancel clears stopFlag, so the next timer tick resumes the steps where
            // they paused.
            state.stopFlag = 0;
            return TRUE;
        }
        SetupString unrestored;
        {
            // The wait cursor and the progress sink exist only for the duration of the rollback
            // inside this block.
            WaitCursor wait;
            InstallingPageProgress progress(page);
            unrestored = AbandonInstallation(session_, progress);
        }
        if (!unrestored.Empty()) SetupMessageBox(unrestored.c_str(), kBoxError, page);
        // Returning FALSE lets the wizard close once the rollback has run.
        return FALSE;
    }

    INT_PTR OnTimer(HWND page, WPARAM timer) override {
        if (timer != kInstallTimerId) return FALSE;
        InstallingPageProgress progress(page);
        switch (InstallDriver(session_, progress)) {
        case InstallTick::Ran:
            break;
        case InstallTick::Finished:
            if (g_setup.wizardWindow != nullptr)
                PostMessageA(g_setup.wizardWindow, PSM_SETCURSELID, 0, IDD_FINISHED);
            break;
        case InstallTick::RolledBack:
            if (g_setup.wizardWindow != nullptr) SendMessageA(g_setup.wizardWindow, PSM_SETCURSELID, 0, IDD_READY);
            break;
        }
        return FALSE;
    }

    // Leaving for the Finished page after the last step: the archive's memory and the backup records go.
    INT_PTR OnKillActive(HWND) override {
        InstallState& state = session_.state;
        // The state is reset only when every step has run: for example, with 12 steps the reset
        // happens once stepIndex reaches 12. Leaving mid-run, or before any steps exist, keeps the
        // state.
        if (state.StepTotal() != 0 && state.stepIndex == state.StepTotal()) ResetInstallState(state);
        return FALSE;
    }
};

}  // namespace

std::unique_ptr<WizardPageBase> MakeInstallingPage(InstallSession& session) {
    return std::make_unique<InstallingPage>(session);
}
