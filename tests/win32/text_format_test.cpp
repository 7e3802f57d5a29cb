// The formatter as the setup is built: size_t has 32 bits in the 32-bit build, and its signed counterpart must
// keep its sign there.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/portable/text_format.h"

namespace {

// No format attribute: the compiler's printf checks do not know every length the formatter reads.
std::string Formatted(const char* format, ...) {
    char out[128];
    va_list args;
    va_start(args, format);
    FormatText(out, sizeof out, format, args);
    va_end(args);
    return out;
}

TEST(TextFormatAsBuilt, SignedSizesKeepTheirSign) {
    EXPECT_EQ(Formatted("%zd|%zi|%zd|%zu", static_cast<ptrdiff_t>(-1), static_cast<ptrdiff_t>(-42), PTRDIFF_MIN,
                        static_cast<size_t>(7)),
              "-1|-42|" + std::to_string(static_cast<long long>(PTRDIFF_MIN)) + "|7");
}

}  // namespace
