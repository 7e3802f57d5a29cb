// Moves a page's progress bar itself instead of reporting the position: the check must refuse it.
void ShowStep(HWND page, int position) {
    SendDlgItemMessageA(page, 1001, PBM_SETPOS, position, 0);
}
