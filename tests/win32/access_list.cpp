/*
 * Reads the DACL of a file-system object into a List and asserts what the setup's folders must
 * hold. OfPath fetches the descriptor by path and hands it to Of. Of records whether the DACL was
 * read, whether it is protected from inheritance, its SDDL text, and one entry per ACE as SID
 * text, mask and flags. ExpectFolderHolds expects the process user, SYSTEM and Administrators with
 * full access passed on to children, plus Users with read-and-execute for shared folders. Under
 * Wine it only checks that each entry belongs to the user or SYSTEM.
 */
#include "access_list.h"

#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "driver.h"
#include "foundation/win_handles.h"

namespace accesslist {

namespace {

// The rights Users get in a shared folder.
constexpr DWORD kReadAndExecute = FILE_GENERIC_READ | FILE_GENERIC_EXECUTE;
// Entries inherited by both files and subfolders.
constexpr BYTE kPassedOn = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
constexpr char kSystem[] = "S-1-5-18";
constexpr char kAdministrators[] = "S-1-5-32-544";
constexpr char kUsers[] = "S-1-5-32-545";

// Returns "?" if the SID cannot be converted. The converted text is copied into the returned
// string before owned frees it.
std::string SidText(PSID sid) {
    char* text = nullptr;
    if (!ConvertSidToStringSidA(sid, &text)) return "?";
    const win::LocalMemory owned(text);
    return text;
}

// One text per entry, so expected and actual entries compare and sort as strings. Flags are
// printed as int so a BYTE does not print as a character.
std::string Describe(const Entry& entry) {
    std::ostringstream out;
    out << entry.sid << " rights 0x" << std::hex << entry.rights << " flags 0x" << static_cast<int>(entry.flags);
    return out.str();
}

}  // namespace

List Of(PSECURITY_DESCRIPTOR descriptor) {
    List list;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    // On a null descriptor or a failed read, read stays false and the list is empty.
    if (descriptor == nullptr || !GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted)) return list;
    list.read = true;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    // If this call fails, control stays 0 and the list counts as unprotected.
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    list.protectedList = (control & SE_DACL_PROTECTED) != 0;
    char* text = nullptr;
    // The SDDL text is only for failure messages; without it the list is still built.
    if (ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                             &text, nullptr)) {
        const win::LocalMemory owned(text);
        list.text = text;
    }
    // A missing or null DACL lets everybody do anything. It is recorded as one Everyone entry with
    // GENERIC_ALL, so it never matches the expected entries.
    if (!present || dacl == nullptr) {
        list.entries.push_back({"S-1-1-0", GENERIC_ALL, 0});  // no list: everybody may do anything
        return list;
    }
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        // Entries that cannot be read are skipped.
        if (!GetAce(dacl, i, &ace)) continue;
        const auto* header = static_cast<const ACE_HEADER*>(ace);
        const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);  // the deny entry has the same layout
        const std::string sid = SidText(const_cast<DWORD*>(&allowed->SidStart));
        list.entries.push_back(
            {header->AceType == ACCESS_ALLOWED_ACE_TYPE ? sid : "deny " + sid, allowed->Mask, header->AceFlags});
    }
    return list;
}

List OfPath(const std::string& path) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PACL dacl = nullptr;
    if (GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                              nullptr, &descriptor) != ERROR_SUCCESS)
        return List();
    // dacl points inside the descriptor, so freeing the descriptor after Of returns is enough.
    const win::LocalMemory owned(descriptor);
    return Of(descriptor);
}

std::string ProcessUserSid() {
    win::KernelHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Receive())) return "";
    // 256 bytes are offered. If the token's user needs more, GetTokenInformation fails and "" is
    // returned.
    std::vector<BYTE> buffer(256);
    DWORD size = 0;
    if (!GetTokenInformation(token.Get(), TokenUser, buffer.data(), static_cast<DWORD>(buffer.size()), &size))
        return "";
    return SidText(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
}

void ExpectExactly(const List& list, FolderAccess access, const std::string& where) {
    ASSERT_TRUE(list.read) << where;
    EXPECT_TRUE(list.protectedList) << where << ": " << list.text;
    std::vector<std::string> expected = {Describe({ProcessUserSid(), FILE_ALL_ACCESS, kPassedOn}),
                                         Describe({kSystem, FILE_ALL_ACCESS, kPassedOn}),
                                         Describe({kAdministrators, FILE_ALL_ACCESS, kPassedOn})};
    if (access == FolderAccess::Shared) expected.push_back(Describe({kUsers, kReadAndExecute, kPassedOn}));
    std::vector<std::string> actual;
    for (const Entry& entry : list.entries) actual.push_back(Describe(entry));
    // Sorting both makes the order of entries irrelevant, while duplicates or extra entries still
    // fail.
    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
    EXPECT_EQ(actual, expected) << where << ": " << list.text;
}

void ExpectFolderHolds(const std::string& path, FolderAccess access) {
    const List list = OfPath(path);
    // Outside Wine the list must match exactly. Under Wine only the owners of the entries are
    // checked.
    if (!driver::UnderWine()) {
        ExpectExactly(list, access, path);
        return;
    }
    ASSERT_TRUE(list.read) << path;
    const std::string user = ProcessUserSid();
    for (const Entry& entry : list.entries) {
        EXPECT_TRUE(entry.sid == user || entry.sid == kSystem) << path << ": " << Describe(entry) << ", " << list.text;
    }
}

}  // namespace accesslist
