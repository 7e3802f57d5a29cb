/*
 * Handles the uninstaller's temporary copies. StartCopyDeletion launches a hidden cmd.exe with a
 * command from CopyDeletionCommand. SweepUninstallerCopies lists the temporary folder and passes
 * each copy folder to SweepCopyFolder. That function uses HoldsOnlyACopy to check what the folder
 * holds, deletes the uninstaller file and then removes the empty folder.
 */
#include "integration/uninstaller_copies.h"

#include <string>

#include "foundation/folders.h"
#include "foundation/portable/product.h"
#include "foundation/portable/setup_string.h"
#include "foundation/win_handles.h"
#include "integration/portable/uninstaller_copy_rules.h"

namespace {

std::string Joined(const std::string& folder, const char* name) {
    return Concat(WithTrailingSeparator(folder.c_str()), name).c_str();
}

// Either bit makes an entry count as not a plain file: a folder, or a link or junction.
constexpr DWORD kFolderOrLink = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;

bool IsDotEntry(const char* name) { return lstrcmpA(name, ".") == 0 || lstrcmpA(name, "..") == 0; }

bool IsPlainFolder(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// True when `folder` holds nothing but, at most, a plain file named as the uninstaller; `copy` tells whether
// that file is there.
bool HoldsOnlyACopy(const std::string& folder, bool& copy) {
    copy = false;
    WIN32_FIND_DATAA entry;
    const win::FindHandle search(FindFirstFileA(Joined(folder, "*").c_str(), &entry));
    // A failed search counts as an empty folder only when nothing matched; any other error keeps
    // the folder.
    if (!search) return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        if (IsDotEntry(entry.cFileName)) continue;
        const bool plainFile = (entry.dwFileAttributes & kFolderOrLink) == 0;
        // Names compare without case, so any other entry, or a folder or link with the
        // uninstaller's name, keeps the folder.
        if (!plainFile || lstrcmpiA(entry.cFileName, product::kUninstaller) != 0) return false;
        copy = true;
    } while (FindNextFileA(search.Get(), &entry));
    // The loop ends when FindNextFileA fails; only running out of entries means the whole folder
    // was listed.
    return GetLastError() == ERROR_NO_MORE_FILES;
}

// Removes one folder a copy left, when it is one; true when it went.
bool SweepCopyFolder(const std::string& folder) {
    bool copy = false;
    if (!HoldsOnlyACopy(folder, copy)) return false;
    // A copy still running cannot be deleted: it and its folder stay for a later run.
    if (copy && !DeleteFileA(Joined(folder, product::kUninstaller).c_str())) return false;
    return RemoveEmptyFolder(folder.c_str());
}

}  // namespace

HiddenStart HiddenProcessStart() {
    HiddenStart start;
    start.creationFlags = CREATE_NO_WINDOW;
    start.startup.cb = sizeof start.startup;
    start.startup.dwFlags = STARTF_USESHOWWINDOW;
    start.startup.wShowWindow = SW_HIDE;
    return start;
}

bool StartCopyDeletion(const char* copy, const char* folder) {
    char systemFolder[MAX_PATH] = "";
    const UINT length = GetSystemDirectoryA(systemFolder, MAX_PATH);
    // Zero is a failure, and a value of MAX_PATH or more is the size needed, which means the path
    // did not fit.
    if (length == 0 || length >= MAX_PATH) return false;
    const std::string interpreter = Joined(systemFolder, "cmd.exe");
    SetupString command = CopyDeletionCommand(interpreter.c_str(), copy, folder);
    HiddenStart start = HiddenProcessStart();
    PROCESS_INFORMATION process{};
    // The interpreter starts in the system folder, not in this process's current folder, so it
    // does not sit in the folder it has to remove.
    if (!CreateProcessA(interpreter.c_str(), command.Buffer(), nullptr, nullptr, FALSE, start.creationFlags, nullptr,
                        systemFolder, &start.startup, &process))
        return false;
    // These wrappers only release both handles on return; the interpreter is not waited for.
    const win::KernelHandle thread(process.hThread);
    const win::KernelHandle interpreterProcess(process.hProcess);
    return true;
}

int SweepUninstallerCopies(const char* tempFolder) {
    char userTemp[MAX_PATH + 1] = "";
    if (tempFolder == nullptr) {
        const DWORD length = GetTempPathA(sizeof userTemp, userTemp);
        if (length == 0 || length >= sizeof userTemp) return 0;
        tempFolder = userTemp;
    }
    if (tempFolder[0] == '\0') return 0;
    const std::string temp = tempFolder;
    std::string pattern = Joined(temp, product::kUninstallerCopyPrefix);
    // The wildcard also matches files and any name that merely begins with the prefix, so each
    // match is checked below for the exact name and for a real folder.
    pattern += "*";
    int swept = 0;
    WIN32_FIND_DATAA entry;
    const win::FindHandle search(FindFirstFileA(pattern.c_str(), &entry));
    if (!search) return 0;
    do {
        if (IsUninstallerCopyFolderName(entry.cFileName) && IsPlainFolder(entry.dwFileAttributes) &&
            SweepCopyFolder(Joined(temp, entry.cFileName)))
            ++swept;
    } while (FindNextFileA(search.Get(), &entry));
    return swept;
}
