/*
 * A growable byte string that keeps a terminating zero inside its stored count: stored_ is
 * Length() plus one once anything is held. Mutators drop that zero (or reset to none), append
 * bytes, then restore it with Terminate. Room comes from malloc and realloc through Reserve and
 * Reallocate. A failed allocation or an out-of-range position releases the buffer and throws an
 * int code, so c_str() then reads "". The plain searches compare single bytes, while trimming,
 * tokens and the path helpers step over double-byte characters.
 */
#include "foundation/portable/setup_string.h"

#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "foundation/portable/path_text.h"
#include "foundation/portable/text_format.h"
#include "foundation/portable/text_locale.h"

namespace {

// The separators between version fields in CompareVersion: dot, comma, dash, space and either
// slash.
constexpr const char kVersionDelimiters[] = ".,- /\\";

// A zero byte is excluded because strchr would match the set's own terminator.
bool InSet(const char* set, char c) { return c != '\0' && std::strchr(set, c) != nullptr; }

uint32_t CharWidth(const char* text, uint32_t p, uint32_t length) {
    return static_cast<uint32_t>(CharWidthAt(text, p, length));
}

// Decimal conversion of the leading digits, saturating instead of overflowing.
int LeadingNumber(const char* text) {
    // A long long has room for one more digit step past INT_MAX, so "99999999999" returns INT_MAX
    // instead of wrapping.
    long long value = 0;
    for (const char* p = text; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(value);
}

// Uses the character-stepping scan, so a double-byte character ending in 0x5C does not count as a
// trailing backslash.
bool EndsWithSeparator(const SetupString& s) { return EndsWithPathSeparator(s.c_str(), s.Length()); }

}  // namespace

SetupString::SetupString() {
    buffer_ = static_cast<char*>(std::malloc(kInitialSize));
    if (buffer_ == nullptr) return;  // no buffer: the first operation that needs room raises
    capacity_ = kInitialSize;
    Terminate();
}

SetupString::SetupString(const char* text) : SetupString() {
    if (buffer_ == nullptr) return;
    // The delegated constructor already stored a terminator (stored_ 1). Dropping it puts the text
    // at offset 0, and Terminate adds one after it.
    DropTerminator();
    AppendBytes(text, text ? static_cast<int>(std::strlen(text)) : 0);
    Terminate();
}

SetupString::SetupString(const SetupString& other) : SetupString() { Assign(other); }

// The source is left with no buffer and a zero count. It reads as "" and gets a new block on its
// next write.
SetupString::SetupString(SetupString&& other) noexcept
    : buffer_(std::exchange(other.buffer_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)),
      stored_(std::exchange(other.stored_, 0)),
      initialSize_(other.initialSize_) {}

SetupString& SetupString::operator=(const SetupString& other) {
    Assign(other);
    return *this;
}

SetupString& SetupString::operator=(SetupString&& other) noexcept {
    if (this != &other) {
        // The old block is freed before the other's is taken. The self-move check keeps it from
        // freeing the block it would then take.
        std::free(buffer_);
        buffer_ = std::exchange(other.buffer_, nullptr);
        capacity_ = std::exchange(other.capacity_, 0);
        stored_ = std::exchange(other.stored_, 0);
        initialSize_ = other.initialSize_;
    }
    return *this;
}

SetupString& SetupString::operator=(const char* text) {
    Assign(text);
    return *this;
}

SetupString::~SetupString() { Release(); }

// Also "" for a string whose buffer went to a move or was lost to a failed allocation.
const char* SetupString::c_str() const { return (buffer_ != nullptr && stored_ > 0) ? buffer_ : ""; }

// stored_ counts the terminating zero: "abc" has stored_ 4 and Length 3.
uint32_t SetupString::Length() const { return stored_ > 0 ? stored_ - 1 : 0; }

// The buffer is released and the count zeroed before the code is thrown, so afterwards the string
// reads as empty.
void SetupString::Fail(int code) {
    Release();
    stored_ = 0;
    throw code;
}

void SetupString::Reallocate(uint32_t size) {
    // On failure realloc leaves the old block in place, and Release frees it before kOutOfMemory
    // is thrown. With a null buffer_, realloc acts as malloc.
    void* grown = std::realloc(buffer_, size);
    if (grown == nullptr) {
        Release();
        stored_ = 0;
        throw static_cast<int>(kOutOfMemory);
    }
    buffer_ = static_cast<char*>(grown);
    capacity_ = size;
}

void SetupString::Reserve(uint32_t n) {
    const uint32_t need = stored_ + n;
    if (need <= capacity_ && buffer_ != nullptr) return;
    // Small blocks double. When doubling falls short of need or reaches kGranularity, the size
    // becomes the next multiple of kGranularity strictly above need. One more granule is added
    // when n is over a quarter of the growth. Example: capacity 16 and need 20, with kGranularity
    // above 32, doubles to 32.
    uint32_t candidate = 2 * capacity_;
    if (candidate < need || candidate >= kGranularity) {
        candidate = kGranularity * (need / kGranularity + 1);
        if (4ull * n > candidate - capacity_) candidate += kGranularity;
    }
    Reallocate(candidate);
}

void SetupString::Shrink() {
    // A block is trimmed only when more than this slack is spare, and it keeps exactly this slack
    // past stored_.
    const uint32_t slack = kGranularity < 16 ? 16 : kGranularity;
    if (buffer_ != nullptr && capacity_ - stored_ > slack) Reallocate(stored_ + slack);
}

void SetupString::Reset() {
    // Returns to the initial block size with nothing stored, not even a terminator. The callers
    // add one through Terminate.
    Reallocate(static_cast<uint32_t>(initialSize_));
    stored_ = 0;
}

void SetupString::Release() {
    std::free(buffer_);
    buffer_ = nullptr;
    capacity_ = 0;
}

// n is an int: zero or negative appends nothing and returns the count unchanged. No terminator is
// handled here.
uint32_t SetupString::AppendBytes(const void* bytes, int n) {
    if (n <= 0) return stored_;
    Reserve(static_cast<uint32_t>(n));
    std::memcpy(buffer_ + stored_, bytes, static_cast<size_t>(n));
    stored_ += static_cast<uint32_t>(n);
    return stored_;
}

// Shortening drops the bytes past n and may shrink the block. Lengthening reserves room, and only
// when fill is 0 to 255 does it set and count the new bytes; a negative fill reserves room without
// changing the count.
uint32_t SetupString::Resize(uint32_t n, int fill) {
    if (n < stored_) {
        stored_ = n;
        Shrink();
    } else if (n > stored_) {
        Reserve(n - stored_);
        if (fill >= 0) {
            std::memset(buffer_ + stored_, fill, n - stored_);
            stored_ = n;
        }
    }
    return stored_;
}

void SetupString::Terminate() {
    // A zero is added only when the last stored byte is not one already. So AppendChar('\0')
    // leaves the length as it was.
    if (stored_ == 0 || buffer_ == nullptr || buffer_[stored_ - 1] != '\0') {
        const char zero = '\0';
        AppendBytes(&zero, 1);
    }
}

void SetupString::DropTerminator() {
    if (stored_ > 0 && buffer_ != nullptr && buffer_[stored_ - 1] == '\0') --stored_;
}

void SetupString::Assign(const SetupString& other) {
    if (this == &other) return;
    // A source without a buffer, after a move or a failure, makes this string empty.
    if (other.buffer_ == nullptr || other.capacity_ == 0) {
        Clear();
        return;
    }
    // The block takes the source's capacity, and its stored bytes are copied with their
    // terminator, so Terminate normally adds nothing.
    Reallocate(other.capacity_);
    std::memcpy(buffer_, other.buffer_, other.stored_);
    stored_ = other.stored_;
    Terminate();
}

void SetupString::Assign(const char* text) {
    // Reset drops the old text before the copy. A null text leaves an empty string.
    Reset();
    AppendBytes(text, text ? static_cast<int>(std::strlen(text)) : 0);
    Terminate();
}

uint32_t SetupString::Append(const char* text) {
    DropTerminator();
    AppendBytes(text, text ? static_cast<int>(std::strlen(text)) : 0);
    Terminate();
    return stored_;
}

uint32_t SetupString::Append(const SetupString& other) {
    // A self-append copies first, because the Reallocate below may move the buffer the bytes would
    // be read from.
    if (this == &other) return Append(SetupString(other));
    DropTerminator();
    // The buffer always grows by the other's whole capacity, even when room would suffice.
    Reallocate(capacity_ + other.capacity_);
    if (other.buffer_ != nullptr) {
        // The copy includes the other string's terminator, which then ends this string.
        std::memcpy(buffer_ + stored_, other.buffer_, other.stored_);
        stored_ += other.stored_;
    }
    Terminate();
    return stored_;
}

void SetupString::AppendChar(char c) {
    DropTerminator();
    AppendBytes(&c, 1);
    Terminate();
}

void SetupString::Clear() {
    Reset();
    Terminate();
}

void SetupString::AppendFormatted(const char* format, va_list args) {
    // Measured first, formatted into a temporary block from the general allocator, then appended.
    va_list measure;
    // The measuring pass consumes its va_list, so it gets a copy and args stays unread for the
    // formatting pass.
    va_copy(measure, args);
    const size_t count = FormatText(nullptr, 0, format, measure);
    va_end(measure);
    // A format that yields no characters appends nothing; Terminate still leaves a terminated
    // string.
    if (count > 0) {
        char* temporary = static_cast<char*>(std::malloc(count + 1));
        if (temporary == nullptr) Fail(kOutOfMemory);
        FormatText(temporary, count + 1, format, args);
        AppendBytes(temporary, static_cast<int>(count));
        std::free(temporary);
    }
    Terminate();
}

uint32_t SetupString::Format(const char* format, ...) {
    // Reset empties the string so the formatted text replaces it. AppendFormat drops only the
    // terminator and adds after the old text.
    Reset();
    va_list args;
    va_start(args, format);
    AppendFormatted(format, args);
    va_end(args);
    return stored_;
}

uint32_t SetupString::AppendFormat(const char* format, ...) {
    DropTerminator();
    va_list args;
    va_start(args, format);
    AppendFormatted(format, args);
    va_end(args);
    return stored_;
}

char SetupString::CharAt(uint32_t position) const {
    // position may be Length(), the terminator's slot, which reads as '\0'. Anything beyond it, or
    // a missing buffer, throws kPositionOutOfRange after the buffer is released.
    if (buffer_ == nullptr || position >= stored_) const_cast<SetupString*>(this)->Fail(kPositionOutOfRange);
    return buffer_[position];
}

// Byte searches: the text may hold scrambled bytes (the referrer) as well as words; paths are scanned with
// path_text.h, which steps over double-byte characters.
int SetupString::Find(char c, int start) const {
    if (buffer_ == nullptr) return -1;
    const int length = static_cast<int>(Length());
    // A negative start counts from 0; a start at or past the end finds nothing.
    for (int p = start < 0 ? 0 : start; p < length; ++p) {
        if (buffer_[p] == c) return p;
    }
    return -1;
}

int SetupString::ReverseFind(char c, int skip) const {
    if (buffer_ == nullptr) return -1;
    // The scan starts skip bytes before the last one. In "a\b\c", ReverseFind('\\', 0) is 3; with
    // skip 2 it starts at 'b' (index 2) and returns 1.
    for (int p = static_cast<int>(Length()) - 1 - skip; p >= 0; --p) {
        if (buffer_[p] == c) return p;
    }
    return -1;
}

int SetupString::Count(char c, int start) const {
    if (buffer_ == nullptr) return 0;
    int count = 0;
    const int length = static_cast<int>(Length());
    for (int p = start < 0 ? 0 : start; p < length; ++p) count += buffer_[p] == c;
    return count;
}

// Mask bit 1 allows spaces, bit 2 tabs and bit 4 CR and LF. Any other byte gives 0, and an empty
// string gives 1.
int SetupString::IsBlank(int mask) const {
    const uint32_t length = Length();
    for (uint32_t p = 0; p < length; ++p) {
        const char c = buffer_[p];
        const bool allowed = (c == ' ' && (mask & 1)) || (c == '\t' && (mask & 2)) ||
                             ((c == '\r' || c == '\n') && (mask & 4));
        if (!allowed) return 0;
    }
    return 1;
}

SetupString SetupString::Left(int n) const { return Mid(0, n); }

SetupString SetupString::Right(int n) const {
    const int length = static_cast<int>(Length());
    // An n of at least the length returns a copy; a zero or negative n gives an empty string
    // through Mid.
    if (n >= length) return *this;
    return Mid(length - n, n);
}

SetupString SetupString::Mid(int start, int count) const {
    SetupString result;
    const int length = static_cast<int>(Length());
    // A start out of range or a count of zero or less gives an empty string. A count past the end
    // is clipped to what is there.
    if (start < 0 || start >= length || count <= 0) return result;
    if (count > length - start) count = length - start;
    result.DropTerminator();
    result.AppendBytes(buffer_ + start, count);
    result.Terminate();
    return result;
}

void SetupString::RemoveBytes(uint32_t position, int count) {
    // position may be the terminator's slot; anything beyond it throws. The count is clipped to
    // the bytes from position on, and Terminate restores the zero if it was removed.
    if (buffer_ == nullptr || position >= stored_ || count <= 0) Fail(kPositionOutOfRange);
    const uint32_t n = static_cast<uint32_t>(count) > stored_ - position ? stored_ - position
                                                                          : static_cast<uint32_t>(count);
    std::memmove(buffer_ + position, buffer_ + position + n, stored_ - position - n);
    stored_ -= n;
    Shrink();
    Terminate();
}

void SetupString::Erase(int position, int count) {
    if (count <= 0) return;
    const int length = static_cast<int>(Length());
    if (position < 0) Fail(kPositionOutOfRange);
    // The count is clipped so the terminator stays. A position exactly at Length() returns early,
    // while any later position reaches RemoveBytes at or past stored_ and throws.
    if (position < length && count > length - position) count = length - position;
    if (position == length) return;  // nothing left to remove at the end
    RemoveBytes(static_cast<uint32_t>(position), count);
}

void SetupString::EraseAt(uint32_t position) { RemoveBytes(position, 1); }

void SetupString::DropLast() {
    if (Length() > 0) Erase(static_cast<int>(Length()) - 1, 1);
}

int SetupString::SetLength(int n, char fill) {
    // Zero or a negative length clears the text.
    if (n <= 0) {
        Clear();
        return 0;
    }
    const uint32_t wanted = static_cast<uint32_t>(n);
    if (wanted < Length()) {
        Erase(n, static_cast<int>(Length() - wanted));
    } else {
        DropTerminator();
        // fill goes through unsigned char so that a byte above 0x7F still fills. As a negative
        // value, Resize would reserve room without storing anything.
        Resize(wanted, static_cast<unsigned char>(fill));
        Terminate();
    }
    return n;
}

void SetupString::TrimLeft(const char* set) {
    if (set == nullptr || *set == '\0') return;
    const uint32_t length = Length();
    // The scan stops at the first double-byte character, so only single-byte characters of set are
    // taken from the front.
    uint32_t p = 0;
    while (p < length && CharWidth(buffer_, p, length) == 1 && InSet(set, buffer_[p])) ++p;
    if (p > 0) Erase(0, static_cast<int>(p));
}

void SetupString::TrimRight(const char* set) {
    if (set == nullptr || *set == '\0') return;
    const uint32_t length = Length();
    uint32_t end = 0;  // one past the last character outside the set
    for (uint32_t p = 0; p < length;) {
        const uint32_t width = CharWidth(buffer_, p, length);
        // A double-byte character always ends the kept part. So its second byte is never trimmed,
        // even when it equals a member of set such as '\\'.
        if (width == 2 || !InSet(set, buffer_[p])) end = p + width;
        p += width;
    }
    if (end < length) Erase(static_cast<int>(end), static_cast<int>(length - end));
}

void SetupString::Trim(const char* set) {
    TrimRight(set);
    TrimLeft(set);
}

void SetupString::KeepAlphanumeric() {
    SetupString kept;
    const uint32_t length = Length();
    // Each byte is judged alone, without stepping over double-byte characters.
    for (uint32_t p = 0; p < length; ++p) {
        if (textlocale::IsAlphaNumeric(static_cast<unsigned char>(buffer_[p]))) kept.AppendChar(buffer_[p]);
    }
    Assign(kept.c_str());
}

SetupString SetupString::ReplaceAll(const char* token, const char* replacement, bool ignoreCase) const {
    // A null or empty token returns an unchanged copy.
    const uint32_t m = token ? static_cast<uint32_t>(std::strlen(token)) : 0;
    if (m == 0) return *this;
    SetupString result;
    const uint32_t length = Length();
    for (uint32_t p = 0; p < length;) {
        // Matches never overlap, and the scan resumes after each one: "aaa" with token "aa" gives
        // the replacement followed by "a". A null replacement deletes each match.
        if (p + m <= length && textlocale::Equal(buffer_ + p, token, m, ignoreCase)) {
            result.Append(replacement);
            p += m;
        } else {
            result.AppendChar(buffer_[p]);
            ++p;
        }
    }
    return result;
}

SetupString SetupString::NextToken(const char* delimiters, uint32_t& cursor) const {
    // Null delimiters give the whole string and leave cursor unchanged.
    if (delimiters == nullptr) return *this;
    const uint32_t length = Length();
    if (cursor < length) {
        uint32_t a = 0;
        // Leading delimiters are skipped only as single-byte characters; a double-byte character
        // starts the token.
        while (cursor + a < length && CharWidth(buffer_, cursor + a, length) == 1 &&
               InSet(delimiters, buffer_[cursor + a]))
            ++a;
        if (cursor + a < length) {
            uint32_t b = 0;
            const uint32_t from = cursor + a;
            while (from + b < length) {
                const uint32_t width = CharWidth(buffer_, from + b, length);
                if (width == 1 && InSet(delimiters, buffer_[from + b])) break;
                b += width;
            }
            SetupString token = Mid(static_cast<int>(from), static_cast<int>(b));
            // cursor moves one past the delimiter that ended the token. For "1.2" from 0 this
            // gives "1" with cursor 2, then "2" with cursor 4, then an empty token.
            cursor = from + b + 1;
            return token;
        }
    }
    // The end is marked with 0xFFFFFFFF, so every later call with this cursor also returns an
    // empty token.
    cursor = 0xFFFFFFFFu;
    return SetupString();
}

// Returns 1 when this version is lower than other, -1 when it is higher and 0 when they are equal.
// "1.2.3" against "1.10" stops at 2 < 10 and returns 1.
int SetupString::CompareVersion(const char* other) const {
    const SetupString b(other);
    uint32_t cursorA = 0;
    uint32_t cursorB = 0;
    SetupString tokenA = NextToken(kVersionDelimiters, cursorA);
    SetupString tokenB = b.NextToken(kVersionDelimiters, cursorB);
    while (!tokenA.Empty() && !tokenB.Empty()) {
        for (SetupString* token : {&tokenA, &tokenB}) {
            token->Trim(kBlanks);
            // A field counts by its leading digits once blanks and non-alphanumerics are gone, so
            // "3b" counts as 3 and "b3" as 0.
            token->KeepAlphanumeric();
        }
        const int numberA = LeadingNumber(tokenA.c_str());
        const int numberB = LeadingNumber(tokenB.c_str());
        if (numberA < numberB) return 1;
        if (numberA > numberB) return -1;
        tokenA = NextToken(kVersionDelimiters, cursorA);
        tokenB = b.NextToken(kVersionDelimiters, cursorB);
    }
    // When one version runs out first, the longer one is higher whatever its remaining fields
    // hold: "1.2.0" against "1.2" returns -1.
    if (!tokenA.Empty()) return -1;
    if (!tokenB.Empty()) return 1;
    return 0;
}

// A null text compares as empty.
bool SetupString::operator==(const char* text) const { return std::strcmp(c_str(), text ? text : "") == 0; }

SetupString Concat(const SetupString& a, const SetupString& b) {
    SetupString result(a);
    result.Append(b);
    return result;
}

SetupString Concat(const SetupString& a, const char* b) {
    SetupString result(a);
    result.Append(b);
    return result;
}

// An empty result stays empty, and a path already ending in "\" or "/" is left as it is.
SetupString WithTrailingSeparator(const char* text) {
    SetupString result(text);
    result.Trim(kBlanks);
    if (!result.Empty() && !EndsWithSeparator(result)) result.AppendChar('\\');
    return result;
}

SetupString WithoutTrailingSeparator(const char* text) {
    SetupString result(text);
    result.Trim(kBlanks);
    // Only one trailing separator is removed; StoredFolderPath removes them all.
    if (!result.Empty() && EndsWithSeparator(result)) result.DropLast();
    return result;
}

SetupString StoredFolderPath(const char* text) {
    SetupString folder(text);
    // Blanks go first, then every trailing separator, so "\" alone becomes empty. "d:/" becomes
    // "d:", which gets its root back below as "d:\".
    folder.Trim(kBlanks);
    while (EndsWithSeparator(folder)) folder.DropLast();
    const char* p = folder.c_str();
    const bool bareDrive = folder.Length() == 2 && p[1] == ':' && ((p[0] | 0x20) >= 'a' && (p[0] | 0x20) <= 'z');
    if (bareDrive) folder.AppendChar('\\');
    return folder;
}

void KeepVersionChars(SetupString& text) {
    SetupString kept;
    const char* p = text.c_str();
    for (; *p != '\0'; ++p) {
        // Only digits and dots stay: "v1.2-beta3" becomes "1.23".
        if ((*p >= '0' && *p <= '9') || *p == '.') kept.AppendChar(*p);
    }
    text.Assign(kept.c_str());
}
