// Folders made with an access list of their own where the system's default
// would let other users change what they hold (the rules are in
// foundation/portable/folder_access_rules.h).
#pragma once

#include <windows.h>

#include "foundation/portable/folder_access_rules.h"
#include "foundation/portable/setup_string.h"
#include "foundation/win_handles.h"

/// What the new levels of a folder chain get: the highest level made outside `profile` gets `access`, and the
/// levels below it inherit from it. The default leaves every level to the system.
struct FolderProtection {
    FolderAccess access = FolderAccess::Inherited;
    SetupString profile;  ///< the user's profile folder: levels made inside it keep the profile's own entries
};

/// The SID of the user this process runs as, in text form ("S-1-5-21-..."); empty when the token cannot be read.
SetupString CurrentUserSid();

/// The security descriptor of `access` for the current user, freed by its owner; empty for Inherited, or when it
/// cannot be built (GetLastError says why).
win::LocalMemory FolderSecurityDescriptor(FolderAccess access);

/// `path` as the system reads it, for comparing folders: full, with "\" separators, no trailing one, and the
/// existing part (at least the parent of a folder not made yet) in long names.
SetupString LongFullPath(const char* path);

/// Creates the folder `path` (as CreateDirectoryA, whose error GetLastError then holds) with the access that
/// `protection` gives it there. On a file system or share that keeps no access lists it is created as it would
/// be without: there is nothing to protect there.
bool CreateProtectedFolder(const char* path, const FolderProtection& protection);
