// The installation run step by step: each call runs the step that is due,
// reports through the progress, and on failure rolls the program folder back.
// Whoever calls it paces it (the wizard: one step per timer tick).
#pragma once

#include <cstdint>

#include "foundation/portable/setup_string.h"
#include "integration/install_step.h"

/// What the caller does after one call of the driver.
enum class InstallTick {
    Ran,        ///< a step ran (or none was due); more may follow
    Finished,   ///< the last step ran: on to the Finished page
    RolledBack, ///< a step failed and the installation was rolled back: back to the Ready page
};

/// Runs the due step and shows its message; on failure stops, rolls back and tells what could not be put back.
InstallTick InstallDriver(InstallSession& session, InstallProgress& progress);
/// Runs the due step, showing nothing but its activity and the position; on success advances the step index.
/// Returns the step's result.
int RunDueInstallStep(InstallSession& session, InstallProgress& progress, SetupString& error,
                      int32_t& glitchReport);
/// Rolls the program folder back and removes the backups and the temporary folder. Returns the message
/// naming the previous files that could not be put back and the folder that keeps their copies (empty
/// when all were put back).
SetupString AbandonInstallation(InstallSession& session, InstallProgress& progress);

/// The last step: registers the uninstaller, ends the pacing and cleans up; the driver then reports the
/// installation finished, once any message of this step has been answered.
int FinishInstallation(const InstallStepContext& step);
