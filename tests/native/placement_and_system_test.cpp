// Pure rules of the start: which systems are refused, and where a centred window goes.
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/portable/placement.h"
#include "foundation/portable/preloaded_libraries.h"
#include "startup/portable/system_rules.h"

namespace {

// The expected values follow left + (right - left - width) / 2, and likewise for the vertical
// axis.
TEST(CenteredPosition, FollowsTheReference) {
    struct Case {
        ScreenArea reference;
        long width, height;
        long x, y;
    } cases[] = {
        {{0, 0, 800, 640}, 400, 300, 200, 170},    // the fixed fallback area
        {{100, 50, 900, 650}, 1000, 200, 0, 250},  // wider than the reference: 100 left of its edge
        {{10, 10, 20, 20}, 3, 3, 13, 13},          // odd differences truncate
    };
    for (const Case& c : cases) {
        // Second case: 100 + (800 - 1000) / 2 = 0, and 50 + (600 - 200) / 2 = 250.
        const ScreenPoint at = CenteredPosition(c.reference, c.width, c.height);
        EXPECT_EQ(at.x, c.x);
        EXPECT_EQ(at.y, c.y);
    }
}

// Cases cover Win32s, 9x, NT 3 and 4 (refused), NT 5, 6 and 10 (accepted), and one platform value
// outside the named constants.
TEST(IsRefusedSystem, RefusesEverythingBeforeWindows2000) {
    struct Case {
        unsigned long platform, major;
        bool refused;
    } cases[] = {
        {kPlatformWin32s, 3, true},  {kPlatformWindows9x, 4, true}, {kPlatformNt, 3, true},
        {kPlatformNt, 4, true},      {kPlatformNt, 5, false},       {kPlatformNt, 6, false},
        {kPlatformNt, 10, false},    {3, 5, false},  // an unknown platform (CE) is not refused by the version
    };
    // The platform and major version are printed so a failing row can be identified.
    for (const Case& c : cases)
        EXPECT_EQ(IsRefusedSystem(c.platform, c.major), c.refused) << c.platform << " " << c.major;
}

}  // namespace

namespace {

// What the setup's calls make the system look up by name, and where: each must be loaded by full path first.
TEST(PreloadedLibraries, CoverEveryLibraryTheSetupsCallsPullInByName) {
    const struct {
        const char* library;
        const char* why;
    } lookups[] = {
        {"cryptbase.dll", "advapi32's SystemFunction036 (the random source) is forwarded to it on Vista and 7"},
        {"clbcatq.dll", "ole32 reads the COM catalogue through it at CoCreateInstance on 2000 and XP"},
        {"uxtheme.dll", "the Common Controls 6 draw with it"},
        {"oleacc.dll", "the Common Controls load it for accessibility"},
        {"version.dll", "shell32 and the Common Controls read file versions with it"},
        {"dwmapi.dll", "uxtheme and shell32 ask it for composition from Vista on"},
        {"propsys.dll", "shell32's links and folders use it from Vista on"},
        {"userenv.dll", "shell32 finds the profile folders through it from Vista on"},
        {"setupapi.dll", "shell32 loads it for the links' targets on Vista"},
        {"apphelp.dll", "the compatibility checks of process start load it from Vista on"},
        {"profapi.dll", "userenv reads the profile folders through it on 7"},
        {"ntmarta.dll", "advapi32 loads it for the access lists that the setup gives its folders"},
        {"sspicli.dll", "the security calls of process start and access lists go through it on 7"},
        {"linkinfo.dll", "shell32 loads it to save the links' targets"},
        {"ntshrui.dll", "the folder browser asks it for the shared-folder overlay"},
        {"cryptsp.dll", "advapi32 forwards CryptAcquireContext and CryptGenRandom to it on 7"},
        {"rsabase.dll", "CryptAcquireContext loads the base provider of Windows 2000 by its name in the registry"},
        {"rsaenh.dll", "CryptAcquireContext loads the provider of XP and later by its name in the registry"},
    };
    // The table's reasons are printed when a library is missing, so the failure says why it must
    // be preloaded.
    for (const auto& lookup : lookups) {
        bool preloaded = false;
        // A case-sensitive exact match with strcmp. A name spelled differently in
        // kPreloadedLibraries counts as missing.
        for (const char* name : kPreloadedLibraries) preloaded = preloaded || std::strcmp(name, lookup.library) == 0;
        EXPECT_TRUE(preloaded) << lookup.library << ": " << lookup.why;
    }
}

}  // namespace
