/*
 * Reads and writes registry values for the setup. A RegistryKey holds an opened key together with
 * the result of opening it, and each of its methods returns that result when the key did not open,
 * so a caller can chain an open with a read or write and check only the outcome. Text goes either
 * through the A functions in the process's code page or through UTF-16, converted with the
 * system's ANSI code page. ReadSetting and WriteSetting open the product's settings key afresh for
 * each call.
 */
#include "foundation/registry.h"

#include <cstdlib>
#include <new>
#include <utility>

#include "foundation/portable/product.h"

namespace {

RegistryRead StatusOfFailure(LONG code) {
    // A missing key or value is Absent and any other failure is Failed, so callers can tell a
    // value that was never set from a real error.
    return (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) ? RegistryRead::Absent
                                                                          : RegistryRead::Failed;
}

// A read whose call failed with `code`.
template <typename Value>
Value FailedRead(LONG code) {
    Value value;
    value.status = StatusOfFailure(code);
    value.error = code;
    return value;
}

// The system's ANSI code page; GetACP gives the process's own.
UINT SystemAnsiCodePage() {
    char digits[8] = "";
    // The locale gives the code page as decimal digits; a failed call, or digits that parse to
    // zero, fall back to CP_ACP.
    if (GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, digits, sizeof digits) == 0) return CP_ACP;
    const UINT page = static_cast<UINT>(std::strtoul(digits, nullptr, 10));
    return page != 0 ? page : CP_ACP;
}

// A value name in UTF-16 (the names are plain ASCII).
struct WideName {
    explicit WideName(const char* name) {
        // A failed conversion leaves an empty name rather than unterminated text.
        if (MultiByteToWideChar(CP_ACP, 0, name, -1, text, kMaxName) == 0) text[0] = L'\0';
    }
    static constexpr int kMaxName = 256;
    WCHAR text[kMaxName];
};

// Reads a REG_SZ of `key` through its UTF-16 form into the system's code page.
RegistryText QuerySystemCodeText(HKEY key, const char* valueName) {
    const WideName name(valueName);
    DWORD type = 0;
    DWORD size = 0;
    LONG code = RegQueryValueExW(key, name.text, nullptr, &type, nullptr, &size);
    if (code != ERROR_SUCCESS) return FailedRead<RegistryText>(code);
    RegistryText read;
    // A value of another type, or one too short to hold a single UTF-16 unit, returns the
    // default-constructed read with no error code.
    if (type != REG_SZ || size < sizeof(WCHAR)) return read;
    // Room for a terminator of our own: stored data need not end in one.
    const DWORD units = size / sizeof(WCHAR);
    WCHAR* wide = new (std::nothrow) WCHAR[units + 1];
    if (wide == nullptr) throw static_cast<int>(kOutOfMemory);
    // Offering only units*sizeof(WCHAR) bytes keeps the extra unit free, so the terminator written
    // below always fits.
    DWORD got = units * sizeof(WCHAR);
    code = RegQueryValueExW(key, name.text, nullptr, &type, reinterpret_cast<BYTE*>(wide), &got);
    if (code == ERROR_SUCCESS && type == REG_SZ && got <= units * sizeof(WCHAR)) {
        wide[got / sizeof(WCHAR)] = L'\0';
        const UINT page = SystemAnsiCodePage();
        // With -1 as the input length the count includes the terminator, and the second call fills
        // the string's buffer to that full size.
        const int length = WideCharToMultiByte(page, 0, wide, -1, nullptr, 0, nullptr, nullptr);
        if (length > 0) {
            SetupString text;
            text.SetLength(length);
            WideCharToMultiByte(page, 0, wide, -1, text.Buffer(), length, nullptr, nullptr);
            read.text.Assign(text.c_str());
            read.status = RegistryRead::Read;
        }
    }
    delete[] wide;
    return read;
}

// Reads a REG_SZ of `key` through the process's code page.
RegistryText QueryProcessCodeText(HKEY key, const char* valueName) {
    DWORD type = 0;
    DWORD size = 0;
    const LONG code = RegQueryValueExA(key, valueName, nullptr, &type, nullptr, &size);
    if (code != ERROR_SUCCESS) return FailedRead<RegistryText>(code);
    RegistryText read;
    // As in the UTF-16 path, a value of another type or an empty value returns the
    // default-constructed read.
    if (type != REG_SZ || size < 1) return read;
    // Room for the stored bytes plus a terminator of our own: stored data need not end in one.
    SetupString text;
    text.SetLength(static_cast<int>(size));
    DWORD got = size;
    if (RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(text.Buffer()), &got) !=
            ERROR_SUCCESS ||
        type != REG_SZ || got > size)
        return read;
    // got can be smaller than size if the value shrank between the two queries, so the zero goes
    // right after the bytes actually read.
    text.Buffer()[got] = '\0';
    read.text.Assign(text.c_str());
    read.status = RegistryRead::Read;
    return read;
}

// Writes `text`, read in the system's code page, as the UTF-16 REG_SZ `valueName` of `key`.
LONG WriteSystemCodeText(HKEY key, const char* valueName, const char* text) {
    const UINT page = SystemAnsiCodePage();
    const int units = MultiByteToWideChar(page, 0, text, -1, nullptr, 0);
    // When the system code page cannot convert the text, the conversion's error becomes the
    // write's result and nothing is written.
    if (units <= 0) return static_cast<LONG>(GetLastError());
    WCHAR* wide = new (std::nothrow) WCHAR[units];
    if (wide == nullptr) throw static_cast<int>(kOutOfMemory);
    MultiByteToWideChar(page, 0, text, -1, wide, units);
    // units includes the terminator, so the stored REG_SZ ends in L'\0'.
    const LONG code = RegSetValueExW(key, WideName(valueName).text, 0, REG_SZ, reinterpret_cast<const BYTE*>(wide),
                                     static_cast<DWORD>(units * sizeof(WCHAR)));
    delete[] wide;
    return code;
}

}  // namespace

namespace win {

RegistryKey::RegistryKey(RegistryKey&& other) noexcept
    : key_(std::move(other.key_)), openError_(std::exchange(other.openError_, ERROR_INVALID_HANDLE)) {}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
    if (this != &other) {
        key_ = std::move(other.key_);
        openError_ = std::exchange(other.openError_, ERROR_INVALID_HANDLE);
    }
    return *this;
}

RegistryKey RegistryKey::OpenForReading(HKEY root, const char* subkey) {
    RegistryKey key;
    // The result of the open is kept whether it succeeded or not, and each method returns it when
    // the handle is not open.
    key.openError_ = RegOpenKeyExA(root, subkey, 0, KEY_READ, key.key_.Receive());
    return key;
}

RegistryKey RegistryKey::OpenForWriting(HKEY root, const char* subkey) {
    RegistryKey key;
    // RegCreateKeyExA creates the key when it is missing, so a write needs no separate creation
    // step.
    key.openError_ = RegCreateKeyExA(root, subkey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                                     key.key_.Receive(), nullptr);
    return key;
}

RegistryText RegistryKey::ReadText(const char* valueName, TextBytes bytes) const {
    if (!key_) return FailedRead<RegistryText>(openError_);
    return bytes == TextBytes::SystemCode ? QuerySystemCodeText(key_.Get(), valueName)
                                          : QueryProcessCodeText(key_.Get(), valueName);
}

RegistryNumber RegistryKey::ReadNumber(const char* valueName) const {
    if (!key_) return FailedRead<RegistryNumber>(openError_);
    DWORD type = 0;
    DWORD number = 0;
    DWORD size = sizeof number;
    // The four-byte buffer fits only a REG_DWORD. A larger value makes the query fail and comes
    // back as Failed, and a smaller value of another type comes back as the default read.
    const LONG code = RegQueryValueExA(key_.Get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(&number), &size);
    if (code != ERROR_SUCCESS) return FailedRead<RegistryNumber>(code);
    RegistryNumber read;
    if (type == REG_DWORD) {
        read.number = number;
        read.status = RegistryRead::Read;
    }
    return read;
}

RegistryWrite RegistryKey::WriteText(const char* valueName, const char* text, TextBytes bytes) const {
    if (!key_) return {openError_};
    // A null text is written as an empty string.
    if (text == nullptr) text = "";
    if (bytes == TextBytes::SystemCode) return {WriteSystemCodeText(key_.Get(), valueName, text)};
    // Adding one to the length stores the terminator along with the text.
    return {RegSetValueExA(key_.Get(), valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                           static_cast<DWORD>(lstrlenA(text) + 1))};
}

RegistryWrite RegistryKey::WriteNumber(const char* valueName, uint32_t number) const {
    if (!key_) return {openError_};
    const DWORD value = number;
    return {RegSetValueExA(key_.Get(), valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value)};
}

RegistryWrite RegistryKey::DeleteValue(const char* valueName) const {
    if (!key_) return {openError_};
    const LONG code = RegDeleteValueA(key_.Get(), valueName);
    // An absent value counts as deleted, so deleting the same value twice succeeds.
    return {code == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : code};
}

}  // namespace win

SetupString ReadSetting(HKEY root, const char* valueName, const char* defaultText, RegistryRead* status) {
    // The read's status is passed out before TextOr chooses between the text that was read and
    // defaultText.
    const RegistryText read = win::RegistryKey::OpenForReading(root, product::kSettingsKey).ReadText(valueName);
    if (status != nullptr) *status = read.status;
    return read.TextOr(defaultText);
}

RegistryWrite WriteSetting(HKEY root, const char* valueName, const char* text, TextBytes bytes) {
    // Opening for writing creates the settings key on the first write if it does not exist yet.
    return win::RegistryKey::OpenForWriting(root, product::kSettingsKey).WriteText(valueName, text, bytes);
}
