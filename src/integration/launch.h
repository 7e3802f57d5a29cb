// Links to the installed application and to the vendor's web site.
#pragma once

/// How asking the running copies of the application to close ended.
enum class CopiesClosing {
    AllClosed = 1,     ///< none is left
    TimedOut = 0,      ///< a copy was still running when the time was up
    CannotAsk = -1,    ///< the closing message could not be registered
};
/// Asks every running copy to close and waits for them at most `timeoutMs`.
CopiesClosing CloseRunningCopies(unsigned timeoutMs);
/// How long the setup waits for running copies to close.
constexpr unsigned kCloseCopiesTimeoutMs = 5000;
/// Starts `fileName` (null: the main executable) from the recorded install folder; true when Windows accepted.
bool LaunchInstalledProgram(const char* fileName);
/// Opens a vendor page (`vendorPage` set), or a full address or local file, in the user's default browser: the
/// program of the "http" command where that is the default (2000, XP), else Windows' association of the address.
void OpenWebPage(const char* text, bool vendorPage);
