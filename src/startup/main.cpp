#include <windows.h>

#include "foundation/run_log.h"
#include "foundation/system_library.h"
#include "startup/startup.h"

namespace {

// A build for the tests of systems that cannot restrict the DLL search (Windows 2000, XP, Vista and 7 without
// the security update) acts as one of them.
#ifdef KVR_AS_OLD_DLL_SEARCH
constexpr DllSearch kDllSearch = DllSearch::AsOldSystem;
#else
constexpr DllSearch kDllSearch = DllSearch::Best;
#endif

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandTail, int) {
    MarkStartupPhase("entry point");
    SuppressSystemErrorBoxes();
    RestrictDllSearchToSystem(kDllSearch);
    MarkStartupPhase("library search restricted");
    return RunSetup(instance, commandTail);
}
