// Turning the registered browser command into a program path, and the
// address tests of the page opener. Portable.
#pragma once

#include "foundation/portable/setup_string.h"

/// The browser's program path from a shell "open" command: the text between its first quotation mark and the
/// next, the command unchanged when a mark has no partner, or, unquoted, what stands before the first space
/// after the last backslash.
SetupString BrowserProgramFromCommand(const SetupString& command);
/// True on systems where the user's default browser is a choice kept for each user (Vista and later), which
/// the command registered for "http" need not follow; the page opener then leaves the choice to Windows'
/// association of the address.
bool DefaultBrowserIsUsersChoice(unsigned long platformId, unsigned long majorVersion);
/// True when the address starts with "mailto:" (case-insensitive; a shorter address compares its own length).
bool IsMailtoAddress(const char* address);
/// The browser's argument: the address in double quotes, so that a path with spaces stays one argument.
SetupString BrowserArgument(const char* address);
/// The vendor site's base address, "/php/" and the page.
SetupString VendorPageAddress(const char* page);
