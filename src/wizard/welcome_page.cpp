// The Welcome page: tells the user about an earlier version that has to go,
// removes it on Next, and asks running copies of the application to close.
#include <windows.h>
#include <prsht.h>

#include "engine/previous_version.h"
#include "foundation/message_box.h"
#include "foundation/run_log.h"
#include "foundation/win_handles.h"
#include "integration/launch.h"
#include "resources/resource.h"
#include "wizard/page_support.h"
#include "wizard/pages.h"
#include "wizard/wizard.h"

namespace {

// Posted by the page to itself once it is on screen: the rest of start-up then runs before any input.
constexpr WPARAM kRestOfStartupCommand = 0x7F01;

class WelcomePage final : public WizardPageBase {
public:
    WelcomePage(InstallSession& session, RestOfStartup restOfStartup)
        : WizardPageBase(session), restOfStartup_(std::move(restOfStartup)) {}

    INT_PTR OnInit(HWND) override {
        if (!centred_) {
            centred_ = true;
            CenterWindow(nullptr, nullptr);
        }
        return TRUE;
    }

    INT_PTR OnDestroy(HWND) override {
        boldFont_.Reset();
        return FALSE;
    }

    INT_PTR OnSetActive(HWND page) override {
        previousVersion_ = false;
        SetWizardButtons(PSWIZB_NEXT);
        SetupString installed;
        if (!DetectPreviousVersion(&installed)) {
            // Back from the License page after a removal: its progress line is over.
            SetDlgItemTextA(page, IDC_WELCOME_NOTICE, "");
        } else {
            SetupString notice;
            notice.Format(
                "INFORMATION: A previous version %s of the Korvane has been detected. It has to be removed before "
                "this installation can continue...",
                installed.c_str());
            SetDlgItemTextA(page, IDC_WELCOME_NOTICE, notice.c_str());
            MakeControlBold(page, IDC_WELCOME_NOTICE, boldFont_);
            previousVersion_ = true;
        }
        if (restOfStartup_) {
            MarkStartupPhase("first page ready");
            PostMessageA(page, WM_COMMAND, kRestOfStartupCommand, 0);
        }
        return FALSE;
    }

    INT_PTR OnCommand(HWND, WPARAM command) override {
        if (command != kRestOfStartupCommand) return FALSE;
        FinishStartup();
        return TRUE;
    }

    INT_PTR OnWizardNext(HWND page) override {
        FinishStartup();
        WaitCursor wait;
        if (previousVersion_ && !RemoveOrGoOnAnyway(page)) return StayOnPage(page);
        CloseRunningCopies(kCloseCopiesTimeoutMs);
        return FALSE;
    }

private:
    void FinishStartup() {
        if (!restOfStartup_) return;
        const RestOfStartup rest = std::move(restOfStartup_);
        restOfStartup_ = nullptr;
        rest();
    }

    // True when the wizard may go on: nothing to remove, removed, or the user goes on regardless.
    static bool RemoveOrGoOnAnyway(HWND page) {
        SetDlgItemTextA(page, IDC_WELCOME_NOTICE, "Uninstalling previous version. Please wait ...");
        UpdateWindow(page);
        int errorCode = 0;
        MessagesOnlyProgress progress;
        if (RemovePreviousVersion(progress, errorCode)) return true;
        SetupString question;
        question.Format(
            "ERROR: (%d) Unable to remove the previous version of the Korvane. It is recommended that you remove it "
            "manually before proceeding...\n\nDo you want to conitnue anyway?",
            errorCode);
        if (SetupMessageBox(question.c_str(), kBoxErrorYesNoSafe) == IDYES) return true;
        SetDlgItemTextA(page, IDC_WELCOME_NOTICE, "ERROR: Unable to remove the previous version...");
        return false;
    }

    bool previousVersion_ = false;  // found by the current activation
    RestOfStartup restOfStartup_;   // until it has run
    win::Font boldFont_;            // the notice's font, made by the last activation that needed it
    bool centred_ = false;          // the wizard is centred once, when it first appears
};

}  // namespace

std::unique_ptr<WizardPageBase> MakeWelcomePage(InstallSession& session, RestOfStartup restOfStartup) {
    return std::make_unique<WelcomePage>(session, std::move(restOfStartup));
}
