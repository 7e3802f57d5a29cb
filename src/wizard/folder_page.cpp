/*
 * Runs the Destination and Data Folder pages from a FolderPage description. On creation, the page
 * shows the folder recorded in the user's settings: locked when the description's isLocked says
 * so, and replaced by the suggestion when nothing is recorded. Next validates the edit box text
 * and writes the full path into the InstallChoices member that the description points to.
 * editable_ carries the lock from OnInit to Accept. When a locked folder is refused, Accept puts
 * the suggestion in its place and unlocks the controls.
 */
#include "wizard/folder_page.h"

#include <shlobj.h>

#include "foundation/folders.h"
#include "foundation/message_box.h"
#include "foundation/registry.h"
#include "foundation/win_handles.h"
#include "resources/resource.h"
#include "wizard/page_support.h"
#include "wizard/path_validation.h"
#include "wizard/wizard.h"

SetupString OfferedFolder(const FolderPage& traits, const StartupFacts& facts, bool& locked) {
    // The setting is read from HKEY_CURRENT_USER with an empty default, so a missing value yields
    // an empty folder.
    SetupString recorded = ReadSetting(HKEY_CURRENT_USER, traits.settingName, "");
    SetupString folder = StoredFolderPath(recorded.c_str());
    locked = traits.isLocked(folder);
    // A locked folder is offered as recorded. An unlocked but empty one is replaced by the
    // suggestion, and an unlocked recorded folder is kept as it is.
    if (!locked && folder.Empty()) folder = traits.suggestion(facts);
    return folder;
}

FolderAnswer AcceptFolder(const FolderPage& traits, InstallSession& session, const char* text) {
    const FolderAnswer verdict =
        ValidateFolderPath(session.facts, text, traits.pathPhrase, traits.folderPhrase, traits.newFolders);
    // Only an accepted folder reaches the choices, through the description's member pointer; what
    // is stored is the full path, not the typed text.
    if (verdict == FolderAnswer::Accepted) session.choices.*traits.choice = FullFolderPath(text);
    return verdict;
}

void FolderWizardPage::ShowFolder(HWND page, const char* folder) const {
    SetDlgItemTextA(page, description_.editControl, folder);
}

void FolderWizardPage::ApplyEditable(HWND page, int editable) {
    editable_ = editable;
    EnablePageControls(page, {description_.editControl, description_.browseControl}, editable != 0);
}

INT_PTR FolderWizardPage::OnInit(HWND page) {
    ShowPageIcon(page, description_.iconControl, g_setup.*description_.icon);
    bool locked = false;
    const SetupString folder = OfferedFolder(description_, session_.facts, locked);
    SetDlgItemTextA(page, IDC_FOLDER_STATUS, locked ? description_.lockedMessage : "");
    ShowFolder(page, folder.c_str());
    ApplyEditable(page, locked ? 0 : 1);
    return TRUE;
}

INT_PTR FolderWizardPage::OnCommand(HWND page, WPARAM wParam) {
    if (LOWORD(wParam) == description_.browseControl && HIWORD(wParam) == BN_CLICKED) Browse(page);
    return FALSE;
}

void FolderWizardPage::Browse(HWND page) const {
    win::ComPtr<IMalloc> allocator;
    // Without the shell's allocator, the browse dialog is not shown and the edit box keeps its
    // text.
    if (FAILED(SHGetMalloc(allocator.Receive()))) return;
    SetupString picked;
    switch (BrowseForFolderPath(page, allocator.Get(), nullptr, description_.browseTitle, picked)) {
    case BrowsePick::Picked:
        ShowFolder(page, Concat(WithTrailingSeparator(picked.c_str()), description_.subfolder).c_str());
        break;
    case BrowsePick::NoPath:
        SetupMessageBox("Selected item could not be used for installation...", kBoxError, page);
        break;
    case BrowsePick::Cancelled:
        break;
    }
}

INT_PTR FolderWizardPage::OnSetActive(HWND page) {
    SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return AnswerNotification(page, 0);
}

INT_PTR FolderWizardPage::OnWizardNext(HWND page) {
    return Accept(page) ? AnswerNotification(page, 0) : StayOnPage(page);
}

bool FolderWizardPage::Accept(HWND page) {
    const SetupString text = PageControlText(page, description_.editControl);
    const FolderAnswer verdict = AcceptFolder(description_, session_, text.c_str());
    if (verdict == FolderAnswer::Accepted) return true;
    // The suggestion is restored in two cases: the validator asked for it, or the folder was
    // locked. Inside this branch, Refused can only come from the locked case, and it also reopens
    // the controls. For example, a locked folder that is refused shows the suggestion and becomes
    // editable.
    if (verdict == FolderAnswer::SuggestionWanted || editable_ == 0) {
        ShowFolder(page, description_.suggestion(session_.facts).c_str());
        if (verdict == FolderAnswer::Refused) ApplyEditable(page, 1);
    }
    return false;
}
