/*
 * Tests the settings store in the current user's registry through two layers. The free functions
 * ReadSetting and WriteSetting report how a read went through a RegistryRead status.
 * win::RegistryKey is opened for reading or writing and returns RegistryText, RegistryNumber and
 * RegistryWrite results. The fixture deletes the vendor's tree before and after each test, so
 * every test starts with no settings key. SetRaw writes values through the Win32 API directly, to
 * plant shapes that the writers under test do not produce.
 */
#include "foundation/registry.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

#include <string>
#include <utility>

#include "foundation/portable/product.h"
#include "foundation/win_handles.h"

namespace {

// Each test starts without the vendor's keys and leaves none behind.
class RegistryTest : public ::testing::Test {
protected:
    // Deleting before each test as well as after keeps leftovers of an earlier run out of the
    // test; SHDeleteKeyA removes the whole subtree, and its result is ignored when there is
    // nothing to delete.
    void SetUp() override { SHDeleteKeyA(HKEY_CURRENT_USER, "Software\\from Ostrevik"); }
    void TearDown() override { SHDeleteKeyA(HKEY_CURRENT_USER, "Software\\from Ostrevik"); }

    // A failing ASSERT_EQ here returns from SetRaw only: the failure is recorded, but the calling
    // test keeps running.
    static void SetRaw(const char* name, DWORD type, const void* data, DWORD size) {
        win::RegKey key;
        // RegCreateKeyExA creates every missing level of the path, so this works right after SetUp
        // has removed the tree.
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, product::kSettingsKey, 0, nullptr, 0, KEY_WRITE, nullptr,
                                  key.Receive(), nullptr),
                  ERROR_SUCCESS);
        // The size is passed through unchanged, so a caller can store text without its terminating
        // zero, or no bytes at all.
        ASSERT_EQ(RegSetValueExA(key.Get(), name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    }
};

TEST_F(RegistryTest, MissingKeyGivesTheDefaultWithStatusAbsent) {
    // Starting from Failed proves that ReadSetting overwrote the status rather than leaving it as
    // it was.
    RegistryRead status = RegistryRead::Failed;
    EXPECT_STREQ(ReadSetting(HKEY_CURRENT_USER, "ver", "0", &status).c_str(), "0");
    EXPECT_EQ(status, RegistryRead::Absent);

    const RegistryText read =
        win::RegistryKey::OpenForReading(HKEY_CURRENT_USER, product::kSettingsKey).ReadText("ver");
    EXPECT_EQ(read.status, RegistryRead::Absent);
    // The whole key is missing, not just the value, and the error still comes out as
    // ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(read.error, ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, WriteCreatesTheKeyPathAndReadsBack) {
    const std::string text(300, 'k');
    ASSERT_TRUE(WriteSetting(HKEY_CURRENT_USER, "InstallFolder", text.c_str()));
    DWORD type = 0;
    DWORD size = 0;
    ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, product::kSettingsKey, "InstallFolder", RRF_RT_ANY, &type, nullptr,
                           &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // The 300 characters plus the terminating zero make 301 bytes. That is more than the 260-byte
    // initial buffer, so reading it back needs a larger buffer.
    EXPECT_EQ(size, 301u);
    RegistryRead status = RegistryRead::Failed;
    EXPECT_EQ(std::string(ReadSetting(HKEY_CURRENT_USER, "InstallFolder", "x", &status).c_str()), text);
    EXPECT_EQ(status, RegistryRead::Read);
}

TEST_F(RegistryTest, ValuesOfOtherShapesReadAsAbsentOrEmpty) {
    // A value holding only a zero byte reads as empty text with status Read. The next one, with no
    // bytes at all, counts as absent and yields the default.
    SetRaw("empty", REG_SZ, "", 1);
    SetRaw("nodata", REG_SZ, "", 0);
    SetRaw("expand", REG_EXPAND_SZ, "%TEMP%", 7);
    const DWORD number = 5;
    SetRaw("number", REG_DWORD, &number, sizeof number);
    struct Case {
        const char* name;
        const char* expected;
        RegistryRead status;
    } cases[] = {
        {"empty", "", RegistryRead::Read},
        {"nodata", "default", RegistryRead::Absent},
        {"expand", "default", RegistryRead::Absent},
        {"number", "default", RegistryRead::Absent},
        {"missing", "default", RegistryRead::Absent},
    };
    for (const Case& c : cases) {
        RegistryRead status = RegistryRead::Failed;
        EXPECT_STREQ(ReadSetting(HKEY_CURRENT_USER, c.name, "default", &status).c_str(), c.expected) << c.name;
        EXPECT_EQ(status, c.status) << c.name;
    }
}

TEST_F(RegistryTest, TextStoredWithoutTerminatorStillEndsWhereItsDataEnds) {
    const std::string data(260, 'n');  // exactly the initial buffer size, no zero byte
    SetRaw("raw", REG_SZ, data.data(), static_cast<DWORD>(data.size()));
    // "abc" is stored in 3 bytes with no terminator; the read must stop at the data's end and
    // return exactly "abc".
    SetRaw("short", REG_SZ, "abc", 3);
    RegistryRead status = RegistryRead::Failed;
    EXPECT_EQ(std::string(ReadSetting(HKEY_CURRENT_USER, "raw", "", &status).c_str()), data);
    EXPECT_EQ(status, RegistryRead::Read);
    EXPECT_STREQ(ReadSetting(HKEY_CURRENT_USER, "short", "", &status).c_str(), "abc");
}

TEST_F(RegistryTest, NumberRoundTripAndTypeMismatch) {
    {
        const auto settings = win::RegistryKey::OpenForWriting(HKEY_CURRENT_USER, product::kSettingsKey);
        // 0xFFFFFFFE uses the top of the unsigned 32-bit range, so any sign change or truncation
        // on the way would show.
        ASSERT_TRUE(settings.WriteNumber("WOVol", 0xFFFFFFFEu));
    }
    ASSERT_TRUE(WriteSetting(HKEY_CURRENT_USER, "short", "ab"));
    ASSERT_TRUE(WriteSetting(HKEY_CURRENT_USER, "ver", "1.2.3"));
    struct Case {
        const char* name;
        RegistryRead status;
        uint32_t number;
    } cases[] = {
        {"WOVol", RegistryRead::Read, 0xFFFFFFFEu},
        {"short", RegistryRead::Absent, 0},  // fits the 4-byte buffer but is text
        {"ver", RegistryRead::Failed, 0},    // does not fit: the query itself fails with "more data"
        {"missing", RegistryRead::Absent, 0},
    };
    // A single key opened for reading serves every case; each read that is not Read must leave the
    // number at 0.
    const auto settings = win::RegistryKey::OpenForReading(HKEY_CURRENT_USER, product::kSettingsKey);
    for (const Case& c : cases) {
        const RegistryNumber read = settings.ReadNumber(c.name);
        EXPECT_EQ(read.status, c.status) << c.name;
        EXPECT_EQ(read.number, c.number) << c.name;
    }
}

TEST_F(RegistryTest, ReadThenWriteTheSameValue) {
    const RegistryText before =
        win::RegistryKey::OpenForReading(HKEY_CURRENT_USER, product::kSettingsKey).ReadText("nshbt0");
    EXPECT_EQ(before.status, RegistryRead::Absent);  // read first: nothing there yet
    const auto settings = win::RegistryKey::OpenForWriting(HKEY_CURRENT_USER, product::kSettingsKey);
    EXPECT_TRUE(settings.WriteText("nshbt0", "after"));
    EXPECT_STREQ(ReadSetting(HKEY_CURRENT_USER, "nshbt0", "").c_str(), "after");
}

TEST_F(RegistryTest, ReadThenDeleteAndAgainWhenNothingIsLeft) {
    ASSERT_TRUE(WriteSetting(HKEY_CURRENT_USER, "Referrer", "ab"));
    const struct {
        RegistryRead status;
        const char* text;
    } rounds[] = {{RegistryRead::Read, "ab"}, {RegistryRead::Absent, ""}};  // a value not there counts as deleted
    for (const auto& round : rounds) {
        const RegistryText read =
            win::RegistryKey::OpenForReading(HKEY_CURRENT_USER, product::kSettingsKey).ReadText("Referrer");
        // The delete runs in both rounds: in the second the value is already gone, and DeleteValue
        // must still report success.
        EXPECT_TRUE(win::RegistryKey::OpenForWriting(HKEY_CURRENT_USER, product::kSettingsKey).DeleteValue("Referrer"));
        EXPECT_EQ(read.status, round.status);
        EXPECT_STREQ(read.TextOr("").c_str(), round.text);
        RegistryRead status = RegistryRead::Failed;
        ReadSetting(HKEY_CURRENT_USER, "Referrer", "", &status);
        EXPECT_EQ(status, RegistryRead::Absent) << "the value is still there";
    }

    // A missing key is made on the way, and stays behind empty.
    EXPECT_TRUE(win::RegistryKey::OpenForWriting(HKEY_CURRENT_USER, product::kInstallerKey).DeleteValue("Referrer"));
    win::RegKey key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, product::kInstallerKey, 0, KEY_READ, key.Receive()), ERROR_SUCCESS);
    // The count starts at 9, so a result of 0 can only come from RegQueryInfoKeyA having written
    // it.
    DWORD values = 9;
    RegQueryInfoKeyA(key.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                     nullptr, nullptr);
    EXPECT_EQ(values, 0u);
}

TEST_F(RegistryTest, AnyKeyReadsItsDefaultValueOrTheDefaultText) {
    const char* command = "Software\\from Ostrevik\\http\\shell\\open\\command";
    // An empty value name reads the key's unnamed default value, which SHSetValueA sets below when
    // given a null name.
    RegistryText read = win::RegistryKey::OpenForReading(HKEY_CURRENT_USER, command).ReadText("");
    EXPECT_STREQ(read.TextOr("none").c_str(), "none");
    EXPECT_EQ(read.status, RegistryRead::Absent);
    const char browser[] = "\"C:\\Browser\\browser.exe\" %1";
    // sizeof browser includes the terminating zero, so the stored text is terminated.
    ASSERT_EQ(SHSetValueA(HKEY_CURRENT_USER, command, nullptr, REG_SZ, browser, sizeof browser), ERROR_SUCCESS);
    read = win::RegistryKey::OpenForReading(HKEY_CURRENT_USER, command).ReadText("");
    EXPECT_STREQ(read.TextOr("none").c_str(), browser);
    EXPECT_EQ(read.status, RegistryRead::Read);
}

TEST_F(RegistryTest, ChangesUnderAnUnwritableRootFailWithTheSystemCode) {
    const HKEY notAKey = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x12345678));
    // The test expects OpenForWriting to hand back a key object even under this root; each change
    // made through it must then report failure on its own.
    const auto key = win::RegistryKey::OpenForWriting(notAKey, "x");
    // A RegistryWrite tests false on failure and carries the system code in its error field.
    const RegistryWrite changes[] = {key.WriteText("y", "z"), key.WriteNumber("y", 1), key.DeleteValue("y")};
    for (const RegistryWrite& change : changes) {
        EXPECT_FALSE(change);
        EXPECT_NE(change.error, 0);
    }
}

TEST_F(RegistryTest, AMovedKeyReadsInItsNewOwnerOnly) {
    ASSERT_TRUE(WriteSetting(HKEY_CURRENT_USER, "ver", "1.2.3"));
    auto opened = win::RegistryKey::OpenForReading(HKEY_CURRENT_USER, product::kSettingsKey);
    ASSERT_TRUE(opened);
    // The handle goes to the new owner; the moved-from key then tests false, and a read through it
    // fails with ERROR_INVALID_HANDLE.
    const win::RegistryKey moved = std::move(opened);
    EXPECT_STREQ(moved.ReadText("ver").TextOr("").c_str(), "1.2.3");
    EXPECT_FALSE(opened);  // nothing left to close twice
    const RegistryText read = opened.ReadText("ver");
    EXPECT_EQ(read.status, RegistryRead::Failed);
    EXPECT_EQ(read.error, ERROR_INVALID_HANDLE);
}

}  // namespace
