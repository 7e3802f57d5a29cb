// The temporary copies of the uninstaller: the name of the folder each runs
// from below the user's temporary folder, by which a later run knows a folder
// left behind as one of ours, and the command that deletes a copy once it has
// ended. Portable.
#pragma once

#include <cstdint>

#include "foundation/portable/setup_string.h"

/// The name of a copy's folder for `number`: "kvruninst-", eight upper-case hexadecimal digits and ".tmp".
SetupString UninstallerCopyFolderName(uint32_t number);

/// True when `name` is exactly a name that UninstallerCopyFolderName makes: no other folder of the temporary
/// folder is ever taken for one of ours.
bool IsUninstallerCopyFolderName(const char* name);

/// The command line of the command interpreter `interpreter` that waits about two seconds for the copy
/// `copy` to end, then deletes it and removes `folder` (null or empty: no folder). "/d" keeps a Command
/// Processor AutoRun of the user's from running first.
SetupString CopyDeletionCommand(const char* interpreter, const char* copy, const char* folder);
