/*
 * Tests the naming and cleanup rules for the uninstaller's temporary copy. Every name that
 * UninstallerCopyFolderName makes must be recognised again by IsUninstallerCopyFolderName. Any
 * near miss, including null, must be rejected, because only an exact match is treated as the
 * setup's own folder. CopyDeletionCommand must build a cmd line that deletes the copied file and
 * appends an rmdir only when a folder is given.
 */
#include "integration/portable/uninstaller_copy_rules.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(UninstallerCopyRules, EveryNameTheMakerMakesIsKnownAgain) {
    for (const uint32_t number : {0u, 1u, 0x0000ABCDu, 0x7F3A09C1u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
        const SetupString name = UninstallerCopyFolderName(number);
        // 22 = "kvruninst-" (10) + 8 hex digits + ".tmp" (4).
        EXPECT_EQ(name.Length(), 22u) << name.c_str();
        EXPECT_TRUE(IsUninstallerCopyFolderName(name.c_str())) << name.c_str();
    }
    // The number is written in upper-case hex, zero-padded to 8 digits.
    EXPECT_STREQ(UninstallerCopyFolderName(0x0000ABCDu).c_str(), "kvruninst-0000ABCD.tmp");
}

// A folder of the temporary folder is ours only by the exact name: anything near it may be another's.
TEST(UninstallerCopyRules, NearMissesAreNotOurs) {
    const char* const others[] = {
        nullptr,
        "",
        "kvruninst-",
        "kvruninst-.tmp",
        "kvruninst-1234ABC.tmp",     // seven digits
        "kvruninst-1234ABCDE.tmp",   // nine
        "kvruninst-1234ABCG.tmp",    // not a hexadecimal digit
        "kvruninst-1234abcd.tmp",    // lower case: never made so
        "kvruninst- 234ABCD.tmp",
        "kvruninst-1234ABCD",
        "kvruninst-1234ABCD.TMP",
        "kvruninst-1234ABCD.tmp.bak",
        "kvruninst-1234ABCD.tmp ",
        "kvruninst-1234ABCD.tm",
        "KVRUNINST-1234ABCD.tmp",
        "xkvruninst-1234ABCD.tmp",
        "kvruninst_1234ABCD.tmp",
        "kvruninst-1234\\ABCD.tmp",
        "kvruninst-user's files",
    };
    // The null entry is printed as "(null)" so that the stream is never given a null pointer.
    for (const char* name : others) EXPECT_FALSE(IsUninstallerCopyFolderName(name)) << (name ? name : "(null)");
}

TEST(UninstallerCopyRules, DeletionCommandSkipsAutoRunAndRemovesTheFolderOnlyWhenGiven) {
    struct Case {
        const char* folder;
        const char* command;
    } cases[] = {
        {"C:\\Temp\\kvruninst-0000ABCD.tmp",
         "\"C:\\Windows\\system32\\cmd.exe\" /d /c ping -n 3 127.0.0.1 >nul & del /f /q "
         "\"C:\\Temp\\kvruninst-0000ABCD.tmp\\uninst_kvr.exe\" & rmdir \"C:\\Temp\\kvruninst-0000ABCD.tmp\""},
        {nullptr,
         "\"C:\\Windows\\system32\\cmd.exe\" /d /c ping -n 3 127.0.0.1 >nul & del /f /q "
         "\"C:\\Temp\\kvruninst-0000ABCD.tmp\\uninst_kvr.exe\""},
        {"",
         "\"C:\\Windows\\system32\\cmd.exe\" /d /c ping -n 3 127.0.0.1 >nul & del /f /q "
         "\"C:\\Temp\\kvruninst-0000ABCD.tmp\\uninst_kvr.exe\""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(CopyDeletionCommand("C:\\Windows\\system32\\cmd.exe",
                                         "C:\\Temp\\kvruninst-0000ABCD.tmp\\uninst_kvr.exe", c.folder)
                         .c_str(),
                     c.command)
            << (c.folder ? c.folder : "(null)");
}

}  // namespace
