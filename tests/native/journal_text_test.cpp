/*
 * Tests the text journal an installation writes as it changes files, which a later start reads
 * back to undo an unfinished run. JournalHeader names the temporary and install folders. Each
 * following line records a created file, a backup copy begun, a saved previous file with its
 * attributes, or the final and rollback markers. ReadJournal turns these lines into
 * FileBackupRecord entries and a final flag, refusing the whole text when any complete line is
 * malformed or names a path outside the header folders. NamesOwnPlaces decides whether those
 * header folders are ones this setup may act on, and DescribeUnrestoredFiles and
 * ListRollbackLeftovers build the messages left after a rollback.
 */
#include "engine/portable/journal_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

const char kTemp[] = "C:\\Temp\\instrb1A2B.3C\\";
const char kFolder[] = "C:\\Programs\\Korvane";

// Prefixes the given entry lines with a header for the fixed temporary and install folders.
std::string Journal(const std::string& entries) {
    return std::string(JournalHeader(kTemp, kFolder).c_str()) + entries;
}

// Writes a backup the way a run does: the copy line first, then the saved line that completes it,
// carrying the previous file's attributes.
std::string Saved(const char* backup, const char* target, uint32_t attributes = 0) {
    return std::string(JournalCopyLine(backup).c_str()) + JournalSavedLine(attributes, backup, target).c_str();
}

TEST(JournalText, ReadsBackWhatARunWrote) {
    const std::string text =
        Journal(JournalCreatedLine("C:\\Programs\\Korvane\\__cdcb.lx").c_str() +
                Saved("C:\\Temp\\instrb1A2B.3C\\00010002003.081", "C:\\Programs\\Korvane\\Manual\\index.htm", 3) +
                JournalCopyLine("C:\\Temp\\instrb1A2B.3C\\0004000500060.081").c_str());
    JournalReading reading;
    ASSERT_TRUE(ReadJournal(text.c_str(), reading));
    EXPECT_STREQ(reading.tempFolder.c_str(), kTemp);
    EXPECT_STREQ(reading.installFolder.c_str(), kFolder);
    EXPECT_FALSE(reading.final);
    ASSERT_EQ(reading.count, 3);
    // A created file has a target and no backup path, so there is nothing to copy back and a
    // rollback can only remove it.
    EXPECT_EQ(reading.records[0].state, kBackupCreated);
    EXPECT_STREQ(reading.records[0].targetPath.c_str(), "C:\\Programs\\Korvane\\__cdcb.lx");
    EXPECT_STREQ(reading.records[0].backupPath.c_str(), "");
    // The saved line completes its copy line: one record, restored from the backup with its attributes.
    EXPECT_EQ(reading.records[1].state, kBackupSaved);
    EXPECT_EQ(reading.records[1].previousAttributes, 3u);
    EXPECT_STREQ(reading.records[1].backupPath.c_str(), "C:\\Temp\\instrb1A2B.3C\\00010002003.081");
    EXPECT_STREQ(reading.records[1].targetPath.c_str(), "C:\\Programs\\Korvane\\Manual\\index.htm");
    // A copy that never completed: its backup is deleted, its target was not touched and is not restored.
    EXPECT_EQ(reading.records[2].state, kBackupUnsaved);
    EXPECT_STREQ(reading.records[2].targetPath.c_str(), "");
    EXPECT_STREQ(reading.records[2].backupPath.c_str(), "C:\\Temp\\instrb1A2B.3C\\0004000500060.081");
}

TEST(JournalText, FinalAndRollbackLinesDecideWhetherFilesAreRestored) {
    const std::string created = JournalCreatedLine("C:\\Programs\\Korvane\\kvr.exe").c_str();
    const struct {
        std::string tail;
        bool final;
    } cases[] = {
        {"", false},
        {kJournalFinalLine, true},
        {std::string(kJournalFinalLine) + kJournalRollbackLine, false},
        {std::string(kJournalFinalLine) + kJournalRollbackLine + kJournalFinalLine, true},
    };
    // The final marker only counts when no rollback marker follows it. Marker lines add no
    // records, so the count stays at the one created file.
    for (const auto& c : cases) {
        JournalReading reading;
        ASSERT_TRUE(ReadJournal(Journal(created + c.tail).c_str(), reading)) << c.tail;
        EXPECT_EQ(reading.final, c.final) << c.tail;
        EXPECT_EQ(reading.count, 1) << c.tail;
    }
}

TEST(JournalText, ALineCutOffByTheCrashIsIgnored) {
    const std::string whole = Journal(JournalCreatedLine("C:\\Programs\\Korvane\\kvr.exe").c_str());
    // Each text ends in an unfinished line with no newline: a cut path, a cut keyword and a cut
    // saved line. That line is dropped instead of refusing the journal, so the one complete record
    // survives and no final marker is read.
    for (const std::string& cut : {whole + "new\tC:\\Programs\\Kor", whole + "fin", whole + "old\t0\t"}) {
        JournalReading reading;
        ASSERT_TRUE(ReadJournal(cut.c_str(), reading)) << cut;
        EXPECT_EQ(reading.count, 1) << cut;
        EXPECT_FALSE(reading.final) << cut;
    }
    // A header cut short leaves nothing to act on.
    const std::string header = JournalHeader(kTemp, kFolder).c_str();
    JournalReading reading;
    // Dropping the last three header characters leaves an incomplete header, which is refused
    // rather than read with partial folders.
    EXPECT_FALSE(ReadJournal(header.substr(0, header.size() - 3).c_str(), reading));
}

TEST(JournalText, RefusesAJournalThatReachesOutsideItsFolders) {
    const char* backup = "C:\\Temp\\instrb1A2B.3C\\000100020003.081";
    // Each text must fail as a whole. The cases are: no header, an empty temporary folder, and
    // created paths outside the install folder, naming the folder itself, or in a sibling folder
    // that shares its prefix. Next come paths with a dot or double-separator component or a colon,
    // and copies outside the temporary folder, in a subfolder, without the .081 extension or with
    // an empty stem. Last are saved lines with non-numeric attributes or a foreign or missing
    // target, an extra field, and an unknown keyword.
    const std::string refused[] = {
        "",
        "not a journal\n",
        std::string(JournalHeader("", kFolder).c_str()),
        Journal("new\tC:\\Windows\\win.ini\n"),
        Journal("new\tC:\\Programs\\Korvane\n"),
        Journal("new\tC:\\Programs\\Korvane\\\n"),
        Journal("new\tC:\\Programs\\KorvaneX\\kvr.exe\n"),
        Journal("new\tC:\\Programs\\Korvane\\..\\Other\\kvr.exe\n"),
        Journal("new\tC:\\Programs\\Korvane\\Manual\\.\\index.htm\n"),
        Journal("new\tC:\\Programs\\Korvane\\\\kvr.exe\n"),
        Journal("new\tC:\\Programs\\Korvane\\kvr.exe:stream\n"),
        Journal("copy\tC:\\Users\\Ann\\Documents\\letter.081\n"),
        Journal("copy\tC:\\Temp\\instrb1A2B.3C\\letter.doc\n"),
        Journal("copy\tC:\\Temp\\instrb1A2B.3C\\sub\\000100020003.081\n"),
        Journal("copy\tC:\\Temp\\instrb1A2B.3C\\.081\n"),
        Journal(std::string("old\tx\t") + backup + "\tC:\\Programs\\Korvane\\kvr.exe\n"),
        Journal(std::string("old\t0\t") + backup + "\tD:\\kvr.exe\n"),
        Journal(std::string("old\t0\t") + backup + "\n"),
        Journal("new\tC:\\Programs\\Korvane\\kvr.exe\textra\n"),
        Journal("delete\tC:\\Programs\\Korvane\\kvr.exe\n"),
    };
    for (const std::string& text : refused) {
        JournalReading reading;
        EXPECT_FALSE(ReadJournal(text.c_str(), reading)) << text;
    }
    // Case does not matter to Windows, nor does a trailing separator on the folders.
    JournalReading reading;
    // Header folders written in another case and with a trailing separator still cover these
    // paths, and a copy named "A.081" is accepted, so the stem need not be digits.
    EXPECT_TRUE(ReadJournal((std::string(JournalHeader("c:\\temp\\INSTRB1A2B.3C", "c:\\programs\\korvane\\").c_str()) +
                             "new\tC:\\Programs\\Korvane\\kvr.exe\n" + "copy\tC:\\Temp\\instrb1A2B.3C\\A.081\n")
                                .c_str(),
                            reading));
}

TEST(JournalText, UnrestoredFilesAreNamedWithTheFolderOfTheirCopies) {
    FileBackupRecord records[14];
    // With no record marked failed, the description is empty.
    EXPECT_STREQ(DescribeUnrestoredFiles(records, 14, kTemp).c_str(), "");
    records[1].targetPath = "C:\\Programs\\Korvane\\kvr.exe";
    records[1].restoreFailed = true;
    records[2].targetPath = "C:\\Programs\\Korvane\\restored.txt";
    // Only records marked restoreFailed are named, so the unfailed record 2 is left out. The
    // temporary folder appears without its trailing separator.
    EXPECT_STREQ(DescribeUnrestoredFiles(records, 14, kTemp).c_str(),
                 "ERROR: Cannot restore the following files:\n\nC:\\Programs\\Korvane\\kvr.exe\n\nTheir previous "
                 "copies are kept in this folder:\n\nC:\\Temp\\instrb1A2B.3C");
    // A long list stops after ten names.
    for (FileBackupRecord& record : records) {
        record.targetPath = "C:\\Programs\\Korvane\\f";
        record.restoreFailed = true;
    }
    const std::string many = DescribeUnrestoredFiles(records, 14, kTemp).c_str();
    // With 14 failed records the message lists ten names and counts the other four.
    EXPECT_NE(many.find("(and 4 more)\n"), std::string::npos) << many;
}

// What a rollback leaves: the records whose target path it could not empty. A previous file that could
// not be copied back and a new file that could not be deleted are named, every one of them.
TEST(JournalText, RollbackLeftoversNameEveryFileNotPutBack) {
    FileBackupRecord records[15];
    // Records with an empty target path are left out, so default records give an empty list.
    EXPECT_STREQ(ListRollbackLeftovers(records, 15).c_str(), "");
    records[0].state = kBackupSaved;
    records[0].targetPath = "C:\\Programs\\Korvane\\kvrcore.dll";
    records[0].restoreFailed = true;
    records[1].state = kBackupCreated;
    records[1].targetPath = "C:\\Programs\\Korvane\\Manual\\index.htm";
    records[2].state = kBackupSaved;  // its copy back went: the rollback emptied the path
    records[2].backupPath = "C:\\Temp\\instrb1A2B.3C\\A.081";
    // Lines are joined by a newline with none after the last, and the record emptied by the
    // rollback does not appear.
    EXPECT_STREQ(ListRollbackLeftovers(records, 15).c_str(),
                 "not restored: C:\\Programs\\Korvane\\kvrcore.dll\nnot removed: "
                 "C:\\Programs\\Korvane\\Manual\\index.htm");
    for (FileBackupRecord& record : records) {
        record.state = kBackupCreated;
        record.targetPath = "C:\\Programs\\Korvane\\f";
    }
    const std::string all = ListRollbackLeftovers(records, 15).c_str();
    // Unlike DescribeUnrestoredFiles there is no cut-off at ten: all 15 records appear, on 15
    // lines joined by 14 newlines.
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 14) << all;
}

TEST(JournalPlaces, OnlyTheSetupsOwnBackupAndProgramFoldersAreActedUpon) {
    // The places a setup may touch: the user's temporary folder, the folder given by the "/temp"
    // option, the program folder recorded by an earlier installation, and the one chosen now.
    JournalPlaces places;
    places.userTemp = "C:\\Users\\ann\\AppData\\Local\\Temp\\";
    places.tempOption = "D:\\Work";
    places.recordedProgram = "C:\\Users\\ann\\Korvane";
    places.chosenProgram = "D:\\Korvane";
    const struct Case {
        const char* temp;
        const char* program;
        bool own;
    } cases[] = {
        {"C:\\Users\\ann\\AppData\\Local\\Temp\\instrb1A2B.03\\", "C:\\Users\\ann\\Korvane", true},
        {"c:\\users\\ANN\\appdata\\local\\temp\\INSTRB1A2B.03", "D:\\Korvane\\", true},
        {"D:\\Work", "D:\\Korvane", true},                // the "/temp" folder itself
        {"D:\\Work\\instrb0001.01\\", "D:\\Korvane", true},  // a fresh one after kept copies
        {"C:\\Users\\ann\\AppData\\Local\\Temp", "D:\\Korvane", false},  // the shared folder itself
        {"C:\\Users\\ann\\AppData\\Local\\Temp\\other\\instrb0001.01", "D:\\Korvane", false},
        {"C:\\Users\\ann\\AppData\\Local\\Temp\\instrb", "D:\\Korvane", false},
        {"C:\\Users\\ann\\AppData\\Local\\Temp\\mine", "D:\\Korvane", false},
        {"C:\\", "D:\\Korvane", false},
        {"C:\\instrb0001.01", "D:\\Korvane", false},
        {"D:\\Work", "C:\\Windows", false},
        {"D:\\Work", "D:\\Korvane\\Sub", false},
        {"D:\\Work", "", false},
    };
    // A temporary folder counts when it is the "/temp" folder itself, or a folder named "instrb"
    // plus more characters directly inside the user's temporary folder or the "/temp" folder. The
    // shared temporary folder itself, a deeper or differently named folder, bare "instrb", and
    // such a folder on a drive root do not count. The program folder must be the recorded or
    // chosen one, never a subfolder or empty. Case and trailing separators are ignored throughout.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.temp) + " | " + c.program);
        JournalReading reading;
        reading.tempFolder = c.temp;
        reading.installFolder = c.program;
        EXPECT_EQ(NamesOwnPlaces(reading, places), c.own);
    }
    // Without a "/temp" folder, an empty text matches nothing.
    JournalReading reading;
    reading.tempFolder = "";
    reading.installFolder = "D:\\Korvane";
    // Default places have no "/temp" folder, and an empty journal folder must not match that empty
    // option.
    EXPECT_FALSE(NamesOwnPlaces(reading, JournalPlaces()));
    // A start before any installation was recorded knows the program folder of a first one only from its journal.
    JournalPlaces firstStart;
    firstStart.userTemp = places.userTemp;
    reading.tempFolder = "C:\\Users\\ann\\AppData\\Local\\Temp\\instrb1A2B.03";
    // With neither a recorded nor a chosen program folder, the journal's program folder is taken
    // as given, while its temporary folder is still checked against the user's.
    EXPECT_TRUE(NamesOwnPlaces(reading, firstStart));
    reading.tempFolder = "C:\\Users\\ann\\AppData\\Local";
    EXPECT_FALSE(NamesOwnPlaces(reading, firstStart));
}

}  // namespace
