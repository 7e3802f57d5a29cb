/*
 * Checks entry names and size limits, lays out and writes the package archive in memory, and
 * encodes the digest record. PlanPackageLayout validates every name through CheckPackageName, then
 * computes the data start and each entry's data offset. WritePackageArchive builds on that plan:
 * it fills the header table, the end magic and the data areas into a zero-filled buffer, then
 * scrambles all but the key byte. CheckFolderOrder is a separate check on the order of names, and
 * the digest helpers do not depend on the archive writer.
 */
#include "engine/portable/package_writer.h"

#include "engine/portable/little_endian.h"
#include "engine/portable/package_archive.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

namespace {

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// Folds only ASCII A to Z; every other byte is kept as it is, so names that differ only in the
// case of non-ASCII letters still count as distinct.
std::string FoldCase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The folder part of a stored name: everything before its last "\" ("" at the top level).
std::string FolderOf(const std::string& name) {
    // For "A\B\c.txt" this gives "A\B"; for "c.txt" it gives "", and FolderOf("") is "" too.
    const size_t cut = name.rfind('\\');
    return cut == std::string::npos ? std::string() : name.substr(0, cut);
}

// Returns false so that callers can write return Fail(...); a null error simply drops the message.
bool Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

}  // namespace

bool CheckPackageName(const std::string& name, std::string* error) {
    if (name.empty()) return Fail(error, "empty entry name");
    if (name.size() > kPackageMaxNameLength) {
        return Fail(error, "entry name " + Quoted(name) + " has " + std::to_string(name.size()) +
                               " characters, more than the limit of " + std::to_string(kPackageMaxNameLength));
    }
    for (const char ch : name) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '/') return Fail(error, "entry name " + Quoted(name) + " contains \"/\"; use \"\\\" between folder levels");
        // NUL and other control characters are caught by the first test, before strchr, which
        // would also match the string's own terminating NUL.
        if (c < 0x20 || std::strchr("<>:\"|?*", c) != nullptr) {
            char code[8];
            std::snprintf(code, sizeof code, "0x%02X", c);
            return Fail(error, "entry name " + Quoted(name) + " contains the character " + code +
                                   ", which Windows does not allow in file names");
        }
    }
    // Splits the name on "\" and checks each level in turn: "a\b" gives "a" and "b", while a
    // leading, trailing or doubled "\" yields an empty level and fails.
    size_t start = 0;
    for (;;) {
        const size_t end = std::min(name.find('\\', start), name.size());
        const std::string level = name.substr(start, end - start);
        if (level.empty() || level == "." || level == "..") {
            return Fail(error, "entry name " + Quoted(name) + " is not a plain relative path (empty, \".\" or \"..\" level)");
        }
        if (level.back() == ' ' || level.back() == '.') {
            return Fail(error, "entry name " + Quoted(name) + " has a level ending in a space or a dot, which Windows drops");
        }
        if (end == name.size()) break;
        start = end + 1;
    }
    return true;
}

bool PlanPackageLayout(const std::vector<PackageItem>& items, PackageLayout* layout, std::string* error) {
    if (items.size() > kPackageMaxEntries) {
        return Fail(error, "too many entries: " + std::to_string(items.size()) + ", the format allows at most " +
                               std::to_string(kPackageMaxEntries));
    }
    std::set<std::string> seen;
    // Each table entry adds 8 bytes (offset and size) plus the name and its NUL, so names "a" and
    // "bc" add 10 and 11 bytes.
    uint64_t dataStart = kPackageHeaderStart + 4;  // headers, then the 4-byte magic
    for (const PackageItem& item : items) {
        if (!CheckPackageName(item.name, error)) return false;
        // Names are compared case-folded, so "Data\x" after "data\X" is a duplicate.
        if (!seen.insert(FoldCase(item.name)).second) {
            return Fail(error, "entry name " + Quoted(item.name) + " appears twice (names are compared ignoring case)");
        }
        dataStart += 8 + item.name.size() + 1;
    }
    if (dataStart > kPackageMaxDataStart) {
        return Fail(error, "the entry table is too large: data start would be " + std::to_string(dataStart) +
                               ", past the format's limit of " + std::to_string(kPackageMaxDataStart) +
                               " (too many entries or too long names)");
    }

    std::vector<uint32_t> offsets;
    offsets.reserve(items.size());
    uint64_t dataLength = 0;
    for (const PackageItem& item : items) {
        if (item.size > 0x7FFFFFFFu) {
            return Fail(error, "entry " + Quoted(item.name) + " has " + std::to_string(item.size) +
                                   " bytes; an entry must be below 2 GiB");
        }
        // The offset fits in 32 bits because the running total is held within
        // kPackageMaxArchiveSize before the next entry is added.
        offsets.push_back(static_cast<uint32_t>(dataLength));  // checked below through the total
        dataLength += item.size;
        if (dataStart + dataLength > kPackageMaxArchiveSize) {
            return Fail(error, "archive too large: with entry " + Quoted(item.name) + " it exceeds " +
                                   std::to_string(kPackageMaxArchiveSize) + " bytes");
        }
    }
    // Sizes 3, 0, 5 give offsets 0, 3, 3 and length 8, which is accepted. Sizes 3, 0 give offsets
    // 0, 3 and length 3, so the second entry fails. A non-empty list of only empty entries always
    // fails here.
    for (size_t i = 0; i < items.size(); ++i) {
        if (offsets[i] == dataLength) {
            return Fail(error, "entry " + Quoted(items[i].name) +
                                   " is empty and no data follows it; the reader rejects an entry that starts at the "
                                   "end of the archive (place it before a non-empty entry)");
        }
    }

    // The layout is written only after every check has passed, so on failure it keeps its earlier
    // contents.
    layout->dataStart = static_cast<uint32_t>(dataStart);
    layout->archiveSize = static_cast<uint32_t>(dataStart + dataLength);
    layout->dataOffsets = std::move(offsets);
    return true;
}

bool CheckFolderOrder(const std::vector<std::string>& names, std::string* error) {
    std::set<std::string> foldersWithFiles;  // folders that directly hold an earlier entry, case-folded
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string folder = FolderOf(names[i]);
        const std::string parent = FolderOf(folder);
        // Entries "A\x" then "A\B\y" pass, because the first one recorded "a". An entry "C\D\z"
        // fails when nothing earlier lies directly in "C". Top-level entries record only the
        // folder "".
        if (!parent.empty() && foldersWithFiles.count(FoldCase(parent)) == 0) {
            return Fail(error, "entry " + std::to_string(i + 1) + " " + Quoted(names[i]) + " lies in " +
                                   Quoted(folder) + ", but no earlier entry lies directly in " + Quoted(parent) +
                                   " (the installer creates only the last folder level)");
        }
        foldersWithFiles.insert(FoldCase(folder));
    }
    return true;
}

void ScramblePackageBytes(uint8_t* bytes, size_t n, uint8_t key, uint64_t offset) {
    if (key == 0) return;
    // The first byte's mask is key + offset - 1, and it grows by one per byte, wrapping at 256:
    // key 5 at offset 1 gives 5, 6, 7 and so on. Applying the same key and offset a second time
    // restores the bytes.
    uint8_t mask = static_cast<uint8_t>(key + (offset - 1));
    for (size_t i = 0; i < n; ++i) bytes[i] ^= mask++;
}

bool WritePackageArchive(const std::vector<PackageFile>& files, uint8_t key, std::vector<uint8_t>* archive,
                         std::string* error) {
    std::vector<PackageItem> items;
    items.reserve(files.size());
    for (const PackageFile& file : files) items.push_back({file.name, file.data.size()});
    PackageLayout layout;
    if (!PlanPackageLayout(items, &layout, error)) return false;

    // The buffer is zero-filled, so any byte that is not written stays 0 until scrambling.
    std::vector<uint8_t> out(layout.archiveSize);
    out[0] = key;
    PutLe32(&out[1], static_cast<uint32_t>(files.size()));
    PutLe32(&out[5], layout.dataStart);
    size_t at = kPackageHeaderStart;
    for (size_t i = 0; i < files.size(); ++i) {
        PutLe32(&out[at], layout.dataOffsets[i]);
        PutLe32(&out[at + 4], static_cast<uint32_t>(files[i].data.size()));
        at += 8;
        std::memcpy(&out[at], files[i].name.c_str(), files[i].name.size() + 1);
        at += files[i].name.size() + 1;
    }
    // These are the 4 magic bytes that PlanPackageLayout counted after the table, so they end
    // exactly at dataStart.
    PutLe32(&out[at], kPackageMagic);
    for (size_t i = 0; i < files.size(); ++i) {
        if (!files[i].data.empty()) {
            std::memcpy(&out[layout.dataStart + layout.dataOffsets[i]], files[i].data.data(), files[i].data.size());
        }
    }
    // Byte 0, the key, stays plain; scrambling starts at resource offset 1, so the first scrambled
    // byte is XORed with the key itself.
    ScramblePackageBytes(out.data() + 1, out.size() - 1, key, 1);
    // Swapping only after success leaves *archive untouched on any failure.
    archive->swap(out);
    return true;
}

PackageDigest DigestOfPackage(const std::vector<uint8_t>& bytes) {
    return {static_cast<uint32_t>(bytes.size()), Crc32(bytes.data(), bytes.size())};
}

std::vector<uint8_t> WritePackageDigests(const std::vector<PackageResourceDigest>& resources) {
    // The header holds the magic and the count; each entry stores the id, size and CRC at 0, 4 and
    // 8 within its slot.
    std::vector<uint8_t> record(kDigestRecordHeaderSize + resources.size() * kDigestRecordEntrySize);
    PutLe32(&record[0], kDigestRecordMagic);
    PutLe32(&record[4], static_cast<uint32_t>(resources.size()));
    size_t at = kDigestRecordHeaderSize;
    for (const PackageResourceDigest& resource : resources) {
        PutLe32(&record[at], resource.resourceId);
        PutLe32(&record[at + 4], resource.digest.size);
        PutLe32(&record[at + 8], resource.digest.crc);
        at += kDigestRecordEntrySize;
    }
    return record;
}
