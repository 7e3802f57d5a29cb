/*
 * Runs the page where the user names the Start Menu folder for the shortcuts, or ticks None to
 * have no folder. The name can be typed or chosen with the shell browser, which is rooted at the
 * Start Menu and turns the pick into a relative name. On Next, AcceptStartMenuName checks the name
 * and writes StartMenuFolder, StartMenuPath and CreateStartMenuFolder into the session's choices,
 * while StoreNoStartMenuFolder clears all three. Both functions are exported, so code outside the
 * page can use the same check and the same clearing.
 */
#include <shlobj.h>

#include "foundation/globals.h"
#include "foundation/message_box.h"
#include "foundation/portable/folder_removal_rules.h"
#include "foundation/portable/install_choices.h"
#include "foundation/win_handles.h"
#include "integration/contained_folders.h"
#include "resources/resource.h"
#include "wizard/page_support.h"
#include "wizard/pages.h"
#include "wizard/path_validation.h"
#include "wizard/portable/folder_rules.h"
#include "wizard/wizard.h"

namespace {

constexpr const char kProposedFolder[] = "Programs\\Korvane";

// 1 with `name` relative to the Start Menu, 0 when the user cancelled, -1 when nothing usable came back.
int BrowseStartMenuFolder(HWND page, SetupString& name) {
    win::ComPtr<IMalloc> allocator;
    // The shell allocator is needed so that the root and the picked item lists are freed by the
    // shell's own allocator.
    if (FAILED(SHGetMalloc(allocator.Receive()))) return -1;
    win::ShellMemory<ITEMIDLIST> root(allocator.Get());
    // Without a Start Menu location there is only a beep, and no message box.
    if (FAILED(SHGetSpecialFolderLocation(page, CSIDL_STARTMENU, root.Receive()))) {
        MessageBeep(MB_ICONHAND);
        return -1;
    }
    SetupString picked;
    const BrowsePick pick = BrowseForFolderPath(page, allocator.Get(), root.Get(),
                                                "Select Start Menu folder to install shortcut to the program:", picked);
    // On cancel the folder field keeps its text.
    if (pick == BrowsePick::Cancelled) return 0;
    char rootPath[MAX_PATH] = "";
    // Both the pick and the root must be file-system paths, because the relative name is worked
    // out by comparing their text.
    if (pick == BrowsePick::NoPath || !SHGetPathFromIDListA(root.Get(), rootPath)) {
        SetupMessageBox("Selected item could not be used as Start Menu item...", kBoxError, page);
        return -1;
    }
    name = StartMenuNameOfPick(rootPath, picked.c_str());
    return 1;
}

class StartMenuPage final : public WizardPageBase {
public:
    using WizardPageBase::WizardPageBase;

    INT_PTR OnInit(HWND page) override {
        ShowPageIcon(page, IDC_STARTMENU_ICON, g_setup.startMenuIcon);
        // The proposed folder is filled in once, so later visits keep what the user typed.
        SetDlgItemTextA(page, IDC_STARTMENU_FOLDER, kProposedFolder);
        return TRUE;
    }

    INT_PTR OnCommand(HWND page, WPARAM wParam) override {
        // Other notifications from the controls, such as edit changes, are left to the default
        // handling.
        if (HIWORD(wParam) != BN_CLICKED) return FALSE;
        switch (LOWORD(wParam)) {
        case IDC_STARTMENU_NONE:
            // Ticking None disables the folder field and the Browse button; unticking enables them
            // again.
            EnablePageControls(page, {IDC_STARTMENU_BROWSE, IDC_STARTMENU_FOLDER},
                               IsDlgButtonChecked(page, IDC_STARTMENU_NONE) != BST_CHECKED);
            break;
        case IDC_STARTMENU_BROWSE: {
            SetupString name;
            // The field changes only when the browser returned a usable name, that is, 1.
            if (BrowseStartMenuFolder(page, name) == 1) SetDlgItemTextA(page, IDC_STARTMENU_FOLDER, name.c_str());
            break;
        }
        default:
            break;
        }
        return FALSE;
    }

    // An answer of 0 accepts the activation.
    INT_PTR OnSetActive(HWND page) override {
        SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
        return AnswerNotification(page, 0);
    }

    INT_PTR OnWizardNext(HWND page) override {
        InstallChoices& choices = session_.choices;
        if (IsDlgButtonChecked(page, IDC_STARTMENU_NONE) == BST_CHECKED) {
            StoreNoStartMenuFolder(choices);
            return AnswerNotification(page, 0);
        }
        // When the result is Blank, AcceptStartMenuName has already told the user, so the page
        // only stays.
        switch (AcceptStartMenuName(choices, PageControlText(page, IDC_STARTMENU_FOLDER).c_str())) {
        case StartMenuAnswer::Stored:
            return AnswerNotification(page, 0);
        case StartMenuAnswer::Blank:
            return StayOnPage(page);
        // An unusable name has left the choices as they were. They change only when the user goes
        // on below.
        case StartMenuAnswer::Unusable:
            break;
        }
        // Any answer except Yes keeps the user on the page to change the name.
        if (SetupMessageBox("Start Menu shortcut cannot be created.\nContinue?", kBoxErrorYesNoSafe) != IDYES)
            return StayOnPage(page);
        StoreNoStartMenuFolder(choices);
        return AnswerNotification(page, 0);
    }
};

}  // namespace

const char* ProposedStartMenuName() { return kProposedFolder; }

// All three fields are reset together, so the later steps see no Start Menu folder at all.
void StoreNoStartMenuFolder(InstallChoices& choices) {
    choices.StartMenuFolder.Clear();
    choices.StartMenuPath.Clear();
    choices.CreateStartMenuFolder = 0;
}

StartMenuAnswer AcceptStartMenuName(InstallChoices& choices, const char* typed) {
    const SetupString name(typed);
    if (name.IsBlank(kNothingEntered)) {
        SetupMessageBox("Please specify Start Menu shortcut name...", kBoxError);
        return StartMenuAnswer::Blank;
    }
    const SetupString base = SpecialFolderPath(CSIDL_STARTMENU);
    // Both parts end in a separator. For example, base "C:\SM" and name "Tools" give
    // "C:\SM\Tools\".
    const SetupString full = Concat(WithTrailingSeparator(base.c_str()), WithTrailingSeparator(name.c_str()));
    // A name that climbs out of the Start Menu is refused before the probe makes any folder for it.
    if (!StaysInsideFolder(name.c_str()) || !IsOwnStartMenuFolder(full.c_str()) || !ProbeFolderWritable(full.c_str()))
        return StartMenuAnswer::Unusable;
    // The name is stored without its trailing separator, and the full path with it.
    choices.StartMenuFolder = WithoutTrailingSeparator(name.c_str());
    choices.StartMenuPath = full;
    choices.CreateStartMenuFolder = 1;
    return StartMenuAnswer::Stored;
}

std::unique_ptr<WizardPageBase> MakeStartMenuPage(InstallSession& session) {
    return std::make_unique<StartMenuPage>(session);
}
