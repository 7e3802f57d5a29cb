#include "integration/launch.h"

#include <windows.h>
#include <shellapi.h>

#include "foundation/globals.h"
#include "foundation/portable/product.h"
#include "foundation/registry.h"
#include "foundation/responsive_wait.h"
#include "foundation/system_version.h"
#include "foundation/win_handles.h"
#include "integration/portable/browser_command.h"

namespace {

constexpr DWORD kPollIntervalMs = 50;

// A window of a program of the package that is still open, or null.
HWND FindProgramWindow() {
    for (const char* windowClass : product::kProgramWindowClasses)
        if (HWND window = FindWindowA(windowClass, nullptr)) return window;
    return nullptr;
}

// Waits up to `waitMs` for the process behind `window` to end: its file stays in use until then, a little after
// the window has gone. A window of this process, or of one that cannot be waited for, gets a short pause.
void WaitForProgramOf(HWND window, DWORD waitMs) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    const win::KernelHandle process(
        processId != 0 && processId != GetCurrentProcessId() ? OpenProcess(SYNCHRONIZE, FALSE, processId) : nullptr);
    if (process)
        WaitHandlingMessages(process.Get(), waitMs);
    else
        WaitHandlingMessages(nullptr, waitMs < kPollIntervalMs ? waitMs : kPollIntervalMs);
}

bool Started(HINSTANCE result) { return reinterpret_cast<INT_PTR>(result) > 32; }

}  // namespace

CopiesClosing CloseRunningCopies(unsigned timeoutMs) {
    const DWORD start = GetTickCount();
    const UINT message = RegisterWindowMessageA(product::kCloseMessage);
    if (message == 0) return CopiesClosing::CannotAsk;
    PostMessageA(HWND_BROADCAST, message, 1, 0);
    // The broadcast does not tell when a program has gone: each window left is asked directly and waited for.
    for (HWND window = FindProgramWindow(); window != nullptr; window = FindProgramWindow()) {
        PostMessageA(window, message, 1, 0);
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs) return CopiesClosing::TimedOut;
        WaitForProgramOf(window, timeoutMs - elapsed);
    }
    return CopiesClosing::AllClosed;
}

bool LaunchInstalledProgram(const char* fileName) {
    SetupString folder = ReadSetting(HKEY_CURRENT_USER, "InstallFolder", "");
    folder.Trim(kBlanks);
    if (folder.Empty()) return false;
    SetupString path = WithTrailingSeparator(folder.c_str());
    path.Append(fileName != nullptr ? fileName : product::kMainExecutable);
    // The shell may hand the launch to extensions that are COM objects.
    const win::ComApartment com(win::ComApartment::Kind::Com);
    return Started(ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
}

void OpenWebPage(const char* text, bool vendorPage) {
    const SetupString address = vendorPage ? VendorPageAddress(text) : SetupString(text);
    HWND owner = g_setup.wizardWindow;
    const win::ComApartment com(win::ComApartment::Kind::Com);
    OSVERSIONINFOA version;
    const bool usersChoice =
        QuerySystemVersion(version) && DefaultBrowserIsUsersChoice(version.dwPlatformId, version.dwMajorVersion);
    if (!usersChoice && !IsMailtoAddress(address.c_str())) {
        SetupString browser =
            win::RegistryKey::OpenForReading(HKEY_CLASSES_ROOT, "http\\shell\\open\\command").ReadText("").TextOr("");
        if (!browser.Empty()) browser = BrowserProgramFromCommand(browser);
        if (!browser.IsBlank(kNothingEntered)) {
            const SetupString argument = BrowserArgument(address.c_str());
            if (Started(ShellExecuteA(owner, nullptr, browser.c_str(), argument.c_str(), nullptr, SW_SHOWNORMAL)))
                return;
        }
    }
    // Windows' own association of the address: the user's default browser where each user chooses one.
    ShellExecuteA(owner, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
