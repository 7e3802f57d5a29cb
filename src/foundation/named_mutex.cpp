/*
 * Probes for and creates named mutexes, taking an access-denied answer that comes with no handle
 * as proof that the mutex is there.
 */
#include "foundation/named_mutex.h"

namespace {

bool DeniedBecauseItExists(HANDLE opened) { return opened == nullptr && GetLastError() == ERROR_ACCESS_DENIED; }

}  // namespace

bool NamedMutexExists(const char* name) {
    const win::KernelHandle sign(OpenMutexA(SYNCHRONIZE, FALSE, name));
    return sign.Valid() || DeniedBecauseItExists(sign.Get());
}

win::KernelHandle CreateNamedMutex(const char* name, SECURITY_ATTRIBUTES* security, bool& existed) {
    win::KernelHandle mutex(CreateMutexA(security, FALSE, name));
    // For a mutex already there, CreateMutexA returns a handle and sets ERROR_ALREADY_EXISTS. A
    // valid handle never counts as denied.
    existed = GetLastError() == ERROR_ALREADY_EXISTS || DeniedBecauseItExists(mutex.Get());
    return mutex;
}
