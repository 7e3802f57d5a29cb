#include "engine/portable/package_digest.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#include <emmintrin.h>
#include <wmmintrin.h>
#define KVR_CARRYLESS_CRC 1
#endif

namespace {

// The register of the reflected CRC-32 runs inverted: it starts at ~0 and is inverted again at the end.
struct ByteTable {
    uint32_t value[256];
};

constexpr ByteTable MakeByteTable() {
    ByteTable table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table.value[i] = c;
    }
    return table;
}
constexpr ByteTable kByteTable = MakeByteTable();

uint32_t ReadLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

uint32_t UpdateByBytes(uint32_t reg, const uint8_t* from, uint8_t* to, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        const uint8_t byte = from[i];
        if (to != nullptr) to[i] = byte;
        reg = kByteTable.value[(reg ^ byte) & 0xFF] ^ (reg >> 8);
    }
    return reg;
}

#ifdef KVR_CARRYLESS_CRC

// Every processor with PCLMULQDQ has SSE2; older ones (the systems of Windows 2000 among them) take the table.
bool HasCarrylessMultiply() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
    return (ecx & bit_PCLMUL) != 0 && (edx & bit_SSE2) != 0;
}

// Folding with carry-less multiplication, after Intel's "Fast CRC Computation for Generic Polynomials Using
// PCLMULQDQ Instruction" (2009): four 128-bit lanes are folded 64 bytes ahead, then into one lane, then
// reduced to 32 bits (Barrett). The constants are powers of x modulo the bit-reflected polynomial.
struct FoldConstants {
    alignas(16) uint64_t fourLanes[2];  // x^(4*128+32), x^(4*128-32)
    alignas(16) uint64_t oneLane[2];    // x^(128+32), x^(128-32)
    alignas(16) uint64_t to64[2];       // x^64
    alignas(16) uint64_t barrett[2];    // the polynomial and its quotient
};
constexpr FoldConstants kFold = {
    {0x0154442bd4u, 0x01c6e41596u},
    {0x01751997d0u, 0x00ccaa009eu},
    {0x0163cd6124u, 0},
    {0x01db710641u, 0x01f7011641u},
};

template <bool kCopy>
__attribute__((target("pclmul,sse2"))) __m128i LoadBlock(const uint8_t* from, uint8_t* to, size_t at) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
    if (kCopy) _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), block);
    return block;
}

__attribute__((target("pclmul,sse2"))) __m128i Fold(__m128i lane, __m128i constants, __m128i next) {
    const __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
    const __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
    return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

// `size` is a multiple of 16, at least 64; `reg` is the inverted register, as is the result.
template <bool kCopy>
__attribute__((target("pclmul,sse2"))) uint32_t UpdateByFolding(uint32_t reg, const uint8_t* from, uint8_t* to,
                                                                 size_t size) {
    __m128i x1 = LoadBlock<kCopy>(from, to, 0);
    __m128i x2 = LoadBlock<kCopy>(from, to, 16);
    __m128i x3 = LoadBlock<kCopy>(from, to, 32);
    __m128i x4 = LoadBlock<kCopy>(from, to, 48);
    x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(static_cast<int>(reg)));
    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(kFold.fourLanes));
    size_t at = 64;
    for (; at + 64 <= size; at += 64) {
        x1 = Fold(x1, k, LoadBlock<kCopy>(from, to, at));
        x2 = Fold(x2, k, LoadBlock<kCopy>(from, to, at + 16));
        x3 = Fold(x3, k, LoadBlock<kCopy>(from, to, at + 32));
        x4 = Fold(x4, k, LoadBlock<kCopy>(from, to, at + 48));
    }
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(kFold.oneLane));
    x1 = Fold(x1, k, x2);
    x1 = Fold(x1, k, x3);
    x1 = Fold(x1, k, x4);
    for (; at < size; at += 16) x1 = Fold(x1, k, LoadBlock<kCopy>(from, to, at));

    // 128 bits to 64, to 32 by Barrett reduction.
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    __m128i x2b = _mm_clmulepi64_si128(x1, k, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2b);
    k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kFold.to64));
    x2b = _mm_srli_si128(x1, 4);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x00), x2b);
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(kFold.barrett));
    x2b = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x10), low32);
    x1 = _mm_xor_si128(x1, _mm_clmulepi64_si128(x2b, k, 0x00));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(x1, 4)));
}

#endif

uint32_t Update(uint32_t crc, const uint8_t* from, uint8_t* to, size_t size) {
    uint32_t reg = ~crc;
#ifdef KVR_CARRYLESS_CRC
    const size_t folded = size & ~static_cast<size_t>(15);
    if (folded >= 64 && HasCarrylessMultiply()) {
        reg = to != nullptr ? UpdateByFolding<true>(reg, from, to, folded)
                            : UpdateByFolding<false>(reg, from, to, folded);
        from += folded;
        if (to != nullptr) to += folded;
        size -= folded;
    }
#endif
    return ~UpdateByBytes(reg, from, to, size);
}

}  // namespace

uint32_t Crc32(const void* bytes, size_t size) { return Crc32Update(0, bytes, size); }

uint32_t Crc32Update(uint32_t crc, const void* bytes, size_t size) {
    return Update(crc, static_cast<const uint8_t*>(bytes), nullptr, size);
}

uint32_t Crc32Copy(uint32_t crc, const void* from, void* to, size_t size) {
    return Update(crc, static_cast<const uint8_t*>(from), static_cast<uint8_t*>(to), size);
}

bool FindPackageDigest(const void* record, uint32_t recordSize, uint32_t resourceId, PackageDigest* digest) {
    const uint8_t* bytes = static_cast<const uint8_t*>(record);
    if (bytes == nullptr || digest == nullptr || recordSize < kDigestRecordHeaderSize ||
        ReadLe32(bytes) != kDigestRecordMagic)
        return false;
    const uint32_t count = ReadLe32(bytes + 4);
    if (count > (recordSize - kDigestRecordHeaderSize) / kDigestRecordEntrySize) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = bytes + kDigestRecordHeaderSize + i * kDigestRecordEntrySize;
        if (ReadLe32(entry) != resourceId) continue;
        digest->size = ReadLe32(entry + 4);
        digest->crc = ReadLe32(entry + 8);
        return true;
    }
    return false;
}
