/*
 * Completes typed folders to the form the setup stores, creates folder chains one level at a time
 * and finds a path's parent folder. All of it builds on the separator scans of path_text.
 */
#include "foundation/folders.h"

#include <windows.h>

#include "foundation/portable/path_text.h"

SetupString FullFolderPath(const char* folder) {
    const SetupString stored = StoredFolderPath(folder);
    char full[MAX_PATH];
    const DWORD length = stored.Empty() ? 0 : GetFullPathNameA(stored.c_str(), MAX_PATH, full, nullptr);
    // When MAX_PATH is too small, GetFullPathNameA returns the size it needs. So a length of
    // MAX_PATH or more, like 0, keeps the stored text. A completed path goes through
    // StoredFolderPath again.
    return length == 0 || length >= MAX_PATH ? stored : StoredFolderPath(full);
}

bool PathExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

uint32_t CreateFolderChain(const char* path, const FolderProtection& protection) {
    SetupString copy(path);
    char* text = copy.Buffer();
    const uint32_t length = copy.Length();
    uint32_t highest = 0;
    // Each prefix up to a separator is one level: "C:\a\b\" tries "C:", "C:\a" and "C:\a\b". With
    // "C:\a" new, it returns 4. A level at index 0 is empty text and is never created, so 0 can
    // mean "none".
    for (size_t i = NextSeparator(text, 0, length); i < length; i = NextSeparator(text, i + 1, length)) {
        const char separator = text[i];
        text[i] = '\0';
        // Existing levels and bare drives fail harmlessly; below the first new level, the system's default is
        // what that level passes on.
        const bool created = highest == 0 ? CreateProtectedFolder(text, protection) : CreateDirectoryA(text, nullptr);
        if (created && highest == 0) highest = static_cast<uint32_t>(i);
        text[i] = separator;
    }
    return highest;
}

SetupString ParentFolderOf(const char* path) {
    SetupString copy;
    if (path != nullptr) {
        copy.Assign(path);
    } else {
        char own[MAX_PATH] = "";
        if (GetModuleFileNameA(nullptr, own, MAX_PATH) < MAX_PATH) copy.Assign(own);
    }
    if (copy.Length() > 259) copy = copy.Left(259);
    const long last = FolderPartLength(copy.c_str(), copy.Length());
    // "C:\a\b" gives "C:\a" and "C:\x" gives the root "C:\". A text without a separator gives an
    // empty string, and so does an executable path that fills MAX_PATH.
    return last < 0 ? SetupString() : copy.Left(static_cast<int>(last));
}
