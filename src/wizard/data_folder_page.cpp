/*
 * Describes the Data Folder page to the shared folder page class. It reads the folder recorded
 * under "SetupSchdRcFldr" and locks it while that folder still exists, whatever it holds.
 * Otherwise it suggests a recordings subfolder under the user's music folder. The page object is a
 * plain FolderWizardPage, run entirely by this description.
 */
#include <shlobj.h>

#include "foundation/folders.h"
#include "resources/resource.h"
#include "wizard/folder_page.h"
#include "wizard/pages.h"
#include "wizard/path_validation.h"

namespace {

constexpr const char kRecordingsFolder[] = "Korvane Recordings";

SetupString DefaultDataFolder(const StartupFacts&) {
    SetupString base = SpecialFolderPath(CSIDL_MYMUSIC);
    // The documents folder is used only when the music folder path comes back empty; the
    // recordings folder name is appended to whichever was chosen.
    if (base.Empty()) base = SpecialFolderPath(CSIDL_PERSONAL);
    return Concat(base, kRecordingsFolder);
}

// A recorded data folder that still exists stays with the earlier installation, whatever it holds.
bool StillExists(const SetupString& folder) { return PathExists(folder.c_str()); }

}  // namespace

FolderPage DataFolderPageDescription() {
    FolderPage page;
    page.iconControl = IDC_DATAFOLDER_ICON;
    page.icon = &SetupGlobals::dataFolderIcon;
    page.editControl = IDC_DATAFOLDER_FOLDER;
    page.browseControl = IDC_DATAFOLDER_BROWSE;
    page.settingName = "SetupSchdRcFldr";
    page.lockedMessage =
        "This folder has already been defined...\n(You will be able to change it in the Options window when "
        "the program is installed.)";
    // Existence alone decides the lock: any recorded folder that is still on disk is shown
    // read-only, with the edit box and Browse disabled.
    page.isLocked = StillExists;
    page.suggestion = DefaultDataFolder;
    page.browseTitle = "Select the data folder:";
    // This is the same name the suggestion ends with, so a parent folder picked with Browse
    // becomes its recordings subfolder.
    page.subfolder = kRecordingsFolder;
    page.pathPhrase = "recording & data files folder path";
    page.folderPhrase = "recording & data files folder";
    page.choice = &InstallChoices::DataFolder;
    return page;
}

std::unique_ptr<WizardPageBase> MakeDataFolderPage(InstallSession& session) {
    return std::make_unique<FolderWizardPage>(session, DataFolderPageDescription());
}
