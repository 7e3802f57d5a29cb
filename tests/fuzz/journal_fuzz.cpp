// libFuzzer target for the recovery journal's reader. Built and run by
// scripts/fuzz.sh with ASan and UBSan. The input is the journal's text as the
// next start reads it (a NUL-terminated copy of exactly the input), read once
// as single-byte text and once as code page 932. Beyond "no crash, no bad
// read" it checks the promise the rollback relies on: an accepted journal
// names backups only below its backup folder and targets only below its
// program folder, and, when NamesOwnPlaces accepts it, only below the places
// given. "Below" is worked out here on its own: the same separators ("\" and
// "/", never the second byte of a double-byte character) and the same case
// rule (ASCII letters), but none of the reader's code. An accepted journal,
// written again with the writer's lines, must read back the same.
#include "engine/portable/journal_text.h"
#include "foundation/portable/text_locale_portable.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool codePage932 = false;

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "journal_fuzz: %s (code page 932: %d)\n", what, codePage932 ? 1 : 0);
        std::abort();
    }
}

size_t Width(const std::string& text, size_t p) {
    const unsigned char c = static_cast<unsigned char>(text[p]);
    const bool lead = codePage932 && ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC));
    return lead && p + 1 < text.size() ? 2 : 1;
}

bool Separator(char c) { return c == '\\' || c == '/'; }

// `text` without its trailing separators (a separator that is the second byte of a character stays).
std::string Stripped(const std::string& text) {
    size_t end = 0;
    for (size_t p = 0; p < text.size(); p += Width(text, p))
        if (Width(text, p) == 2 || !Separator(text[p])) end = p + Width(text, p);
    return text.substr(0, end);
}

bool SameIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A name that stays where it is: not empty (a doubled separator) and not "." or ".." (or dots and blanks).
bool StaysPut(const std::string& name) { return name.find_first_not_of(". ") != std::string::npos; }

// True when `path` names something strictly below `folder`: the folder's text, a separator, then names that
// neither climb nor are empty.
bool Below(const char* path, const char* folder) {
    const std::string base = Stripped(folder);
    const std::string whole = Stripped(path);
    if (base.empty() || whole.size() <= base.size() + 1 || !Separator(whole[base.size()]) ||
        !SameIgnoringAsciiCase(whole.substr(0, base.size()), base))
        return false;
    const std::string rest = whole.substr(base.size() + 1);
    size_t start = 0;
    for (size_t p = 0; p < rest.size(); p += Width(rest, p)) {
        if (Width(rest, p) == 1 && Separator(rest[p])) {
            if (!StaysPut(rest.substr(start, p - start))) return false;
            start = p + 1;
        }
    }
    return StaysPut(rest.substr(start));
}

int CountLineEnds(const char* text) {
    int count = 0;
    for (const char* p = text; *p != '\0'; ++p) count += *p == '\n' ? 1 : 0;
    return count;
}

// Every record keeps to the reading's own folders; its fields fit its state.
void CheckRecords(const JournalReading& reading) {
    for (int32_t i = 0; i < reading.count; ++i) {
        const FileBackupRecord& r = reading.records[i];
        Check(!r.restoreFailed, "a fresh reading marks a failed restore");
        if (r.state == kBackupCreated) {
            Check(r.backupPath.Empty(), "a created file with a backup");
        } else if (r.state == kBackupSaved) {
            Check(Below(r.backupPath.c_str(), reading.tempFolder.c_str()), "a backup outside the backup folder");
        } else {
            Check(r.state == kBackupUnsaved && r.targetPath.Empty(), "an unfinished copy with a target");
            Check(r.previousAttributes == 0, "an unfinished copy with attributes");
            Check(Below(r.backupPath.c_str(), reading.tempFolder.c_str()), "a backup outside the backup folder");
        }
        if (r.state != kBackupUnsaved)
            Check(Below(r.targetPath.c_str(), reading.installFolder.c_str()), "a target outside the program folder");
    }
}

// When the journal names these places as its own, the rollback may only touch files below them.
void CheckPlaces(const JournalReading& reading, const JournalPlaces& places) {
    if (!NamesOwnPlaces(reading, places)) return;
    const bool anyProgram = places.recordedProgram[0] == '\0' && places.chosenProgram[0] == '\0';
    for (int32_t i = 0; i < reading.count; ++i) {
        const FileBackupRecord& r = reading.records[i];
        if (!r.backupPath.Empty())
            Check(Below(r.backupPath.c_str(), places.tempOption) || Below(r.backupPath.c_str(), places.userTemp),
                  "an accepted journal's backup outside the temporary folders");
        if (!r.targetPath.Empty() && !anyProgram)
            Check(Below(r.targetPath.c_str(), places.recordedProgram) ||
                      Below(r.targetPath.c_str(), places.chosenProgram),
                  "an accepted journal's target outside the program folders");
    }
}

// The journal the writer would have made for this reading reads back to the same.
void CheckRewrite(const JournalReading& reading) {
    std::string values = std::string(reading.tempFolder.c_str()) + reading.installFolder.c_str();
    for (int32_t i = 0; i < reading.count; ++i)
        values += std::string(reading.records[i].backupPath.c_str()) + reading.records[i].targetPath.c_str();
    if (values.find('\r') != std::string::npos) return;  // a value ending in "\r" would lose it at its line end
    std::string text = JournalHeader(reading.tempFolder.c_str(), reading.installFolder.c_str()).c_str();
    for (int32_t i = 0; i < reading.count; ++i) {
        const FileBackupRecord& r = reading.records[i];
        if (r.state == kBackupCreated) text += JournalCreatedLine(r.targetPath.c_str()).c_str();
        // As a run writes them: every backup announced by its copy line, a saved one completed by the next.
        if (r.state != kBackupCreated) text += JournalCopyLine(r.backupPath.c_str()).c_str();
        if (r.state == kBackupSaved)
            text += JournalSavedLine(r.previousAttributes, r.backupPath.c_str(), r.targetPath.c_str()).c_str();
    }
    if (reading.final) text += kJournalFinalLine;
    JournalReading again;
    Check(ReadJournal(text.c_str(), again), "the rewritten journal is refused");
    Check(again.tempFolder == reading.tempFolder.c_str() && again.installFolder == reading.installFolder.c_str() &&
              again.final == reading.final && again.count == reading.count,
          "the rewritten journal reads otherwise");
    for (int32_t i = 0; i < reading.count; ++i) {
        const FileBackupRecord& a = reading.records[i];
        const FileBackupRecord& b = again.records[i];
        Check(a.state == b.state && a.previousAttributes == b.previousAttributes &&
                  a.backupPath == b.backupPath.c_str() && a.targetPath == b.targetPath.c_str(),
              "a rewritten record reads otherwise");
    }
}

void ReadOnce(const char* text) {
    JournalReading reading;
    if (!ReadJournal(text, reading)) return;
    Check(reading.count >= 0 && reading.count <= CountLineEnds(text), "more records than lines");
    Check(!reading.tempFolder.Empty() && !reading.installFolder.Empty(), "an accepted journal without its folders");
    CheckRecords(reading);
    CheckRewrite(reading);

    // Fixed places as a start finds them: a recorded installation, a "/temp" run, a first installation.
    const char* userTemp = "C:\\Users\\Ann\\AppData\\Local\\Temp";
    CheckPlaces(reading, {userTemp, "", "C:\\Program Files\\Korvane", ""});
    CheckPlaces(reading, {userTemp, "D:\\Backups\\", "", "D:\\Korvane\\"});
    CheckPlaces(reading, {userTemp, "", "", ""});

    // Places taken from the journal itself: its own folders, and the folder above its backup folder.
    const char* temp = reading.tempFolder.c_str();
    const char* program = reading.installFolder.c_str();
    const JournalPlaces own{"", temp, program, ""};
    Check(NamesOwnPlaces(reading, own) || Stripped(temp).empty() || Stripped(program).empty(),
          "a journal does not name its own folders");
    CheckPlaces(reading, own);
    const std::string above = Stripped(temp);
    size_t cut = std::string::npos;
    for (size_t p = 0; p < above.size(); p += Width(above, p))
        if (Width(above, p) == 1 && Separator(above[p])) cut = p;
    const std::string parent = cut == std::string::npos ? std::string() : above.substr(0, cut);
    CheckPlaces(reading, {parent.c_str(), "", "", program});
    CheckPlaces(reading, {parent.c_str(), "", program, "E:\\Other"});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Exactly the input and its terminator on the heap, so that ASan sees any read past the end.
    char* text = new char[size + 1];
    std::memcpy(text, data, size);
    text[size] = '\0';
    for (bool cp932 : {false, true}) {
        codePage932 = cp932;
        textlocale::SimulateCodePage932(cp932);
        ReadOnce(text);
    }
    textlocale::SimulateCodePage932(false);
    delete[] text;
    return 0;
}
