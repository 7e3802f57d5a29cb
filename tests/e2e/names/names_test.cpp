// Installations by the real setup.exe for a user whose name lies outside the system's ANSI code page, each
// suite in a Wine prefix made for such a user (name_prefix.sh). The setup asks for UTF-8 as its code page; so
// does this driver, whose narrow-character calls then take any path. What the setup recorded is read back as
// UTF-16 through the wide registry functions and compared with the name as written here.
#include <windows.h>
#include <prsht.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "driver.h"
#include "e2e_support.h"
#include "folder_snapshot.h"
#include "foundation/portable/product.h"
#include "resources/resource.h"
#include "shell_items.h"
#include "user_registry.h"
#include "wizard_walk.h"

namespace {

constexpr int kFileCount = 102;
constexpr char kNoLocaleNote[] = "C:\\kvr-no-locale.txt";

std::wstring Wide(const std::string& utf8) {
    std::wstring wide(utf8.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0],
                                    static_cast<int>(wide.size())));
    return wide;
}

std::string Utf8(const std::wstring& wide) {
    std::string utf8(wide.size() * 4, '\0');
    utf8.resize(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &utf8[0],
                                    static_cast<int>(utf8.size()), nullptr, nullptr));
    return utf8;
}

// A text value as the registry holds it, in UTF-16; `found` false when it is not there as REG_SZ.
struct WideValue {
    bool found = false;
    std::wstring text;
};

WideValue ReadWide(HKEY root, const char* key, const char* name) {
    WideValue value;
    win::RegKey opened;
    if (RegOpenKeyExW(root, Wide(key).c_str(), 0, KEY_QUERY_VALUE, opened.Receive()) != ERROR_SUCCESS) return value;
    wchar_t data[2048] = L"";
    DWORD type = REG_NONE;
    DWORD size = sizeof data - sizeof(wchar_t);
    if (RegQueryValueExW(opened.Get(), Wide(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return value;
    value.found = true;
    value.text.assign(data, size / sizeof(wchar_t));
    while (!value.text.empty() && value.text.back() == L'\0') value.text.pop_back();
    return value;
}

std::wstring Setting(const char* name) { return ReadWide(HKEY_CURRENT_USER, product::kSettingsKey, name).text; }

std::wstring WideFolder(int csidl) {
    wchar_t path[MAX_PATH] = L"";
    SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The names in `folder`, read with the wide calls: the driver's narrow search is not trusted with names
// outside the system's code page.
std::set<std::wstring> NamesIn(const std::wstring& folder) {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do names.insert(found.cFileName);
    while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

std::string Listed(const std::set<std::wstring>& names) {
    std::string text;
    for (const std::wstring& name : names) text += Utf8(name) + "\n";
    return text;
}

// The image of the process that shows `window`, as the system names it.
std::wstring ProgramOf(HWND window) {
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    const win::KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    wchar_t path[MAX_PATH] = L"";
    DWORD size = MAX_PATH;
    if (!process.Valid() || !QueryFullProcessImageNameW(process.Get(), 0, path, &size)) return L"";
    return std::wstring(path, size);
}

// Runs `commandLine` as it stands, as a package manager runs an uninstall entry's command, and waits for its
// end; its exit code, or STILL_ACTIVE when it did not start or end.
DWORD RunCommand(const std::wstring& commandLine) {
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return STILL_ACTIVE;
    const win::KernelHandle process(info.hProcess);
    const win::KernelHandle thread(info.hThread);
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(process.Get(), 60000) == WAIT_OBJECT_0) GetExitCodeProcess(process.Get(), &code);
    return code;
}

// The uninstaller's temporary copy removes the uninstall entry last and its own folder after that.
bool RemovalFinished() {
    return driver::WaitUntil(
        [] {
            return !driver::KeyExists(product::kUninstallKey) &&
                   driver::FilesMatching(driver::TempFolder() + "kvruninst-*").empty();
        },
        60000);
}

// A prefix made for the user `name_` on the code page `codePage_`: SetUp checks that it is one (and skips when
// the locale that it needs could not be made), and every test starts and ends with no installation.
class ForeignNameProfile : public ::testing::Test {
protected:
    ForeignNameProfile(std::wstring name, const char* codePage) : name_(std::move(name)), codePage_(codePage) {}

    void SetUp() override {
        profile_ = WideFolder(CSIDL_PROFILE);
        const std::wstring tail = L"\\" + name_;
        if (profile_.size() < tail.size() || profile_.compare(profile_.size() - tail.size(), tail.size(), tail) != 0) {
            if (driver::FileExists(kNoLocaleNote)) GTEST_SKIP() << driver::ReadFileText(kNoLocaleNote);
            FAIL() << "the prefix's profile folder is " << Utf8(profile_) << ", not one named " << Utf8(name_);
        }
        const WideValue codePage =
            ReadWide(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Nls\\CodePage", "ACP");
        ASSERT_EQ(Utf8(codePage.text), codePage_) << "the system's ANSI code page";
        driver::ResetSetupRegistry();
        setupExe_ = driver::BuiltFile("KVR_SETUP_EXE");
        ASSERT_FALSE(setupExe_.empty()) << "KVR_SETUP_EXE is not set";
        program_ = profile_ + L"\\" + Wide(product::kName);
    }
    void TearDown() override {
        if (setup_.Started() && setup_.Running()) setup_.Kill();
        driver::CloseApplication();
        for (const char* folder : {"InstallFolder", "SetupSchdRcFldr", "instOSMP"}) {
            const std::wstring path = Setting(folder);
            if (!path.empty()) driver::RemoveTree(Utf8(path));
        }
        if (!program_.empty()) driver::RemoveTree(Utf8(program_));
        driver::ResetSetupRegistry();
    }

    // Runs the setup with `arguments` to its end; its exit code.
    DWORD RunSetup(const std::string& arguments) {
        setup_ = driver::Process::Start(setupExe_, arguments, false);
        if (!setup_.Started() || !setup_.WaitForExit(120000)) return STILL_ACTIVE;
        return setup_.ExitCode();
    }

    // The package's files in the suggested program folder below the profile, and the Apps entry's texts
    // that name it.
    void ExpectInstalledBelowTheProfile() {
        EXPECT_EQ(Utf8(Setting("InstallFolder")), Utf8(program_));
        int files = 0;
        for (const auto& [name, item] : driver::SnapshotOf(Utf8(program_))) files += item.folder ? 0 : 1;
        EXPECT_EQ(files, kFileCount);
        EXPECT_TRUE(driver::ReadFileText(Utf8(program_) + "\\kvr.exe") ==
                    driver::ReadFileText(driver::BuiltFile("KVR_STANDIN")));
        const struct {
            const char* name;
            std::wstring text;
        } texts[] = {
            {"DisplayIcon", L"\"" + program_ + L"\\kvr.exe\",0"},
            {"InstallLocation", program_},
            {"UninstallString", L"\"" + program_ + L"\\uninst_kvr.exe\""},
            {"QuietUninstallString", L"\"" + program_ + L"\\uninst_kvr.exe\" /S"},
        };
        for (const auto& text : texts)
            EXPECT_EQ(Utf8(ReadWide(HKEY_CURRENT_USER, product::kUninstallKey, text.name).text), Utf8(text.text))
                << text.name;
    }

    std::wstring name_;
    std::string codePage_;
    std::wstring profile_;
    std::wstring program_;  // where the setup suggests to install
    std::string setupExe_;
    driver::Process setup_;
};

// "Δημήτρης" on code page 1252, which holds none of its letters.
class GreekProfile : public ForeignNameProfile {
protected:
    GreekProfile()
        : ForeignNameProfile(L"\u0394\u03b7\u03bc\u03ae\u03c4\u03c1\u03b7\u03c2", "1252") {}
};

TEST_F(GreekProfile, WizardInstallsStartsTheProgramAndTheAppsEntryRemovesIt) {
    setup_ = driver::Process::Start(setupExe_, "");
    const HWND wizard = e2e::WalkTo(setup_, IDD_READY);
    ASSERT_NE(wizard, nullptr);
    driver::PressWizardButton(wizard, PSBTN_NEXT);
    ASSERT_TRUE(driver::WaitForPage(wizard, IDD_FINISHED, 60000));
    ExpectInstalledBelowTheProfile();

    // Finish with only the launch box ticked: the program starts from the folder the setup recorded.
    const HWND page = driver::CurrentPage(wizard);
    ASSERT_EQ(driver::CheckState(page, IDC_FINISH_LAUNCH), BST_CHECKED);
    if (driver::CheckState(page, IDC_FINISH_GUIDE) == BST_CHECKED) driver::ClickControl(page, IDC_FINISH_GUIDE);
    ASSERT_TRUE(driver::WaitUntil([&] { return driver::CheckState(page, IDC_FINISH_GUIDE) == BST_UNCHECKED; }));
    driver::PressWizardButton(wizard, PSBTN_FINISH);
    ASSERT_TRUE(setup_.WaitForExit());
    HWND application = nullptr;
    ASSERT_TRUE(driver::WaitUntil([&] {
        application = FindWindowA(product::kMainWindowClass, nullptr);
        return application != nullptr;
    })) << "the program did not start";
    EXPECT_EQ(Utf8(ProgramOf(application)), Utf8(program_ + L"\\kvr.exe"));
    driver::CloseApplication();

    // The entry's uninstall command, silent, as a package manager runs it from the Apps list's record.
    const WideValue command = ReadWide(HKEY_CURRENT_USER, product::kUninstallKey, "UninstallString");
    ASSERT_TRUE(command.found);
    EXPECT_EQ(RunCommand(command.text + L" /S"), 0u) << Utf8(command.text);
    ASSERT_TRUE(RemovalFinished());
    EXPECT_FALSE(Exists(program_)) << Utf8(program_);
}

TEST_F(GreekProfile, SilentRunInstallsLogsAndLinksTheNameAndTheQuietCommandRemovesIt) {
    const std::string log = driver::ScratchFolder("kvr-names") + "\\setup.log";
    ASSERT_NE(Wide(log).find(name_), std::wstring::npos) << "the log lies below the profile";
    ASSERT_EQ(RunSetup("/silent /log \"" + log + "\""), 0u) << driver::ReadFileText(log);
    ExpectInstalledBelowTheProfile();
    EXPECT_NE(driver::ReadFileText(log).find(Utf8(program_)), std::string::npos) << driver::ReadFileText(log);
    const std::wstring data = Setting("SetupSchdRcFldr");
    EXPECT_EQ(data.rfind(profile_ + L"\\", 0), 0u) << Utf8(data);
    EXPECT_TRUE(Exists(data)) << Utf8(data);
    const std::wstring startMenu = Setting("instOSMP");
    EXPECT_EQ(driver::LinkTarget(Utf8(startMenu) + "Korvane.lnk"), Utf8(program_ + L"\\kvr.exe"));

    EXPECT_EQ(RunCommand(ReadWide(HKEY_CURRENT_USER, product::kUninstallKey, "QuietUninstallString").text), 0u);
    ASSERT_TRUE(RemovalFinished());
    EXPECT_FALSE(Exists(program_)) << Utf8(program_);
    EXPECT_FALSE(Exists(startMenu)) << Utf8(startMenu);
    EXPECT_TRUE(Exists(data)) << "the recordings stay";
    driver::RemoveTree(driver::ParentOf(log));
}

// "ソウタ" on code page 932, where "ソ" is 0x83 0x5C: a byte-by-byte search for the backslash would find one
// inside it.
class KatakanaProfile : public ForeignNameProfile {
protected:
    KatakanaProfile() : ForeignNameProfile(L"\u30bd\u30a6\u30bf", "932") {}
};

TEST_F(KatakanaProfile, SilentInstallationAndItsRemovalLeaveNoStrayFolder) {
    // The profile, and the users' folder above it, where a folder made at a wrong separator inside the name
    // would lie.
    const std::wstring users = profile_.substr(0, profile_.rfind(L'\\'));
    const std::set<std::wstring> usersBefore = NamesIn(users);
    const driver::Snapshot before = driver::SnapshotOf(Utf8(profile_));
    const std::string log = "C:\\kvr-names-setup.log";
    ASSERT_EQ(RunSetup("/silent /log " + log), 0u) << driver::ReadFileText(log);
    ExpectInstalledBelowTheProfile();
    const std::wstring data = Setting("SetupSchdRcFldr");
    EXPECT_EQ(data.rfind(profile_ + L"\\", 0), 0u) << Utf8(data);

    EXPECT_EQ(RunCommand(ReadWide(HKEY_CURRENT_USER, product::kUninstallKey, "QuietUninstallString").text), 0u);
    ASSERT_TRUE(RemovalFinished());
    // The recordings stay by design, and so does the setup's folder for its recovery journal; without them the
    // users' folders are as they were.
    driver::RemoveTree(Utf8(data));
    driver::RemoveTree(Utf8(WideFolder(CSIDL_LOCAL_APPDATA)) + "\\Korvane Setup");
    EXPECT_EQ(Listed(NamesIn(users)), Listed(usersBefore));
    EXPECT_EQ(driver::Differences(before, driver::SnapshotOf(Utf8(profile_))), "");
    DeleteFileA(log.c_str());
}

}  // namespace
