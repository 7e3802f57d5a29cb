// libFuzzer target for the version comparison and the path helpers. Built and run by scripts/fuzz.sh with ASan
// and UBSan, from src/foundation/portable/setup_string.cpp, path_text.cpp, folder_removal_rules.cpp,
// text_format.cpp (the text type formats with it) and text_locale_portable.cpp.
//
// The first byte picks plain single-byte text or code page 932 (where the second byte of a character may be
// "\"); the rest is up to three texts split at zero bytes, each handed over in a block of exactly its size.
// Checked for any texts: CompareVersion is a total order (answers -1, 0 or 1, a text equals itself, a against b
// is minus b against a, transitive over the three) and agrees with a plain reading of the versions; the
// separator helpers keep the trimmed text and change only its end; the folder part of a path is a prefix of it
// ending at a separator; and a path judged to lie below a folder, a name judged to stay inside one, or two
// paths judged the same really are so, read character by character.
#include "foundation/portable/folder_removal_rules.h"
#include "foundation/portable/path_text.h"
#include "foundation/portable/setup_string.h"
#include "foundation/portable/text_locale_portable.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

bool codePage932 = false;

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "version_path_fuzz: %s (code page %s)\n", what, codePage932 ? "932" : "single-byte");
        std::abort();
    }
}

// A text in a block of exactly its size, so that ASan sees a read past its terminator.
class ExactText {
public:
    explicit ExactText(const std::string& text) : bytes_(new char[text.size() + 1]), size_(text.size()) {
        std::memcpy(bytes_.get(), text.c_str(), text.size() + 1);
    }
    const char* c_str() const { return bytes_.get(); }
    size_t size() const { return size_; }

private:
    std::unique_ptr<char[]> bytes_;
    size_t size_;
};

// The text split into characters as code page 932 reads it: a lead byte takes the byte after it along.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> characters;
    for (size_t p = 0; p < text.size();) {
        const auto c = static_cast<unsigned char>(text[p]);
        const bool lead = codePage932 && ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC));
        const size_t width = lead && p + 1 < text.size() ? 2 : 1;
        characters.push_back(text.substr(p, width));
        p += width;
    }
    return characters;
}

bool EndsInLoneLeadByte(const std::string& text) {
    const std::vector<std::string> characters = Characters(text);
    if (!codePage932 || characters.empty() || characters.back().size() != 1) return false;
    const auto c = static_cast<unsigned char>(characters.back()[0]);
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

bool IsOneOf(const std::string& character, const char* set) {
    return character.size() == 1 && character[0] != '\0' && std::strchr(set, character[0]) != nullptr;
}

bool IsSeparator(const std::string& character) { return IsOneOf(character, "\\/"); }

std::string Join(const std::vector<std::string>& characters, size_t from, size_t to) {
    std::string text;
    for (size_t i = from; i < to; ++i) text += characters[i];
    return text;
}

std::string Trimmed(const std::string& text) {
    const std::vector<std::string> characters = Characters(text);
    size_t from = 0;
    size_t to = characters.size();
    while (to > from && IsOneOf(characters[to - 1], " \t\r\n")) --to;
    while (from < to && IsOneOf(characters[from], " \t\r\n")) ++from;
    return Join(characters, from, to);
}

// Characters equal, single bytes case aside (what the system's comparison does with these).
bool SameCharacter(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    if (a.size() == 2) return a == b;
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return fold(a[0]) == fold(b[0]);
}

std::vector<std::string> WithoutTrailingSeparatorCharacters(const std::string& text) {
    std::vector<std::string> characters = Characters(text);
    while (!characters.empty() && IsSeparator(characters.back())) characters.pop_back();
    return characters;
}

// Versions as plain lists of numbers: the leading digits of each token's letters and digits.
std::vector<long long> VersionNumbers(const std::string& text) {
    std::vector<long long> numbers;
    std::string token;
    const auto finish = [&] {
        if (token.empty()) return;
        std::string kept;
        for (char c : token) {
            if (static_cast<unsigned char>(c) < 128 && std::isalnum(static_cast<unsigned char>(c))) kept += c;
        }
        long long number = 0;
        for (size_t i = 0; i < kept.size() && kept[i] >= '0' && kept[i] <= '9'; ++i)
            number = std::min<long long>(number * 10 + (kept[i] - '0'), INT_MAX);
        numbers.push_back(number);
        token.clear();
    };
    for (const std::string& character : Characters(text)) {
        if (IsOneOf(character, ".,- /\\")) {
            finish();
        } else {
            token += character;
        }
    }
    finish();
    return numbers;
}

int Compare(const std::string& a, const std::string& b) {
    const int answer = SetupString(ExactText(a).c_str()).CompareVersion(ExactText(b).c_str());
    Check(answer == -1 || answer == 0 || answer == 1, "CompareVersion answered other than -1, 0 or 1");
    return answer;
}

void CheckVersions(const std::vector<std::string>& texts) {
    const size_t n = texts.size();
    std::vector<int> answers(n * n);
    for (size_t a = 0; a < n; ++a) {
        for (size_t b = 0; b < n; ++b) answers[a * n + b] = Compare(texts[a], texts[b]);
    }
    std::vector<std::vector<long long>> numbers;
    for (const std::string& text : texts) numbers.push_back(VersionNumbers(text));
    for (size_t a = 0; a < n; ++a) {
        Check(answers[a * n + a] == 0, "a version differs from itself");
        for (size_t b = 0; b < n; ++b) {
            const int answer = answers[a * n + b];
            Check(answer == -answers[b * n + a], "CompareVersion is not antisymmetric");
            const int expected = numbers[a] < numbers[b] ? 1 : numbers[b] < numbers[a] ? -1 : 0;
            Check(answer == expected, "CompareVersion differs from the versions' numbers");
            for (size_t c = 0; c < n; ++c) {
                if (answer >= 0 && answers[b * n + c] >= 0)
                    Check(answers[a * n + c] >= 0, "CompareVersion is not transitive");
            }
        }
    }
    SetupString kept(ExactText(texts[0]).c_str());
    KeepVersionChars(kept);
    for (const char* p = kept.c_str(); *p != '\0'; ++p) Check((*p >= '0' && *p <= '9') || *p == '.', "kept a letter");
}

void CheckSeparators(const std::string& text) {
    const ExactText exact(text);
    const std::string trimmed = Trimmed(text);
    const bool endsInSeparator = !trimmed.empty() && IsSeparator(Characters(trimmed).back());

    const std::string with = WithTrailingSeparator(exact.c_str()).c_str();
    if (trimmed.empty()) {
        Check(with.empty(), "WithTrailingSeparator made something of blanks");
    } else {
        Check(with == (endsInSeparator ? trimmed : trimmed + "\\"), "WithTrailingSeparator changed the text");
        // A lone lead byte at the end (no text the system hands over) takes any byte after it along.
        if (!EndsInLoneLeadByte(trimmed))
            Check(IsSeparator(Characters(with).back()), "WithTrailingSeparator does not end in a separator");
    }

    const std::string without = WithoutTrailingSeparator(exact.c_str()).c_str();
    Check(without == (endsInSeparator ? Join(Characters(trimmed), 0, Characters(trimmed).size() - 1) : trimmed),
          "WithoutTrailingSeparator did not take exactly one separator off");

    const std::string stored = StoredFolderPath(exact.c_str()).c_str();
    const std::string bare = Join(WithoutTrailingSeparatorCharacters(trimmed), 0,
                                  WithoutTrailingSeparatorCharacters(trimmed).size());
    const bool drive = bare.size() == 2 && bare[1] == ':' && std::isalpha(static_cast<unsigned char>(bare[0])) &&
                       static_cast<unsigned char>(bare[0]) < 128;
    Check(stored == (drive ? bare + "\\" : bare), "StoredFolderPath is not the folder without separators");

    // The folder part (what ParentFolderOf keeps): a prefix that ends at the last separator, or takes it along
    // for a drive's root.
    const long part = FolderPartLength(exact.c_str(), exact.size());
    const std::vector<std::string> characters = Characters(text);
    long last = -1;
    size_t at = 0;
    for (const std::string& character : characters) {
        if (IsSeparator(character)) last = static_cast<long>(at);
        at += character.size();
    }
    Check(LastSeparator(exact.c_str(), exact.size()) == last, "LastSeparator is not the last separator");
    Check(part == last || (part == 3 && last == 2 && text[1] == ':'), "the folder part does not end at the separator");
    Check(part <= static_cast<long>(text.size()), "the folder part is longer than the path");
    Check(EndsWithPathSeparator(exact.c_str(), exact.size()) == (!characters.empty() && IsSeparator(characters.back())),
          "EndsWithPathSeparator misread the end");
    int separators = 0;
    for (const std::string& character : characters) separators += IsSeparator(character);
    Check(CountPathSeparators(exact.c_str()) == separators, "CountPathSeparators miscounted");
}

// Does `path` name something strictly below `folder`, character by character?
bool ReallyBelow(const std::string& path, const std::string& folder) {
    const std::vector<std::string> base = WithoutTrailingSeparatorCharacters(folder);
    const std::vector<std::string> characters = WithoutTrailingSeparatorCharacters(path);
    if (base.empty() || characters.size() < base.size() + 2) return false;
    for (size_t i = 0; i < base.size(); ++i) {
        if (!SameCharacter(base[i], characters[i])) return false;
    }
    if (!IsSeparator(characters[base.size()])) return false;
    // Below it, every element is a real name: not empty, not "." or ".." however written.
    std::string element;
    for (size_t i = base.size() + 1; i <= characters.size(); ++i) {
        if (i < characters.size() && !IsSeparator(characters[i])) {
            element += characters[i];
            continue;
        }
        if (element.find_first_not_of(". ") == std::string::npos || element.find(':') != std::string::npos)
            return false;
        element.clear();
    }
    return true;
}

// Does `name`, joined to a folder, stay below it, as the system resolves the path?
bool ReallyStaysInside(const std::string& name) {
    const std::vector<std::string> characters = Characters(name);
    if (characters.empty() || IsSeparator(characters[0])) return false;
    int depth = 0;
    std::string element;
    for (size_t i = 0; i <= characters.size(); ++i) {
        if (i < characters.size() && !IsSeparator(characters[i])) {
            if (IsOneOf(characters[i], ":")) return false;  // a drive or a stream
            element += characters[i];
            continue;
        }
        const size_t end = element.find_last_not_of(". ");  // the system drops trailing dots and spaces
        const std::string resolved = end == std::string::npos ? std::string() : element.substr(0, end + 1);
        if (element == "..") return false;
        if (!element.empty() && (resolved.empty() || resolved == ".")) return false;
        if (!element.empty()) ++depth;
        element.clear();
    }
    return depth > 0;
}

void CheckFolders(const std::string& path, const std::string& folder) {
    const ExactText exactPath(path);
    const ExactText exactFolder(folder);
    if (LiesStrictlyBelow(exactPath.c_str(), exactFolder.c_str()))
        Check(ReallyBelow(path, folder), "a path judged below a folder is not below it");
    if (IsSameFolderPath(exactPath.c_str(), exactFolder.c_str())) {
        const std::vector<std::string> a = WithoutTrailingSeparatorCharacters(path);
        const std::vector<std::string> b = WithoutTrailingSeparatorCharacters(folder);
        bool same = !a.empty() && a.size() == b.size();
        for (size_t i = 0; same && i < a.size(); ++i) same = SameCharacter(a[i], b[i]);
        Check(same, "two paths judged the same differ");
    }
}

void CheckName(const std::string& path) {
    const ExactText exact(path);
    if (StaysInsideFolder(exact.c_str())) Check(ReallyStaysInside(path), "a name judged inside leaves the folder");
    const std::vector<std::string> kept = WithoutTrailingSeparatorCharacters(path);
    Check(LengthWithoutTrailingSeparators(exact.c_str()) == Join(kept, 0, kept.size()).size(),
          "LengthWithoutTrailingSeparators counted otherwise");
    IsRemovableFolderPath(exact.c_str());
    HasDotElement(exact.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 4096) return 0;
    codePage932 = (data[0] & 1) != 0;
    textlocale::SimulateCodePage932(codePage932);
    std::vector<std::string> texts(1);
    for (size_t i = 1; i < size; ++i) {
        if (data[i] != 0) {
            texts.back() += static_cast<char>(data[i]);
        } else if (texts.size() < 3) {
            texts.emplace_back();
        }
    }
    CheckVersions(texts);
    for (const std::string& text : texts) {
        CheckSeparators(text);
        CheckName(text);
    }
    for (const std::string& path : texts) {
        for (const std::string& folder : texts) CheckFolders(path, folder);
    }
    textlocale::SimulateCodePage932(false);
    return 0;
}
