/*
 * Validates a package resource and builds a private decoded copy of it, with an index of its
 * entries. OpenPackageArchive first checks the optional digest. It then decodes resource bytes 1
 * onward into a heap copy one byte shorter, reads the entry count and the data start D, and walks
 * the entry headers with HeaderCursor. Each header's name stays in the copy, and the index entries
 * point at it. PackageArchive owns the resulting index and copy pair and frees it through
 * ReleasePackageArchive.
 */
#include "engine/portable/package_archive.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/portable/little_endian.h"

// 32-bit: 12-byte records after a 4-byte count; 64-bit: 16-byte records after a padded count.
static_assert(sizeof(PackageEntry) == sizeof(void*) + 8, "an index record is a name pointer and two words");
static_assert(sizeof(PackageIndex) == sizeof(void*), "the index header is the count, aligned for the records");

namespace {

// Walks the header area (resource offsets 9 to D - 1) of the decoded copy.
// Every read is checked against the remaining budget, and the budget never
// reaches past D, which the caller has checked to lie inside the resource.
class HeaderCursor {
public:
    // The start, copy + 8, is resource offset 9, and the budget of D - 9 bytes ends the walk at
    // resource offset D - 1; for D = 30 that is 21 bytes.
    HeaderCursor(const uint8_t* copy, uint32_t dataStart)
        : at_(copy + (kPackageHeaderStart - 1)), budget_(dataStart - kPackageHeaderStart) {}

    bool ReadWord(uint32_t* value) {
        if (budget_ < 4) return false;
        *value = ReadLe32(at_);
        at_ += 4;
        budget_ -= 4;
        return true;
    }

    const char* Here() const { return reinterpret_cast<const char*>(at_); }

    // Consumes a name up to and including its NUL.
    bool SkipName() {
        for (;;) {
            if (budget_ == 0) return false;
            const uint8_t c = *at_++;
            --budget_;
            if (c == 0) return true;
        }
    }

private:
    const uint8_t* at_;
    uint32_t budget_;
};

}  // namespace

bool OpenPackageArchive(const void* bytes, uint32_t size, PackageIndex** index, uint8_t** copy,
                        const PackageDigest* expected) {
    // Below 9 bytes the key, count and data start are not all present.
    if (bytes == nullptr || index == nullptr || copy == nullptr || size < kPackageHeaderStart) return false;
    if (expected != nullptr && expected->size != size) return false;
    const uint8_t* resource = static_cast<const uint8_t*>(bytes);
    const uint32_t copySize = size - 1;

    uint8_t* decoded = static_cast<uint8_t*>(std::malloc(copySize));
    if (decoded == nullptr) return false;

    const uint8_t key = resource[0];
    bool intact = expected == nullptr;
    // A plain package is digested from the resource itself, key byte first, during the copy; an
    // encoded one is digested separately on its raw bytes.
    if (key == 0 && !intact) {
        // The plain package is digested while it is copied: one pass over its bytes.
        intact = Crc32Copy(Crc32Update(0, resource, 1), resource + 1, decoded, copySize) == expected->crc;
    } else if (key == 0) {
        std::memcpy(decoded, resource + 1, copySize);
    } else {
        for (uint32_t i = 0; i < copySize; ++i) {
            // The mask wraps in 8 bits: with key 0x10, copy byte 3 is XORed with 0x13 and copy
            // byte 0xF0 with 0x00.
            decoded[i] = static_cast<uint8_t>(resource[i + 1] ^ static_cast<uint8_t>(key + i));
        }
        intact = intact || MatchesPackageDigest(resource, size, *expected);
    }
    if (!intact) {
        std::free(decoded);
        return false;
    }

    // Copy offsets 0 and 4 are resource offsets 1 and 5; size >= 9 guarantees both words lie in
    // the copy.
    const uint32_t count = ReadLe32(decoded);
    const uint32_t dataStart = ReadLe32(decoded + 4);
    // D below 9 or past the end cannot frame a header area inside the resource.
    if (dataStart > kPackageMaxDataStart || count > kPackageMaxEntries || dataStart < kPackageHeaderStart ||
        dataStart > size) {
        std::free(decoded);
        return false;
    }

    // count is at most 0xFFFF here, so the size_t product cannot overflow.
    void* block = std::malloc(sizeof(PackageIndex) + static_cast<size_t>(count) * sizeof(PackageEntry));
    if (block == nullptr) {
        std::free(decoded);
        return false;
    }
    PackageIndex* built = new (block) PackageIndex{count};
    PackageEntry* entries = built->Entries();

    HeaderCursor cursor(decoded, dataStart);
    bool valid = true;
    for (uint32_t i = 0; valid && i < count; ++i) {
        uint32_t dataOffset = 0;
        uint32_t entrySize = 0;
        if (!cursor.ReadWord(&dataOffset) || !cursor.ReadWord(&entrySize)) {
            valid = false;
            break;
        }
        // Resource offset D + dataOffset, minus one for the copy. For example, D = 30 and
        // dataOffset = 5 give copy offset 34; the 64-bit sum below keeps a large entrySize from
        // wrapping past the end.
        const uint32_t copyOffset = dataOffset + dataStart - 1;  // wraps in 32 bits, as specified
        const char* name = cursor.Here();
        valid = entrySize <= 0x7FFFFFFFu && copyOffset < copySize &&
                static_cast<uint64_t>(copyOffset) + entrySize <= copySize && cursor.SkipName();
        // An invalid entry is still stored, but the loop stops and the whole block is freed below.
        new (&entries[i]) PackageEntry{name, copyOffset, entrySize};
    }
    uint32_t magic = 0;
    // One word after the last name must equal the magic and still lie within the budget.
    if (!valid || !cursor.ReadWord(&magic) || magic != kPackageMagic) {
        std::free(block);
        std::free(decoded);
        return false;
    }

    *index = built;
    *copy = decoded;
    return true;
}

void FreePackageArchive(PackageIndex* index, uint8_t* copy) {
    std::free(index);
    std::free(copy);
}

void ReleasePackageArchive(PackageIndex*& index, uint8_t*& copy) {
    FreePackageArchive(index, copy);
    index = nullptr;
    copy = nullptr;
}

PackageArchive::~PackageArchive() { Reset(); }

PackageArchive::PackageArchive(PackageArchive&& other) noexcept
    : index_(other.index_), copy_(other.copy_), copySize_(other.copySize_) {
    other.index_ = nullptr;
    other.copy_ = nullptr;
    other.copySize_ = 0;
}

// The self-check keeps Reset from freeing the pair that is about to be taken over.
PackageArchive& PackageArchive::operator=(PackageArchive&& other) noexcept {
    if (this != &other) {
        Reset();
        index_ = other.index_;
        copy_ = other.copy_;
        copySize_ = other.copySize_;
        other.index_ = nullptr;
        other.copy_ = nullptr;
        other.copySize_ = 0;
    }
    return *this;
}

// Opening into locals first is what leaves this owner unchanged on failure.
bool PackageArchive::Open(const void* bytes, uint32_t size, const PackageDigest* expected) {
    PackageIndex* index = nullptr;
    uint8_t* copy = nullptr;
    if (!OpenPackageArchive(bytes, size, &index, &copy, expected)) return false;
    Reset();
    index_ = index;
    copy_ = copy;
    // This matches the size - 1 bytes that OpenPackageArchive allocated for the copy.
    copySize_ = size - 1;
    return true;
}

void PackageArchive::Reset() {
    ReleasePackageArchive(index_, copy_);
    copySize_ = 0;
}

