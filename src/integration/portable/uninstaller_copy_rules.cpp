/*
 * Names, recognises and cleans up the folders the uninstaller's temporary copies run from. The
 * name maker and the name check share the prefix, the eight-digit width and the suffix, so a
 * folder counts as ours only if the maker could have produced its exact name.
 */
#include "integration/portable/uninstaller_copy_rules.h"

#include <cstring>

#include "foundation/portable/product.h"

namespace {

constexpr char kCopyFolderSuffix[] = ".tmp";
constexpr size_t kNumberDigits = 8;

bool IsUpperHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

SetupString UninstallerCopyFolderName(uint32_t number) {
    SetupString name;
    // Example: number 255 gives the prefix, "000000FF" and ".tmp"; the fixed width gives every
    // name the same length, which the check depends on.
    name.Format("%s%08X%s", product::kUninstallerCopyPrefix, static_cast<unsigned>(number), kCopyFolderSuffix);
    return name;
}

bool IsUninstallerCopyFolderName(const char* name) {
    if (name == nullptr) return false;
    const size_t prefix = sizeof product::kUninstallerCopyPrefix - 1;
    const size_t suffix = sizeof kCopyFolderSuffix - 1;
    // The exact length is checked first, so the indexed reads below stay inside the string.
    if (std::strlen(name) != prefix + kNumberDigits + suffix) return false;
    if (std::strncmp(name, product::kUninstallerCopyPrefix, prefix) != 0) return false;
    // Lower-case digits are refused, since %X writes only upper case.
    for (size_t i = prefix; i < prefix + kNumberDigits; ++i)
        if (!IsUpperHexDigit(name[i])) return false;
    return std::strcmp(name + prefix + kNumberDigits, kCopyFolderSuffix) == 0;
}

SetupString CopyDeletionCommand(const char* interpreter, const char* copy, const char* folder) {
    SetupString command;
    // The ping's three echoes, about a second apart, serve as the delay; "&" runs each next
    // command whatever the one before returned, and del's /f and /q delete read-only files without
    // asking.
    command.Format("\"%s\" /d /c ping -n 3 127.0.0.1 >nul & del /f /q \"%s\"", interpreter, copy);
    // rmdir without /s removes the folder only when it is empty.
    if (folder != nullptr && folder[0] != '\0') command.AppendFormat(" & rmdir \"%s\"", folder);
    return command;
}
