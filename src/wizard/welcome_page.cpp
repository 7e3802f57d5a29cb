// The Welcome page: tells the user about an earlier version that has to go,
// removes it on Next, and asks running copies of the application to close.
#include <windows.h>
#include <prsht.h>

#include "engine/previous_version.h"
#include "foundation/message_box.h"
#include "foundation/win_handles.h"
#include "integration/launch.h"
#include "resources/resource.h"
#include "wizard/page_support.h"
#include "wizard/pages.h"
#include "wizard/wizard.h"

namespace {

class WelcomePage final : public WizardPageBase {
public:
    using WizardPageBase::WizardPageBase;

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
        return FALSE;
    }

    INT_PTR OnWizardNext(HWND page) override {
        WaitCursor wait;
        if (previousVersion_ && !RemoveOrGoOnAnyway(page)) return StayOnPage(page);
        CloseRunningCopies(kCloseCopiesTimeoutMs);
        return FALSE;
    }

private:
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
    win::Font boldFont_;            // the notice's font, made by the last activation that needed it
    bool centred_ = false;          // the wizard is centred once, when it first appears
};

}  // namespace

std::unique_ptr<WizardPageBase> MakeWelcomePage(InstallSession& session) {
    return std::make_unique<WelcomePage>(session);
}
