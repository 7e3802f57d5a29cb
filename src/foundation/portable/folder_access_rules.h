// Who may change what a folder holds when the setup creates it. Inside the
// user's profile a new folder keeps the profile's private entries; elsewhere
// (C:\Korvane, a shared folder) the inherited entries typically let every
// signed-in user replace the programs in it, so the folder gets a protected
// list of its own. Portable: no Windows headers here.
#pragma once

#include "foundation/portable/setup_string.h"

/// The access list a folder gets when the setup creates it.
enum class FolderAccess {
    Inherited,  ///< whatever the parent passes on (the system's default)
    Shared,     ///< protected: the user, SYSTEM and Administrators full control; the Users group read and execute
    Private,    ///< protected: the user, SYSTEM and Administrators full control, nobody else anything
};

/// The access a folder created at `level` gets when `wanted` is asked for: Inherited at or below the user's
/// profile folder `profile`, else `wanted`. Both are full paths the system has already normalised; a level
/// that only might lie inside (a "." or ".." element) counts as outside, and so does every level when no
/// profile is known.
FolderAccess AccessForNewFolder(const char* level, const char* profile, FolderAccess wanted);

/// The security descriptor that `access` gives a folder of the user whose SID is `userSid` (its text form), in
/// the system's descriptor language: a protected list whose entries pass to subfolders and files. Empty for
/// Inherited, and for a user SID that is empty or not of the form "S-1-...".
SetupString FolderAccessDescriptor(FolderAccess access, const char* userSid);
