// libFuzzer target for FormatText, against the C library's snprintf. Built and run by scripts/fuzz.sh with
// ASan and UBSan, from src/foundation/portable/text_format.cpp alone.
//
// From the input it builds formats of literal text and the conversions FormatText formats (%d %i %u %x %X %c
// %s %% with '-', '0', a width and a precision, each as digits or '*', and hh h l ll z), with arguments of
// exactly the types the C library expects, and compares the text and the length with vsnprintf's, whole and
// cut at a capacity the input picks. Anything else after a '%' must come out as it stands without taking an
// argument: the C library is given that part with its '%' doubled. Every call passes at most three
// arguments, each of seven types, so that the calls can be spelled out as templates.
#include "foundation/portable/text_format.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Check(bool condition, const char* what, const std::string& format) {
    if (!condition) {
        std::fprintf(stderr, "text_format_fuzz: %s; format \"%s\"\n", what, format.c_str());
        std::abort();
    }
}

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint64_t Bits64() {
        uint64_t value = 0;
        for (int i = 0; i < 8; ++i) value = value << 8 | Byte();
        return value;
    }
    // A full-range value of the type most of the time, a small one (where the edges are) otherwise.
    uint64_t Value() {
        const uint8_t kind = Byte();
        if (kind < 160) return Bits64();
        return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(Byte())));
    }
    // Bytes up to a zero or the end, never '%' when `noPercent`.
    std::string Text(size_t most, bool noPercent) {
        std::string text;
        while (text.size() < most && !Empty()) {
            const char c = static_cast<char>(Byte());
            if (c == '\0') break;
            if (noPercent && c == '%') continue;
            text += c;
        }
        return text;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

enum class Type { Int, Unsigned, Long, UnsignedLong, LongLong, UnsignedLongLong, Text };

struct Arg {
    Type type;
    uint64_t bits;
    std::string text;
};

struct Call {
    std::string ours;    // the format given to FormatText
    std::string theirs;  // the same for vsnprintf, with the '%' of what FormatText copies doubled
    std::vector<Arg> args;
    size_t capacity;     // the cut capacity to try besides the whole
};

constexpr size_t kMostArgs = 3;

size_t Ours(char* out, size_t capacity, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const size_t n = FormatText(out, capacity, format, args);
    va_end(args);
    return n;
}

int Theirs(char* out, size_t capacity, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(out, capacity, format, args);
    va_end(args);
    return n;
}

// Both into buffers of exactly `capacity` bytes (ASan sees a write past them); nothing written at capacity 0.
template <typename... A>
void CompareAt(const Call& call, size_t capacity, A... args) {
    constexpr char kUntouched = '\x5A';
    std::vector<char> ours(capacity ? capacity : 1, kUntouched);
    std::vector<char> theirs(capacity ? capacity : 1, kUntouched);
    const size_t ourLength = Ours(ours.data(), capacity, call.ours.c_str(), args...);
    const int theirLength = Theirs(theirs.data(), capacity, call.theirs.c_str(), args...);
    Check(theirLength >= 0, "the C library failed", call.theirs);
    Check(ourLength == static_cast<size_t>(theirLength), "the length differs from snprintf's", call.ours);
    Check(ours == theirs, "the text differs from snprintf's", call.ours);
    if (capacity == 0) Check(ours[0] == kUntouched, "wrote at capacity 0", call.ours);
}

template <typename... A>
void Run(const Call& call, A... args) {
    const int whole = Theirs(nullptr, 0, call.theirs.c_str(), args...);
    Check(whole >= 0, "the C library failed", call.theirs);
    CompareAt(call, static_cast<size_t>(whole) + 1, args...);
    CompareAt(call, call.capacity % (static_cast<size_t>(whole) + 2), args...);
}

// Turns the argument records into real arguments of their types, one at a time.
template <typename... A>
void Dispatch(const Call& call, size_t index, A... args) {
    if constexpr (sizeof...(A) < kMostArgs) {
        if (index < call.args.size()) {
            const Arg& arg = call.args[index];
            switch (arg.type) {
            case Type::Int: return Dispatch(call, index + 1, args..., static_cast<int>(arg.bits));
            case Type::Unsigned: return Dispatch(call, index + 1, args..., static_cast<unsigned>(arg.bits));
            case Type::Long: return Dispatch(call, index + 1, args..., static_cast<long>(arg.bits));
            case Type::UnsignedLong: return Dispatch(call, index + 1, args..., static_cast<unsigned long>(arg.bits));
            case Type::LongLong: return Dispatch(call, index + 1, args..., static_cast<long long>(arg.bits));
            case Type::UnsignedLongLong:
                return Dispatch(call, index + 1, args..., static_cast<unsigned long long>(arg.bits));
            case Type::Text: return Dispatch(call, index + 1, args..., arg.text.c_str());
            }
        }
    }
    Run(call, args...);
}

// The type C gives an integer conversion's argument for a length modifier; size_t and its signed counterpart
// are unsigned long and long where this is built.
Type IntegerType(const std::string& length, bool isSigned) {
    static_assert(sizeof(size_t) == sizeof(unsigned long), "size_t is unsigned long here");
    if (length == "l" || length == "z") return isSigned ? Type::Long : Type::UnsignedLong;
    if (length == "ll") return isSigned ? Type::LongLong : Type::UnsignedLongLong;
    return isSigned ? Type::Int : Type::Unsigned;  // none, h and hh take the promoted int
}

// Digits, or '*' with an int argument (negative ones too: a negative width aligns left, a negative
// precision counts as none). Widths stay small enough to format quickly.
void AddNumber(Input& in, Call& call, std::string& spec, bool precision, bool zeroAllowed) {
    const uint8_t how = in.Byte();
    if (how < 64) {
        spec += '*';
        const int value = static_cast<int>(static_cast<int8_t>(in.Byte())) * (how < 16 ? 3 : 1);
        call.args.push_back({Type::Int, static_cast<uint64_t>(static_cast<int64_t>(value)), {}});
    } else if (how < 160) {
        const int value = in.Byte() % (precision ? 40 : 300);
        spec += std::to_string(value == 0 && !precision && !zeroAllowed ? 1 : value);  // a width "0" is a flag
    } else if (precision && how < 200) {
        spec += "";  // "%.d": precision 0
    }
}

void AddFlags(Input& in, std::string& spec, bool zeroAllowed) {
    const uint8_t flags = in.Byte();
    for (int i = 0; i < (flags & 3); ++i) spec += (zeroAllowed && (flags >> (2 + i) & 1)) ? '0' : '-';
}

// A conversion FormatText formats, with its arguments, if they fit in the call.
void AddConversion(Input& in, Call& call) {
    Call added = call;
    std::string spec = "%";
    const uint8_t which = in.Byte() % 8;
    const char conversion = "diuxXcs%"[which];
    if (conversion != '%') {
        const bool integer = which < 5;
        AddFlags(in, spec, integer);  // C leaves '0' with %c and %s undefined
        if (in.Byte() & 1) AddNumber(in, added, spec, false, integer);
        if (conversion != 'c' && (in.Byte() & 1)) {
            spec += '.';
            AddNumber(in, added, spec, true, integer);
        }
        std::string length;
        if (integer) {
            static const char* const kLengths[] = {"", "hh", "h", "l", "ll", "z"};
            length = kLengths[in.Byte() % 6];
            spec += length;
        }
        if (integer) {
            added.args.push_back({IntegerType(length, conversion == 'd' || conversion == 'i'), in.Value(), {}});
        } else if (conversion == 'c') {
            added.args.push_back({Type::Int, in.Value(), {}});
        } else {
            added.args.push_back({Type::Text, 0, in.Text(in.Byte() % 48, false)});
        }
    }
    spec += conversion;
    if (added.args.size() > kMostArgs) return;
    call = added;
    call.ours += spec;
    call.theirs += spec;
}

// Something after a '%' that is not one of FormatText's conversions: flags, width, precision and length as
// it reads them, then a letter or sign it does not know, or the end of the format.
void AddForeign(Input& in, Call& call, bool atEnd) {
    std::string spec = "%";
    AddFlags(in, spec, true);
    if (in.Byte() & 1) spec += std::to_string(in.Byte() % 300);
    if (in.Byte() & 1) spec += '.' + std::to_string(in.Byte() % 40);
    static const char* const kLengths[] = {"", "hh", "h", "l", "ll", "z"};
    spec += kLengths[in.Byte() % 6];
    if (!atEnd) {
        static const char kForeign[] = "fFeEgGaAnopLjtqIwkZ +#'$!\x80\xff";
        spec += kForeign[in.Byte() % (sizeof kForeign - 1)];
    }
    call.ours += spec;
    call.theirs += '%' + spec;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    while (!in.Empty()) {
        Call call;
        call.capacity = in.Byte();
        const int pieces = 1 + in.Byte() % 8;
        for (int i = 0; i < pieces && !in.Empty(); ++i) {
            const uint8_t kind = in.Byte() % 8;
            if (kind < 2) {
                const std::string text = in.Text(in.Byte() % 16, true);
                call.ours += text;
                call.theirs += text;
            } else if (kind < 7) {
                AddConversion(in, call);
            } else {
                AddForeign(in, call, i + 1 == pieces);
                if (i + 1 == pieces) break;
            }
        }
        Dispatch(call, 0);
    }
    return 0;
}
