#include "foundation/portable/folder_access_rules.h"

#include <gtest/gtest.h>

namespace {

constexpr char kProfile[] = "C:\\Users\\Ann";

TEST(AccessForNewFolder, OnlyFoldersOutsideTheProfileGetAListOfTheirOwn) {
    struct Case {
        const char* level;
        const char* profile;
        FolderAccess access;
    } cases[] = {
        // Inside the profile: its own private entries pass on.
        {"C:\\Users\\Ann\\Korvane", kProfile, FolderAccess::Inherited},
        {"c:\\users\\ann\\Apps\\Korvane\\", kProfile, FolderAccess::Inherited},
        {"C:\\Users\\Ann\\Korvane", "C:\\Users\\Ann\\", FolderAccess::Inherited},
        {"C:\\Users\\Ann", kProfile, FolderAccess::Inherited},
        // Outside: beside the profile, in a folder whose name only begins like it, at a drive's top.
        {"C:\\Korvane", kProfile, FolderAccess::Shared},
        {"D:\\Apps\\Korvane", kProfile, FolderAccess::Shared},
        {"C:\\Users\\Public\\Korvane", kProfile, FolderAccess::Shared},
        {"C:\\Users\\Anne\\Korvane", kProfile, FolderAccess::Shared},
        {"C:\\Users", kProfile, FolderAccess::Shared},
        // A path that might climb out of the profile is not trusted to stay in it.
        {"C:\\Users\\Ann\\..\\Public\\Korvane", kProfile, FolderAccess::Shared},
        // No profile known: nothing counts as inside.
        {"C:\\Users\\Ann\\Korvane", "", FolderAccess::Shared},
        {"C:\\Users\\Ann\\Korvane", nullptr, FolderAccess::Shared},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AccessForNewFolder(c.level, c.profile, FolderAccess::Shared), c.access) << c.level;
        const FolderAccess privately = c.access == FolderAccess::Shared ? FolderAccess::Private : c.access;
        EXPECT_EQ(AccessForNewFolder(c.level, c.profile, FolderAccess::Private), privately) << c.level;
        EXPECT_EQ(AccessForNewFolder(c.level, c.profile, FolderAccess::Inherited), FolderAccess::Inherited);
    }
}

// A user SID that is not one would leave the rest of the list to whatever it holds.
TEST(FolderAccessDescriptor, RefusesWhatIsNotASid) {
    for (const char* sid : {"", "S-1-", "S-1-5)(A;OICI;FA;;;WD", "s-1-5-18", "BU"}) {
        EXPECT_EQ(FolderAccessDescriptor(FolderAccess::Shared, sid), "") << sid;
    }
    EXPECT_EQ(FolderAccessDescriptor(FolderAccess::Private, nullptr), "");
}

}  // namespace
