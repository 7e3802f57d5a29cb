// The lock that keeps a setup and the uninstaller from working on the same
// installation at once: the setup's single-instance mutex, which the
// uninstaller takes too. Only the mutex's existence counts (nobody owns it), so
// that the uninstaller's helper, which inherits it, keeps the lock after the
// program that took it has ended. An uninstaller at work also makes a second
// mutex, by which a setup knows to wait for it rather than refuse.
// Compiled into setup.exe and uninst_kvr.exe alike.
#pragma once

#include <windows.h>

#include "foundation/win_handles.h"

/// How long a setup waits for an uninstaller that holds the lock.
constexpr DWORD kUninstallerWaitMs = 30000;

/// A setup's lock. `refused` when another setup holds it, or an uninstaller that did not finish within `waitMs`;
/// `lock` may be empty without a refusal (the mutex could not be made at all, which refuses nothing).
struct SetupLock {
    win::KernelHandle lock;
    bool refused = false;
};

/// Takes the lock for a setup, waiting while an uninstaller holds it; `onWait` (may be null) is called once
/// when the wait begins.
SetupLock TakeSetupLock(DWORD waitMs, void (*onWait)());

/// The uninstaller's lock, inheritable, so that the helper it starts keeps it.
struct UninstallerLock {
    win::KernelHandle uninstalling;
    win::KernelHandle lock;
};

/// Takes the lock for an uninstaller, at once or not at all: false when a setup or another uninstaller is at
/// work.
bool TakeUninstallerLock(UninstallerLock& taken);
