/*
 * Tests whether a folder, the machine-wide registry key or the program-files folder can be written
 * by making a throwaway file or registry value and removing it again, and turns shell
 * special-folder ids into paths. CanCreateFile is the shared core: ProbeFolderWritable and
 * ProbeMachineWriteAccess each build a probe path and hand it over, and it makes the missing
 * levels, the file, then takes both away. SpecialFolderPath feeds the program-files probe and
 * ProtectionOutsideProfile.
 */
#include "integration/folder_probes.h"

#include <windows.h>
#include <shlobj.h>

#include "foundation/folders.h"
#include "foundation/portable/install_choices.h"
#include "foundation/portable/product.h"
#include "foundation/registry.h"
#include "foundation/win_handles.h"

namespace {

constexpr const char kProbeFileName[] = "__testFile1827382_1";
constexpr const char kProbeValueName[] = "testValue283712";

// Creates the probe file along its path and deletes it again, then the folders made for it, deepest first: a
// probe leaves nothing behind that the installation would later take for a folder that was there before.
bool CanCreateFile(const SetupString& file, const FolderProtection& protection) {
    // Going by the loop below, the result is a path length: levels whose path is at least that
    // long count as made here, and 0 means none had to be made.
    const uint32_t highest = CreateFolderChain(file.c_str(), protection);
    win::FileHandle handle(CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    const bool created = handle.Valid();
    // The handle is closed before the delete because the file was opened without
    // FILE_SHARE_DELETE, so deleting it while still open would fail.
    handle.Reset();
    if (created) DeleteFileA(file.c_str());
    if (highest == 0) return created;
    // Walks up from the file's folder towards the root; RemoveEmptyFolder takes away only empty
    // levels, so one that meanwhile holds other files stays.
    for (SetupString level = ParentFolderOf(file.c_str()); level.Length() >= highest;
         level = ParentFolderOf(level.c_str())) {
        RemoveEmptyFolder(level.c_str());
    }
    return created;
}

}  // namespace

bool ProbeFolderWritable(const char* folder, const FolderProtection& protection) {
    // WithTrailingSeparator puts exactly one separator before the file name, whether or not
    // `folder` ended with one.
    return CanCreateFile(Concat(WithTrailingSeparator(folder), kProbeFileName), protection);
}

int ProbeMachineWriteAccess() {
    int result = 0;
    const win::RegistryKey machine = win::RegistryKey::OpenForWriting(HKEY_LOCAL_MACHINE, product::kSettingsKey);
    // The value is deleted again at once, and only when the write succeeded, so only the fact that
    // writing worked is kept.
    if (machine.WriteNumber(kProbeValueName, 0x123)) {
        result |= kMachineRegistryWritable;
        machine.DeleteValue(kProbeValueName);
    }
    // SpecialFolderPath ends with a separator, so the test folder's name is appended directly, and
    // the file's separator is added by hand below.
    const SetupString folder = Concat(SpecialFolderPath(CSIDL_PROGRAM_FILES), "Test1234");
    SetupString file = folder;
    file.Append("\\");
    file.Append(kProbeFileName);
    if (CanCreateFile(file, FolderProtection())) result |= kProgramFilesWritable;
    // Taken away once more here, when empty, in case it was there before and CanCreateFile
    // therefore left it.
    RemoveEmptyFolder(folder.c_str());
    return result;
}

SetupString SpecialFolderPath(int csidl) {
    char path[MAX_PATH] = "";
    win::ComPtr<IMalloc> allocator;
    if (SUCCEEDED(SHGetMalloc(allocator.Receive()))) {
        win::ShellMemory<ITEMIDLIST> items(allocator.Get());
        // A failed path lookup may leave part of a path in the buffer, so it is emptied to mean
        // that no path was found.
        if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, csidl, items.Receive())) &&
            !SHGetPathFromIDListA(items.Get(), path))
            path[0] = '\0';
    }
    // Only the program-files folder gets a fallback; any other id with no path yields what
    // WithTrailingSeparator makes of an empty string.
    if (path[0] == '\0' && csidl == CSIDL_PROGRAM_FILES) lstrcpyA(path, "C:\\Program Files");
    return WithTrailingSeparator(path);
}

FolderProtection ProtectionOutsideProfile(FolderAccess access) {
    FolderProtection protection;
    protection.access = access;
    // With Inherited access no profile boundary is needed, so the profile path stays empty.
    if (access != FolderAccess::Inherited) protection.profile = SpecialFolderPath(CSIDL_PROFILE);
    return protection;
}
