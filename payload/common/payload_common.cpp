/*
 * Registry, command-line, path and file helpers, plus the close-request handling that the
 * package's programs share. The registry readers take an open key, usually one from OpenUserKey,
 * and report a missing value or a value of the wrong type as false. DeleteUserKeyIfEmpty opens,
 * inspects and closes a key before it deletes it. CloseMessage registers the close message once
 * per process. HandleCloseRequest compares each incoming message with that message and, on a
 * match, destroys the thread's top-level windows and posts WM_QUIT.
 */
#include "payload_common.h"

#include <shellapi.h>

#include <vector>

#include "foundation/portable/path_text.h"
#include "foundation/portable/product.h"

namespace payload {

namespace {

// Callback of EnumThreadWindows: `list` is the address of the caller's vector, and returning TRUE
// keeps the enumeration going.
BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
    return TRUE;
}

}  // namespace

win::RegKey OpenUserKey(const char* path, REGSAM access) {
    win::RegKey key;
    // The key is reset on failure, so the returned key tests as empty and callers need only check
    // it.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, access, key.Receive()) != ERROR_SUCCESS) key.Reset();
    return key;
}

bool ReadString(HKEY key, const char* name, std::string& out) {
    out.clear();
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) return false;
    // The extra zeroed byte gives a terminator even when the stored string has none, because the
    // second query still passes `size` and cannot fill that byte.
    std::vector<char> buffer(size + 1, '\0');
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    out.assign(buffer.data());  // stops at the terminator, present or not
    return true;
}

bool ReadDword(HKEY key, const char* name, DWORD& out) {
    DWORD type = 0;
    DWORD size = sizeof(out);
    // A REG_DWORD of any other length is rejected too.
    return RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&out), &size) == ERROR_SUCCESS &&
           type == REG_DWORD && size == sizeof(out);
}

bool KeyIsEmpty(HKEY key) {
    DWORD subkeys = 0;
    DWORD values = 0;
    if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                         nullptr) != ERROR_SUCCESS)
        return false;
    return subkeys == 0 && values == 0;
}

bool DeleteUserKeyIfEmpty(const char* path) {
    {
        const win::RegKey key = OpenUserKey(path, KEY_READ);
        if (!key || !KeyIsEmpty(key.Get())) return false;
    }
    return RegDeleteKeyA(HKEY_CURRENT_USER, path) == ERROR_SUCCESS;
}

std::vector<std::string> CommandLineArguments() {
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    const win::LocalMemory block(wide);
    if (!wide) return args;
    // Index 0 is the program name and is skipped.
    for (int i = 1; i < count; ++i) {
        const int size = WideCharToMultiByte(CP_ACP, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(size > 0 ? size : 1, '\0');
        WideCharToMultiByte(CP_ACP, 0, wide[i], -1, &arg[0], size, nullptr, nullptr);
        // `size` counts the terminator, so dropping it leaves the text; when the conversion failed
        // and `size` was 0, the result is an empty string.
        arg.resize(arg.size() - 1);
        args.push_back(arg);
    }
    return args;
}

bool HasFlag(const std::vector<std::string>& args, const char* flag) {
    for (const std::string& arg : args)
        if (lstrcmpiA(arg.c_str(), flag) == 0) return true;
    return false;
}

std::string ModulePath() {
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return std::string();
        // An `n` equal to the buffer size means the path was cut short, so the buffer doubles
        // (260, 520, ...) and the call repeats.
        if (n < buffer.size()) return std::string(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

std::string FolderOf(const std::string& path) {
    const long cut = FolderPartLength(path.c_str(), path.size());
    return cut < 0 ? std::string() : path.substr(0, static_cast<size_t>(cut));
}

std::string NameOf(const std::string& path) {
    // When there is no separator, a result of -1 gives substr(0), which is the whole path.
    return path.substr(static_cast<size_t>(LastSeparator(path.c_str(), path.size()) + 1));
}

std::string QuotedArgument(const std::string& text) {
    // Only trailing backslashes count. For "C:\", `length` drops to 2 and one backslash is
    // appended, giving "C:\\" in quotes, which CommandLineToArgvW reads back as C:\.
    size_t length = text.size();
    while (EndsWithPathSeparator(text.c_str(), length) && text[length - 1] == '\\') --length;
    return "\"" + text + std::string(text.size() - length, '\\') + "\"";
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return EndsWithPathSeparator(folder.c_str(), folder.size()) ? folder + name : folder + "\\" + name;
}

bool PathExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool DeleteFileForce(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return true;
    // Folders are never removed here.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    constexpr DWORD kBlocking = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if (attributes & kBlocking) SetFileAttributesA(path.c_str(), attributes & ~kBlocking);
    // A failed delete still counts as success when the file has gone meanwhile.
    return DeleteFileA(path.c_str()) || !PathExists(path);
}

UINT CloseMessage() {
    static const UINT message = RegisterWindowMessageA(product::kCloseMessage);
    return message;
}

bool HandleCloseRequest(UINT message) {
    // RegisterWindowMessageA returns 0 on failure; checking for 0 first keeps a zero message from
    // matching a failed registration.
    if (message == 0 || message != CloseMessage()) return false;
    // Collect first: destroying while enumerating would skip windows.
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&windows));
    for (HWND hwnd : windows)
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
    // This ends the thread's message loop, such as the one in RunTextWindow.
    PostQuitMessage(0);
    return true;
}

}  // namespace payload
