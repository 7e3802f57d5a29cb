/*
 * Tests the portable folder rules behind the Destination page: which characters a typed path may
 * hold, how a drive root is taken from it, the ordered verdict JudgeFolderPath gives, and how a
 * Start Menu pick becomes a relative name. JudgeFolderPath reads a FolderCheck holding the text,
 * two phrases for messages, the drive type, the system family and the machine rights. It also
 * takes a probe that answers whether the folder can be written. The fixture counts probe calls,
 * which shows that every form failure stops before the probe runs. Expected messages are compared
 * whole, so any change in wording must also be made here.
 */
#include "wizard/portable/folder_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/portable/install_choices.h"

namespace {

// The hint that several stop messages end with; the expected texts below are built from it, so it
// must match the rule's text character for character.
constexpr char kUseBrowse[] = "If you're not sure how to write a path, use Browse button...";
// The drive type that lets a writable folder be accepted; the other values in the tables each lead
// to a stop message of their own.
constexpr int kFixed = 3;
// Both rights bits set, which is Judge's default: an unwritable folder then gets a plain stop,
// because the reset offer only appears on an NT-family system that lacks at least one of these
// bits.
constexpr int kBothRights = kMachineRegistryWritable | kProgramFilesWritable;

// A single colon anywhere passes and a second one fails, so "C:\a:b" is refused; empty text passes
// here and is refused later by JudgeFolderPath.
TEST(HasValidPathCharacters, RefusesWildcardsQuotesRedirectionAndASecondColon) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"C:\\Users\\me\\Korvane", true},
        {"C:/mixed\\separators and spaces", true},
        {"", true},
        {"C:\\a:b", false},
        {"::", false},
        {"C:\\what?", false},
        {"C:\\a|b", false},
        {"C:\\*", false},
        {"C:\\\"quoted\"", false},
        {"C:\\<x>", false},
        {"C:\\x>", false},
        {"relative\\path:", true},  // one colon anywhere is allowed here; the drive test refuses it
    };
    for (const Case& c : cases) EXPECT_EQ(HasValidPathCharacters(c.text), c.valid) << c.text;
}

// Either separator ends the first element, and the root is always returned with a backslash, so
// "d:/music" gives "d:\"; what comes before the colon is not checked to be a letter.
TEST(DriveRootOfPath, TakesTheFirstElementWhenItEndsWithAColon) {
    struct Case {
        const char* path;
        const char* root;
    } cases[] = {
        {"C:\\Users\\me", "C:\\"},
        {"C:", "C:\\"},
        {"d:/music", "d:\\"},
        {"C:Korvane", ""},                   // a drive name followed directly by a folder name
        {"\\\\server\\share\\Korvane", ""},  // UNC: nothing before the first separator
        {"\\Korvane", ""},
        {"Korvane", ""},
        {"", ""},
        {" C:\\x", " C:\\"},  // what stands before the colon is passed on unchanged
        {"abc:\\x", "abc:\\"},
    };
    for (const Case& c : cases) EXPECT_STREQ(DriveRootOfPath(c.path).c_str(), c.root) << c.path;
}

// With 258 x's the colon is the 259th character and is kept; one more character pushes the colon
// to position 260, out of reach, and the result is empty.
TEST(DriveRootOfPath, LooksAtTheFirst259CharactersOnly) {
    const std::string longName(258, 'x');
    EXPECT_STREQ(DriveRootOfPath((longName + ":").c_str()).c_str(), (longName + ":\\").c_str());
    EXPECT_STREQ(DriveRootOfPath((longName + "y:").c_str()).c_str(), "");  // the colon is cut away
}

// A folder check with the Destination page's phrases and a probe that records its calls.
class JudgeFolder : public ::testing::Test {
protected:
    // Fills a FolderCheck with the Destination page's phrases; the probe lambda counts each call
    // in probes_ and answers with writable, and ntFamily and rights default to an NT-family system
    // with both rights.
    FolderVerdict Judge(const char* text, int driveType, bool writable, int ntFamily = 1, int rights = kBothRights) {
        FolderCheck check;
        check.text = text;
        check.pathPhrase = "path for installation";
        check.folderPhrase = "folder where you'd like to install the program";
        check.driveType = driveType;
        check.ntFamilySystem = ntFamily;
        check.machineWriteAccess = rights;
        return JudgeFolderPath(check, [&] {
            ++probes_;
            return writable;
        });
    }
    int probes_ = 0;
};

// Judge is given a writable folder each time, so a zero probe count at the end shows that every
// one of these refusals happens before writability is asked; whitespace alone counts as empty, and
// the UNC path with drive type 0 gets the "not recognized" message.
TEST_F(JudgeFolder, EachFormFailureHasItsMessageAndNeverProbes) {
    struct Case {
        const char* text;
        int driveType;
        std::string message;
    } cases[] = {
        {"", kFixed, "Please specify folder where you'd like to install the program..."},
        {" \t\r\n ", kFixed, "Please specify folder where you'd like to install the program..."},
        {"C:\\a:b", kFixed, std::string("ERROR: Specified path for installation is not valid.\n\n") + kUseBrowse},
        {"C:\\a?", kFixed, std::string("ERROR: Specified path for installation is not valid.\n\n") + kUseBrowse},
        // Elements the system reads as "." or "..": the folder could be one of the system's own.
        {"C:\\Korvane\\..\\..\\Windows", kFixed,
         std::string("ERROR: Specified path for installation is not valid.\n\n") + kUseBrowse},
        {"C:\\.\\Korvane", kFixed,
         std::string("ERROR: Specified path for installation is not valid.\n\n") + kUseBrowse},
        {"C:\\Korvane\\. .", kFixed,
         std::string("ERROR: Specified path for installation is not valid.\n\n") + kUseBrowse},
        {"\\\\server\\share", 0,
         std::string("ERROR: Specified path is not recognized...\n(A path should start with a drive letter followed "
                     "by the colon and slash.)\n\n") +
             kUseBrowse},
        {"A:\\x", 2,
         "ERROR: You have selected a non-fixed drive.\n\nPlease select a folder on a fixed disk on your local "
         "computer..."},
        {"E:\\x", 5,
         "ERROR: You have selected a non-fixed drive.\n\nPlease select a folder on a fixed disk on your local "
         "computer..."},
        {"Q:\\x", 1, std::string("ERROR: Specified invalid root path.\n") + kUseBrowse},
        {"N:\\x", 4, std::string("ERROR: Specified network drive that cannot be used.\n") + kUseBrowse},
        {"R:\\x", 6, std::string("ERROR: Specified RAM disc drive that cannot be used.\n") + kUseBrowse},
        {"X:\\x", 7, std::string("ERROR: Unspecified. Can't proceed.\n") + kUseBrowse},
        {"X:\\x", -1, std::string("ERROR: Unspecified. Can't proceed.\n") + kUseBrowse},
    };
    for (const Case& c : cases) {
        const FolderVerdict verdict = Judge(c.text, c.driveType, true);
        EXPECT_EQ(verdict.box, FolderBox::Stop) << c.text;
        EXPECT_EQ(verdict.message.c_str(), c.message) << c.text;
    }
    EXPECT_EQ(probes_, 0);
}

// rfind with position 0 checks only the prefix: "a|b" has no drive either, but the character check
// comes first and its message is the one returned.
TEST_F(JudgeFolder, CharactersAreCheckedBeforeTheDrive) {
    // A text that also holds a bad character and has no drive: the character message wins over the drive's.
    EXPECT_EQ(std::string(Judge("a|b", 0, true).message.c_str()).rfind("ERROR: Specified path for installation", 0),
              0u);
}

// An accepted path probes exactly once and leaves the box as None with an empty message.
TEST_F(JudgeFolder, AWritableFolderOnAFixedDriveIsAccepted) {
    const FolderVerdict verdict = Judge("C:\\Users\\me\\Korvane", kFixed, true);
    EXPECT_EQ(verdict.box, FolderBox::None);
    EXPECT_STREQ(verdict.message.c_str(), "");
    EXPECT_EQ(probes_, 1);
}

// The ResetOffer rows differ from the Stop rows only in ntFamily being 1 with at least one right
// missing; with ntFamily 0 the rights are ignored.
TEST_F(JudgeFolder, AnUnwritableFolderIsRefusedOrOfferedAResetByTheUsersRights) {
    constexpr char kCannotWrite[] = "ERROR: Can't write to the specified folder.\nPlease specify another location...";
    constexpr char kReset[] =
        "ERROR: Current user account does not have permissions to write into specified folder.\nWould you like to "
        "reset the folder to a suggested writable one?";
    struct Case {
        int ntFamily;
        int rights;
        FolderBox box;
        const char* message;
    } cases[] = {
        {1, kBothRights, FolderBox::Stop, kCannotWrite},
        {0, 0, FolderBox::Stop, kCannotWrite},
        {0, kMachineRegistryWritable, FolderBox::Stop, kCannotWrite},
        {1, 0, FolderBox::ResetOffer, kReset},
        {1, kMachineRegistryWritable, FolderBox::ResetOffer, kReset},
        {1, kProgramFilesWritable, FolderBox::ResetOffer, kReset},
    };
    for (const Case& c : cases) {
        const FolderVerdict verdict = Judge("C:\\blocked\\Korvane", kFixed, false, c.ntFamily, c.rights);
        EXPECT_EQ(verdict.box, c.box) << c.ntFamily << "/" << c.rights;
        EXPECT_STREQ(verdict.message.c_str(), c.message) << c.ntFamily << "/" << c.rights;
    }
}

// The phrases are placed into the messages: empty text gives "Please specify " plus folderPhrase
// plus "...", and a quote gives "ERROR: Specified " plus pathPhrase plus " is not valid.".
TEST_F(JudgeFolder, TheDataFolderPhrasesNameItsPathAndFolder) {
    FolderCheck check;
    check.pathPhrase = "recording & data files folder path";
    check.folderPhrase = "recording & data files folder";
    check.driveType = kFixed;
    check.text = "";
    EXPECT_STREQ(JudgeFolderPath(check, [] { return true; }).message.c_str(),
                 "Please specify recording & data files folder...");
    check.text = "C:\\x\"";
    EXPECT_EQ(std::string(JudgeFolderPath(check, [] { return true; }).message.c_str()),
              std::string("ERROR: Specified recording & data files folder path is not valid.\n\n") + kUseBrowse);
}

// The pick is made relative to the Start Menu without regard to case, and "Korvane" is appended;
// picking the Start Menu itself gives just "Korvane", and a trailing separator on either path is
// ignored.
TEST(StartMenuNameOfPick, GivesThePickRelativeToTheStartMenuWithTheProgramFolder) {
    constexpr char kStartMenu[] = "C:\\users\\me\\Start Menu";
    struct Case {
        const char* picked;
        const char* name;
    } cases[] = {
        {"C:\\users\\me\\Start Menu", "Korvane"},
        {"C:\\users\\me\\Start Menu\\", "Korvane"},
        {"C:\\users\\me\\Start Menu\\Programs", "Programs\\Korvane"},
        {"c:\\USERS\\me\\start menu\\Programs\\Audio", "Programs\\Audio\\Korvane"},
    };
    for (const Case& c : cases) EXPECT_STREQ(StartMenuNameOfPick(kStartMenu, c.picked).c_str(), c.name) << c.picked;
    EXPECT_STREQ(StartMenuNameOfPick("C:\\users\\me\\Start Menu\\", "C:\\users\\me\\Start Menu\\Games").c_str(),
                 "Games\\Korvane");
}

}  // namespace
