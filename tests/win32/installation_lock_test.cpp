#include "integration/installation_lock.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <sddl.h>

#include "foundation/portable/product.h"
#include "foundation/win_handles.h"

namespace {

// A mutex as a program started as administrator leaves it for one that is not: there, but not to be opened.
win::KernelHandle UnopenableMutex(const char* name) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    EXPECT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA("D:P", SDDL_REVISION_1, &descriptor, nullptr));
    SECURITY_ATTRIBUTES security = {sizeof security, descriptor, FALSE};
    win::KernelHandle mutex(CreateMutexA(&security, FALSE, name));
    LocalFree(descriptor);
    return mutex;
}

TEST(InstallationLock, AMutexThatCannotBeOpenedIsAnotherSetupAtWork) {
    for (const char* name : {product::kSetupMutex, product::kUninstallerMutex}) {
        SCOPED_TRACE(name);
        const win::KernelHandle held = UnopenableMutex(name);
        ASSERT_TRUE(held.Valid());
        ASSERT_EQ(CreateMutexA(nullptr, FALSE, name), nullptr) << "this Wine lets anybody open the mutex";
        ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

        UninstallerLock uninstaller;
        EXPECT_FALSE(TakeUninstallerLock(uninstaller));
        EXPECT_FALSE(uninstaller.lock.Valid());
        EXPECT_FALSE(uninstaller.uninstalling.Valid());
    }
    const win::KernelHandle held = UnopenableMutex(product::kSetupMutex);
    const SetupLock taken = TakeSetupLock(0, nullptr);
    EXPECT_TRUE(taken.refused);
    EXPECT_FALSE(taken.lock.Valid());
}

// An elevated uninstaller holds both mutexes: the setup waits for it, and takes the lock once it has ended.
win::KernelHandle g_elevatedUninstaller;
win::KernelHandle g_elevatedLock;

TEST(InstallationLock, AnUninstallerThatCannotBeOpenedIsWaitedFor) {
    g_elevatedUninstaller = UnopenableMutex(product::kUninstallerMutex);
    g_elevatedLock = UnopenableMutex(product::kSetupMutex);
    const SetupLock taken = TakeSetupLock(kUninstallerWaitMs, [] {
        g_elevatedLock.Reset();
        g_elevatedUninstaller.Reset();
    });
    EXPECT_FALSE(taken.refused);
    EXPECT_TRUE(taken.lock.Valid());
    EXPECT_FALSE(g_elevatedUninstaller.Valid()) << "the setup did not wait";
}

}  // namespace
