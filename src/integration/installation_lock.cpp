#include "integration/installation_lock.h"

#include "foundation/named_mutex.h"
#include "foundation/portable/product.h"

namespace {

constexpr DWORD kPollMs = 100;

bool UninstallerAtWork() { return NamedMutexExists(product::kUninstallerMutex); }

}  // namespace

SetupLock TakeSetupLock(DWORD waitMs, void (*onWait)()) {
    const DWORD start = GetTickCount();
    for (bool waiting = false;; waiting = true) {
        SetupLock taken;
        bool existed = false;
        taken.lock = CreateNamedMutex(product::kSetupMutex, nullptr, existed);
        if (!existed) return taken;
        taken.lock.Reset();
        // Another setup is refused at once; an uninstaller is waited for, as it ends by itself.
        taken.refused = true;
        if (!UninstallerAtWork() || GetTickCount() - start >= waitMs) return taken;
        if (!waiting && onWait != nullptr) onWait();
        Sleep(kPollMs);
    }
}

bool TakeUninstallerLock(UninstallerLock& taken) {
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    bool existed = false;
    // The sign of an uninstaller first: a setup that finds the lock then knows to wait.
    taken.uninstalling = CreateNamedMutex(product::kUninstallerMutex, &inheritable, existed);
    // A mutex that cannot be made at all refuses nothing, as in the setup.
    if (!existed) taken.lock = CreateNamedMutex(product::kSetupMutex, &inheritable, existed);
    if (!existed) return true;
    taken.lock.Reset();
    taken.uninstalling.Reset();
    return false;
}
