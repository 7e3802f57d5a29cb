// The wizard at the display scale of its Wine prefix (KVR_DPI: 96, 120, 144 or 192, set by dpi_prefix.sh): every
// page opens, no text is cut by its control or runs into another control, the icons come at the scale's size,
// and the tour pictures every page. Under Wine every program sees the prefix's DPI, so the layout is that of a
// DPI-aware program on Windows.
#include <windows.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "driver.h"
#include "e2e_support.h"
#include "foundation/portable/product.h"
#include "foundation/win_handles.h"
#include "resources/resource.h"
#include "user_registry.h"
#include "wizard_walk.h"

namespace {

int PrefixDpi() {
    const char* dpi = std::getenv("KVR_DPI");
    return dpi != nullptr ? std::atoi(dpi) : 96;
}

int ScreenDpi() {
    const win::ScreenDc screen(GetDC(nullptr));
    return GetDeviceCaps(screen.Get(), LOGPIXELSY);
}

std::wstring WideText(HWND control) {
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(control, &text[0], length + 1)));
    return text;
}

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

std::string ClassOf(HWND control) {
    char name[64] = "";
    GetClassNameA(control, name, sizeof name);
    return name;
}

RECT ClientOf(HWND control) {
    RECT r = {};
    GetClientRect(control, &r);
    return r;
}

// The rectangle of `control` in the coordinates of `parent`.
RECT RectIn(HWND parent, HWND control) {
    RECT r = {};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The pages' font (their templates: MS Shell Dlg 8 with DS_SHELLFONT, which Windows 2000 and later draw in MS Shell
// Dlg 2) at the prefix's scale, in the weight a control shows. Another process's font cannot be asked for, so it
// is made here the way the dialog manager makes it.
class PageFonts {
public:
    explicit PageFonts(int dpi) {
        for (int bold = 0; bold < 2; ++bold) {
            LOGFONTW description = {};
            description.lfHeight = -MulDiv(8, dpi, 72);
            description.lfWeight = bold ? FW_BOLD : FW_NORMAL;
            description.lfCharSet = DEFAULT_CHARSET;
            lstrcpyW(description.lfFaceName, L"MS Shell Dlg 2");
            fonts_[bold].Reset(CreateFontIndirectW(&description));
        }
    }

    HFONT Get(bool bold) const { return fonts_[bold ? 1 : 0].Get(); }

private:
    win::Font fonts_[2];
};

// The texts the pages show in bold.
bool ShownBold(int page, int id) {
    return (page == IDD_WELCOME && id == IDC_WELCOME_NOTICE) || (page == IDD_FINISHED && id == IDC_FINISH_WARNING);
}

// The size `text` takes in `font`: one line, or wrapped at `width`.
SIZE TextSize(HFONT font, const std::wstring& text, UINT format, int width) {
    const win::ScreenDc dc(GetDC(nullptr));
    const HGDIOBJ old = SelectObject(dc.Get(), font);
    RECT r = {0, 0, width, 0};
    DrawTextW(dc.Get(), text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT);
    SelectObject(dc.Get(), old);
    return {r.right - r.left, r.bottom - r.top};
}

int LineHeight(HFONT font) {
    const win::ScreenDc dc(GetDC(nullptr));
    const HGDIOBJ old = SelectObject(dc.Get(), font);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc.Get(), &metrics);
    SelectObject(dc.Get(), old);
    return metrics.tmHeight;
}

// What is wrong with how `control` shows its text; empty when it shows it whole. The space a check box or
// radio button keeps for its box, at 96 DPI, is 13 pixels and a gap of 3.
std::string TextFault(HWND control, HFONT font, int dpi) {
    const std::wstring text = WideText(control);
    const std::string kind = ClassOf(control);
    const LONG style = GetWindowLongA(control, GWL_STYLE);
    const RECT client = ClientOf(control);
    const int width = client.right, height = client.bottom;
    SIZE need = {0, 0};
    if (kind == "Static") {
        const LONG type = style & SS_TYPEMASK;
        if (text.empty() || (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT)) return "";
        const UINT format = DT_WORDBREAK | DT_EXPANDTABS | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0);
        need = TextSize(font, text, format, width);
    } else if (kind == "Button") {
        const LONG type = style & BS_TYPEMASK;
        need = TextSize(font, text, DT_SINGLELINE, 0);
        if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX || type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON)
            need.cx += MulDiv(16, dpi, 96);
        else if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON)
            need.cx += 2 * MulDiv(3, dpi, 96);
        else
            return "";
    } else if (kind == "Edit") {
        if (style & ES_MULTILINE) return "";  // it scrolls
        need = {0, LineHeight(font)};
    } else {
        return "";
    }
    if (need.cx <= width && need.cy <= height) return "";
    return kind + " \"" + Narrow(text) + "\" needs " + std::to_string(need.cx) + " x " + std::to_string(need.cy) +
           " pixels and has " + std::to_string(width) + " x " + std::to_string(height);
}

bool Intersect(const RECT& a, const RECT& b) {
    RECT both;
    return IntersectRect(&both, &a, &b) != FALSE;
}

std::vector<HWND> VisibleChildren(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsWindowVisible(child)) children.push_back(child);
    }
    return children;
}

// Every fault of the current page's layout: a text cut by its control, a control running into another or out
// of the page; and the same for the wizard's own buttons.
std::vector<std::string> LayoutFaults(HWND wizard, int pageId, const PageFonts& fonts, int dpi) {
    std::vector<std::string> faults;
    const std::string where = "page " + std::to_string(pageId) + ": ";
    const HWND page = driver::CurrentPage(wizard);
    const std::vector<HWND> controls = VisibleChildren(page);
    const RECT pageArea = ClientOf(page);
    for (size_t i = 0; i < controls.size(); ++i) {
        const int id = GetDlgCtrlID(controls[i]);
        const std::string fault = TextFault(controls[i], fonts.Get(ShownBold(pageId, id)), dpi);
        if (!fault.empty()) faults.push_back(where + "control " + std::to_string(id) + ": " + fault);
        const RECT r = RectIn(page, controls[i]);
        RECT inside;
        if (!IntersectRect(&inside, &r, &pageArea) || !EqualRect(&inside, &r))
            faults.push_back(where + "control " + std::to_string(id) + " reaches out of the page");
        for (size_t j = i + 1; j < controls.size(); ++j) {
            if (Intersect(r, RectIn(page, controls[j])))
                faults.push_back(where + "controls " + std::to_string(id) + " and " +
                                 std::to_string(GetDlgCtrlID(controls[j])) + " overlap");
        }
    }
    for (int button : {0x3023 /* Back */, 0x3024 /* Next */, 0x3025 /* Finish */, IDCANCEL}) {
        const HWND control = GetDlgItem(wizard, button);
        if (control == nullptr || !IsWindowVisible(control)) continue;
        const std::string fault = TextFault(control, fonts.Get(false), dpi);
        if (!fault.empty()) faults.push_back(where + "wizard button: " + fault);
    }
    return faults;
}

class DisplayScale : public ::testing::Test {
protected:
    void SetUp() override {
        driver::ResetSetupRegistry();
        setupExe_ = driver::BuiltFile("KVR_SETUP_EXE");
        ASSERT_FALSE(setupExe_.empty()) << "KVR_SETUP_EXE is not set";
        // A prefix left at another scale would test nothing of what is asked.
        ASSERT_EQ(ScreenDpi(), PrefixDpi()) << "the Wine prefix is not at the display scale the test is for";
    }
    void TearDown() override {
        driver::CloseApplication();
        driver::ResetSetupRegistry();
    }

    std::string setupExe_;
};

TEST_F(DisplayScale, EveryPageShowsEachTextWholeAndNoControlRunsIntoAnother) {
    const int dpi = PrefixDpi();
    const PageFonts fonts(dpi);
    driver::Process setup = driver::Process::Start(setupExe_, "");
    std::set<int> opened;
    std::vector<std::string> faults;
    const driver::WizardWalk walk = driver::WalkWizard(setup, IDD_FINISHED, {}, [&](HWND wizard, int page) {
        opened.insert(page);
        for (const std::string& fault : LayoutFaults(wizard, page, fonts, dpi)) faults.push_back(fault);
    });
    ASSERT_NE(walk.wizard, nullptr) << walk.failure;
    EXPECT_EQ(opened.size(), 9u);
    for (const std::string& fault : faults) ADD_FAILURE() << dpi << " DPI, " << fault;
    const HWND finished = driver::CurrentPage(walk.wizard);
    for (int box : {IDC_FINISH_LAUNCH, IDC_FINISH_MANUAL, IDC_FINISH_GUIDE}) {
        if (driver::CheckState(finished, box) != BST_CHECKED) continue;
        driver::ClickControl(finished, box);
        ASSERT_TRUE(driver::WaitUntil([&] { return driver::CheckState(finished, box) == BST_UNCHECKED; }));
    }
    driver::PressWizardButton(walk.wizard, PSBTN_FINISH);
    EXPECT_TRUE(setup.WaitForExit());
}

// Windows loads a page's icon at the scale's large-icon size; the picture control then takes the icon's size.
TEST_F(DisplayScale, ThePageIconsComeAtTheLargeIconSizeOfTheScale) {
    const int expected = MulDiv(32, PrefixDpi(), 96);
    driver::Process setup = driver::Process::Start(setupExe_, "");
    const HWND wizard = e2e::WalkTo(setup, IDD_DESTINATION);
    ASSERT_NE(wizard, nullptr);
    const RECT icon = ClientOf(GetDlgItem(driver::CurrentPage(wizard), IDC_DESTINATION_ICON));
    EXPECT_EQ(icon.right, expected);
    EXPECT_EQ(icon.bottom, expected);
    e2e::CancelWizard(setup, wizard);
}

// The application's window is given its size at 96 DPI and opens at the scale's size.
TEST_F(DisplayScale, TheApplicationsWindowOpensAtTheScalesSize) {
    driver::Process program = driver::Process::Start(driver::BuiltFile("KVR_STANDIN"), "");
    HWND window = nullptr;
    ASSERT_TRUE(driver::WaitUntil([&] {
        window = FindWindowA(product::kMainWindowClass, nullptr);
        return window != nullptr;
    }));
    RECT frame = {};
    GetWindowRect(window, &frame);
    EXPECT_EQ(frame.right - frame.left, MulDiv(560, PrefixDpi(), 96));
    EXPECT_EQ(frame.bottom - frame.top, MulDiv(320, PrefixDpi(), 96));
}

// The tour (scripts/run.sh without a display) walks the wizard and pictures every page; its pictures at this
// scale are kept in KVR_PICTURES when that is set.
TEST_F(DisplayScale, TheTourPicturesAllNinePages) {
    const std::string tour = driver::BuiltFile("KVR_TOUR");
    ASSERT_FALSE(tour.empty()) << "KVR_TOUR is not set";
    e2e::FakeBrowser browser;  // the tour ends with Finish, which opens the hardware guide
    const char* kept = std::getenv("KVR_PICTURES");
    const std::string folder =
        kept != nullptr && *kept != '\0' ? driver::WinePath(kept) : driver::ScratchFolder("tour");
    driver::RemoveTree(folder);
    ASSERT_TRUE(driver::MakeFolders(folder));
    driver::Process run = driver::Process::Start(tour, "\"" + setupExe_ + "\" \"" + folder + "\"", false);
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.WaitForExit(120000));
    EXPECT_EQ(run.ExitCode(), 0u);
    WIN32_FIND_DATAA entry;
    int pictures = 0;
    const win::FindHandle search(FindFirstFileA(driver::Join(folder, "page-*.bmp").c_str(), &entry));
    if (search) {
        do {
            if (entry.nFileSizeLow > 0) ++pictures;
        } while (FindNextFileA(search.Get(), &entry));
    }
    EXPECT_EQ(pictures, 9);
}

// What Windows reads of a built program to draw it at the display scale. Wine draws every program at its
// prefix's scale whatever the program declares, so the declaration itself is what can be checked here.
class ShippedArtwork : public ::testing::Test {
protected:
    struct Program {
        const char* variable;  // the environment variable that names the built file
        int icon;              // its icon group
        std::vector<int> sizes;
    };

    static std::string ManifestOf(HMODULE module) {
        const HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
        if (found == nullptr) return "";
        const char* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
        return bytes != nullptr ? std::string(bytes, SizeofResource(module, found)) : "";
    }

    // The sizes of an icon group's images, and whether each keeps a palette (at most 8 bits per pixel).
    static std::vector<int> IconSizes(HMODULE module, int group, bool& palettes) {
        std::vector<int> sizes;
        palettes = true;
        const HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(group), MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
        if (found == nullptr) return sizes;
        const BYTE* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
        const DWORD length = SizeofResource(module, found);
        if (bytes == nullptr || length < 6) return sizes;
        const int count = bytes[4] | bytes[5] << 8;
        for (int i = 0; i < count && 6 + 14 * (i + 1) <= static_cast<int>(length); ++i) {
            const BYTE* entry = bytes + 6 + 14 * i;  // width, height, colours, reserved, planes, bits, bytes, id
            sizes.push_back(entry[0] == 0 ? 256 : entry[0]);
            if ((entry[6] | entry[7] << 8) > 8) palettes = false;
        }
        return sizes;
    }
};

TEST_F(ShippedArtwork, EveryProgramThatShowsAWindowIsAwareOfTheScaleAndHasItsIconInEverySize) {
    const std::vector<int> programSizes{16, 20, 24, 32, 40, 48, 64};
    const std::vector<int> pageSizes{32, 40, 48, 64};
    const Program programs[] = {
        {"KVR_SETUP_EXE", IDI_SETUP, programSizes},   {"KVR_SETUP_EXE", IDI_DESTINATION, pageSizes},
        {"KVR_SETUP_EXE", IDI_STARTMENU, pageSizes},  {"KVR_SETUP_EXE", IDI_DATAFOLDER, pageSizes},
        {"KVR_STANDIN", 1, programSizes},             {"KVR_SCHEDULER", 1, programSizes},
    };
    const std::string aware =
        "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>";
    for (const Program& program : programs) {
        const std::string path = driver::BuiltFile(program.variable);
        ASSERT_FALSE(path.empty()) << program.variable << " is not set";
        const win::Library loaded(LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
        ASSERT_TRUE(loaded) << path;
        const HMODULE module = loaded.Get();
        const std::string manifest = ManifestOf(module);
        const size_t settings = manifest.find("<windowsSettings>");
        const size_t declared = manifest.find(aware);
        EXPECT_TRUE(settings != std::string::npos && declared != std::string::npos && declared > settings &&
                    declared < manifest.find("</windowsSettings>"))
            << path << " does not declare itself aware of the display scale:\n" << manifest;
        bool palettes = false;
        const std::vector<int> sizes = IconSizes(module, program.icon, palettes);
        for (int size : program.sizes) {
            EXPECT_NE(std::find(sizes.begin(), sizes.end(), size), sizes.end())
                << path << ", icon " << program.icon << ": no image of " << size << " pixels";
        }
        EXPECT_TRUE(palettes) << path << ", icon " << program.icon << ": an image without a palette";
    }
}

}  // namespace
