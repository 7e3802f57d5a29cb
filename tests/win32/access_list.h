// Access lists read back from folders and security descriptors, and the
// checks of the lists the setup gives the folders it makes outside the
// user's profile.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "foundation/portable/folder_access_rules.h"

namespace accesslist {

/// One entry of a list: whose SID (text form), which rights, which inheritance flags; "deny" entries show as
/// the SID with the prefix "deny ".
struct Entry {
    std::string sid;
    DWORD rights = 0;
    BYTE flags = 0;
};

struct List {
    bool read = false;         ///< false when the system gave no list
    bool protectedList = false;  ///< nothing inherited from the parent
    std::vector<Entry> entries;
    /// The list in the system's descriptor language, for comparing and for messages.
    std::string text;
};

/// The list of a security descriptor in memory.
List Of(PSECURITY_DESCRIPTOR descriptor);
/// The list of the file or folder `path` as the system reads it back.
List OfPath(const std::string& path);

/// The SID of the user this process runs as, read from its token.
std::string ProcessUserSid();

/// Fails the test unless `list` is exactly the protected list of `access`: the user, SYSTEM and Administrators
/// full control, for Shared the Users group read and execute, each passed on to subfolders and files.
void ExpectExactly(const List& list, FolderAccess access, const std::string& where);

/// Fails the test unless the folder `path` carries the list of `access` as far as the system keeps it: on Windows
/// exactly; Wine keeps no list but maps it to Unix permissions and reads back the owner's and SYSTEM's entries
/// and an entry for everybody when others may read, so there everybody's entry must be gone.
void ExpectFolderHolds(const std::string& path, FolderAccess access);

}  // namespace accesslist
