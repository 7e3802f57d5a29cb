/*
 * Gives the portable answers to the locale services: letters, digits and case count only in ASCII.
 * Lead bytes are recognized only while a test has turned on the code page 932 simulation, which is
 * a single file-wide flag.
 */
#include "foundation/portable/text_locale.h"
#include "foundation/portable/text_locale_portable.h"

#include <cctype>
#include <cstring>

namespace textlocale {

namespace {
bool simulatingCodePage932 = false;
}

void SimulateCodePage932(bool on) { simulatingCodePage932 = on; }

bool IsAlphaNumeric(unsigned char c) { return c < 128 && std::isalnum(c); }

bool IsLeadByte(unsigned char c) {
    return simulatingCodePage932 && ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC));
}

bool Equal(const char* a, const char* b, size_t n, bool ignoreCase) {
    if (!ignoreCase) return std::memcmp(a, b, n) == 0;
    // Case is a matter of single-byte characters: the second byte of a double-byte one compares exactly.
    for (size_t i = 0; i < n; ++i) {
        // A lead byte in the last position has no partner within n, so it is compared as a single
        // byte.
        if (i + 1 < n && IsLeadByte(static_cast<unsigned char>(a[i]))) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            ++i;
        } else if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace textlocale
