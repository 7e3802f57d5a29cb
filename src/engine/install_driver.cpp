#include "engine/install_driver.h"

#include "engine/file_install.h"
#include "engine/install_journal.h"
#include "engine/portable/install_state.h"
#include "engine/portable/journal_text.h"
#include "engine/prepare.h"
#include "foundation/portable/install_choices.h"
#include "foundation/portable/product.h"
#include "integration/launch.h"
#include "integration/settings.h"
#include "integration/shortcuts.h"
#include "integration/uninstall_registration.h"

namespace {

int RunAction(const PlannedAction& action, const InstallStepContext& step) {
    switch (action.kind) {
    case ActionKind::Prepare:
        return PrepareInstallation(step);
    case ActionKind::File:
        return InstallFileStep(step, action.file);
    case ActionKind::Shortcuts:
        return InstallShortcutsStep(step);
    case ActionKind::Settings:
        return InstallSettingsStep(step);
    case ActionKind::Register:
        return FinishInstallation(step);
    }
    return 0;
}

// From the shortcut step on, Cancel is refused and the installed files stay: a run that dies now must not be
// rolled back by the next start, which only removes what is left of the backups.
int MarkFilesFinal(SetupString& error) {
    const Win32Failure failure = AppendToInstallJournal(kJournalFinalLine);
    if (!failure) return 1;
    error = JournalFailureMessage(failure);
    return 0;
}

// Ends the journal of an attempt whose backups have been dealt with: deleted once nothing is left to do, kept
// (as final) for a later start when backups could not be deleted.
void EndJournal(bool allBackupsDeleted) {
    if (allBackupsDeleted) {
        DiscardInstallJournal();
        return;
    }
    AppendToInstallJournal(kJournalFinalLine);
    CloseInstallJournal();
}

}  // namespace

int RunDueInstallStep(InstallSession& session, InstallProgress& progress, SetupString& error,
                      int32_t& glitchReport) {
    InstallState& state = session.state;
    const int32_t step = state.stepIndex;
    const PlannedAction* action = state.DueAction();
    if (action == nullptr) return 0;
    int result = 0;
    try {
        result = (action->kind != ActionKind::Shortcuts || MarkFilesFinal(error)) &&
                 RunAction(*action, InstallStepContext{session, progress, error, glitchReport, state.cancellable});
    } catch (int) {
        error = "Low on memory";
        result = 0;
    }
    if (state.StepTotal() != 0) progress.ShowPosition(state.plan.ProgressAfter(static_cast<size_t>(step)));
    if (result) ++state.stepIndex;
    return result;
}

SetupString AbandonInstallation(InstallSession& session, InstallProgress& progress) {
    // A journal that cannot take back its "final" mark would have the next start delete the backups of a
    // rollback cut short: no journal is better than that one.
    if (!WithdrawFinalMark()) DiscardInstallJournal();
    RestorePreviousFiles(session, progress);
    const std::vector<FileBackupRecord>& backups = session.state.backups;
    const SetupString unrestored = DescribeUnrestoredFiles(backups.data(), static_cast<int32_t>(backups.size()),
                                                           session.choices.TempFolder.c_str());
    const bool allDeleted = DeleteBackupsAndTempFolder(session, true);
    if (unrestored.Empty()) {
        EndJournal(allDeleted);
        return unrestored;
    }
    // The user is told where the kept copies are; no later attempt or start may touch them.
    DiscardInstallJournal();
    StartFreshBackupFolder(session);
    return unrestored;
}

InstallTick InstallDriver(InstallSession& session, InstallProgress& progress) {
    InstallState& state = session.state;
    if (state.busy || state.stopFlag) return InstallTick::Ran;
    state.busy = 1;
    SetupString error("");
    int32_t glitchReport = 0;
    const PlannedAction* due = state.DueAction();
    const bool lastStep = due != nullptr && due->kind == ActionKind::Register;
    InstallTick tick = InstallTick::Ran;
    if (RunDueInstallStep(session, progress, error, glitchReport)) {
        if (!error.Empty()) progress.Tell(error.c_str());
        // Only now, so that a message of the last step is shown on the Installing page.
        if (lastStep) tick = InstallTick::Finished;
    } else {
        state.stopFlag = 1;
        progress.StopPacing();
        progress.Tell(error.c_str());
        const SetupString unrestored = AbandonInstallation(session, progress);
        if (!unrestored.Empty()) progress.Tell(unrestored.c_str());
        tick = InstallTick::RolledBack;
    }
    if (glitchReport) OpenWebPage(product::kFeedbackPage, true);
    state.busy = 0;
    return tick;
}

int FinishInstallation(const InstallStepContext& step) {
    step.ShowActivity("Registering uninstallation...", "");
    const char* programFolder = step.session.choices.InstallFolder.c_str();
    if (!RegisterUninstaller(HKEY_CURRENT_USER, programFolder))
        step.error = "ERROR: Cannot register uninstallation...";
    RegisterAppsEntryDetails(HKEY_CURRENT_USER, programFolder, InstalledBytes(step.session.state));
    step.ShowCaption("Cleaning up...");
    step.session.state.stopFlag = 1;
    step.progress.StopPacing();
    EndJournal(DeleteBackupsAndTempFolder(step.session, true));
    return 1;
}
