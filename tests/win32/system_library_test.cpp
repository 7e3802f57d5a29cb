// The error mode that every program of the package sets first.
#include <windows.h>

#include <gtest/gtest.h>

#include "foundation/system_library.h"

namespace {

// Windows hands the mode down to the programs started later, but Wine neither does that nor lets another
// process read it: only the mode of the calling process can be checked here.
TEST(SystemErrorBoxes, AreTurnedOffKeepingTheBitsAlreadySet) {
    const UINT saved = SetErrorMode(SEM_NOGPFAULTERRORBOX);
    SuppressSystemErrorBoxes();
    const UINT mode = SetErrorMode(saved);
    EXPECT_EQ(mode, static_cast<UINT>(SEM_NOGPFAULTERRORBOX | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX));
}

}  // namespace
