// Writing the application's files into the program folder, with a backup of
// every file replaced, and the rollback that puts the folder back as it was.
#pragma once

#include <windows.h>

#include <cstdint>

#include "engine/portable/install_state.h"
#include "foundation/portable/setup_string.h"
#include "integration/install_step.h"

/// Writes the plan's file `fileIndex`, backing up what it replaces.
int InstallFileStep(const InstallStepContext& step, int32_t fileIndex);

/// A path in `folder` with extension `extension` ("dta" when null) that does not exist yet, as a rule.
SetupString MakeUniqueFileName(const char* folder, const char* extension);

/// How a rollback ended.
enum class RollbackResult {
    NothingUndone = 0,   ///< no file step had done anything
    AllUndone = 1,       ///< every replaced file copied back, every new file deleted
    SomeNotPutBack = -1, ///< a previous file could not be copied back: its backup is now its only copy
};

/// Undoes the file steps, deepest files first: replaced files are copied back, new files deleted and the
/// folders they leave empty removed.
RollbackResult RestorePreviousFiles(InstallSession& session, InstallProgress& progress);
/// The rollback itself, over any records (the installation's own, or those read back from a journal).
RollbackResult RestoreBackupRecords(FileBackupRecord* records, int32_t count);
