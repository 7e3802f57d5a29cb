// The dialog procedure the wizard's pages share: the sheet hands it the page object, whose handlers then get the
// page's messages; a dialog that has no page object yet answers FALSE and reaches none.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <utility>
#include <vector>

#include "engine/portable/install_state.h"
#include "foundation/system_library.h"
#include "foundation/win_handles.h"
#include "wizard/page_support.h"

namespace {

// A page that records the messages that reach it.
class RecordingPage final : public WizardPageBase {
public:
    using WizardPageBase::WizardPageBase;

    INT_PTR OnInit(HWND page) override {
        initialised.push_back(page);
        return TRUE;
    }
    INT_PTR OnCommand(HWND page, WPARAM wParam) override {
        commands.emplace_back(page, wParam);
        return FALSE;
    }
    INT_PTR OnSetActive(HWND page) override {
        activated.push_back(page);
        return FALSE;
    }

    std::vector<HWND> initialised;
    std::vector<std::pair<HWND, WPARAM>> commands;
    std::vector<HWND> activated;
};

// A dialog template without controls or font.
struct alignas(DWORD) EmptyTemplate {
    DLGTEMPLATE header;
    WORD menu = 0;
    WORD windowClass = 0;
    WORD title = 0;
};

INT_PTR CALLBACK AnswerNothing(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST(PageDialogProc, TheSheetHandsOverThePageObjectAndThePagesMessagesReachIt) {
    const win::Library commonControls(LoadCommonControls());
    using PropertySheetFn = INT_PTR(WINAPI*)(LPCPROPSHEETHEADERA);
    const auto propertySheet = LibraryFunction<PropertySheetFn>(commonControls.Get(), "PropertySheetA");
    ASSERT_NE(propertySheet, nullptr);

    InstallChoices choices;
    StartupFacts facts;
    InstallState state;
    InstallSession session{choices, facts, state};
    RecordingPage recorder(session);
    EmptyTemplate dialog = {{WS_CHILD | DS_CONTROL, 0, 0, 0, 0, 200, 100}};
    PROPSHEETPAGEA sheetPage = {};
    sheetPage.dwSize = sizeof sheetPage;
    sheetPage.dwFlags = PSP_DLGINDIRECT;
    sheetPage.pResource = &dialog.header;
    sheetPage.pfnDlgProc = PageDialogProc;
    sheetPage.lParam = reinterpret_cast<LPARAM>(&recorder);
    PROPSHEETHEADERA header = {};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS;
    header.pszCaption = "pages";
    header.nPages = 1;
    header.ppsp = &sheetPage;
    const win::Window sheet(reinterpret_cast<HWND>(propertySheet(&header)));
    ASSERT_TRUE(sheet);

    const HWND page = reinterpret_cast<HWND>(SendMessageA(sheet.Get(), PSM_GETCURRENTPAGEHWND, 0, 0));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(recorder.initialised, std::vector<HWND>{page});
    EXPECT_EQ(recorder.activated, std::vector<HWND>{page});
    EXPECT_EQ(PageObject(page), &recorder);

    const WPARAM click = MAKEWPARAM(1001, BN_CLICKED);
    SendMessageA(page, WM_COMMAND, click, 0);
    EXPECT_EQ(recorder.commands, (std::vector<std::pair<HWND, WPARAM>>{{page, click}}));
}

TEST(PageDialogProc, ADialogWithoutItsPageObjectAnswersFalseToEveryMessage) {
    // A dialog of another procedure: nothing is kept with it, as with a page before its WM_INITDIALOG.
    EmptyTemplate dialog = {{WS_POPUP, 0, 0, 0, 0, 200, 100}};
    const win::Window window(
        CreateDialogIndirectParamA(GetModuleHandleA(nullptr), &dialog.header, nullptr, AnswerNothing, 0));
    ASSERT_TRUE(window);
    ASSERT_EQ(PageObject(window.Get()), nullptr);

    NMHDR notification = {window.Get(), 0, static_cast<UINT>(PSN_SETACTIVE)};
    for (const UINT message : {WM_SETFONT, WM_COMMAND, WM_TIMER, WM_NOTIFY, WM_DESTROY})
        EXPECT_EQ(PageDialogProc(window.Get(), message, 0, reinterpret_cast<LPARAM>(&notification)), FALSE)
            << "message " << message;
}

}  // namespace
