/*
 * Writes and reads the recovery journal's text: a marker line, the backup folder and the program
 * folder, then one tab-separated line per step. Reading rebuilds the backup records a rollback
 * needs. It refuses the whole text at the first line it does not know, or at any path outside the
 * two header folders. NamesOwnPlaces then checks those folders against this setup's own places.
 */
#include "engine/portable/journal_text.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/portable/folder_removal_rules.h"
#include "foundation/portable/path_text.h"

namespace {

constexpr const char kMarker[] = "Korvane Setup recovery journal 1";
constexpr const char kBackupExtension[] = ".081";
constexpr int kMaxListedFiles = 10;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Stops at the end of `prefix`; a shorter `text` fails at its terminator and is not read past it.
bool StartsWithIgnoringCase(const char* text, const char* prefix) {
    for (; *prefix != '\0'; ++text, ++prefix)
        if (Lower(*text) != Lower(*prefix)) return false;
    return true;
}

bool IsBackupPath(const char* path, const SetupString& tempFolder) {
    if (!LiesStrictlyBelow(path, tempFolder.c_str())) return false;
    // The name starts just past the temp folder and its one separator. It must contain no further
    // separator, so a backup lies directly in that folder and never in a subfolder.
    const char* name = path + LengthWithoutTrailingSeparators(tempFolder.c_str()) + 1;
    const size_t length = std::strlen(name);
    if (NextSeparator(name, 0, length) != length) return false;
    const size_t extension = sizeof kBackupExtension - 1;
    // The name must be longer than the extension and end with it, in letters of any case.
    return length > extension && StartsWithIgnoringCase(name + length - extension, kBackupExtension);
}

// True when `temp` is a generated backup folder ("instrb..." as AppendGeneratedTempFolder names it) right below
// `base`.
bool IsGeneratedBelow(const char* temp, const char* base) {
    const size_t length = LengthWithoutTrailingSeparators(temp);
    const long cut = LastSeparator(temp, length);
    // sizeof counts the terminator, so the last component must be longer than the prefix: "instrb"
    // alone is refused.
    if (cut < 0 || length <= static_cast<size_t>(cut) + sizeof kGeneratedTempPrefix ||
        !StartsWithIgnoringCase(temp + cut + 1, kGeneratedTempPrefix))
        return false;
    // For "C:\Temp\instrb001A.2C\", the trailing separator is dropped, the cut falls before
    // "instrb", and "C:\Temp" is compared with `base`.
    return IsSameFolderPath(SetupString(temp).Left(static_cast<int>(cut)).c_str(), base);
}

// One line cut into its tab-separated fields (at most four), pointing into `line`.
struct Fields {
    const char* field[4] = {};
    int count = 0;
};

Fields SplitFields(char* line) {
    Fields fields;
    fields.field[fields.count++] = line;
    for (char* p = line; *p != '\0'; ++p) {
        if (*p != '\t') continue;
        // A fifth field returns a count of zero, which no kind check accepts; the tabs already cut
        // stay as terminators.
        if (fields.count == 4) return Fields();  // too many: not a line of ours
        *p = '\0';
        fields.field[fields.count++] = p + 1;
    }
    return fields;
}

bool Is(const Fields& fields, const char* kind, int count) {
    return fields.count == count && std::strcmp(fields.field[0], kind) == 0;
}

bool ReadAttributes(const char* text, uint32_t& attributes) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    // The whole field must be decimal digits: an empty field or trailing characters are refused.
    if (*text == '\0' || *end != '\0') return false;
    attributes = static_cast<uint32_t>(value);
    return true;
}

// Applies one entry line to the reading; false for a line that is not ours or leaves the two folders.
bool ApplyEntry(const Fields& fields, JournalReading& reading) {
    if (Is(fields, "final", 1)) {
        reading.final = true;
        return true;
    }
    // A later "rollback" cancels an earlier "final", so only the last of them counts.
    if (Is(fields, "rollback", 1)) {
        reading.final = false;
        return true;
    }
    FileBackupRecord* last = reading.count > 0 ? &reading.records[reading.count - 1] : nullptr;
    if (Is(fields, "copy", 2)) {
        if (!IsBackupPath(fields.field[1], reading.tempFolder)) return false;
        // There is always room here: each line adds at most one record, and ReadJournal sized the
        // array by the number of lines.
        FileBackupRecord& record = reading.records[reading.count++];
        record.backupPath = fields.field[1];
        return true;
    }
    if (Is(fields, "new", 2)) {
        if (!LiesStrictlyBelow(fields.field[1], reading.installFolder.c_str())) return false;
        FileBackupRecord& record = reading.records[reading.count++];
        record.state = kBackupCreated;
        record.targetPath = fields.field[1];
        return true;
    }
    if (Is(fields, "old", 4)) {
        uint32_t attributes = 0;
        if (!ReadAttributes(fields.field[1], attributes) || !IsBackupPath(fields.field[2], reading.tempFolder) ||
            !LiesStrictlyBelow(fields.field[3], reading.installFolder.c_str()))
            return false;
        // The saved line completes the copy line written just before it.
        const bool completesCopy = last != nullptr && last->targetPath.Empty() && last->backupPath == fields.field[2];
        // An old line with no matching copy line just before it becomes a record of its own.
        FileBackupRecord& record = completesCopy ? *last : reading.records[reading.count++];
        record.state = kBackupSaved;
        record.previousAttributes = attributes;
        record.backupPath = fields.field[2];
        record.targetPath = fields.field[3];
        return true;
    }
    return false;
}

bool ReadHeaderLine(char* line, const char* kind, SetupString& value) {
    const Fields fields = SplitFields(line);
    if (!Is(fields, kind, 2) || fields.field[1][0] == '\0') return false;
    value = fields.field[1];
    return true;
}

}  // namespace

SetupString JournalHeader(const char* tempFolder, const char* installFolder) {
    SetupString text;
    text.Format("%s\ntemp\t%s\nfolder\t%s\n", kMarker, tempFolder, installFolder);
    return text;
}

SetupString JournalCopyLine(const char* backup) {
    SetupString line;
    line.Format("copy\t%s\n", backup);
    return line;
}

SetupString JournalSavedLine(uint32_t attributes, const char* backup, const char* target) {
    SetupString line;
    line.Format("old\t%lu\t%s\t%s\n", static_cast<unsigned long>(attributes), backup, target);
    return line;
}

SetupString JournalCreatedLine(const char* target) {
    SetupString line;
    line.Format("new\t%s\n", target);
    return line;
}

bool ReadJournal(const char* text, JournalReading& reading) {
    SetupString copy(text);
    char* cursor = copy.Buffer();
    int32_t lines = 0;
    // Sizing the array by newlines bounds the records: three lines are header lines, and each
    // other line adds at most one record.
    for (const char* p = text; *p != '\0'; ++p) lines += *p == '\n' ? 1 : 0;
    // Records of an earlier reading are freed here, so `reading` owns the array across calls.
    delete[] reading.records;
    reading.records = new (std::nothrow) FileBackupRecord[lines > 0 ? lines : 1];
    reading.count = 0;
    reading.final = false;
    if (reading.records == nullptr) return false;

    for (int32_t index = 0;; ++index) {
        char* end = std::strchr(cursor, '\n');
        if (end == nullptr) return index >= 3;  // an unfinished last line: its file was not touched yet
        *end = '\0';
        // A line ending in CR LF is read like one ending in LF.
        if (end > cursor && end[-1] == '\r') end[-1] = '\0';
        bool known = false;
        if (index == 0)
            known = std::strcmp(cursor, kMarker) == 0;
        else if (index == 1)
            known = ReadHeaderLine(cursor, "temp", reading.tempFolder);
        else if (index == 2)
            known = ReadHeaderLine(cursor, "folder", reading.installFolder);
        else
            known = ApplyEntry(SplitFields(cursor), reading);
        // Any unknown line rejects the whole journal; the records read so far stay in `reading`
        // with their count.
        if (!known) return false;
        cursor = end + 1;
    }
}

bool NamesOwnPlaces(const JournalReading& reading, const JournalPlaces& places) {
    const char* temp = reading.tempFolder.c_str();
    // The backups are ours when they are the "/temp" folder itself, or a generated folder right
    // below it or below the user's temporary folder.
    const bool ownBackups = IsSameFolderPath(temp, places.tempOption) || IsGeneratedBelow(temp, places.tempOption) ||
                            IsGeneratedBelow(temp, places.userTemp);
    const char* program = reading.installFolder.c_str();
    // With no program folder recorded or chosen, any program folder is accepted.
    const bool firstInstallation = places.recordedProgram[0] == '\0' && places.chosenProgram[0] == '\0';
    return ownBackups && (firstInstallation || IsSameFolderPath(program, places.recordedProgram) ||
                          IsSameFolderPath(program, places.chosenProgram));
}

SetupString DescribeUnrestoredFiles(const FileBackupRecord* records, int32_t count, const char* tempFolder) {
    SetupString list("");
    int listed = 0;
    int unlisted = 0;
    for (int32_t i = 0; i < count; ++i) {
        // Only records whose copy back failed and that still have a target are reported.
        if (!records[i].restoreFailed || records[i].targetPath.Empty()) continue;
        // At most ten targets are named: with 13 failed restores, 10 are listed and "(and 3 more)"
        // follows.
        if (listed == kMaxListedFiles) {
            ++unlisted;
            continue;
        }
        list.AppendFormat("%s\n", records[i].targetPath.c_str());
        ++listed;
    }
    if (listed == 0) return SetupString("");
    if (unlisted > 0) list.AppendFormat("(and %d more)\n", unlisted);
    SetupString message;
    message.Format("ERROR: Cannot restore the following files:\n\n%s\nTheir previous copies are kept in this "
                   "folder:\n\n%s",
                   list.c_str(), WithoutTrailingSeparator(tempFolder).c_str());
    return message;
}

SetupString ListRollbackLeftovers(const FileBackupRecord* records, int32_t count) {
    SetupString lines("");
    for (int32_t i = 0; i < count; ++i) {
        const FileBackupRecord& record = records[i];
        // A rollback empties the target path of every record it dealt with.
        if (record.targetPath.Empty()) continue;
        // A saved record whose restore failed reads "not restored", and a created record still in
        // place reads "not removed"; unsaved records are skipped.
        const char* what = record.state == kBackupSaved && record.restoreFailed ? "not restored"
                           : record.state == kBackupCreated                    ? "not removed"
                                                                               : nullptr;
        // Lines are joined with newlines, with none after the last.
        if (what != nullptr) lines.AppendFormat("%s%s: %s", lines.Empty() ? "" : "\n", what, record.targetPath.c_str());
    }
    return lines;
}
