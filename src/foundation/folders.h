// Folder operations shared by the probes and the installation steps.
#pragma once

#include <cstdint>

#include "foundation/folder_access.h"
#include "foundation/portable/setup_string.h"

/// A typed or recorded folder as the setup stores it: the full path the system makes of it (without a
/// separator at the end, except a drive root's), taking a bare drive "C:" as that drive's root, not as the
/// folder current on it. The text as given when the system cannot complete it.
SetupString FullFolderPath(const char* folder);
/// True when a file or folder exists at `path`.
bool PathExists(const char* path);
/// Creates every folder along `path`; the last component only when the path ends with a separator. The highest
/// level it creates gets the access `protection` gives it, and the levels below inherit from that one. Returns
/// the length of that level's path within `path` (0 when no level was created), so that a caller can take away
/// exactly what it made.
uint32_t CreateFolderChain(const char* path, const FolderProtection& protection = FolderProtection());
/// Removes the folder `path` if it is empty. Never a drive or share root, nor a path the system completes
/// from a current folder ("D:", "D:x", "x"), nor a link or junction: removing one unlinks it, or on some
/// systems removes the folder it points at.
bool RemoveEmptyFolder(const char* path);
/// The text before the last separator of `path`, or the drive's root "C:\" (null: the setup's own executable
/// path).
SetupString ParentFolderOf(const char* path);
