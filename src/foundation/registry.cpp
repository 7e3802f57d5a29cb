#include "foundation/registry.h"

#include <cstdlib>
#include <new>

#include "foundation/portable/product.h"
#include "foundation/win_handles.h"

namespace {

int32_t StatusOfFailure(LONG code) { return (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) ? 0 : -1; }

// The system's ANSI code page; GetACP gives the process's own.
UINT SystemAnsiCodePage() {
    char digits[8] = "";
    if (GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, digits, sizeof digits) == 0) return CP_ACP;
    const UINT page = static_cast<UINT>(std::strtoul(digits, nullptr, 10));
    return page != 0 ? page : CP_ACP;
}

// A value name in UTF-16 (the names are plain ASCII).
struct WideName {
    explicit WideName(const char* name) {
        if (MultiByteToWideChar(CP_ACP, 0, name, -1, text, kMaxName) == 0) text[0] = L'\0';
    }
    static constexpr int kMaxName = 256;
    WCHAR text[kMaxName];
};

// Reads a REG_SZ of `key` through its UTF-16 form into the system's code page; the read status.
int32_t QuerySystemCodeText(HKEY key, const char* valueName, SetupString* destination, int32_t& lastError) {
    const WideName name(valueName);
    DWORD type = 0;
    DWORD size = 0;
    LONG code = RegQueryValueExW(key, name.text, nullptr, &type, nullptr, &size);
    if (code != ERROR_SUCCESS) {
        lastError = code;
        return StatusOfFailure(code);
    }
    if (type != REG_SZ || size < sizeof(WCHAR)) return 0;
    // Room for a terminator of our own: stored data need not end in one.
    const DWORD units = size / sizeof(WCHAR);
    WCHAR* wide = new (std::nothrow) WCHAR[units + 1];
    if (wide == nullptr) throw static_cast<int>(kOutOfMemory);
    DWORD got = units * sizeof(WCHAR);
    code = RegQueryValueExW(key, name.text, nullptr, &type, reinterpret_cast<BYTE*>(wide), &got);
    int32_t status = 0;
    if (code == ERROR_SUCCESS && type == REG_SZ && got <= units * sizeof(WCHAR)) {
        wide[got / sizeof(WCHAR)] = L'\0';
        const UINT page = SystemAnsiCodePage();
        const int length = WideCharToMultiByte(page, 0, wide, -1, nullptr, 0, nullptr, nullptr);
        SetupString text;
        if (length > 0) {
            text.SetLength(length);
            WideCharToMultiByte(page, 0, wide, -1, text.Buffer(), length, nullptr, nullptr);
            if (destination != nullptr) destination->Assign(text.c_str());
            status = 1;
        }
    }
    delete[] wide;
    return status;
}

// Reads a REG_SZ into `destination`; returns the read status and sets `lastError`.
int32_t ReadText(const RegistryRequest& request, int32_t& lastError) {
    win::RegKey key;
    LONG code = RegOpenKeyExA(request.root, request.subkey, 0, KEY_READ, key.Receive());
    if (code != ERROR_SUCCESS) {
        lastError = code;
        return StatusOfFailure(code);
    }
    if (request.bytes == TextBytes::SystemCode)
        return QuerySystemCodeText(key.Get(), request.valueName, request.destination, lastError);
    DWORD type = 0;
    DWORD size = 0;
    code = RegQueryValueExA(key.Get(), request.valueName, nullptr, &type, nullptr, &size);
    if (code != ERROR_SUCCESS) {
        lastError = code;
        return StatusOfFailure(code);
    }
    if (type != REG_SZ || size < 1) return 0;
    // Room for the stored bytes plus a terminator of our own: stored data need not end in one.
    SetupString text;
    text.SetLength(static_cast<int>(size));
    DWORD got = size;
    if (RegQueryValueExA(key.Get(), request.valueName, nullptr, &type, reinterpret_cast<BYTE*>(text.Buffer()),
                         &got) != ERROR_SUCCESS ||
        type != REG_SZ || got > size)
        return 0;
    text.Buffer()[got] = '\0';
    if (request.destination != nullptr) request.destination->Assign(text.c_str());
    return 1;
}

// Writes `text`, read in the system's code page, as the UTF-16 REG_SZ `valueName` of `key`.
LONG WriteSystemCodeText(HKEY key, const char* valueName, const char* text) {
    const UINT page = SystemAnsiCodePage();
    const int units = MultiByteToWideChar(page, 0, text, -1, nullptr, 0);
    if (units <= 0) return static_cast<LONG>(GetLastError());
    WCHAR* wide = new (std::nothrow) WCHAR[units];
    if (wide == nullptr) throw static_cast<int>(kOutOfMemory);
    MultiByteToWideChar(page, 0, text, -1, wide, units);
    const LONG code = RegSetValueExW(key, WideName(valueName).text, 0, REG_SZ, reinterpret_cast<const BYTE*>(wide),
                                     static_cast<DWORD>(units * sizeof(WCHAR)));
    delete[] wide;
    return code;
}

// Opens the key for writing, creating it when missing, and applies `change` to it.
template <typename Request, typename Change>
int ChangeValue(Request& request, Change change) {
    win::RegKey key;
    LONG code = RegCreateKeyExA(request.root, request.subkey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                                key.Receive(), nullptr);
    if (code != ERROR_SUCCESS) {
        request.lastError = code;
        return 0;
    }
    code = change(key.Get());
    if (code != ERROR_SUCCESS) {
        request.lastError = code;
        return 0;
    }
    return 1;
}

}  // namespace

int RunRegistryRequest(RegistryRequest& request) {
    int32_t lastError = 0;
    if (request.flags & kRegistryRead) {
        const int32_t status = ReadText(request, lastError);
        if (request.readStatus != nullptr) *request.readStatus = status;
    }
    request.lastError = lastError;
    if (request.flags & kRegistryDelete) {
        return ChangeValue(request, [&](HKEY key) {
            const LONG code = RegDeleteValueA(key, request.valueName);
            return code == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : code;
        });
    }
    if (!(request.flags & kRegistryWrite)) return 1;
    const char* text = request.textToWrite ? request.textToWrite : "";
    if (request.bytes == TextBytes::SystemCode) return ChangeValue(request, [&](HKEY key) {
        return WriteSystemCodeText(key, request.valueName, text);
    });
    return ChangeValue(request, [&](HKEY key) {
        return RegSetValueExA(key, request.valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                              static_cast<DWORD>(lstrlenA(text) + 1));
    });
}

int RunRegistryDwordRequest(RegistryDwordRequest& request) {
    int32_t lastError = 0;
    if (request.flags & kRegistryRead) {
        int32_t status = 0;
        win::RegKey key;
        LONG code = RegOpenKeyExA(request.root, request.subkey, 0, KEY_READ, key.Receive());
        if (code != ERROR_SUCCESS) {
            lastError = code;
            status = StatusOfFailure(code);
        } else {
            DWORD type = 0;
            DWORD number = 0;
            DWORD size = sizeof number;
            code = RegQueryValueExA(key.Get(), request.valueName, nullptr, &type, reinterpret_cast<BYTE*>(&number),
                                    &size);
            if (code != ERROR_SUCCESS) {
                lastError = code;
                status = StatusOfFailure(code);
            } else if (type == REG_DWORD) {
                request.numberRead = number;
                status = 1;
            }
        }
        if (request.readStatus != nullptr) *request.readStatus = status;
    }
    request.lastError = lastError;
    if (!(request.flags & kRegistryWrite)) return 1;
    const DWORD number = request.numberToWrite;
    return ChangeValue(request, [&](HKEY key) {
        return RegSetValueExA(key, request.valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                              sizeof number);
    });
}

SetupString ReadRegistryText(HKEY root, const char* subkey, const char* valueName, const char* defaultText,
                             int32_t* status) {
    SetupString result;
    int32_t readStatus = 0;
    RegistryRequest request(kRegistryRead, root, subkey, valueName);
    request.destination = &result;
    request.readStatus = &readStatus;
    RunRegistryRequest(request);
    if (readStatus != 1) result.Assign(defaultText);
    if (status != nullptr) *status = readStatus;
    return result;
}

int DeleteRegistryValue(HKEY root, const char* subkey, const char* valueName) {
    RegistryRequest request(kRegistryDelete, root, subkey, valueName);
    return RunRegistryRequest(request);
}

SetupString ReadSetting(HKEY root, const char* valueName, const char* defaultText, int32_t* status) {
    return ReadRegistryText(root, product::kSettingsKey, valueName, defaultText, status);
}

bool ReadSystemCodeText(HKEY key, const char* valueName, SetupString& text) {
    int32_t lastError = 0;
    return QuerySystemCodeText(key, valueName, &text, lastError) == 1;
}

int WriteSetting(const char* valueName, const char* text, HKEY root, TextBytes bytes) {
    RegistryRequest request(kRegistryWrite, root, product::kSettingsKey, valueName);
    request.textToWrite = text;
    request.bytes = bytes;
    return RunRegistryRequest(request);
}

int WriteSettingDword(const char* valueName, uint32_t number, HKEY root) {
    RegistryDwordRequest request(kRegistryWrite, root, product::kSettingsKey, valueName);
    request.numberToWrite = number;
    return RunRegistryDwordRequest(request);
}
