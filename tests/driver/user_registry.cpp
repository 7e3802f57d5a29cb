/*
 * Reads, writes and clears values below HKEY_CURRENT_USER for the tests. ReadValue does all
 * reading: GetSetting and ValueExists go through it. SetValue does all writing: SetText,
 * SetNumber, SetSetting and SetWineAppDefault go through it. DumpKey walks a key and its sub-keys
 * to give a text snapshot that two calls can compare. While a ScratchUserRegistry lives,
 * RegOverridePredefKey sends this process's opens of HKEY_CURRENT_USER to its per-process key, so
 * the functions here then work inside that key.
 */
#include "user_registry.h"

#include <shlwapi.h>

#include <vector>

#include "foundation/portable/product.h"

namespace driver {

namespace {

constexpr char kScratchParent[] = "Software\\Korvane Setup Tests";

}  // namespace

void ResetSetupRegistry() {
    // Each call removes a whole subtree; a key that is already missing is no error, since the
    // results are ignored.
    SHDeleteKeyA(HKEY_CURRENT_USER, "Software\\from Ostrevik");
    SHDeleteKeyA(HKEY_CURRENT_USER, product::kUninstallKey);
    SHDeleteKeyA(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\setup.exe");
}

void SetWineAppDefault(const char* exeName, const char* subkey, const char* name, const char* value) {
    std::string path = std::string("Software\\Wine\\AppDefaults\\") + exeName;
    // A null or empty subkey puts the value directly on the program's key.
    if (subkey != nullptr && *subkey != '\0') path += std::string("\\") + subkey;
    SetText(path.c_str(), name, value);
}

void SetSetting(const char* name, const char* value) { SetText(product::kSettingsKey, name, value); }

// A missing value, or one that is not REG_SZ, gives an empty string.
std::string GetSetting(const char* name, bool* found) {
    const RegistryValue value = ReadValue(product::kSettingsKey, name);
    if (found != nullptr) *found = value.found;
    return value.text;
}

RegistryValue ReadValue(const char* key, const char* name) {
    RegistryValue value;
    win::RegKey opened;
    DWORD size = 0;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_QUERY_VALUE, opened.Receive()) != ERROR_SUCCESS ||
        RegQueryValueExA(opened.Get(), name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return value;
    // The extra zeroed byte ends the text even when a REG_SZ value was stored without its
    // terminator: five stored bytes get a six-byte buffer.
    std::vector<BYTE> data(size + 1, 0);
    DWORD type = REG_NONE;
    if (RegQueryValueExA(opened.Get(), name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) return value;
    value.found = true;
    value.type = type;
    // Other text types, such as REG_EXPAND_SZ, are reported as found but leave text empty.
    if (type == REG_SZ) value.text = reinterpret_cast<const char*>(data.data());
    // number is set only when exactly four bytes came back.
    if (type == REG_DWORD && size == sizeof(DWORD)) CopyMemory(&value.number, data.data(), sizeof(DWORD));
    return value;
}

bool KeyExists(const char* key) {
    win::RegKey opened;
    return RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, opened.Receive()) == ERROR_SUCCESS;
}

bool ValueExists(const char* key, const char* name) { return ReadValue(key, name).found; }

// The output lists the values before the sub-keys, and each sub-key is dumped in full by
// recursion, in the order the registry enumerates them.
std::string DumpKey(const char* key) {
    win::RegKey opened;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, opened.Receive()) != ERROR_SUCCESS) return "";
    std::string dump = std::string(key) + "\n";
    char name[16384];
    for (DWORD i = 0;; ++i) {
        DWORD length = sizeof name;
        std::vector<BYTE> data(65536);
        DWORD size = static_cast<DWORD>(data.size());
        DWORD type = REG_NONE;
        if (RegEnumValueA(opened.Get(), i, name, &length, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) break;
        // The data is appended as raw bytes, including a string's terminating zero.
        dump += "  " + std::string(name) + " (" + std::to_string(type) + ") " +
                std::string(reinterpret_cast<const char*>(data.data()), size) + "\n";
    }
    for (DWORD i = 0;; ++i) {
        DWORD length = sizeof name;
        if (RegEnumKeyExA(opened.Get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        dump += DumpKey((std::string(key) + "\\" + name).c_str());
    }
    return dump;
}

namespace {

bool SetValue(const char* key, const char* name, DWORD type, const void* data, DWORD size) {
    win::RegKey opened;
    return RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, opened.Receive(),
                           nullptr) == ERROR_SUCCESS &&
           RegSetValueExA(opened.Get(), name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

}  // namespace

bool SetText(const char* key, const char* name, const std::string& value) {
    // The size counts the terminating zero, so it is stored with the text.
    return SetValue(key, name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

bool SetNumber(const char* key, const char* name, DWORD value) {
    return SetValue(key, name, REG_DWORD, &value, sizeof value);
}

// The process id in the path keeps runs that overlap from sharing a key.
ScratchUserRegistry::ScratchUserRegistry()
    : path_(std::string(kScratchParent) + "\\kvr-tests-" + std::to_string(GetCurrentProcessId())) {
    // A key left under the same path by an earlier run is removed before the new one is made.
    SHDeleteKeyA(HKEY_CURRENT_USER, path_.c_str());
    active_ = RegCreateKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              key_.Receive(), nullptr) == ERROR_SUCCESS &&
              RegOverridePredefKey(HKEY_CURRENT_USER, key_.Get()) == ERROR_SUCCESS;
}

ScratchUserRegistry::~ScratchUserRegistry() {
    // The override is undone first, so the deletes below act on the real HKEY_CURRENT_USER.
    if (active_) RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    key_.Reset();
    // The key handle is reset first, then the whole per-process key is deleted.
    SHDeleteKeyA(HKEY_CURRENT_USER, path_.c_str());
    // Only when no other run's key is left in it.
    RegDeleteKeyA(HKEY_CURRENT_USER, kScratchParent);
}

}  // namespace driver
