#include "engine/portable/package_digest.h"

#include "engine/portable/little_endian.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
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

// The 256-bit form (VPCLMULQDQ with AVX2), where the system saves the 256-bit registers (XCR0 bits 1 and 2).
bool HasWideCarrylessMultiply() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!HasCarrylessMultiply() || __get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & bit_OSXSAVE) == 0 ||
        (ecx & bit_AVX) == 0)
        return false;
    unsigned xcr0 = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(xcr0), "=d"(high) : "c"(0));
    if ((xcr0 & 6u) != 6u || __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
    return (ebx & bit_AVX2) != 0 && (ecx & (1u << 10)) != 0;  // CPUID 7: ECX bit 10 is VPCLMULQDQ
}

// Folding with carry-less multiplication, after Intel's "Fast CRC Computation for Generic Polynomials Using
// PCLMULQDQ Instruction" (2009): 128-bit lanes are folded ahead over the data (eight lanes 128 bytes ahead
// with 256-bit registers, or four 64 bytes ahead), then into one lane, then reduced to 32 bits (Barrett).
// The constants are powers of x modulo the polynomial, bit-reflected and shifted left by one.
struct FoldConstants {
    alignas(16) uint64_t eightLanes[2];  // x^(8*128+32), x^(8*128-32)
    alignas(16) uint64_t fourLanes[2];   // x^(4*128+32), x^(4*128-32)
    alignas(16) uint64_t oneLane[2];     // x^(128+32), x^(128-32)
    alignas(16) uint64_t to64[2];        // x^64
    alignas(16) uint64_t barrett[2];     // the polynomial and its quotient
};
constexpr FoldConstants kFold = {
    {0x01e88ef372u, 0x014a7fe880u},
    {0x0154442bd4u, 0x01c6e41596u},
    {0x01751997d0u, 0x00ccaa009eu},
    {0x0163cd6124u, 0},
    {0x01db710641u, 0x01f7011641u},
};

#define KVR_FOLD_TARGET __attribute__((target("pclmul,sse2")))
#define KVR_WIDE_TARGET __attribute__((target("avx2,vpclmulqdq,pclmul")))

template <bool kCopy>
KVR_FOLD_TARGET __m128i LoadBlock(const uint8_t* from, uint8_t* to, size_t at) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
    if (kCopy) _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), block);
    return block;
}

KVR_FOLD_TARGET __m128i Fold(__m128i lane, __m128i constants, __m128i next) {
    const __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
    const __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
    return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

// Four lanes that hold everything before `at` folded into one, then the 16-byte blocks up to `size`, then the
// reduction to the (inverted) 32-bit register.
template <bool kCopy>
KVR_FOLD_TARGET uint32_t FinishFolding(__m128i x1, __m128i x2, __m128i x3, __m128i x4, const uint8_t* from,
                                       uint8_t* to, size_t at, size_t size) {
    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(kFold.oneLane));
    x1 = Fold(x1, k, x2);
    x1 = Fold(x1, k, x3);
    x1 = Fold(x1, k, x4);
    for (; at < size; at += 16) x1 = Fold(x1, k, LoadBlock<kCopy>(from, to, at));

    // 128 bits to 64, to 32 by Barrett reduction.
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    __m128i t = _mm_clmulepi64_si128(x1, k, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), t);
    k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kFold.to64));
    t = _mm_srli_si128(x1, 4);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x00), t);
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(kFold.barrett));
    t = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x10), low32);
    x1 = _mm_xor_si128(x1, _mm_clmulepi64_si128(t, k, 0x00));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(x1, 4)));
}

// `size` is a multiple of 16, at least 64; `reg` is the inverted register, as is the result.
template <bool kCopy>
KVR_FOLD_TARGET uint32_t UpdateByFolding(uint32_t reg, const uint8_t* from, uint8_t* to, size_t size) {
    __m128i x1 = _mm_xor_si128(LoadBlock<kCopy>(from, to, 0), _mm_cvtsi32_si128(static_cast<int>(reg)));
    __m128i x2 = LoadBlock<kCopy>(from, to, 16);
    __m128i x3 = LoadBlock<kCopy>(from, to, 32);
    __m128i x4 = LoadBlock<kCopy>(from, to, 48);
    const __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(kFold.fourLanes));
    size_t at = 64;
    for (; at + 64 <= size; at += 64) {
        x1 = Fold(x1, k, LoadBlock<kCopy>(from, to, at));
        x2 = Fold(x2, k, LoadBlock<kCopy>(from, to, at + 16));
        x3 = Fold(x3, k, LoadBlock<kCopy>(from, to, at + 32));
        x4 = Fold(x4, k, LoadBlock<kCopy>(from, to, at + 48));
    }
    return FinishFolding<kCopy>(x1, x2, x3, x4, from, to, at, size);
}

template <bool kCopy>
KVR_WIDE_TARGET __m256i LoadWideBlock(const uint8_t* from, uint8_t* to, size_t at) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + at));
    if (kCopy) _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + at), block);
    return block;
}

KVR_WIDE_TARGET __m256i FoldWide(__m256i lanes, __m256i constants, __m256i next) {
    const __m256i low = _mm256_clmulepi64_epi128(lanes, constants, 0x00);
    const __m256i high = _mm256_clmulepi64_epi128(lanes, constants, 0x11);
    return _mm256_xor_si256(_mm256_xor_si256(high, low), next);
}

KVR_WIDE_TARGET __m256i InBothHalves(const uint64_t (&constants)[2]) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(constants)));
}

// The same with eight lanes in four 256-bit registers; `size` is a multiple of 16, at least 128.
template <bool kCopy>
KVR_WIDE_TARGET uint32_t UpdateByWideFolding(uint32_t reg, const uint8_t* from, uint8_t* to, size_t size) {
    __m256i y1 = _mm256_xor_si256(LoadWideBlock<kCopy>(from, to, 0),
                                  _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(reg))));
    __m256i y2 = LoadWideBlock<kCopy>(from, to, 32);
    __m256i y3 = LoadWideBlock<kCopy>(from, to, 64);
    __m256i y4 = LoadWideBlock<kCopy>(from, to, 96);
    const __m256i k = InBothHalves(kFold.eightLanes);
    size_t at = 128;
    for (; at + 128 <= size; at += 128) {
        y1 = FoldWide(y1, k, LoadWideBlock<kCopy>(from, to, at));
        y2 = FoldWide(y2, k, LoadWideBlock<kCopy>(from, to, at + 32));
        y3 = FoldWide(y3, k, LoadWideBlock<kCopy>(from, to, at + 64));
        y4 = FoldWide(y4, k, LoadWideBlock<kCopy>(from, to, at + 96));
    }
    // The first four lanes onto the last four, 64 bytes ahead: four lanes, as the 128-bit form leaves them.
    const __m256i four = InBothHalves(kFold.fourLanes);
    y3 = FoldWide(y1, four, y3);
    y4 = FoldWide(y2, four, y4);
    return FinishFolding<kCopy>(_mm256_castsi256_si128(y3), _mm256_extracti128_si256(y3, 1),
                                _mm256_castsi256_si128(y4), _mm256_extracti128_si256(y4, 1), from, to, at, size);
}

#endif

template <bool kCopy>
uint32_t Update(Crc32Method method, uint32_t crc, const uint8_t* from, uint8_t* to, size_t size) {
    uint32_t reg = ~crc;
#ifdef KVR_CARRYLESS_CRC
    const size_t folded = size & ~static_cast<size_t>(15);
    const bool wide = method == Crc32Method::WideFolding && folded >= 128;
    if (wide || (method != Crc32Method::Table && folded >= 64)) {
        reg = wide ? UpdateByWideFolding<kCopy>(reg, from, to, folded) : UpdateByFolding<kCopy>(reg, from, to, folded);
        from += folded;
        if (kCopy) to += folded;
        size -= folded;
    }
#else
    (void)method;
#endif
    return ~UpdateByBytes(reg, from, kCopy ? to : nullptr, size);
}

// The quickest method this processor has, found once.
Crc32Method BestMethod() {
    static const Crc32Method best = Crc32MethodAvailable(Crc32Method::WideFolding) ? Crc32Method::WideFolding
                                    : Crc32MethodAvailable(Crc32Method::Folding)   ? Crc32Method::Folding
                                                                                   : Crc32Method::Table;
    return best;
}

}  // namespace

bool Crc32MethodAvailable(Crc32Method method) {
    switch (method) {
    case Crc32Method::Table:
        return true;
#ifdef KVR_CARRYLESS_CRC
    case Crc32Method::Folding:
        return HasCarrylessMultiply();
    case Crc32Method::WideFolding:
        return HasWideCarrylessMultiply();
#else
    case Crc32Method::Folding:
    case Crc32Method::WideFolding:
        break;
#endif
    }
    return false;
}

uint32_t Crc32CopyWith(Crc32Method method, uint32_t crc, const void* from, void* to, size_t size) {
    const uint8_t* source = static_cast<const uint8_t*>(from);
    return to != nullptr ? Update<true>(method, crc, source, static_cast<uint8_t*>(to), size)
                         : Update<false>(method, crc, source, nullptr, size);
}

uint32_t Crc32(const void* bytes, size_t size) { return Crc32Update(0, bytes, size); }

uint32_t Crc32Update(uint32_t crc, const void* bytes, size_t size) {
    return Crc32CopyWith(BestMethod(), crc, bytes, nullptr, size);
}

uint32_t Crc32Copy(uint32_t crc, const void* from, void* to, size_t size) {
    return Crc32CopyWith(BestMethod(), crc, from, to, size);
}

bool MatchesPackageDigest(const void* bytes, uint32_t size, const PackageDigest& digest) {
    return size == digest.size && Crc32(bytes, size) == digest.crc;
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
