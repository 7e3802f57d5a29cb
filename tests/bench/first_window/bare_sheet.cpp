// The yardstick of the setup's start-up: a two-page Wizard97 sheet with the setup's flags, icon, bitmaps, page
// templates and manifest, and nothing else before it shows.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include "resource.h"

namespace {

INT_PTR CALLBACK PageProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&classes);
    struct PageOf {
        int dialog, title, subtitle;
    } const table[] = {{IDD_WELCOME, IDS_WELCOME_TITLE, IDS_WELCOME_SUBTITLE},
                       {IDD_DESTINATION, IDS_DESTINATION_TITLE, IDS_DESTINATION_SUBTITLE}};
    PROPSHEETPAGEA pages[2] = {};
    for (int i = 0; i < 2; ++i) {
        pages[i].dwSize = sizeof pages[i];
        pages[i].dwFlags = PSP_USETITLE | PSP_USEHEADERTITLE | PSP_USEHEADERSUBTITLE;
        pages[i].hInstance = instance;
        pages[i].pszTemplate = MAKEINTRESOURCEA(table[i].dialog);
        pages[i].pfnDlgProc = PageProc;
        pages[i].pszTitle = "Korvane 1.2.3 - Setup";
        pages[i].pszHeaderTitle = MAKEINTRESOURCEA(table[i].title);
        pages[i].pszHeaderSubTitle = MAKEINTRESOURCEA(table[i].subtitle);
    }
    PROPSHEETHEADERA sheet = {};
    sheet.dwSize = sizeof sheet;
    sheet.dwFlags = PSH_USEICONID | PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_WATERMARK | PSH_HEADER | PSH_WIZARD97 |
                    PSH_NOCONTEXTHELP;
    sheet.hInstance = instance;
    sheet.pszIcon = MAKEINTRESOURCEA(IDI_SETUP);
    sheet.pszbmWatermark = MAKEINTRESOURCEA(IDB_WATERMARK);
    sheet.pszbmHeader = MAKEINTRESOURCEA(IDB_HEADER);
    sheet.nPages = 2;
    sheet.ppsp = pages;
    PropertySheetA(&sheet);
    return 0;
}
