/*
 * Describes the Destination page: the folder recorded under "InstallFolder" is locked while it
 * still holds the main executable, and otherwise a folder named after the product is suggested. On
 * NT-family systems the suggestion lies under the user profile, elsewhere under Program Files,
 * with the documents folder as the fallback in both cases. DestinationPage adds two things to the
 * shared folder page: a per-user notice when the page is created, and closing running copies of
 * the program each time the page becomes active.
 */
#include <shlobj.h>

#include "foundation/folders.h"
#include "foundation/portable/product.h"
#include "integration/launch.h"
#include "resources/resource.h"
#include "wizard/folder_page.h"
#include "wizard/pages.h"
#include "wizard/path_validation.h"

namespace {

SetupString DefaultInstallFolder(const StartupFacts& facts) {
    SetupString base;
    if (facts.NtFamilySystem == 1) {
        char profile[MAX_PATH] = "";
        // ExpandEnvironmentStringsA returns 0 on failure and otherwise the length needed including
        // the terminator; a result above MAX_PATH means the buffer was too small, so the documents
        // folder is used instead.
        const DWORD length = ExpandEnvironmentStringsA("%USERPROFILE%", profile, MAX_PATH);
        if (length != 0 && length <= MAX_PATH && PathExists(profile))
            base = profile;
        else
            base = SpecialFolderPath(CSIDL_PERSONAL);
    } else {
        base = SpecialFolderPath(CSIDL_PROGRAM_FILES);
        // Program Files is kept only when it exists on disk; otherwise the documents folder takes
        // its place.
        if (!PathExists(base.c_str())) base = SpecialFolderPath(CSIDL_PERSONAL);
    }
    return Concat(WithTrailingSeparator(base.c_str()), product::kName);
}

// The program is installed when the recorded folder still holds its executable.
bool HoldsInstalledProgram(const SetupString& folder) {
    // A folder that no longer exists is never locked; an existing one is locked only while
    // product::kMainExecutable is inside it.
    if (!PathExists(folder.c_str())) return false;
    return PathExists(Concat(WithTrailingSeparator(folder.c_str()), product::kMainExecutable).c_str());
}

}  // namespace

FolderPage DestinationPageDescription() {
    FolderPage page;
    page.iconControl = IDC_DESTINATION_ICON;
    page.icon = &SetupGlobals::destinationIcon;
    page.editControl = IDC_DESTINATION_FOLDER;
    page.browseControl = IDC_DESTINATION_BROWSE;
    page.settingName = "InstallFolder";
    page.lockedMessage =
        "Another copy of the program is already installed for this user...\nIf you continue with the "
        "installation the program files will be reinstalled.";
    page.isLocked = HoldsInstalledProgram;
    page.suggestion = DefaultInstallFolder;
    page.browseTitle = "Select folder where you'd like to install the program:";
    page.subfolder = product::kName;
    page.pathPhrase = "path for installation";
    page.folderPhrase = "folder where you'd like to install the program";
    // New folders made for this page outside the profile get Shared access instead of the default
    // Inherited; the data folder page keeps the default.
    page.newFolders = FolderAccess::Shared;
    page.choice = &InstallChoices::InstallFolder;
    return page;
}

namespace {

class DestinationPage final : public FolderWizardPage {
public:
    explicit DestinationPage(InstallSession& session) : FolderWizardPage(session, DestinationPageDescription()) {}

    INT_PTR OnInit(HWND page) override {
        SetDlgItemTextA(page, IDC_DESTINATION_INFO,
                        session_.facts.NtFamilySystem == 1
                            ? "INFORMATION: This program is installed per-Windows user on this computer."
                            : "");
        return FolderWizardPage::OnInit(page);
    }

    // Running copies would hold the files that the installation replaces.
    INT_PTR OnSetActive(HWND page) override {
        // The base class's answer is returned unchanged, and closing running copies is repeated on
        // every activation, not only the first.
        const INT_PTR answer = FolderWizardPage::OnSetActive(page);
        CloseRunningCopies(kCloseCopiesTimeoutMs);
        return answer;
    }
};

}  // namespace

std::unique_ptr<WizardPageBase> MakeDestinationPage(InstallSession& session) {
    return std::make_unique<DestinationPage>(session);
}
