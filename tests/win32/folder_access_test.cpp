// The access lists the setup builds for the folders it makes outside the
// user's profile, read entry by entry from the descriptor itself: Wine keeps
// no list on its files, so what a folder carries is checked in full only on
// Windows (install_engine_test.cpp).
#include <windows.h>

#include <gtest/gtest.h>

#include "access_list.h"
#include "foundation/folder_access.h"

namespace {

TEST(FolderSecurityDescriptor, GivesTheUserSystemAndAdministratorsTheFolderAndUsersAtMostReading) {
    for (const FolderAccess access : {FolderAccess::Shared, FolderAccess::Private}) {
        const win::LocalMemory descriptor = FolderSecurityDescriptor(access);
        ASSERT_TRUE(descriptor) << GetLastError();
        EXPECT_TRUE(IsValidSecurityDescriptor(descriptor.Get()));
        accesslist::ExpectExactly(accesslist::Of(descriptor.Get()), access,
                                  access == FolderAccess::Shared ? "program folder" : "backup folder");
    }
    EXPECT_FALSE(FolderSecurityDescriptor(FolderAccess::Inherited));
}

// Folders are compared by the full path the system reads; one not made yet keeps its own name below its parent.
TEST(LongFullPath, AFolderNotMadeYetKeepsItsWholeNameBelowItsParent) {
    const struct {
        const char* path;
        const char* full;
    } cases[] = {
        {"C:\\kvr-not-made-yet", "C:\\kvr-not-made-yet"},
        {"C:\\kvr-not-made-yet\\\\", "C:\\kvr-not-made-yet"},
        {"C:\\windows\\..\\kvr-not-made-yet", "C:\\kvr-not-made-yet"},
        {"C:", "C:"},
    };
    for (const auto& c : cases) EXPECT_STREQ(LongFullPath(c.path).c_str(), c.full) << c.path;
}

}  // namespace
