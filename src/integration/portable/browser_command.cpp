/*
 * String helpers for the page opener, with no system calls: they cut the program path out of a
 * registered open command, decide from version numbers whether Windows' own association should
 * choose the browser, recognise mail addresses, quote the browser argument and build vendor
 * addresses.
 */
#include "integration/portable/browser_command.h"

#include <cstring>

#include "foundation/portable/product.h"
#include "foundation/portable/text_locale.h"

SetupString BrowserProgramFromCommand(const SetupString& command) {
    const int openingQuote = command.Find('"');
    if (openingQuote >= 0) {
        // The quoted program ends at the next mark: later ones belong to its arguments ("%1").
        const int closingQuote = command.Find('"', openingQuote + 1);
        if (closingQuote < 0) return command;
        // Example: "\"C:\\P F\\b.exe\" -url \"%1\"" gives C:\P F\b.exe.
        return command.Mid(openingQuote + 1, closingQuote - openingQuote - 1);
    }
    const int lastBackslash = command.ReverseFind('\\');
    // Example: C:\b\b.exe -nohome has its last backslash at index 4; the first space after it ends
    // the program, giving C:\b\b.exe. No backslash, or one only at index 0, returns the command
    // unchanged.
    if (lastBackslash > 0) {
        const int space = command.Find(' ', lastBackslash);
        if (space > 0) return command.Left(space);
    }
    return command;
}

bool DefaultBrowserIsUsersChoice(unsigned long platformId, unsigned long majorVersion) {
    constexpr unsigned long kPlatformNt = 2;  // VER_PLATFORM_WIN32_NT
    return platformId == kPlatformNt && majorVersion >= 6;
}

bool IsMailtoAddress(const char* address) {
    static const char kMailto[] = "mailto:";
    size_t n = std::strlen(address);
    // Example: "MAILTO:x" compares its first 7 characters and matches.
    if (n > 7) n = 7;
    return textlocale::Equal(address, kMailto, n, true);
}

SetupString BrowserArgument(const char* address) {
    SetupString argument("\"");
    argument.Append(address);
    argument.AppendChar('"');
    return argument;
}

SetupString VendorPageAddress(const char* page) {
    SetupString address(product::kVendorBase);
    address.Append("/php/");
    address.Append(page);
    return address;
}
