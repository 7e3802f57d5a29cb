// The check of a typed folder, which tells the user why it is refused.
#pragma once

#include "foundation/folder_access.h"
#include "foundation/portable/install_choices.h"
#include "foundation/portable/setup_string.h"
#include "integration/folder_probes.h"
#include "wizard/portable/folder_rules.h"

/// What became of a typed folder.
enum class FolderAnswer {
    Refused = 0,           ///< the user has been told why
    Accepted = 1,
    SuggestionWanted = 2,  ///< not writable, and the user asked for the suggested folder instead
};

/// Checks a typed folder and tells the user why it is refused. The probe makes the missing levels with
/// `newFolders` outside the user's profile, as the installation will.
FolderAnswer ValidateFolderPath(const StartupFacts& facts, const char* text, const char* pathPhrase, const char* folderPhrase,
                       FolderAccess newFolders = FolderAccess::Inherited);
/// GetDriveTypeA of the path's drive root; 0 when the path does not begin with a drive name and a colon.
int GetDriveTypeOfPath(const char* path);
