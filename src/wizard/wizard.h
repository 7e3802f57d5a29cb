// The nine-page wizard and the cancel confirmation the pages share.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "foundation/portable/install_choices.h"

/// A page description in its full form (with the header bitmap field: 56 bytes, 104 in 64-bit code);
/// the sheet steps through the array by dwSize.
struct WizardPage {
    PROPSHEETPAGEA page;
    HBITMAP headerBitmap;
};

class WizardPageBase;

/// One page of the wizard: its dialog template, the page object that handles it and header texts (string ids).
struct PageDescription {
    int dialog = 0;
    WizardPageBase* object = nullptr;
    int headerTitle = 0;
    int headerSubtitle = 0;
};

/// Runs the wizard of `count` pages modally (Wizard97, then the classic form); returns 0 when it closes.
int ShowWizard(const PageDescription* pageTable, int count);
void InitWizardPages(WizardPage* pages, PROPSHEETHEADERA* sheet, int count, DWORD pageFlags, DWORD sheetFlags);
int CALLBACK WizardSheetCallback(HWND window, UINT message, LPARAM parameter);
/// Asks whether to leave; true when confirmed (the empty folders chosen as targets removed), false to stay (page
/// result set to 1).
bool ConfirmCancel(HWND page, const InstallChoices& choices);
/// Removes the chosen program, data and Start Menu folders where they are empty.
void RemoveEmptyTargetFolders(const InstallChoices& choices);
/// Enables the wizard's Back/Next buttons (PSWIZB_* bits).
void SetWizardButtons(DWORD buttons);
