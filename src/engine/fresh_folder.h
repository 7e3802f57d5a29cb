// Folders made new for files that the setup (or the uninstaller) writes and
// then runs or restores: a folder that exists already, left by an earlier run or
// put there by someone else, is never used, and its name cannot be told in advance.
#pragma once

#include <windows.h>

#include <cstdint>

#include "foundation/folder_access.h"
#include "foundation/portable/setup_string.h"
#include "foundation/win_handles.h"

/// The system's random sources that DrawUnpredictableNumber may use.
enum class RandomSources {
    All,                  ///< RtlGenRandom where the system has it (from Windows XP), else CryptGenRandom
    WithoutRtlGenRandom,  ///< as on Windows 2000, which has CryptGenRandom only (tests of that path)
};

/// A number nobody can tell in advance: from the system's random source (`sources`), else from rand() when
/// no source answers.
uint32_t DrawUnpredictableNumber(RandomSources sources = RandomSources::All);

/// Creates a new folder in `parent` (which ends in a separator) named `name(number)` for a drawn number, with the
/// access `protection` gives it there; when a folder or file of that name exists, another number is drawn. No
/// failure with `created` set to the new folder (ending in a separator), else the failure.
Win32Failure CreateFreshFolder(const SetupString& parent, SetupString (*name)(uint32_t), SetupString& created,
                               const FolderProtection& protection = FolderProtection());

/// What WriteLockedFile was doing when it failed: one of these texts, to be compared by address.
inline constexpr char kCreatingLockedFile[] = "creating the file";
inline constexpr char kWritingLockedFile[] = "writing the file";
inline constexpr char kLockingLockedFile[] = "opening the file again, locked, and checking its bytes";

/// Writes `bytes` into the new file `path` (never into an existing one) and opens it again as `locked` with no
/// write or delete sharing, checking through that handle that it holds exactly those bytes: from then on nobody
/// can change or replace the file until `locked` is let go (for a program: once it has started). No failure, or
/// the failure of one of the three steps above.
Win32Failure WriteLockedFile(const char* path, const uint8_t* bytes, uint32_t size, win::FileHandle& locked);
