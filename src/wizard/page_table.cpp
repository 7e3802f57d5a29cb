#include "resources/resource.h"
#include "wizard/pages.h"

// The wizard's pages in order; the Welcome page takes its title from 130 and its subtitle from 129.
const PageDescription kWizardPages[] = {
    {IDD_WELCOME, WelcomePageProc, IDS_WELCOME_TITLE, IDS_WELCOME_SUBTITLE},
    {IDD_LICENSE, LicensePageProc, IDS_LICENSE_TITLE, IDS_LICENSE_SUBTITLE},
    {IDD_DESTINATION, DestinationPageProc, IDS_DESTINATION_TITLE, IDS_DESTINATION_SUBTITLE},
    {IDD_STARTMENU, StartMenuPageProc, IDS_STARTMENU_TITLE, IDS_STARTMENU_SUBTITLE},
    {IDD_DATAFOLDER, DataFolderPageProc, IDS_DATAFOLDER_TITLE, IDS_DATAFOLDER_SUBTITLE},
    {IDD_TASKS, TasksPageProc, IDS_TASKS_TITLE, IDS_TASKS_SUBTITLE},
    {IDD_READY, ReadyPageProc, IDS_READY_TITLE, IDS_READY_SUBTITLE},
    {IDD_INSTALLING, InstallingPageProc, IDS_INSTALLING_TITLE, IDS_INSTALLING_SUBTITLE},
    {IDD_FINISHED, FinishedPageProc, IDS_FINISHED_TITLE, IDS_FINISHED_SUBTITLE},
};
const int kWizardPageCount = static_cast<int>(sizeof kWizardPages / sizeof kWizardPages[0]);
