// Folder checks shared by the pages and the installation: validation of typed
// folders, writability probes and the shell's special folders.
#pragma once

#include "foundation/folder_access.h"
#include "foundation/portable/setup_string.h"
#include "wizard/portable/folder_rules.h"

/// Checks a typed folder and tells the user why it is refused: 1 accepted, 0 refused,
/// 2 not writable and the user asked for the suggested folder instead. The probe makes the missing levels with
/// `newFolders` outside the user's profile, as the installation will.
int ValidateFolderPath(const char* text, const char* pathPhrase, const char* folderPhrase,
                       FolderAccess newFolders = FolderAccess::Inherited);
/// GetDriveTypeA of the path's drive root; 0 when the path does not begin with a drive name and a colon.
int GetDriveTypeOfPath(const char* path);
/// True when a test file could be created in `folder`. The missing levels are made for it as `protection` says
/// and taken away again, each when it is empty; a folder that was there before stays.
bool ProbeFolderWritable(const char* folder, const FolderProtection& protection = FolderProtection());
/// Bit set of MachineWriteBits: machine-wide registry key and program-files folder writable.
int ProbeMachineWriteAccess();
/// The special folder's path with a trailing separator, a fixed fallback, or empty.
SetupString SpecialFolderPath(int csidl);
/// `access` for the folders made outside the user's profile folder; those inside keep the profile's entries.
FolderProtection ProtectionOutsideProfile(FolderAccess access);
