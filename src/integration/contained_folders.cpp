/*
 * Decides, on paths the system has fully resolved, whether two paths are the same, whether a
 * folder under the Start menu may be treated as the setup's own, and who owns a shortcut. Every
 * path passes through FullPath, which yields an empty text when resolution fails. LinkTarget reads
 * a shortcut through the shell's link object, so COM must be initialised on the calling thread.
 */
#include "integration/contained_folders.h"

#include <windows.h>

#include <shlobj.h>

#include "foundation/portable/folder_removal_rules.h"
#include "foundation/win_handles.h"

namespace {

// A path as the system completes it ("." and ".." resolved, one separator kind); empty when it cannot.
struct FullPath {
    explicit FullPath(const char* path) {
        // A null or empty input skips the call. A length of MAX_PATH or more means the buffer was
        // too small, so the path is left empty rather than cut short.
        const DWORD length = path != nullptr && path[0] != '\0' ? GetFullPathNameA(path, MAX_PATH, text, nullptr) : 0;
        if (length == 0 || length >= MAX_PATH) text[0] = '\0';
    }
    char text[MAX_PATH] = "";
};

FullPath ShellFolder(int csidl) {
    char path[MAX_PATH] = "";
    if (FAILED(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) path[0] = '\0';
    return FullPath(path);
}

// The target stored in the shell link at `link`; empty when it cannot be read as one.
FullPath LinkTarget(const char* link) {
    win::ComPtr<IShellLinkA> shellLink;
    win::ComPtr<IPersistFile> file;
    WCHAR widePath[MAX_PATH];
    char target[MAX_PATH] = "";
    // Any failing step leaves the target empty. GetPath returns S_FALSE for a link with no file
    // path, and the != S_OK test treats that as a failure too.
    if (MultiByteToWideChar(CP_ACP, 0, link, -1, widePath, MAX_PATH) == 0 ||
        FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                shellLink.ReceiveVoid())) ||
        FAILED(shellLink->QueryInterface(IID_IPersistFile, file.ReceiveVoid())) ||
        FAILED(file->Load(widePath, STGM_READ)) || shellLink->GetPath(target, MAX_PATH, nullptr, 0) != S_OK)
        target[0] = '\0';
    return FullPath(target);
}

}  // namespace

bool IsSameFullPath(const char* a, const char* b) { return IsSameFolderPath(FullPath(a).text, FullPath(b).text); }

bool IsOwnStartMenuFolder(const char* folder) {
    const FullPath path(folder);
    // To qualify, a folder must lie below the Start menu, must not be the Programs folder itself,
    // and must be neither a startup folder nor inside one.
    if (!LiesStrictlyBelow(path.text, ShellFolder(CSIDL_STARTMENU).text)) return false;
    if (IsSameFolderPath(path.text, ShellFolder(CSIDL_PROGRAMS).text)) return false;
    const int startupFolders[] = {CSIDL_STARTUP, CSIDL_ALTSTARTUP};
    for (int csidl : startupFolders) {
        const FullPath startup = ShellFolder(csidl);
        if (IsSameFolderPath(path.text, startup.text) || LiesStrictlyBelow(path.text, startup.text)) return false;
    }
    return true;
}

LinkOwner OwnerOfLink(const char* link, const char* folder, const char* sameTarget) {
    // Only a missing file or path means there is no link. Any other failure, such as denied
    // access, counts as another's link.
    if (GetFileAttributesA(link) == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? LinkOwner::None : LinkOwner::Other;
    }
    const FullPath target = LinkTarget(link);
    if (target.text[0] == '\0') return LinkOwner::Other;
    // A target inside `folder`, or one equal to `sameTarget`, makes the link ours. An unreadable
    // target has already counted as another's.
    if (LiesStrictlyBelow(target.text, FullPath(folder).text)) return LinkOwner::Ours;
    return sameTarget != nullptr && IsSameFolderPath(target.text, FullPath(sameTarget).text) ? LinkOwner::Ours
                                                                                            : LinkOwner::Other;
}
