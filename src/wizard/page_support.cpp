/*
 * Connects each wizard page's dialog to its WizardPageBase object and gives the pages shared
 * helpers. At WM_INITDIALOG, PageDialogProc stores the object pointer that the sheet passed in
 * PROPSHEETPAGEA::lParam in the dialog's DWLP_USER slot. From then on, DispatchPageMessage sends
 * window messages and PSN_* notifications to the object's virtual handlers, inside RunPageHandler,
 * which ends the process instead of letting an exception cross the system's dialog code. Handlers
 * answer a notification by writing DWLP_MSGRESULT and returning TRUE. The remaining functions read
 * and enable controls, embolden a control's font, run the shell folder browser and report a fatal
 * memory failure.
 */
#include "wizard/page_support.h"

#include "foundation/message_box.h"
#include "foundation/win_handles.h"
#include "wizard/wizard.h"

namespace {

// Size of the text read back from a control; the buffer gets one more byte for the terminating
// zero.
constexpr int kMaxTypedText = 259;
// BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN | BIF_RETURNFSANCESTORS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE
constexpr UINT kBrowseFlags = 0x5B;

}  // namespace

// A dialog procedure that returns TRUE makes the sheet take the value stored in DWLP_MSGRESULT as
// the result of the notification.
INT_PTR AnswerNotification(HWND page, LONG_PTR result) {
    SetWindowLongPtrA(page, DWLP_MSGRESULT, result);
    return TRUE;
}

// For PSN_WIZNEXT and PSN_WIZBACK, a result of -1 stops the sheet from changing page.
INT_PTR StayOnPage(HWND page) { return AnswerNotification(page, -1); }

// When the user says No, ConfirmCancel has already put 1 in DWLP_MSGRESULT, and the TRUE returned
// here makes the sheet read it and stay open. When the user confirms, FALSE lets the cancel go
// ahead.
INT_PTR AnswerQueryCancel(HWND page, const InstallChoices& choices) {
    return ConfirmCancel(page, choices) ? FALSE : TRUE;
}

WizardPageBase* PageObject(HWND page) { return reinterpret_cast<WizardPageBase*>(GetWindowLongPtrA(page, DWLP_USER)); }

INT_PTR DispatchPageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam, WizardPageBase& handlers) {
    return RunPageHandler([&]() -> INT_PTR {
        switch (message) {
        case WM_INITDIALOG:
            return handlers.OnInit(page);
        case WM_DESTROY:
            return handlers.OnDestroy(page);
        case WM_COMMAND:
            return handlers.OnCommand(page, wParam);
        case WM_TIMER:
            return handlers.OnTimer(page, wParam);
        case WM_NOTIFY:
            // For WM_NOTIFY, lParam points to the NMHDR header; any notification code not listed
            // here gets FALSE.
            switch (reinterpret_cast<const NMHDR*>(lParam)->code) {
            case PSN_SETACTIVE:
                return handlers.OnSetActive(page);
            case PSN_KILLACTIVE:
                return handlers.OnKillActive(page);
            case PSN_WIZBACK:
                return handlers.OnWizardBack(page);
            case PSN_WIZNEXT:
                return handlers.OnWizardNext(page);
            case PSN_WIZFINISH:
                return handlers.OnWizardFinish(page);
            case PSN_QUERYCANCEL:
                return handlers.OnQueryCancel(page);
            default:
                return FALSE;
            }
        default:
            return FALSE;
        }
    });
}

INT_PTR CALLBACK PageDialogProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    // lParam of WM_INITDIALOG is the page structure; its own lParam is the page object that
    // ShowWizard put there.
    if (message == WM_INITDIALOG)
        SetWindowLongPtrA(page, DWLP_USER, reinterpret_cast<const PROPSHEETPAGEA*>(lParam)->lParam);
    WizardPageBase* const object = PageObject(page);
    // Messages that arrive before WM_INITDIALOG find DWLP_USER still empty and get no handling.
    if (object == nullptr) return FALSE;
    return DispatchPageMessage(page, message, wParam, lParam, *object);
}

SetupString PageControlText(HWND page, int id) {
    char text[kMaxTypedText + 1] = "";
    // GetDlgItemTextA cuts longer text to fit the buffer, so a 300-character entry comes back as
    // its first 259 characters.
    GetDlgItemTextA(page, id, text, sizeof text);
    return SetupString(text);
}

void EnablePageControls(HWND page, std::initializer_list<int> ids, bool enable) {
    for (int id : ids) EnableWindow(GetDlgItem(page, id), enable ? TRUE : FALSE);
}

void MakeControlBold(HWND page, int id, win::Font& font) {
    const HWND control = GetDlgItem(page, id);
    const HFONT current = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    // If anything fails here, the control keeps its current font and `font` is not touched.
    if (current == nullptr) return;
    // The wide description: the face name then never passes through GDI's code page, which stays the system's
    // even when the program's own is UTF-8.
    LOGFONTW description = {};
    // The current font's description is copied and only its weight is changed, so face and size
    // stay the same.
    if (GetObjectW(current, sizeof description, &description) == 0) return;
    description.lfWeight = FW_BOLD;
    win::Font bold(CreateFontIndirectW(&description));
    if (!bold) return;
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(bold.Get()), TRUE);
    // Only now that the control no longer uses the earlier font may it go.
    font = std::move(bold);
}

void ShowPageIcon(HWND page, int id, HICON icon) {
    SendDlgItemMessageA(page, id, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
}

// The function writes to `path` only when it returns Picked.
BrowsePick BrowseForFolderPath(HWND owner, IMalloc* allocator, const ITEMIDLIST* root, const char* title,
                               SetupString& path) {
    char displayName[MAX_PATH] = "";
    BROWSEINFOA browse = {};
    browse.hwndOwner = owner;
    browse.pidlRoot = root;
    browse.pszDisplayName = displayName;
    browse.lpszTitle = title;
    browse.ulFlags = kBrowseFlags;
    win::ShellMemory<ITEMIDLIST> picked(allocator);
    // A null result means the user closed the browser without choosing.
    picked.Reset(SHBrowseForFolderA(&browse));
    if (!picked) return BrowsePick::Cancelled;
    char pickedPath[MAX_PATH] = "";
    // A chosen item with no file-system path, such as a virtual shell folder, gives NoPath.
    if (!SHGetPathFromIDListA(picked.Get(), pickedPath)) return BrowsePick::NoPath;
    path = pickedPath;
    return BrowsePick::Picked;
}

void EndAfterFailure() {
    // The box has no owner window, because it can come from any page or from no page at all.
    SetupMessageBox("ERROR: Not enough memory to continue the installation.", kBoxError, nullptr);
    ExitProcess(0);
}
