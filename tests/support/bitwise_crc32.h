// The CRC-32 one bit at a time, straight from its definition (reflected polynomial 0xEDB88320), for the
// tests and the fuzzer to hold the fast ones against. Portable.
#pragma once

#include <cstddef>
#include <cstdint>

namespace testsupport {

inline uint32_t BitwiseCrc32(const uint8_t* bytes, size_t size) {
    uint32_t reg = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        reg ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) reg = (reg & 1) != 0 ? 0xEDB88320u ^ (reg >> 1) : reg >> 1;
    }
    return ~reg;
}

}  // namespace testsupport
