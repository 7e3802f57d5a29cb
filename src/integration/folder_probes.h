// Probes of folders and of the machine: can a file be made here, may this user
// write machine-wide, where are the shell's special folders.
#pragma once

#include "foundation/folder_access.h"
#include "foundation/portable/setup_string.h"

/// True when a test file could be created in `folder`. The missing levels are made for it as `protection` says
/// and taken away again, each when it is empty; a folder that was there before stays.
bool ProbeFolderWritable(const char* folder, const FolderProtection& protection = FolderProtection());
/// Bit set of MachineWriteBits: machine-wide registry key and program-files folder writable.
int ProbeMachineWriteAccess();
/// The special folder's path with a trailing separator, a fixed fallback, or empty.
SetupString SpecialFolderPath(int csidl);
/// `access` for the folders made outside the user's profile folder; those inside keep the profile's entries.
FolderProtection ProtectionOutsideProfile(FolderAccess access);
