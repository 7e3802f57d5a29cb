// What the Destination and Data Folder pages have in common: a suggested or
// recorded folder in an edit box, locked when an earlier installation owns it,
// a folder browser, and validation on Next.
#pragma once

#include <windows.h>

#include "foundation/globals.h"
#include "foundation/portable/folder_access_rules.h"
#include "foundation/portable/install_choices.h"
#include "foundation/portable/setup_string.h"
#include "wizard/page_support.h"
#include "wizard/path_validation.h"

/// A folder page's description; each page's constructor fills it field by field.
struct FolderPage {
    int iconControl = 0;
    HICON SetupGlobals::*icon = nullptr;
    int editControl = 0;
    int browseControl = 0;
    const char* settingName = nullptr;    ///< value of the Settings key that records the folder
    const char* lockedMessage = nullptr;  ///< status line while the recorded folder is locked
    /// True when the recorded folder (trimmed, no trailing separator) belongs to an earlier installation.
    bool (*isLocked)(const SetupString& recorded) = nullptr;
    SetupString (*suggestion)(const StartupFacts& facts) = nullptr;
    const char* browseTitle = nullptr;
    const char* subfolder = nullptr;  ///< appended to a folder picked with Browse
    const char* pathPhrase = nullptr;
    const char* folderPhrase = nullptr;
    FolderAccess newFolders = FolderAccess::Inherited;  ///< what folders made for it outside the profile get
    SetupString InstallChoices::*choice = nullptr;
};

/// The descriptions of the two folder pages, which the unattended run follows too.
FolderPage DestinationPageDescription();
FolderPage DataFolderPageDescription();

/// What the page offers when it is created: the recorded folder (`locked` when an earlier installation owns
/// it), or the suggestion.
SetupString OfferedFolder(const FolderPage& traits, const StartupFacts& facts, bool& locked);
/// Checks `text` as Next does (telling the user why it is refused) and stores it in the session's choices when
/// accepted.
FolderAnswer AcceptFolder(const FolderPage& traits, InstallSession& session, const char* text);

/// The page class of both folder pages, run by its description.
class FolderWizardPage : public WizardPageBase {
public:
    FolderWizardPage(InstallSession& session, const FolderPage& description)
        : WizardPageBase(session), description_(description) {}

    /// Page creation: the icon, the recorded folder (locked or not) or the suggestion.
    INT_PTR OnInit(HWND page) override;
    /// Browse: a picked folder followed by the page's subfolder goes into the box.
    INT_PTR OnCommand(HWND page, WPARAM wParam) override;
    INT_PTR OnSetActive(HWND page) override;
    /// Next: the folder is checked and stored; the page stays when it is refused.
    INT_PTR OnWizardNext(HWND page) override;

private:
    const FolderPage description_;

    void ShowFolder(HWND page, const char* folder) const;
    void ApplyEditable(HWND page, int editable);
    void Browse(HWND page) const;
    bool Accept(HWND page);

    /// Whether the folder may be edited (not when an earlier installation owns it).
    int editable_ = 1;
};
