// Which installed version the Welcome page removes first.
#include <gtest/gtest.h>

#include "engine/portable/previous_version_rules.h"

namespace {

TEST(PreviousVersion, OnlyVersionsUpToTheRemovableOneAreRemoved) {
    const struct {
        const char* installed;
        RegistryRead status;
        bool removable;
    } cases[] = {
        {"1.2.2", RegistryRead::Read, true},
        {"1.1", RegistryRead::Read, true},
        {"1.2.1.9", RegistryRead::Read, true},
        {"release 1.2", RegistryRead::Read, true},  // only digits and dots count
        {"beta", RegistryRead::Read, true},         // no digits at all: older than anything
        {"", RegistryRead::Read, true},             // an empty value was read all the same
        {"1.2.3", RegistryRead::Read, false},
        {"1.3", RegistryRead::Read, false},
        {"1.2.10", RegistryRead::Read, false},      // components compare as numbers
        {"1.2.2.0", RegistryRead::Read, false},     // more components: newer
        {"1.2.2", RegistryRead::Absent, false},     // absent: nothing to remove
        {"0", RegistryRead::Failed, true},          // a failed read counts as read, with its default text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.installed << "\" status " << static_cast<int>(c.status));
        EXPECT_EQ(IsRemovableVersion(c.installed, c.status), c.removable);
    }
}

}  // namespace
