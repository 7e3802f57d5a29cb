// The setup's entry sequence: refusals, command line, probes, single instance,
// installed-version check, then the wizard or the unattended installation.
#pragma once

#include <windows.h>

#include "startup/portable/system_rules.h"

/// Runs the whole setup; the process exit code: 0 for a wizard run whatever happened, the SetupExitCode of an
/// unattended one (kExitOutOfMemory when memory ran out).
int RunSetup(HINSTANCE instance, const char* commandTail);
/// 1 for an NT-family system; `disagreement` is set when the version and the HeapLock export disagree.
int ProbeCapabilities(int* disagreement);
