/*
 * Shows a block of read-only text in a resizable top-level window and runs its message loop.
 * RunTextWindow registers the class with TextWindowProc and hands over the text as the creation
 * parameter. WM_CREATE turns that text into a multiline read-only EDIT child, and WM_SIZE keeps
 * the child filling the client area inside a margin scaled from 96 DPI. The loop ends when
 * WM_DESTROY or a matched close request posts WM_QUIT.
 */
#include "text_window.h"

#include "common/program_icon.h"
#include "foundation/win_handles.h"
#include "payload_common.h"

namespace payload {

namespace {

// Control ID of the EDIT child, which WM_SIZE uses to find it again.
constexpr int kTextId = 100;
constexpr int kMarginAt96Dpi = 8;

// Pixels at the system's display scale for `pixels` at 96 DPI.
int Scaled(int pixels) {
    const win::ScreenDc screen(GetDC(nullptr));
    const int dpi = screen ? GetDeviceCaps(screen.Get(), LOGPIXELSX) : 96;
    // At 144 DPI the 8-pixel margin becomes MulDiv(8, 144, 96) = 12; a missing screen DC or a
    // non-positive DPI falls back to 96.
    return MulDiv(pixels, dpi > 0 ? dpi : 96, 96);
}

// The program's icon at the system's size for `width`; the system's own if the program has none.
HICON ProgramIcon(HINSTANCE instance, int width, int height) {
    // `width` and `height` are GetSystemMetrics indices, not pixels; LR_SHARED leaves the icon to
    // the system, so it is never destroyed here.
    const HANDLE icon = LoadImageA(instance, MAKEINTRESOURCEA(IDI_PROGRAM), IMAGE_ICON, GetSystemMetrics(width),
                                   GetSystemMetrics(height), LR_SHARED);
    return icon != nullptr ? static_cast<HICON>(icon) : LoadIcon(nullptr, IDI_APPLICATION);
}

LRESULT CALLBACK TextWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (HandleCloseRequest(message)) return 0;
    switch (message) {
        case WM_CREATE: {
            const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
            // lpCreateParams is the text pointer that RunTextWindow passes; the child starts with
            // zero size until WM_SIZE places it.
            HWND text = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", static_cast<const char*>(create->lpCreateParams),
                                        WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 0, 0, 0, 0,
                                        hwnd, reinterpret_cast<HMENU>(kTextId), nullptr, nullptr);
            SendMessageA(text, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
            return 0;
        }
        case WM_SIZE: {
            const int margin = Scaled(kMarginAt96Dpi);
            // `lparam` holds the new client width and height, and the child is inset by the margin
            // on every side.
            MoveWindow(GetDlgItem(hwnd, kTextId), margin, margin, LOWORD(lparam) - 2 * margin,
                       HIWORD(lparam) - 2 * margin, TRUE);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcA(hwnd, message, wparam, lparam);
}

}  // namespace

int RunTextWindow(HINSTANCE instance, const char* class_name, const std::string& title, const std::string& text,
                  int show, int width, int height) {
    CloseMessage();  // registered before the window exists, so that no request is missed

    WNDCLASSEXA window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = TextWindowProc;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
    window_class.hIcon = ProgramIcon(instance, SM_CXICON, SM_CYICON);
    window_class.hIconSm = ProgramIcon(instance, SM_CXSMICON, SM_CYSMICON);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = class_name;
    // This also fails, returning 1, when the class is already registered in this process.
    if (!RegisterClassExA(&window_class)) return 1;

    // The size is given at 96 DPI; the program draws at the system's scale.
    HWND window = CreateWindowExA(0, class_name, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                  Scaled(width), Scaled(height), nullptr, nullptr, instance,
                                  const_cast<char*>(text.c_str()));
    if (!window) return 1;
    ShowWindow(window, show);
    UpdateWindow(window);

    MSG msg;
    // GetMessageA returns 0 on WM_QUIT and -1 on error, and both end the loop.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

}  // namespace payload
