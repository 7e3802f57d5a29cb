// The installation's steps as the tests run them: on the program's one session, reporting to nobody.
#pragma once

#include "engine/portable/install_state.h"
#include "foundation/portable/install_choices.h"
#include "integration/install_step.h"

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
