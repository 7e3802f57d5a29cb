// Registry access: a key opened for reading or opened (and created) for
// writing, whose methods read, write and delete its values, and the shortcuts
// for the application's Settings key. Nothing is cached: a key is open for the
// lifetime of its owner only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "foundation/portable/registry_read.h"
#include "foundation/portable/setup_string.h"
#include "foundation/win_handles.h"

/// How the bytes of a text pass to and from the registry, which keeps its texts in UTF-16.
enum class TextBytes {
    /// Names and paths: through the process's ANSI code page (UTF-8 where the manifest's setting holds), so that
    /// every name is kept whole.
    ProcessCode,
    /// Texts whose bytes matter rather than their characters (the referrer and its scrambled fields): through the
    /// system's ANSI code page, in which the programs that lay them and every earlier version store them.
    SystemCode,
};


/// A text value as read: `text` holds it only when `status` is Read. `error` is the system's code of the call that
/// failed, 0 when none did (also when the value was of another type).
struct RegistryText {
    RegistryRead status = RegistryRead::Absent;
    SetupString text;
    LONG error = ERROR_SUCCESS;

    /// The text read, or `fallback` when there is none.
    SetupString TextOr(const char* fallback) const { return status == RegistryRead::Read ? text : fallback; }
};

/// A REG_DWORD value as read: `number` holds it only when `status` is Read; `error` as for RegistryText.
struct RegistryNumber {
    RegistryRead status = RegistryRead::Absent;
    uint32_t number = 0;
    LONG error = ERROR_SUCCESS;
};

/// The outcome of a write or delete: the system's code, ERROR_SUCCESS when it was done.
struct RegistryWrite {
    LONG error = ERROR_SUCCESS;

    explicit operator bool() const { return error == ERROR_SUCCESS; }
};

namespace win {

/// An open registry key. A key that failed to open keeps the reason: its reads give Absent or Failed from it and
/// its writes fail with it, so that a missing key reads like a missing value.
class RegistryKey {
public:
    RegistryKey() = default;
    RegistryKey(RegistryKey&& other) noexcept;
    RegistryKey& operator=(RegistryKey&& other) noexcept;

    /// `subkey` of `root` with read access.
    static RegistryKey OpenForReading(HKEY root, const char* subkey);
    /// `subkey` of `root` with write access, creating the missing part of its path.
    static RegistryKey OpenForWriting(HKEY root, const char* subkey);

    explicit operator bool() const { return key_.Valid(); }
    HKEY Get() const { return key_.Get(); }

    /// A REG_SZ ("" names the key's default value); needs a key opened for reading.
    RegistryText ReadText(const char* valueName, TextBytes bytes = TextBytes::ProcessCode) const;
    /// A REG_DWORD; needs a key opened for reading.
    RegistryNumber ReadNumber(const char* valueName) const;
    /// Sets a REG_SZ (null writes ""); needs a key opened for writing.
    RegistryWrite WriteText(const char* valueName, const char* text, TextBytes bytes = TextBytes::ProcessCode) const;
    /// Sets a REG_DWORD; needs a key opened for writing.
    RegistryWrite WriteNumber(const char* valueName, uint32_t number) const;
    /// Removes a value; a value that is not there counts as deleted. Needs a key opened for writing.
    RegistryWrite DeleteValue(const char* valueName) const;

private:
    RegKey key_;
    LONG openError_ = ERROR_INVALID_HANDLE;  // why `key_` is empty
};

}  // namespace win

/// Text value of the Settings key of `root`, or `defaultText` when it cannot be read; `status` says why.
SetupString ReadSetting(HKEY root, const char* valueName, const char* defaultText, RegistryRead* status = nullptr);
/// Writes a REG_SZ into the Settings key of `root`, creating the key path when needed.
RegistryWrite WriteSetting(HKEY root, const char* valueName, const char* text,
                           TextBytes bytes = TextBytes::ProcessCode);
