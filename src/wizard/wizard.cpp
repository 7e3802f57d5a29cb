/*
 * Shows the wizard as a property sheet built from the page table. It first tries the Wizard97
 * style and, if the sheet can't be created, retries with the classic wizard flags. If both fail,
 * or PropertySheetA can't be found, it shows an error box. The sheet callback records the wizard
 * window and sets its icon, and SetWizardButtons relies on that recorded window. Cancel goes
 * through ConfirmCancel, which removes the empty target folders once the user confirms.
 */
#include "wizard/wizard.h"

#include <commctrl.h>

#include <initializer_list>

#include "foundation/folders.h"
#include "foundation/globals.h"
#include "foundation/message_box.h"
#include "foundation/portable/install_choices.h"
#include "foundation/portable/product.h"
#include "foundation/run_log.h"
#include "foundation/system_library.h"
#include "foundation/win_handles.h"
#include "integration/launch.h"
#include "resources/resource.h"
#include "wizard/page_support.h"

namespace {

// The sheet holds at most this many pages.
constexpr int kMaxPages = 16;

// With PSH_PROPSHEETPAGE the sheet steps from one page structure to the next by dwSize, so this is
// the size of a whole WizardPage element of the array.
constexpr UINT kPageSize = sizeof(WizardPage);
constexpr UINT kSheetSize = sizeof(PROPSHEETHEADERA);
// The page is the fourth version of the structure (with hbmHeader), the sheet the second.
constexpr bool kPointers64 = sizeof(void*) == 8;
static_assert(kPageSize == (kPointers64 ? 104 : 56), "property sheet page with its header bitmap");
static_assert(kSheetSize == (kPointers64 ? 96 : 52), "property sheet header with watermark and header bitmap");

constexpr DWORD kWizard97PageFlags = PSP_USETITLE | PSP_USEHEADERTITLE | PSP_USEHEADERSUBTITLE;
constexpr DWORD kWizard97SheetFlags = PSH_USEICONID | PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_USECALLBACK |
                                      PSH_WATERMARK | PSH_HEADER | PSH_WIZARD97 | PSH_NOCONTEXTHELP;
constexpr DWORD kClassicPageFlags = PSP_USETITLE;
constexpr DWORD kClassicSheetFlags = PSH_USEICONID | PSH_PROPSHEETPAGE | PSH_WIZARD | PSH_NOAPPLYNOW | PSH_USECALLBACK;

static_assert(kWizard97PageFlags == 0x3008 && kWizard97SheetFlags == 0x0308818C, "Wizard97 flags");
static_assert(kClassicPageFlags == 0x8 && kClassicSheetFlags == 0x1AC, "classic flags");

}  // namespace

// Runs before each attempt because the two attempts use different flags. Every other field of the
// sheet and the pages is set once in ShowWizard.
void InitWizardPages(WizardPage* pages, PROPSHEETHEADERA* sheet, int count, DWORD pageFlags, DWORD sheetFlags) {
    for (int i = 0; i < count; ++i) {
        pages[i].page.dwSize = kPageSize;
        pages[i].page.dwFlags = pageFlags;
        pages[i].page.hInstance = g_setup.instance;
        pages[i].page.pszTitle = product::kSetupCaption;
    }
    sheet->dwFlags = sheetFlags;
}

// Only PSCB_INITIALIZED is handled. Storing the window here is what later lets SetWizardButtons
// reach the sheet.
int CALLBACK WizardSheetCallback(HWND window, UINT message, LPARAM) {
    if (message == PSCB_INITIALIZED) {
        g_setup.wizardWindow = window;
        MarkStartupPhase("wizard window made");
        SetClassLongPtrA(window, GCLP_HICON, reinterpret_cast<LONG_PTR>(g_setup.setupIcon));
        SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(g_setup.setupIcon));
    }
    return 0;
}

int ShowWizard(const PageDescription* pageTable, int count) {
    // Entries beyond 16 are dropped without any message.
    if (count > kMaxPages) count = kMaxPages;
    // Zeroing the array leaves every field that is not set here empty.
    WizardPage pages[kMaxPages] = {};
    for (int i = 0; i < count; ++i) {
        pages[i].page.pszTemplate = MAKEINTRESOURCEA(pageTable[i].dialog);
        pages[i].page.pfnDlgProc = PageDialogProc;
        // This pointer comes back to PageDialogProc in the lParam of WM_INITDIALOG.
        pages[i].page.lParam = reinterpret_cast<LPARAM>(pageTable[i].object);
        pages[i].page.pszHeaderTitle = MAKEINTRESOURCEA(pageTable[i].headerTitle);
        pages[i].page.pszHeaderSubTitle = MAKEINTRESOURCEA(pageTable[i].headerSubtitle);
    }
    PROPSHEETHEADERA sheet = {};
    sheet.hInstance = g_setup.instance;
    sheet.dwSize = kSheetSize;
    sheet.pszIcon = MAKEINTRESOURCEA(IDI_SETUP);
    sheet.pszbmWatermark = MAKEINTRESOURCEA(IDB_WATERMARK);
    sheet.pszbmHeader = MAKEINTRESOURCEA(IDB_HEADER);
    sheet.pfnCallback = WizardSheetCallback;
    sheet.nPages = static_cast<UINT>(count);
    // The sheet reads nPages structures that follow one another from this address.
    sheet.ppsp = &pages[0].page;

    // Loaded here rather than imported, so that it comes only from where the system keeps it.
    const win::Library commonControls(LoadCommonControls());
    using PropertySheetFn = INT_PTR(WINAPI*)(LPCPROPSHEETHEADERA);
    // A null result means the library is missing or has no PropertySheetA, which goes straight to
    // the error box.
    const auto propertySheet = LibraryFunction<PropertySheetFn>(commonControls.Get(), "PropertySheetA");
    if (propertySheet != nullptr) {
        InitWizardPages(pages, &sheet, count, kWizard97PageFlags, kWizard97SheetFlags);
        // -1 means the sheet could not be created. Any other return means the wizard ran and has
        // closed.
        if (propertySheet(&sheet) != -1) return 0;
        InitWizardPages(pages, &sheet, count, kClassicPageFlags, kClassicSheetFlags);
        if (propertySheet(&sheet) != -1) return 0;
    }
    // Only Yes opens the feedback page; No and Cancel just end.
    if (SetupMessageBox("ERROR: Could not start installation...\nYour operating system is not supported. Please "
                        "contact us through feedback to report this.\n\nWould you like to connect to the feedback "
                        "page now?",
                        kBoxErrorYesNoCancel, nullptr) == IDYES)
        OpenWebPage(product::kFeedbackPage, true);
    // ShowWizard returns 0 whether or not a sheet was shown.
    return 0;
}

void RemoveEmptyTargetFolders(const InstallChoices& choices) {
    // Removes the data, install and Start Menu folders in turn, each of them only if it is empty.
    for (const SetupString* folder : {&choices.DataFolder, &choices.InstallFolder, &choices.StartMenuPath}) {
        const SetupString path = WithoutTrailingSeparator(folder->c_str());
        // A target that was never chosen is blank and is skipped.
        if (!path.IsBlank(kNothingEntered)) RemoveEmptyFolder(path.c_str());
    }
}

bool ConfirmCancel(HWND page, const InstallChoices& choices) {
    const int answer = SetupMessageBox(
        "Setup is not complete. If you exit now, the program will not be installed.\n\nYou may run Setup again at "
        "another time to complete the installation.\n\nExit Setup?",
        kBoxQuestionYesNoSafe, page);
    // A result of 1 in DWLP_MSGRESULT, returned through AnswerQueryCancel, keeps the sheet open.
    if (answer == IDNO) {
        SetWindowLongPtrA(page, DWLP_MSGRESULT, 1);
        return false;
    }
    // Cleanup happens only after the user has confirmed the exit.
    RemoveEmptyTargetFolders(choices);
    return true;
}

void SetWizardButtons(DWORD buttons) {
    // The message is posted rather than sent, so the buttons change after the current notification
    // returns. It needs the window that WizardSheetCallback stored.
    PostMessageA(g_setup.wizardWindow, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(buttons));
}
