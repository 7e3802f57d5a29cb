// The installation's steps as the tests run them: on one session of the tests' own, reporting to nobody.
#pragma once

#include "engine/portable/install_state.h"
#include "engine/portable/journal_text.h"
#include "foundation/portable/install_choices.h"
#include "integration/install_step.h"

// The records a run of the setup owns, owned here by the tests of the steps and the pages' helpers.
inline InstallChoices g_choices;
inline StartupFacts g_facts;
inline InstallState g_install;

inline InstallSession& Session() {
    static InstallSession session{g_choices, g_facts, g_install};
    return session;
}

inline InstallProgress& Quiet() {
    static SilentProgress progress;
    return progress;
}

inline InstallStepContext StepContext(SetupString& error, int32_t& glitch) {
    return {Session(), Quiet(), error, glitch, g_install.cancellable};
}

/// What the last rollback of the program's session could not put back.
inline SetupString RollbackLeftovers() {
    return ListRollbackLeftovers(g_install.backups.data(), static_cast<int32_t>(g_install.backups.size()));
}
