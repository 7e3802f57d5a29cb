/*
 * Makes the nine pages of one run and the table that ShowWizard turns into the property sheet.
 * Each row of the table pairs a dialog resource with the page object at the same index and with
 * its header title and subtitle strings. The pages are owned by WizardPages, and the table only
 * borrows their pointers, so WizardPages must outlive the wizard.
 */
#include <utility>

#include "resources/resource.h"
#include "wizard/pages.h"

// The order of pages_ is the order the wizard shows them. The startup continuation is moved into
// the Welcome page, which is the only page that runs it.
WizardPages::WizardPages(InstallSession& session, RestOfStartup restOfStartup)
    : pages_{MakeWelcomePage(session, std::move(restOfStartup)),
             MakeLicensePage(session),
             MakeDestinationPage(session),
             MakeStartMenuPage(session),
             MakeDataFolderPage(session),
             MakeTasksPage(session),
             MakeReadyPage(session),
             MakeInstallingPage(session),
             MakeFinishedPage(session)} {
    // The Welcome page takes its title from 130 and its subtitle from 129.
    const PageDescription table[kCount] = {
        {IDD_WELCOME, pages_[0].get(), IDS_WELCOME_TITLE, IDS_WELCOME_SUBTITLE},
        {IDD_LICENSE, pages_[1].get(), IDS_LICENSE_TITLE, IDS_LICENSE_SUBTITLE},
        {IDD_DESTINATION, pages_[2].get(), IDS_DESTINATION_TITLE, IDS_DESTINATION_SUBTITLE},
        {IDD_STARTMENU, pages_[3].get(), IDS_STARTMENU_TITLE, IDS_STARTMENU_SUBTITLE},
        {IDD_DATAFOLDER, pages_[4].get(), IDS_DATAFOLDER_TITLE, IDS_DATAFOLDER_SUBTITLE},
        {IDD_TASKS, pages_[5].get(), IDS_TASKS_TITLE, IDS_TASKS_SUBTITLE},
        {IDD_READY, pages_[6].get(), IDS_READY_TITLE, IDS_READY_SUBTITLE},
        {IDD_INSTALLING, pages_[7].get(), IDS_INSTALLING_TITLE, IDS_INSTALLING_SUBTITLE},
        {IDD_FINISHED, pages_[8].get(), IDS_FINISHED_TITLE, IDS_FINISHED_SUBTITLE},
    };
    // The table is built as a local array first and then copied in, because a member array can't
    // be given a brace list after construction.
    for (int i = 0; i < kCount; ++i) table_[i] = table[i];
}
