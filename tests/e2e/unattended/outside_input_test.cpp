// What no installation wrote: values of the user's registry of other types,
// sizes and forms than the setup's own, and program folders too deep for the
// package's names. Each "/silent" run ends, either with every file of the
// package installed and code 0, or with a failure code and no file of the
// package left; and it makes no link outside the Programs folder and the
// desktop.
//
// Environment (unix path): KVR_PACKAGE_LIST, the packer's list of resource 135.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "driver.h"
#include "foundation/portable/product.h"
#include "shell_items.h"
#include "user_registry.h"

namespace {

using driver::SpecialFolder;

// Generous: a run takes seconds; a hang must still end the test.
constexpr DWORD kRunLimitMs = 180000;

// The names the setup installs: the package's stored names and the second copy of the first.
std::vector<std::string> PackageNames() {
    std::vector<std::string> names = {"__cdcb.lx"};
    std::ifstream lines(driver::BuiltFile("KVR_PACKAGE_LIST"));
    for (std::string line; std::getline(lines, line);) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos) names.push_back(line.substr(0, tab));
    }
    return names;
}

// A value as it is stored: any type, any bytes (a text need not end in a zero).
struct Planted {
    const char* key;
    const char* name;
    DWORD type;
    std::string bytes;
};

std::string Terminated(const std::string& text) { return text + '\0'; }

Planted Text(const char* name, const std::string& text) {
    return {product::kSettingsKey, name, REG_SZ, Terminated(text)};
}

bool Plant(const Planted& value) {
    win::RegKey key;
    return RegCreateKeyExA(HKEY_CURRENT_USER, value.key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.Receive(),
                           nullptr) == ERROR_SUCCESS &&
           RegSetValueExA(key.Get(), value.name, 0, value.type, reinterpret_cast<const BYTE*>(value.bytes.data()),
                          static_cast<DWORD>(value.bytes.size())) == ERROR_SUCCESS;
}

struct OutsideCase {
    std::string name;
    std::vector<Planted> values;
    std::string arguments;            ///< after "/silent"
    std::vector<std::string> places;  ///< where a run might put the package besides the default folder
};

void PrintTo(const OutsideCase& c, std::ostream* out) { *out << c.name; }

// Folder values in every form the setup must refuse or survive: the program folder and the data folder.
void AddFolderCases(std::vector<OutsideCase>& cases, const char* value, const std::string& scratch) {
    const std::string prefix = std::string(value) + " ";
    const std::string unterminated = scratch + "\\unterminated";
    const std::string expand = "%TEMP%\\kvr-outside-expand";
    const std::string multi = scratch + "\\multi";
    cases.push_back({prefix + "70000 characters", {Text(value, std::string(70000, 'k'))}, "", {}});
    cases.push_back({prefix + "a number", {{product::kSettingsKey, value, REG_DWORD, std::string("\x01\0\0\0", 4)}},
                     "", {}});
    cases.push_back(
        {prefix + "binary", {{product::kSettingsKey, value, REG_BINARY, "C:\\binary"}}, "", {"C:\\binary"}});
    cases.push_back({prefix + "several texts",
                     {{product::kSettingsKey, value, REG_MULTI_SZ, Terminated(Terminated(multi) + "C:\\second")}},
                     "",
                     {multi, "C:\\second"}});
    cases.push_back({prefix + "to expand", {{product::kSettingsKey, value, REG_EXPAND_SZ, Terminated(expand)}}, "",
                     {driver::TempFolder() + "kvr-outside-expand"}});
    cases.push_back({prefix + "without a terminating zero", {{product::kSettingsKey, value, REG_SZ, unterminated}}, "",
                     {unterminated}});
    for (const char* text : {"Korvane", "C:Korvane", "\\\\.\\C:\\x", "\\\\?\\C:\\x", "CON", "NUL",
                             "C:\\Korvane\\..\\..\\Windows"})
        cases.push_back({prefix + text, {Text(value, text)}, "", {text, "C:\\x", "C:\\Korvane", "C:\\Windows"}});
}

std::vector<OutsideCase> Cases() {
    const std::string scratch = driver::TempFolder() + "kvr-outside";
    std::vector<OutsideCase> cases;
    AddFolderCases(cases, "InstallFolder", scratch);
    AddFolderCases(cases, "SetupSchdRcFldr", scratch);
    const std::string menu = "instOSMP ";
    cases.push_back({menu + "70000 characters", {Text("instOSMP", std::string(70000, 'm'))}, "", {}});
    cases.push_back({menu + "binary", {{product::kSettingsKey, "instOSMP", REG_BINARY, "..\\x"}}, "", {}});
    cases.push_back({menu + "without a terminating zero",
                     {{product::kSettingsKey, "instOSMP", REG_SZ, SpecialFolder(CSIDL_PROGRAMS) + "\\Korvane\\"}},
                     "",
                     {}});
    for (const char* text : {"..\\..\\..\\x", "\\\\.\\C:\\x", "CON"})
        cases.push_back({menu + text, {Text("instOSMP", text)}, "", {}});
    const std::string version = "ver ";
    cases.push_back({version + "70000 digits", {Text("ver", "1." + std::string(70000, '9'))}, "", {}});
    cases.push_back({version + "70000 letters", {Text("ver", std::string(70000, 'v'))}, "", {}});
    cases.push_back({version + "a number", {{product::kSettingsKey, "ver", REG_DWORD, std::string("\x04\0\0\0", 4)}},
                     "", {}});
    cases.push_back(
        {version + "without a terminating zero", {{product::kSettingsKey, "ver", REG_SZ, "1.2.3"}}, "", {}});
    cases.push_back(
        {"Referrer 70000 characters", {{product::kInstallerKey, "Referrer", REG_SZ, std::string(70000, 'r')}}, "", {}});
    cases.push_back({"Referrer binary", {{product::kInstallerKey, "Referrer", REG_BINARY, "a\xFF" "b"}}, "", {}});

    // Program folders whose paths, with the package's longest name, pass 260 characters.
    size_t longest = 0;
    for (const std::string& name : PackageNames()) longest = std::max(longest, name.size());
    std::string deep = scratch + "\\deep";
    while (deep.size() + 1 + longest <= MAX_PATH + 4) deep += "\\folder";
    cases.push_back({"deep folder given", {}, "/dir \"" + deep + "\"", {deep}});
    cases.push_back({"deep folder recorded", {Text("InstallFolder", deep)}, "", {deep}});
    return cases;
}

// Every .lnk below `folder`, its sub-folders too when `deep`.
void CollectLinks(const std::string& folder, bool deep, std::set<std::string>& links) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        const std::string path = folder + "\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (deep && !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) CollectLinks(path, deep, links);
        } else if (name.size() > 4 && lstrcmpiA(name.c_str() + name.size() - 4, ".lnk") == 0) {
            links.insert(path);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

bool StartsWithFolder(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path[folder.size()] == '\\' &&
           CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, path.c_str(), static_cast<int>(folder.size()),
                          folder.c_str(), static_cast<int>(folder.size())) == CSTR_EQUAL;
}

std::string FullPath(const std::string& path) {
    char full[MAX_PATH] = "";
    const DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH ? full : path;
}

class OutsideInput : public ::testing::TestWithParam<OutsideCase> {
protected:
    void SetUp() override {
        setupExe_ = driver::BuiltFile("KVR_SETUP_EXE");
        ASSERT_FALSE(setupExe_.empty()) << "KVR_SETUP_EXE is not set";
        names_ = PackageNames();
        ASSERT_GT(names_.size(), 100u);
        log_ = driver::ScratchFolder("kvr-outside-log") + "\\setup.log";
        driver::MakeFolders(driver::TempFolder() + "kvr-outside");
        places_ = {SpecialFolder(CSIDL_PROFILE) + "\\Korvane"};
        for (const std::string& place : GetParam().places) places_.push_back(FullPath(place));
        CleanUp();
    }
    void TearDown() override {
        CleanUp();
        driver::RemoveTree(driver::ParentOf(log_));
        driver::RemoveTree(driver::TempFolder() + "kvr-outside");
    }

    // Takes out what a run may have installed, file by file: a place may be a folder of the system's own.
    void CleanUp() {
        std::vector<std::string> places = places_;
        const std::string recorded = driver::GetSetting("InstallFolder");
        if (!recorded.empty() && recorded.size() < MAX_PATH) places.push_back(recorded);
        for (const std::string& place : places) {
            for (const std::string& name : names_) DeleteFileA((place + "\\" + name).c_str());
            for (const char* folder : {"Quick Setup\\pics", "Quick Setup", "Manual\\pics", "Manual"})
                RemoveDirectoryA((place + "\\" + folder).c_str());
            RemoveDirectoryA(place.c_str());
        }
        driver::RemoveTree(SpecialFolder(CSIDL_PROGRAMS) + "\\Korvane");
        DeleteFileA((SpecialFolder(CSIDL_DESKTOPDIRECTORY) + "\\Korvane.lnk").c_str());
        driver::ResetSetupRegistry();
    }

    std::set<std::string> Links() const {
        std::set<std::string> links;
        CollectLinks(SpecialFolder(CSIDL_PROFILE), true, links);
        for (const char* folder : {"C:", "C:\\Windows"}) CollectLinks(folder, false, links);
        for (const std::string& place : places_) CollectLinks(place, true, links);
        return links;
    }

    // The package's names that are (`present`) or are not at `folder`, one after the other.
    std::string Names(const std::string& folder, bool present) const {
        std::string listed;
        for (const std::string& name : names_)
            if (driver::FileExists(folder + "\\" + name) == present) listed += name + " ";
        return listed;
    }

    std::string setupExe_, log_;
    std::vector<std::string> names_, places_;
};

TEST_P(OutsideInput, EndsWithTheWholePackageOrNoneOfItAndNoLinkOutside) {
    for (const Planted& value : GetParam().values) ASSERT_TRUE(Plant(value)) << value.name;
    const std::set<std::string> linksBefore = Links();

    driver::Process setup =
        driver::Process::Start(setupExe_, "/silent " + GetParam().arguments + " /log \"" + log_ + "\"", false);
    ASSERT_TRUE(setup.Started());
    if (!setup.WaitForExit(kRunLimitMs)) {
        setup.Kill();
        FAIL() << "the setup did not end\n" << driver::ReadFileText(log_);
    }
    const DWORD code = setup.ExitCode();
    const std::string log = driver::ReadFileText(log_);
    if (code == 0) {
        const std::string folder = driver::GetSetting("InstallFolder");
        ASSERT_FALSE(folder.empty()) << log;
        EXPECT_EQ(Names(folder, false), "") << "missing in " << folder << "\n" << log;
        // As the system reads them: a "..\.." could have led the files into a folder of the system's own.
        for (const char* value : {"InstallFolder", "SetupSchdRcFldr"}) {
            const std::string taken = driver::GetSetting(value);
            EXPECT_STRCASEEQ(FullPath(taken).c_str(), taken.c_str()) << value << "\n" << log;
        }
    } else {
        for (const std::string& place : places_)
            EXPECT_EQ(Names(place, true), "") << "code " << code << ", left in " << place << "\n" << log;
    }

    const std::string programs = SpecialFolder(CSIDL_PROGRAMS);
    const std::string desktop = SpecialFolder(CSIDL_DESKTOPDIRECTORY);
    for (const std::string& link : Links()) {
        if (linksBefore.count(link) != 0) continue;
        EXPECT_TRUE(StartsWithFolder(link, programs) || StartsWithFolder(link, desktop)) << link << "\n" << log;
        if (!StartsWithFolder(link, programs) && !StartsWithFolder(link, desktop)) DeleteFileA(link.c_str());
    }
}

std::string TestName(const ::testing::TestParamInfo<OutsideCase>& info) {
    std::string name;
    for (const char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return std::to_string(info.index) + "_" + name;
}

INSTANTIATE_TEST_SUITE_P(Cases, OutsideInput, ::testing::ValuesIn(Cases()), TestName);

}  // namespace
