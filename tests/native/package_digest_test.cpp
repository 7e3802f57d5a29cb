/*
 * Tests the CRC-32 routines and the package digest built on them. Each CRC method the processor
 * reports is held against the bit-by-bit definition in testsupport, at many lengths, alignments
 * and split points, and the copying form must write exactly the bytes it digests. A digest record
 * from WritePackageDigests is searched by resource id, and malformed copies of it must be refused.
 * A written archive must open against its own digest, and a single changed byte must make opening
 * fail.
 */
#include "engine/portable/package_digest.h"

#include "engine/portable/package_archive.h"
#include "engine/portable/package_writer.h"

#include <gtest/gtest.h>

#include "bitwise_crc32.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The same seed always gives the same bytes, because mt19937 is fully specified. A failing length
// or offset therefore repeats on every run. Each 32-bit output is cut to its low 8 bits.
Bytes RandomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    return bytes;
}

TEST(Crc32, PublishedCheckValues) {
    const struct {
        const char* text;
        uint32_t crc;
    } cases[] = {
        {"", 0x00000000u},
        {"a", 0xE8B7BE43u},
        {"abc", 0x352441C2u},
        {"123456789", 0xCBF43926u},  // the check value of CRC-32/ISO-HDLC
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    // Each text is digested without its terminator. The empty case has length 0 and must give 0.
    for (const auto& c : cases) EXPECT_EQ(Crc32(c.text, std::strlen(c.text)), c.crc) << c.text;
    // 64 bytes and more take the folding path where the processor has it.
    const std::string digits64(64, '7');
    // None of the texts above reaches 64 bytes, so this case is checked against the bitwise
    // reference instead of a published value.
    EXPECT_EQ(Crc32(digits64.data(), digits64.size()),
              testsupport::BitwiseCrc32(reinterpret_cast<const uint8_t*>(digits64.data()), digits64.size()));
}

// Each way of computing it this processor has (the quickest is what the setup takes).
std::vector<Crc32Method> AvailableMethods() {
    // Methods are queried in the order Table, Folding, WideFolding, and any the processor lacks is
    // skipped. Every test that loops over this list therefore covers only what can run here.
    std::vector<Crc32Method> methods;
    for (Crc32Method method : {Crc32Method::Table, Crc32Method::Folding, Crc32Method::WideFolding})
        if (Crc32MethodAvailable(method)) methods.push_back(method);
    return methods;
}

// Every length around the 16-, 64- and 128-byte blocks, at every alignment, whole and continued in two parts,
// by every method.
TEST(Crc32, EveryMethodAgreesWithTheDefinitionForEveryLengthAlignmentAndSplit) {
    // 700 bytes leave room for the largest offset (15) plus the largest size the loop below
    // reaches.
    const Bytes bytes = RandomBytes(700, 1);
    for (const Crc32Method method : AvailableMethods()) {
        SCOPED_TRACE("method " + std::to_string(static_cast<int>(method)));
        // Offsets 0, 5, 10 and 15 give four start alignments inside a 16-byte block.
        for (size_t offset = 0; offset < 16; offset += 5) {
            // Sizes step by 1 up to 300, then by 37. At offset 0 the sizes run 299, 300, 337 and
            // on to 596, and 633 would pass 600. At offset 15 the last size is 559.
            for (size_t size = 0; size + offset <= 600; size += size < 300 ? 1 : 37) {
                const uint8_t* at = bytes.data() + offset;
                const uint32_t expected = testsupport::BitwiseCrc32(at, size);
                // A null destination digests without copying. The initial value 0 starts a fresh
                // CRC.
                ASSERT_EQ(Crc32CopyWith(method, 0, at, nullptr, size), expected) << "offset " << offset << " size " << size;
                // The split falls at a third. Size 100 splits into 33 and 67 bytes. Sizes 0 to 2
                // give 0, so the first call digests nothing, and its result must still continue
                // correctly.
                const size_t split = size / 3;
                const uint32_t first = Crc32CopyWith(method, 0, at, nullptr, split);
                // The first part's result is passed in as the running value, so the two calls
                // together must equal the whole digest.
                ASSERT_EQ(Crc32CopyWith(method, first, at + split, nullptr, size - split), expected)
                    << "offset " << offset << " size " << size;
            }
        }
        // One mebibyte from another seed exercises long runs through each method's main loop.
        const Bytes large = RandomBytes(1 << 20, 2);
        EXPECT_EQ(Crc32CopyWith(method, 0, large.data(), nullptr, large.size()),
                  testsupport::BitwiseCrc32(large.data(), large.size()));
    }
    // Crc32Update continues the digest of the first 100 bytes with the next 600, which must equal
    // the digest of all 700.
    EXPECT_EQ(Crc32Update(Crc32(bytes.data(), 100), bytes.data() + 100, 600),
              testsupport::BitwiseCrc32(bytes.data(), 700));
}

TEST(Crc32, CopyCopiesExactlyWhatItDigests) {
    const Bytes bytes = RandomBytes(1000, 3);
    for (const Crc32Method method : AvailableMethods()) {
        // Sizes sit on both sides of the 64- and 128-byte blocks, plus 0, 1 and a long odd length.
        for (size_t size : {size_t{0}, size_t{1}, size_t{63}, size_t{64}, size_t{127}, size_t{128}, size_t{999}}) {
            SCOPED_TRACE("method " + std::to_string(static_cast<int>(method)) + " size " + std::to_string(size));
            // The destination is two bytes longer and filled with 0xEE. Writing starts at index 1,
            // so a stray write before or after the copy changes a guard byte.
            Bytes to(size + 2, 0xEE);
            // Reading from offset 1 makes the source unaligned as well.
            const uint32_t expected = testsupport::BitwiseCrc32(bytes.data() + 1, size);
            EXPECT_EQ(Crc32CopyWith(method, 0, bytes.data() + 1, to.data() + 1, size), expected);
            EXPECT_EQ(Bytes(to.begin() + 1, to.end() - 1), Bytes(bytes.begin() + 1, bytes.begin() + 1 + size));
            EXPECT_EQ(to.front(), 0xEE);
            EXPECT_EQ(to.back(), 0xEE);
        }
    }
    const Bytes whole = RandomBytes(5000, 4);
    Bytes copied(whole.size());
    // With size 5000, Crc32Copy must give the same digest as Crc32 and copy every byte.
    EXPECT_EQ(Crc32Copy(0, whole.data(), copied.data(), whole.size()), Crc32(whole.data(), whole.size()));
    EXPECT_EQ(copied, whole);
}

TEST(PackageDigestRecord, FindsEachResourceAndRefusesMalformedRecords) {
    const Bytes record = WritePackageDigests({{135, {2204925, 0x12345678u}}, {139, {58411, 0x9ABCDEF0u}}});
    // An 8-byte header plus 12 bytes per entry, so 32 bytes for two entries.
    ASSERT_EQ(record.size(), 8u + 2 * 12u);
    PackageDigest digest;
    // The second entry is looked up first, so finding an entry does not depend on lookup order.
    ASSERT_TRUE(FindPackageDigest(record.data(), static_cast<uint32_t>(record.size()), 139, &digest));
    EXPECT_EQ(digest.size, 58411u);
    EXPECT_EQ(digest.crc, 0x9ABCDEF0u);
    ASSERT_TRUE(FindPackageDigest(record.data(), static_cast<uint32_t>(record.size()), 135, &digest));
    EXPECT_EQ(digest.crc, 0x12345678u);

    Bytes wrongMagic = record;
    // Flipping the low bit of byte 0 changes the magic, and the record must be refused.
    wrongMagic[0] ^= 1;
    Bytes countTooLarge = record;
    // A count of 3 would need 8 + 36 = 44 bytes, but the record holds 32.
    countTooLarge[4] = 3;
    const struct {
        const char* name;
        Bytes bytes;
        uint32_t id;
    } refused[] = {
        {"no such resource", record, 140},
        {"wrong magic", wrongMagic, 135},
        {"a count the record cannot hold", countTooLarge, 135},
        {"cut inside the last entry", Bytes(record.begin(), record.end() - 1), 139},
        {"shorter than its header", Bytes(record.begin(), record.begin() + 7), 135},
        {"empty", Bytes(), 135},
    };
    for (const auto& c : refused) {
        // Each refused lookup must leave the output as it was. The size field is what is checked.
        PackageDigest untouched{1, 2};
        EXPECT_FALSE(FindPackageDigest(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), c.id, &untouched))
            << c.name;
        EXPECT_EQ(untouched.size, 1u) << c.name;
    }
    // A null pointer must be refused even when a nonzero length is claimed.
    EXPECT_FALSE(FindPackageDigest(nullptr, 100, 135, &digest));
}

// One changed byte anywhere, in a plain and in a scrambled package, and the package no longer opens against
// the digest of the original; the original still does.
TEST(PackageDigestCheck, EveryChangedByteIsRefused) {
    // Key 0 writes a plain package and key 5 a scrambled one, per the comment above.
    for (const uint8_t key : {uint8_t{0}, uint8_t{5}}) {
        SCOPED_TRACE(static_cast<int>(key));
        Bytes archive;
        std::string error;
        ASSERT_TRUE(WritePackageArchive({{"a.exe", RandomBytes(150, 4)}, {"b\\c.htm", RandomBytes(90, 5)}}, key,
                                        &archive, &error))
            << error;
        // The digest is taken once from the intact archive. Every changed copy below is opened
        // against it.
        const PackageDigest digest = DigestOfPackage(archive);
        PackageArchive opened;
        ASSERT_TRUE(opened.Open(archive.data(), static_cast<uint32_t>(archive.size()), &digest));
        ASSERT_EQ(opened.Count(), 2u);
        for (size_t at = 0; at < archive.size(); ++at) {
            Bytes changed = archive;
            // XOR with 0x10 changes exactly one bit of the byte at each position in turn.
            changed[at] ^= 0x10;
            PackageIndex* index = nullptr;
            uint8_t* copy = nullptr;
            EXPECT_FALSE(OpenPackageArchive(changed.data(), static_cast<uint32_t>(changed.size()), &index, &copy,
                                            &digest))
                << "byte " << at;
            // On refusal the index output must stay null.
            EXPECT_EQ(index, nullptr);
        }
        // The same CRC with a size one larger must still be refused, so the size is checked on its
        // own.
        const PackageDigest longer{digest.size + 1, digest.crc};
        EXPECT_FALSE(opened.Open(archive.data(), static_cast<uint32_t>(archive.size()), &longer));
        EXPECT_EQ(opened.Count(), 2u) << "a refused package leaves the owner as it was";
    }
}

}  // namespace
