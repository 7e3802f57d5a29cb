#include "foundation/folder_access.h"

#include <sddl.h>

#include "foundation/folders.h"
#include "foundation/portable/path_text.h"

namespace {

// A file system or share without access lists answers a folder with a security descriptor with one of these.
bool KeepsNoAccessLists(DWORD error) {
    return error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION || error == ERROR_CALL_NOT_IMPLEMENTED;
}

// The long form of an existing `folder` (which ends in a separator); empty when it cannot be had.
SetupString LongFormOf(const SetupString& folder) {
    char longer[MAX_PATH];
    const DWORD length = GetLongPathNameA(folder.c_str(), longer, MAX_PATH);
    return length == 0 || length >= MAX_PATH ? SetupString() : SetupString(longer);
}

}  // namespace

SetupString CurrentUserSid() {
    win::KernelHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Receive())) return SetupString();
    // The user's entry and the largest SID there is.
    union {
        TOKEN_USER user;
        BYTE bytes[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    } buffer;
    DWORD size = 0;
    if (!GetTokenInformation(token.Get(), TokenUser, &buffer, sizeof buffer, &size)) return SetupString();
    char* text = nullptr;
    if (!ConvertSidToStringSidA(buffer.user.User.Sid, &text)) return SetupString();
    const win::LocalMemory owned(text);
    return SetupString(text);
}

win::LocalMemory FolderSecurityDescriptor(FolderAccess access) {
    const SetupString text = FolderAccessDescriptor(access, CurrentUserSid().c_str());
    if (text.Empty()) return win::LocalMemory();
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(text.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        return win::LocalMemory();
    return win::LocalMemory(descriptor);
}

SetupString LongFullPath(const char* path) {
    const SetupString folder = FullFolderPath(path);
    SetupString longer = LongFormOf(WithTrailingSeparator(folder.c_str()));
    if (!longer.Empty()) return WithoutTrailingSeparator(longer.c_str());
    // Not made yet: its parent is.
    const long name = LastSeparator(folder.c_str(), folder.Length()) + 1;
    longer = LongFormOf(WithTrailingSeparator(ParentFolderOf(folder.c_str()).c_str()));
    if (name == 0 || longer.Empty()) return folder;
    return Concat(WithTrailingSeparator(longer.c_str()), folder.c_str() + name);
}

bool CreateProtectedFolder(const char* path, const FolderProtection& protection) {
    const FolderAccess access = protection.access == FolderAccess::Inherited
                                    ? FolderAccess::Inherited
                                    : AccessForNewFolder(LongFullPath(path).c_str(),
                                                         LongFullPath(protection.profile.c_str()).c_str(),
                                                         protection.access);
    if (access == FolderAccess::Inherited) return CreateDirectoryA(path, nullptr) != FALSE;
    // Made with its list, not given it afterwards: there is no moment in which others may change it.
    const win::LocalMemory descriptor = FolderSecurityDescriptor(access);
    if (!descriptor) return false;  // refused rather than left open to everyone
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, descriptor.Get(), FALSE};
    if (CreateDirectoryA(path, &attributes)) return true;
    if (!KeepsNoAccessLists(GetLastError())) return false;
    return CreateDirectoryA(path, nullptr) != FALSE;
}
