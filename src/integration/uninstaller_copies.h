// The temporary copies of the uninstaller below the user's temporary folder:
// how a copy has itself deleted once it has ended, and how a later run of the
// setup or the uninstaller sweeps the folders of copies that could not.
// Compiled into setup.exe and uninst_kvr.exe alike.
#pragma once

#include <windows.h>

/// How a helper program is started with no window at all, a console's included, on every Windows version:
/// CREATE_NO_WINDOW alone (the system ignores it beside DETACHED_PROCESS, and a console program then opens a
/// console window of its own), and a hidden first window.
struct HiddenStart {
    DWORD creationFlags = 0;
    STARTUPINFOA startup{};
};

/// The flags and start-up information of a hidden helper program.
HiddenStart HiddenProcessStart();

/// Starts a hidden command interpreter that deletes the copy `copy` once it has ended (it waits about two
/// seconds) and then removes `folder` (null: no folder). False when it cannot be started.
bool StartCopyDeletion(const char* copy, const char* folder);

/// Removes from `tempFolder` (null: the user's temporary folder, where the copies are made) the folders that
/// copies left: each named exactly as UninstallerCopyFolderName makes them, a real folder (not a link or
/// junction), holding nothing but a file named as the uninstaller, which goes first. A folder with anything else
/// in it stays whole, and so does one whose copy is still running. Call it only while holding the installation's
/// lock, which a live copy holds. Returns how many folders went.
int SweepUninstallerCopies(const char* tempFolder = nullptr);
