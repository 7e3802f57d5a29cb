// Runs the built kvr_pack (KVR_PACK_EXE) on prepared inputs and checks its
// exit status, its messages and the files it leaves behind.
#include "engine/portable/package_archive.h"
#include "engine/portable/package_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Result of one kvr_pack run: status is the process exit code, or -1 when the process did not exit
// normally; out and err hold everything it wrote to stdout and stderr.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Wraps text in single quotes for the shell, turning each ' into '\'' (close, escaped quote,
// reopen), so it's becomes 'it'\''s' and paths with spaces or quotes reach kvr_pack as one
// argument.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Reads the whole file in binary mode; a file that cannot be opened reads as an empty vector.
Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadText(const fs::path& path) {
    const Bytes bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Creates missing parent folders first, so paths such as "in/0.bin" or "sub/data.bin" can be
// written into a fresh scratch folder.
void WriteBytes(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const fs::path& path, const std::string& text) { WriteBytes(path, Bytes(text.begin(), text.end())); }

class KvrPackCli : public ::testing::Test {
protected:
    // Each test gets its own folder named by process id and test name, so concurrent test
    // processes and different tests never share files; remove_all clears anything left by an
    // earlier crashed run.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("kvr_pack_cli_" + std::to_string(getpid()) + "_" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path At(const std::string& relative) const { return dir_ / relative; }

    // Runs kvr_pack with the arguments (already quoted where needed).
    Outcome Pack(const std::string& arguments) const {
        // The arguments are pasted in unquoted, so callers quote every path themselves; stdout and
        // stderr go to files in the scratch folder, which each run overwrites.
        const std::string command = Quote(KVR_PACK_EXE) + " " + arguments + " >" + Quote(At("stdout").string()) +
                                    " 2>" + Quote(At("stderr").string());
        const int raw = std::system(command.c_str());
        // WIFEXITED and WEXITSTATUS decode the std::system result; a run killed by a signal
        // reports -1, so no status check can pass by accident.
        Outcome run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadText(At("stdout")), ReadText(At("stderr"))};
        return run;
    }

    // Input files named by their stored names below "in", and a list file for them.
    std::string MakeList(const std::vector<std::pair<std::string, Bytes>>& entries, const std::string& list = "list.txt") {
        // Builds one line per entry, with the stored name, a tab and the input path.
        std::string text;
        int i = 0;
        for (const auto& [name, data] : entries) {
            // Input files are named by index rather than by stored name, so names with backslashes
            // never become host paths. The path is relative, which works because the list file
            // sits in the scratch folder (see RelativeInputsFollowTheListFile). The index restarts
            // at 0 on each call, so a second call overwrites in/0.bin.
            const std::string file = "in/" + std::to_string(i++) + ".bin";
            WriteBytes(At(file), data);
            text += name + "\t" + file + "\n";
        }
        WriteText(At(list), text);
        return Quote(At(list).string());
    }

    // Quoted path of the archive most tests write.
    std::string Out() const { return Quote(At("out.pak").string()); }

    // Per-test scratch folder, set in SetUp and deleted in TearDown.
    fs::path dir_;
};

TEST_F(KvrPackCli, PackListExtractRoundTrip) {
    // "Manual\\pics\\a.gif" is empty but not last, which the writer accepts; an empty last entry
    // is refused in ErrorsLeaveNoArchive.
    const std::vector<std::pair<std::string, Bytes>> entries = {
        {"__cdca.lx", Bytes(300, 1)}, {"kvr.exe", Bytes(5, 2)}, {"Manual\\index.htm", Bytes(17, 3)},
        {"Manual\\pics\\a.gif", Bytes(0, 0)}, {"Manual\\pics\\b.gif", Bytes(2, 4)}};
    const std::string list = MakeList(entries);
    // Each key option ends in a space so it stays a separate argument. "" uses the default key,
    // and each pass rewrites out.pak with a different key.
    for (const char* key : {"", "--key 5 ", "--key 0xFF "}) {
        const Outcome packed = Pack(std::string("pack --check-folders ") + key + Out() + " " + list);
        ASSERT_EQ(packed.status, 0) << packed.err;
        EXPECT_EQ(packed.err, "");

        const Outcome listed = Pack("list " + Out());
        ASSERT_EQ(listed.status, 0) << listed.err;
        EXPECT_NE(listed.out.find("5 entries"), std::string::npos) << listed.out;
        // Offsets are file offsets: D = 9 + (8+10) + (8+8) + (8+17) + (8+18) + (8+18) + 4 = 124.
        EXPECT_NE(listed.out.find("       124        300  __cdca.lx\n"), std::string::npos) << listed.out;
        // The second entry starts right after the first: 124 + 300 = 424.
        EXPECT_NE(listed.out.find("       424          5  kvr.exe\n"), std::string::npos) << listed.out;
        EXPECT_NE(listed.out.find("Manual\\pics\\b.gif"), std::string::npos) << listed.out;

        // Clears the previous pass's extraction, so files left by an earlier key cannot hide a
        // missing file.
        fs::remove_all(At("x"));
        const Outcome extracted = Pack("extract " + Out() + " " + Quote(At("x").string()));
        ASSERT_EQ(extracted.status, 0) << extracted.err;
        EXPECT_EQ(ReadBytes(At("x/__cdca.lx")), entries[0].second);
        EXPECT_EQ(ReadBytes(At("x/Manual/index.htm")), entries[2].second);
        EXPECT_TRUE(fs::is_regular_file(At("x/Manual/pics/a.gif")));
        EXPECT_EQ(fs::file_size(At("x/Manual/pics/a.gif")), 0u);
        EXPECT_EQ(ReadBytes(At("x/Manual/pics/b.gif")), entries[4].second);

        const Outcome checked = Pack("check " + Out());
        EXPECT_EQ(checked.status, 0) << checked.err;
    }
    // The loop's last pass packed with --key 0xFF, and the test expects that value as the
    // archive's first byte.
    EXPECT_EQ(ReadBytes(At("out.pak"))[0], 0xFF);
}

TEST_F(KvrPackCli, WritesExactlyWhatTheWriterWrites) {
    const std::vector<std::pair<std::string, Bytes>> entries = {{"a", Bytes{1, 2, 3}}, {"b\\c", Bytes{4}}};
    // The CLI output must match, byte for byte, what the library writer produces for the same
    // names, data and key 9.
    ASSERT_EQ(Pack("pack --key 9 " + Out() + " " + MakeList(entries)).status, 0);
    Bytes expected;
    std::string error;
    ASSERT_TRUE(WritePackageArchive({{"a", {1, 2, 3}}, {"b\\c", {4}}}, 9, &expected, &error));
    EXPECT_EQ(ReadBytes(At("out.pak")), expected);
}

TEST_F(KvrPackCli, RelativeInputsFollowTheListFile) {
    WriteBytes(At("sub/data.bin"), Bytes{7, 7});
    // The CRLF ending and the trailing blank line must be ignored: one entry, with no '\r' in its
    // name. "data.bin" resolves against sub/, the list file's folder, not the working directory.
    WriteText(At("sub/list.txt"), "name.bin\tdata.bin\r\n\r\n");
    const Outcome run = Pack("pack " + Out() + " " + Quote(At("sub/list.txt").string()));
    ASSERT_EQ(run.status, 0) << run.err;
    PackageArchive archive;
    const Bytes bytes = ReadBytes(At("out.pak"));
    ASSERT_TRUE(archive.Open(bytes.data(), static_cast<uint32_t>(bytes.size())));
    ASSERT_EQ(archive.Count(), 1u);
    EXPECT_STREQ(archive.Entry(0).name, "name.bin");
}

TEST_F(KvrPackCli, ErrorsLeaveNoArchive) {
    const std::string longName(260, 'n');
    struct Case {
        const char* what;
        std::string listText;  // list file contents; inputs "in/a" (3 bytes) and "in/empty" exist
        std::string options;
        const char* message;
    } cases[] = {
        {"missing input", "a\tin/nothing\n", "", "input"},
        {"no tab", "a in/a\n", "", "list.txt:1: expected STORED_NAME<TAB>INPUT_PATH"},
        {"no path", "ok\tin/a\nb\t\n", "", "list.txt:2: no input path"},
        {"name too long", longName + "\tin/a\n", "", "more than the limit of 259"},
        {"slash in name", "a/b\tin/a\n", "", "use \"\\\" between folder levels"},
        {"duplicate name", "a\tin/a\nA\tin/a\n", "", "appears twice"},
        {"empty last entry", "a\tin/a\nb\tin/empty\n", "", "\"b\" is empty"},
        {"folder order", "a\tin/a\nManual\\pics\\p.gif\tin/a\n", "--check-folders ",
         "entry 2 \"Manual\\pics\\p.gif\" lies in \"Manual\\pics\", but no earlier entry lies directly in \"Manual\""},
        {"key too large", "a\tin/a\n", "--key 256 ", "--key must be a number from 0 to 255"},
        {"key not a number", "a\tin/a\n", "--key x ", "--key must be a number"},
        {"unknown option", "a\tin/a\n", "--fast ", "unknown option --fast"},
    };
    // These two inputs are shared by every case below; only list.txt changes.
    WriteBytes(At("in/a"), Bytes{1, 2, 3});
    WriteBytes(At("in/empty"), Bytes{});
    for (const Case& c : cases) {
        WriteText(At("list.txt"), c.listText);
        const Outcome run = Pack("pack " + c.options + Out() + " " + Quote(At("list.txt").string()));
        EXPECT_NE(run.status, 0) << c.what;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
        EXPECT_FALSE(fs::exists(At("out.pak"))) << c.what;
        // Beyond out.pak itself, no file in the scratch folder may have a name containing
        // "out.pak" after a failed run.
        for (const auto& file : fs::directory_iterator(dir_)) {
            EXPECT_EQ(file.path().filename().string().find("out.pak"), std::string::npos) << c.what;
        }
    }
}

TEST_F(KvrPackCli, FolderOrderIsCheckedOnlyWhenAsked) {
    // A single entry two folder levels deep, with no entry directly in "Manual", so pack succeeds
    // without --check-folders while check still reports the gap.
    const std::string list = MakeList({{"Manual\\pics\\p.gif", Bytes{1}}});
    EXPECT_EQ(Pack("pack " + Out() + " " + list).status, 0);
    const Outcome checked = Pack("check " + Out());
    EXPECT_NE(checked.status, 0);
    EXPECT_NE(checked.err.find("no earlier entry lies directly in \"Manual\""), std::string::npos) << checked.err;
}

TEST_F(KvrPackCli, FailureKeepsThePreviousArchive) {
    // The first pack succeeds; the second names a missing input and must leave the first archive
    // byte-identical.
    ASSERT_EQ(Pack("pack " + Out() + " " + MakeList({{"a", Bytes{1}}})).status, 0);
    const Bytes before = ReadBytes(At("out.pak"));
    WriteText(At("bad.txt"), "a\tin/none\n");
    EXPECT_NE(Pack("pack " + Out() + " " + Quote(At("bad.txt").string())).status, 0);
    EXPECT_EQ(ReadBytes(At("out.pak")), before);
}

TEST_F(KvrPackCli, LimitsOfTheFormat) {
    WriteBytes(At("in/a"), Bytes{1});
    std::string many;
    // i runs from 0 to 65535 inclusive, so the list has 65536 entries, one more than the format
    // allows.
    for (int i = 0; i <= 65535; ++i) many += "f" + std::to_string(i) + "\tin/a\n";
    WriteText(At("many.txt"), many);
    Outcome run = Pack("pack " + Out() + " " + Quote(At("many.txt").string()));
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("too many entries: 65536, the format allows at most 65535"), std::string::npos) << run.err;

    std::string wide;
    // Each name is 240 + 10 digits = 250 characters, unique and under the 259 limit. With (8+251)
    // = 259 header bytes per entry, 4100 entries need 4100 * 259 = 1061900 bytes, past 1048575.
    for (int i = 0; i < 4100; ++i) wide += std::string(240, 'w') + std::to_string(1000000000 + i) + "\tin/a\n";
    WriteText(At("wide.txt"), wide);
    run = Pack("pack " + Out() + " " + Quote(At("wide.txt").string()));
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("past the format's limit of 1048575"), std::string::npos) << run.err;

    // Sparse inputs: their sizes are refused before anything is read.
    for (const char* name : {"in/huge1", "in/huge2"}) {
        // Each file is created empty and grown to 1 GiB without writing data. Together they reach
        // 2 GiB, and the error must name "b", the entry that crosses the limit.
        std::ofstream(At(name)).close();
        fs::resize_file(At(name), 0x40000000u);
    }
    WriteText(At("large.txt"), "a\tin/huge1\nb\tin/huge2\n");
    run = Pack("pack " + Out() + " " + Quote(At("large.txt").string()));
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("archive too large: with entry \"b\""), std::string::npos) << run.err;

    // One 2 GiB entry alone must trip the per-entry limit, with no archive written.
    fs::resize_file(At("in/huge1"), 0x80000000u);
    WriteText(At("entry.txt"), "a\tin/huge1\n");
    run = Pack("pack " + Out() + " " + Quote(At("entry.txt").string()));
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("below 2 GiB"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(At("out.pak")));
}

TEST_F(KvrPackCli, BrokenArchivesAreReported) {
    ASSERT_EQ(Pack("pack " + Out() + " " + MakeList({{"a", Bytes(10, 1)}})).status, 0);
    Bytes bytes = ReadBytes(At("out.pak"));
    // For one entry "a" the data starts at 9 + (8+2) + 4 = 23, so the file is 33 bytes; dropping
    // the last byte leaves 32, which the reader refuses.
    bytes.pop_back();
    WriteBytes(At("cut.pak"), bytes);
    for (const std::string verb : {"list ", "check "}) {
        const Outcome run = Pack(verb + Quote(At("cut.pak").string()));
        // Status 1 marks a bad archive, as distinct from status 2 for usage errors.
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("broken package archive, rejected by the reader"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("entry count 1, data start 23"), std::string::npos) << run.err;
    }
    // Extraction of the cut archive must fail before any entry file appears.
    Outcome run = Pack("extract " + Quote(At("cut.pak").string()) + " " + Quote(At("x").string()));
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(fs::exists(At("x/a")));
    run = Pack("list " + Quote(At("nothing.pak").string()));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot open"), std::string::npos) << run.err;
}

// The record names each archive under its resource id with its size and CRC-32, and the reader accepts each
// archive against its own digest only.
TEST_F(KvrPackCli, DigestRecordsEveryArchiveUnderItsId) {
    // a.pak must be packed before the next MakeList call, which overwrites in/0.bin with b's data.
    ASSERT_EQ(Pack("pack " + Quote(At("a.pak").string()) + " " + MakeList({{"a", Bytes(100, 1)}}, "a.txt")).status, 0);
    ASSERT_EQ(Pack("pack " + Quote(At("b.pak").string()) + " " + MakeList({{"b", Bytes(7, 2)}}, "b.txt")).status, 0);
    const Outcome run =
        Pack("digest " + Quote(At("d.bin").string()) + " 135=" + Quote(At("a.pak").string()) + " 139=" +
             Quote(At("b.pak").string()));
    ASSERT_EQ(run.status, 0) << run.err;
    const Bytes record = ReadBytes(At("d.bin"));
    const Bytes a = ReadBytes(At("a.pak"));
    const Bytes b = ReadBytes(At("b.pak"));
    // The record must equal what the library builds from each archive's own digest under ids 135
    // and 139.
    EXPECT_EQ(record, WritePackageDigests({{135, DigestOfPackage(a)}, {139, DigestOfPackage(b)}}));
    PackageDigest digest;
    ASSERT_TRUE(FindPackageDigest(record.data(), static_cast<uint32_t>(record.size()), 139, &digest));
    EXPECT_EQ(digest.size, b.size());
    PackageArchive archive;
    EXPECT_TRUE(archive.Open(b.data(), static_cast<uint32_t>(b.size()), &digest));
    // b's digest must refuse archive a, so a digest applies only to the archive it was made from.
    EXPECT_FALSE(archive.Open(a.data(), static_cast<uint32_t>(a.size()), &digest));

    // Anything but ID=ARCHIVE, an id given twice, or an archive the reader refuses: no record.
    WriteBytes(At("junk.pak"), Bytes(20, 7));
    const std::string first = Quote(At("a.pak").string());
    const std::string second = Quote(At("b.pak").string());
    // Refused in turn: an argument without "=", an id that is not a number, id 0, id 135 given
    // twice, and 20 bytes the reader rejects as an archive.
    const std::vector<std::string> refusals = {"135", "x=" + first, "0=" + first, "135=" + first + " 135=" + second,
                                               "135=" + Quote(At("junk.pak").string())};
    for (const std::string& args : refusals) {
        // Removing e.bin first makes the existence check below reflect only this run.
        fs::remove(At("e.bin"));
        const Outcome refused = Pack("digest " + Quote(At("e.bin").string()) + " " + args);
        EXPECT_NE(refused.status, 0) << args;
        EXPECT_FALSE(fs::exists(At("e.bin"))) << args;
    }
}

TEST_F(KvrPackCli, ExtractRefusesNamesLeavingTheFolder) {
    // The writer refuses such names, so this archive is made by hand: "..\evil", D = 9 + 8 + 8 + 4 = 29.
    Bytes bytes = {0, 1, 0, 0, 0, 29, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (char c : std::string("..\\evil")) bytes.push_back(static_cast<uint8_t>(c));
    bytes.insert(bytes.end(), {0, 0x0F, 0x3B, 0x81, 0x91, 'x'});
    WriteBytes(At("evil.pak"), bytes);
    // The name is accepted when listing; only extraction must refuse it.
    ASSERT_EQ(Pack("list " + Quote(At("evil.pak").string())).status, 0);
    const Outcome run = Pack("extract " + Quote(At("evil.pak").string()) + " " + Quote(At("x").string()));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("is not a safe relative path"), std::string::npos) << run.err;
    // "..\evil" under x would resolve to the scratch folder's "evil", which must not exist.
    EXPECT_FALSE(fs::exists(At("evil")));
}

TEST_F(KvrPackCli, UsageErrors) {
    // Each entry is either empty, an unknown verb, or a verb missing arguments; each must exit
    // with 2 and print the usage line.
    for (const std::string args : {"", "frobnicate", "list", "extract a", "pack onlyone", "pack --key"}) {
        const Outcome run = Pack(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_NE(run.err.find("usage: kvr_pack pack"), std::string::npos) << args;
    }
    // Asking for help counts as success, unlike the usage errors above.
    EXPECT_EQ(Pack("--help").status, 0);
}

}  // namespace
