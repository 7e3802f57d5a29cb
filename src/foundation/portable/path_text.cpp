/*
 * Finds path separators by walking a text one whole character at a time, so a double-byte
 * character's second byte is never taken for a backslash. The other scans are built from
 * NextSeparator, each resuming one past the separator it found.
 */
#include "foundation/portable/path_text.h"

#include <cstring>

#include "foundation/portable/text_locale.h"

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

size_t CharWidthAt(const char* text, size_t p, size_t length) {
    // A lead byte in the last position counts as one byte, so no scan steps past length.
    return (p + 1 < length && textlocale::IsLeadByte(static_cast<unsigned char>(text[p]))) ? 2 : 1;
}

size_t NextSeparator(const char* text, size_t from, size_t length) {
    for (size_t p = from; p < length; p += CharWidthAt(text, p, length))
        if (IsPathSeparator(text[p])) return p;
    return length;
}

long LastSeparator(const char* text, size_t length) {
    // Walks forward through every separator and keeps the last one, because a backward scan cannot
    // tell a trail byte from a separator.
    long last = -1;
    for (size_t p = NextSeparator(text, 0, length); p < length; p = NextSeparator(text, p + 1, length))
        last = static_cast<long>(p);
    return last;
}

long FolderPartLength(const char* text, size_t length) {
    const long last = LastSeparator(text, length);
    // A separator is kept only at index 2 after a drive colon: "C:\x" gives 3 ("C:\"), while
    // "C:\a\b" gives 4 ("C:\a").
    return last == 2 && text[1] == ':' ? 3 : last;
}

int CountPathSeparators(const char* text) {
    const size_t length = std::strlen(text);
    int count = 0;
    for (size_t p = NextSeparator(text, 0, length); p < length; p = NextSeparator(text, p + 1, length)) ++count;
    return count;
}

bool EndsWithPathSeparator(const char* text, size_t length) {
    return length > 0 && LastSeparator(text, length) == static_cast<long>(length - 1);
}
