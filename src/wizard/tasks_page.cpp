/*
 * Runs the page where the user asks for a desktop icon and a Quick Launch icon. Whether Quick
 * Launch is offered is decided again on every activation, from the shell's application-data folder
 * and the system version. Next stores both ticks in the session's choices as 1 or 0.
 */
#include <shlobj.h>

#include "foundation/portable/install_choices.h"
#include "foundation/system_version.h"
#include "foundation/win_handles.h"
#include "resources/resource.h"
#include "wizard/page_support.h"
#include "wizard/pages.h"
#include "wizard/wizard.h"

namespace {

// The shell must know the application-data folder, and the system must be older than
// Windows 7 (which has no Quick Launch bar; the manifest caps what later systems report at 6.2).
bool QuickLaunchAvailable(HWND page) {
    // Without the shell allocator, Quick Launch is treated as unavailable.
    win::ComPtr<IMalloc> allocator;
    if (FAILED(SHGetMalloc(allocator.Receive()))) return false;
    {
        win::ShellMemory<ITEMIDLIST> appData(allocator.Get());
        // Only the success of the lookup matters. The inner block releases the item list before
        // the version check.
        if (FAILED(SHGetSpecialFolderLocation(page, CSIDL_APPDATA, appData.Receive()))) return false;
    }
    OSVERSIONINFOA version;
    // If the version can't be read, Quick Launch counts as available. For example, 6.0 keeps it,
    // while 6.1 and 6.2 remove it.
    return !(QuerySystemVersion(version) && version.dwMajorVersion >= 6 && version.dwMinorVersion >= 1);
}

bool IsTicked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

class TasksPage final : public WizardPageBase {
public:
    using WizardPageBase::WizardPageBase;

    INT_PTR OnSetActive(HWND page) override {
        SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
        // The checkbox is enabled or disabled on each visit, because availability is looked up
        // again every time.
        EnablePageControls(page, {IDC_TASKS_QUICKLAUNCH}, QuickLaunchAvailable(page));
        return AnswerNotification(page, 0);
    }

    INT_PTR OnWizardNext(HWND page) override {
        // The ticks are read only on Next, so leaving with Back keeps the previously stored
        // values.
        session_.choices.DesktopIcon = IsTicked(page, IDC_TASKS_DESKTOP) ? 1 : 0;
        session_.choices.QuickLaunchIcon = IsTicked(page, IDC_TASKS_QUICKLAUNCH) ? 1 : 0;
        return AnswerNotification(page, 0);
    }
};

}  // namespace

std::unique_ptr<WizardPageBase> MakeTasksPage(InstallSession& session) {
    return std::make_unique<TasksPage>(session);
}
