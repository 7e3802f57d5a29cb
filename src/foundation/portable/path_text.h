// Scanning paths for their separators. A path is text in the active code page,
// where the second byte of a double-byte character (code page 932: "ソ" is
// 0x83 0x5C) may have the value of "\": every scan steps over whole characters.
// Portable: no Windows headers here.
#pragma once

#include <cstddef>

bool IsPathSeparator(char c);
/// Width in bytes of the character at `p`: two for a lead byte followed by another byte, else one.
size_t CharWidthAt(const char* text, size_t p, size_t length);
/// Position of the first separator at or after `from` (a character boundary); `length` when there is none.
size_t NextSeparator(const char* text, size_t from, size_t length);
/// Position of the last separator of `text`; -1 when there is none.
long LastSeparator(const char* text, size_t length);
/// The length of the folder part of `text`: up to its last separator, which a drive's root keeps ("C:\" of
/// "C:\x", never the drive-relative "C:"); -1 when there is no separator.
long FolderPartLength(const char* text, size_t length);
/// How many separators `text` holds.
int CountPathSeparators(const char* text);
/// True when the last character of `text` is a separator.
bool EndsWithPathSeparator(const char* text, size_t length);
