/*
 * The Finished page offers three things: opening the manual, opening the quick setup guide, and
 * launching the installed program. It acts on whichever boxes are checked when Finish is pressed.
 * Launch is checked by default, and the guide only when no earlier installation was found. Both
 * documents are opened from the install folder stored in the session's choices.
 */
#include <windows.h>

#include <prsht.h>

#include "foundation/globals.h"
#include "foundation/message_box.h"
#include "foundation/portable/install_choices.h"
#include "foundation/portable/product.h"
#include "foundation/win_handles.h"
#include "integration/launch.h"
#include "resources/resource.h"
#include "wizard/page_support.h"
#include "wizard/pages.h"
#include "wizard/wizard.h"

namespace {

void OpenInstalledDocument(const InstallChoices& choices, const char* relativePath) {
    // The relative path is joined to the install folder that the folder page stored in the
    // session's choices.
    const SetupString target = Concat(WithTrailingSeparator(choices.InstallFolder.c_str()), relativePath);
    OpenWebPage(target.c_str(), false);
}

class FinishedPage final : public WizardPageBase {
public:
    using WizardPageBase::WizardPageBase;

    INT_PTR OnInit(HWND page) override {
        CheckDlgButton(page, IDC_FINISH_LAUNCH, BST_CHECKED);
        // A PreviousInstallFound of 0 means a first installation, so the quick setup guide is
        // preselected as well.
        if (session_.facts.PreviousInstallFound == 0) CheckDlgButton(page, IDC_FINISH_GUIDE, BST_CHECKED);
        MakeControlBold(page, IDC_FINISH_WARNING, warningFont_);
        return TRUE;
    }

    INT_PTR OnWizardFinish(HWND page) override {
        const InstallChoices& choices = session_.choices;
        if (IsDlgButtonChecked(page, IDC_FINISH_MANUAL) == BST_CHECKED)
            OpenInstalledDocument(choices, product::kManualPage);
        if (IsDlgButtonChecked(page, IDC_FINISH_GUIDE) == BST_CHECKED)
            OpenInstalledDocument(choices, product::kQuickSetupPage);
        // Only a failed launch is reported; the message box is parented to the wizard window held
        // in g_setup.
        if (IsDlgButtonChecked(page, IDC_FINISH_LAUNCH) == BST_CHECKED && !LaunchInstalledProgram(nullptr))
            SetupMessageBox("Cannot start main program", MB_OK | MB_ICONSTOP, g_setup.wizardWindow);
        return FALSE;
    }

    INT_PTR OnSetActive(HWND) override {
        SetWizardButtons(PSWIZB_FINISH);
        return FALSE;
    }

    INT_PTR OnDestroy(HWND) override {
        // Releasing the bold font here pairs with its creation in OnInit, so it outlives the
        // warning control's use of it.
        warningFont_.Reset();
        return FALSE;
    }

    // Cancel here closes the wizard without asking.
    INT_PTR OnQueryCancel(HWND) override { return FALSE; }

private:
    // The bold font of the sound-input warning, from page creation to its destruction.
    win::Font warningFont_;
};

}  // namespace

std::unique_ptr<WizardPageBase> MakeFinishedPage(InstallSession& session) {
    return std::make_unique<FinishedPage>(session);
}
