#include "foundation/portable/folder_access_rules.h"

#include "foundation/portable/folder_removal_rules.h"

namespace {

// A SID's text form: "S-1-" and then digits and dashes only, so that it cannot add entries of its own.
bool IsSidText(const char* sid) {
    if (sid == nullptr || sid[0] != 'S' || sid[1] != '-' || sid[2] != '1' || sid[3] != '-') return false;
    for (const char* c = sid + 4; *c != '\0'; ++c) {
        if ((*c < '0' || *c > '9') && *c != '-') return false;
    }
    return sid[4] != '\0';
}

}  // namespace

FolderAccess AccessForNewFolder(const char* level, const char* profile, FolderAccess wanted) {
    if (IsSameFolderPath(level, profile) || LiesStrictlyBelow(level, profile)) return FolderAccess::Inherited;
    return wanted;
}

SetupString FolderAccessDescriptor(FolderAccess access, const char* userSid) {
    SetupString descriptor;
    if (access == FolderAccess::Inherited || !IsSidText(userSid)) return descriptor;
    // "P": nothing inherited from the parent; "OICI": each entry passes on to subfolders and files.
    // 0x1200A9 is read and execute (FILE_GENERIC_READ | FILE_GENERIC_EXECUTE), as in the program-files folder.
    descriptor.Format("D:P(A;OICI;FA;;;%s)(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)", userSid);
    if (access == FolderAccess::Shared) descriptor.Append("(A;OICI;0x1200a9;;;BU)");
    return descriptor;
}
