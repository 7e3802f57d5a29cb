// The digests that prove a package resource arrived as it was built: a CRC-32
// of each package resource, recorded by the build in a resource of its own and
// checked by the setup while it decodes the package, before anything is written.
// Portable: no Windows headers here.
//
// CRC-32 rather than SHA-256: the record travels in the same file as the
// packages, so it guards against damage (a download cut short and resumed
// wrongly, a bad sector), not against someone who can rewrite the file; that
// is the signature's work. Against damage a CRC-32 finds every change of one
// to four consecutive bytes and all but one in 2^32 of any other, and with the
// processor's carry-less multiply it costs next to nothing beside the decode.
#pragma once

#include <cstddef>
#include <cstdint>

/// The CRC-32 of zip, PNG and Ethernet (reflected polynomial 0xEDB88320, initial and final value 0xFFFFFFFF).
uint32_t Crc32(const void* bytes, size_t size);
/// Continues a CRC-32: `crc` is the CRC-32 of the bytes before these (0 for none).
uint32_t Crc32Update(uint32_t crc, const void* bytes, size_t size);
/// Copies `size` bytes from `from` to `to` (not overlapping) and returns Crc32Update(crc, from, size), in one
/// pass over the bytes.
uint32_t Crc32Copy(uint32_t crc, const void* from, void* to, size_t size);

/// The ways this program computes a CRC-32, quickest last: a table of bytes, folding with the processor's
/// carry-less multiply (PCLMULQDQ, from 2010 on), and folding with its 256-bit form (VPCLMULQDQ). The
/// functions above take the quickest this processor has; the tests hold each against the others.
enum class Crc32Method { Table, Folding, WideFolding };
/// True when this processor (and system) can use `method`.
bool Crc32MethodAvailable(Crc32Method method);
/// Crc32Copy by `method`, which must be available; with `to` null nothing is copied (Crc32Update).
uint32_t Crc32CopyWith(Crc32Method method, uint32_t crc, const void* from, void* to, size_t size);

/// What the build recorded of one package resource.
struct PackageDigest {
    uint32_t size = 0;
    uint32_t crc = 0;
};

/// True when bytes/size are those `digest` records (its size and CRC-32).
bool MatchesPackageDigest(const void* bytes, uint32_t size, const PackageDigest& digest);

/// The record of the digests, as a resource: the magic "KVRD", the count, then per resource its id, size and
/// CRC-32, all little-endian 32-bit words.
constexpr uint32_t kDigestRecordMagic = 0x4452564Bu;  // "KVRD"
constexpr uint32_t kDigestRecordHeaderSize = 8;
constexpr uint32_t kDigestRecordEntrySize = 12;

/// Finds the digest of resource `resourceId` in the record at bytes/size. False when the record is
/// malformed (wrong magic, a count that does not fit) or names no such resource.
bool FindPackageDigest(const void* record, uint32_t recordSize, uint32_t resourceId, PackageDigest* digest);
