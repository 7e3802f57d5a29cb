#include "foundation/responsive_wait.h"

#include "foundation/globals.h"

namespace {

// Keeps the user's input away from `window` for its lifetime, and gives the focus back afterwards.
class InputBlock {
public:
    explicit InputBlock(HWND window)
        : window_(window != nullptr && IsWindowEnabled(window) ? window : nullptr), focus_(GetFocus()) {
        if (window_ != nullptr) EnableWindow(window_, FALSE);
    }
    ~InputBlock() {
        if (window_ == nullptr) return;
        EnableWindow(window_, TRUE);
        if (focus_ != nullptr && IsWindow(focus_)) SetFocus(focus_);
    }
    InputBlock(const InputBlock&) = delete;
    InputBlock& operator=(const InputBlock&) = delete;

private:
    HWND window_;
    HWND focus_;
};

}  // namespace

bool WaitHandlingMessages(HANDLE object, DWORD timeoutMs) {
    const InputBlock block(g_setup.wizardWindow);
    const DWORD count = object != nullptr ? 1 : 0;
    const DWORD start = GetTickCount();
    bool signalled = false;
    bool quit = false;
    WPARAM exitCode = 0;
    for (;;) {
        // Unsigned arithmetic: a wrap of the tick counter does no harm.
        const DWORD elapsed = GetTickCount() - start;
        const DWORD left = timeoutMs == INFINITE ? INFINITE : elapsed >= timeoutMs ? 0 : timeoutMs - elapsed;
        const DWORD result = MsgWaitForMultipleObjects(count, &object, FALSE, left, QS_ALLINPUT);
        if (count == 1 && result == WAIT_OBJECT_0) {
            signalled = true;
            break;
        }
        if (result != WAIT_OBJECT_0 + count) break;  // the time is up, or the wait failed
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            // A request to end the message loop is for the loop that runs the wizard: kept for it.
            if (message.message == WM_QUIT) {
                quit = true;
                exitCode = message.wParam;
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    if (quit) PostQuitMessage(static_cast<int>(exitCode));
    return signalled;
}
