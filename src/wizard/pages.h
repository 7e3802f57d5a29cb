// The wizard's nine pages, made for one run of the setup, and what the
// unattended run borrows from the Start Menu page.
#pragma once

#include <functional>
#include <memory>

#include "foundation/portable/install_choices.h"
#include "integration/install_step.h"
#include "wizard/page_support.h"
#include "wizard/wizard.h"

/// What start-up leaves until the wizard is on screen. The Welcome page runs it once, as soon as it shows, and
/// in any case before it is left.
using RestOfStartup = std::function<void()>;

/// The pages of one wizard run, in the order the wizard shows them, all working on `session`.
class WizardPages {
public:
    WizardPages(InstallSession& session, RestOfStartup restOfStartup);
    WizardPages(const WizardPages&) = delete;
    WizardPages& operator=(const WizardPages&) = delete;

    const PageDescription* Table() const { return table_; }
    int Count() const { return kCount; }

private:
    static constexpr int kCount = 9;
    std::unique_ptr<WizardPageBase> pages_[kCount];
    PageDescription table_[kCount];
};

std::unique_ptr<WizardPageBase> MakeWelcomePage(InstallSession& session, RestOfStartup restOfStartup);
std::unique_ptr<WizardPageBase> MakeLicensePage(InstallSession& session);
std::unique_ptr<WizardPageBase> MakeDestinationPage(InstallSession& session);
std::unique_ptr<WizardPageBase> MakeStartMenuPage(InstallSession& session);
std::unique_ptr<WizardPageBase> MakeDataFolderPage(InstallSession& session);
std::unique_ptr<WizardPageBase> MakeTasksPage(InstallSession& session);
std::unique_ptr<WizardPageBase> MakeReadyPage(InstallSession& session);
std::unique_ptr<WizardPageBase> MakeInstallingPage(InstallSession& session);
std::unique_ptr<WizardPageBase> MakeFinishedPage(InstallSession& session);

/// The Start Menu folder the page proposes, relative to the Start Menu.
const char* ProposedStartMenuName();
/// What became of a Start Menu folder name.
enum class StartMenuAnswer {
    Blank = 0,      ///< nothing given: the user has been told
    Stored = 1,
    Unusable = -1,  ///< outside the Start Menu's own folders, or not writable: the page asks whether to go on
};
/// Checks a Start Menu folder name as Next does and stores it in `choices` when it is usable.
StartMenuAnswer AcceptStartMenuName(InstallChoices& choices, const char* name);
void StoreNoStartMenuFolder(InstallChoices& choices);
