/*
 * Tests for the launch helpers: waiting while still answering messages, closing running copies of
 * the package's programs, the owners of handles, shell memory and COM apartments, and centring one
 * window over another. WaitHandlingMessages reads the window to disable from g_setup.wizardWindow,
 * so the test sets that global before the wait and clears it afterwards. The CloseRunningCopies
 * tests find copies by window class, so each test that registers or starts a window of such a
 * class removes it before the next test begins. The handle tests use exclusive file opens and
 * closed searches to see from outside whether a handle is still open.
 */
#include "integration/launch.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <atomic>
#include <string>
#include <utility>

#include "driver.h"
#include "foundation/globals.h"
#include "foundation/message_box.h"
#include "foundation/portable/product.h"
#include "foundation/responsive_wait.h"
#include "foundation/win_handles.h"

namespace {

// True while any top-level window of the application's main class exists, whichever process or
// thread made it. The tests use it both as a precondition and to confirm that a window has gone.
bool StandInShown() { return FindWindowA(product::kMainWindowClass, nullptr) != nullptr; }

// Another thread that sends a message to `window` and notes whether the window took input meanwhile.
struct Asker {
    HWND window;
    // Manual-reset and unsignalled at first. Run sets it only after its check, so the test's wait
    // is still running when that check is made.
    win::KernelHandle answered{CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    // Starts true, so a run that never reaches the check still fails the test's EXPECT_FALSE.
    std::atomic<bool> enabledMeanwhile{true};

    // A message sent to a window of another thread returns only once that thread dispatches it. So
    // this returns only if WaitHandlingMessages answers sent messages while it waits, and the
    // enabled state read here is the one in force during the wait.
    static DWORD WINAPI Run(void* parameter) {
        auto* self = static_cast<Asker*>(parameter);
        SendMessageA(self->window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("asked"));
        self->enabledMeanwhile = IsWindowEnabled(self->window) != FALSE;
        SetEvent(self->answered.Get());
        return 0;
    }
};

// What another thread sends to a window of the waiting thread is answered within the wait; the wizard takes no
// input meanwhile and has it back, with its focus, afterwards; an end of the message loop asked for meanwhile is
// kept for the loop.
TEST(WaitHandlingMessages, AnswersOtherThreadsAndKeepsTheWizardFromInput) {
    // The edit child takes the focus, so the test can see whether the focus comes back to it after
    // the wait.
    const win::Window wizard(CreateWindowA("STATIC", "wizard", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                           nullptr, nullptr));
    const win::Window edit(CreateWindowA("EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, wizard.Get(), nullptr,
                                         nullptr, nullptr));
    ASSERT_TRUE(wizard.Valid() && edit.Valid());
    SetFocus(edit.Get());
    // The wait disables the window named here. The global is cleared again right after the wait,
    // so later code does not see a window this test destroys.
    g_setup.wizardWindow = wizard.Get();
    Asker asker{wizard.Get()};
    const win::KernelHandle thread(CreateThread(nullptr, 0, Asker::Run, &asker, 0, nullptr));
    // A WM_QUIT already queued when the wait starts. The test expects it to be posted again
    // afterwards with the same exit code, 7, rather than swallowed.
    PostQuitMessage(7);

    EXPECT_TRUE(WaitHandlingMessages(asker.answered.Get(), 10000)) << "the message sent was never answered";
    g_setup.wizardWindow = nullptr;
    char text[16] = "";
    GetWindowTextA(wizard.Get(), text, sizeof text);
    EXPECT_STREQ(text, "asked");
    EXPECT_FALSE(asker.enabledMeanwhile.load());
    EXPECT_TRUE(IsWindowEnabled(wizard.Get()));
    EXPECT_EQ(GetFocus(), edit.Get());
    MSG quit;
    ASSERT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 7u);
    // Joins the asker thread before asker leaves scope, because Run still writes through its
    // pointer.
    WaitForSingleObject(thread.Get(), 5000);
    // The time alone, and an object that stays unsignalled: the wait ends when the time is up.
    EXPECT_FALSE(WaitHandlingMessages(nullptr, 10));
    const win::KernelHandle never(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    EXPECT_FALSE(WaitHandlingMessages(never.Get(), 10));
}

TEST(CloseRunningCopies, NoCopyRunningAnswersWithoutWaiting) {
    // Precondition: with a window of the class present, the INFINITE call below could block for
    // ever.
    ASSERT_FALSE(StandInShown());
    // Nothing to wait for: even an endless timeout returns at once.
    EXPECT_EQ(CloseRunningCopies(INFINITE), CopiesClosing::AllClosed);
}

TEST(CloseRunningCopies, ClosesARunningStandIn) {
    driver::Process process = driver::Process::Start(driver::BuiltFile("KVR_STANDIN"), "");
    ASSERT_TRUE(process.Started());
    ASSERT_TRUE(driver::WaitUntil(StandInShown, 10000));
    // A timeout of 0 gives the window no time at all, so the answer is TimedOut while the window
    // still exists.
    EXPECT_EQ(CloseRunningCopies(0), CopiesClosing::TimedOut);  // a window exists and no time is given to close it
    EXPECT_EQ(CloseRunningCopies(5000), CopiesClosing::AllClosed);
    EXPECT_EQ(FindWindowA(product::kMainWindowClass, nullptr), nullptr);
    EXPECT_TRUE(process.WaitForExit(5000));
}

// A copy of the application, on a thread of its own, that closes only when it is asked the third time.
class ReluctantCopy {
public:
    // Blocks until the window thread has created its window, so the test sees the copy as soon as
    // construction ends.
    ReluctantCopy() : thread_(CreateThread(nullptr, 0, Run, this, 0, nullptr)) {
        driver::WaitUntil([this] { return shown_.load(); });
    }
    ReluctantCopy(const ReluctantCopy&) = delete;
    ReluctantCopy& operator=(const ReluctantCopy&) = delete;
    // Posts WM_CLOSE to a window that is still there, for a test that failed before it closed,
    // then waits up to 5 s for the thread, so the class is unregistered before the next test.
    ~ReluctantCopy() {
        if (HWND window = FindWindowA(product::kMainWindowClass, nullptr)) PostMessageA(window, WM_CLOSE, 0, 0);
        WaitForSingleObject(thread_.Get(), 5000);
    }
    int Requests() const { return requests_; }

private:
    // Registers the class, creates the window with this object as its creation parameter, and runs
    // a message loop on this thread until WM_QUIT. The class must be unregistered here: another
    // test registers the same class name, and a second RegisterClassA of that name fails.
    static DWORD WINAPI Run(void* parameter) {
        auto* self = static_cast<ReluctantCopy*>(parameter);
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = product::kMainWindowClass;
        RegisterClassA(&windowClass);
        HWND window = CreateWindowA(product::kMainWindowClass, "reluctant", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                    nullptr, windowClass.hInstance, self);
        self->shown_ = true;
        MSG message;
        while (window != nullptr && GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
        UnregisterClassA(product::kMainWindowClass, windowClass.hInstance);
        return 0;
    }
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // The object is stored at WM_NCCREATE. Messages that arrive before it read a null pointer,
        // which is used only for the close message below.
        if (message == WM_NCCREATE)
            SetWindowLongPtrA(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
        auto* self = reinterpret_cast<ReluctantCopy*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        // RegisterWindowMessageA gives the same id for the same string in every process, so this
        // matches the message CloseRunningCopies sends. The first two requests are ignored and the
        // third destroys the window.
        if (message == RegisterWindowMessageA(product::kCloseMessage) && ++self->requests_ == 3) DestroyWindow(window);
        if (message == WM_CLOSE) DestroyWindow(window);
        // Ends the message loop in Run.
        if (message == WM_DESTROY) PostQuitMessage(0);
        return DefWindowProcA(window, message, wParam, lParam);
    }

    win::KernelHandle thread_;
    // Atomic because the test thread reads these fields while the window thread writes them.
    std::atomic<bool> shown_{false};
    std::atomic<int> requests_{0};
};

TEST(CloseRunningCopies, KeepsAskingACopyThatTakesLongerToClose) {
    const ReluctantCopy copy;
    ASSERT_TRUE(StandInShown());
    EXPECT_EQ(CloseRunningCopies(driver::kDefaultTimeoutMs), CopiesClosing::AllClosed);
    // Exactly three requests: CloseRunningCopies kept asking while the window stayed and stopped
    // once it had gone.
    EXPECT_EQ(copy.Requests(), 3);
    EXPECT_FALSE(StandInShown());
}

// Every program of the package with a window of its own closes, and is gone (its file free) by the answer.
TEST(CloseRunningCopies, ClosesEveryRunningProgramOfThePackage) {
    const std::string standIn = driver::BuiltFile("KVR_STANDIN");
    // Keeps the trailing separator. If the path had no separator at all, rfind gives npos, npos +
    // 1 wraps to 0, and the folder is empty.
    const std::string folder = standIn.substr(0, standIn.rfind('\\') + 1);
    const struct {
        const char* file;
        const char* windowClass;
    } programs[] = {
        {"kvr.exe", product::kMainWindowClass},
        {"kvrsched.exe", "KorvaneSchedulerWnd"},
        {"uninst_kvr.exe", "KorvaneUninstallerWnd"},  // telling that no installation is recorded
    };
    // The programs are started one at a time, so each answer shows that a window of that program's
    // own class was closed, not only the main class.
    for (const auto& program : programs) {
        SCOPED_TRACE(program.file);
        driver::Process process = driver::Process::Start(folder + program.file, "");
        ASSERT_TRUE(process.Started());
        ASSERT_TRUE(driver::WaitUntil([&] { return FindWindowA(program.windowClass, nullptr) != nullptr; }, 10000));
        EXPECT_EQ(CloseRunningCopies(5000), CopiesClosing::AllClosed);
        // Already not running when the call returns, so the program's file is no longer held.
        EXPECT_FALSE(process.Running());
        EXPECT_EQ(FindWindowA(program.windowClass, nullptr), nullptr);
    }
}

TEST(CloseRunningCopies, GivesUpAfterTheTimeoutWhenTheWindowStays) {
    // A window of the application's class that ignores the request.
    WNDCLASSA windowClass = {};
    // DefWindowProcA ignores the registered close message, so this window never closes on request.
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = product::kMainWindowClass;
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND stubborn = CreateWindowA(product::kMainWindowClass, "stubborn", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
    ASSERT_NE(stubborn, nullptr);
    EXPECT_EQ(CloseRunningCopies(300), CopiesClosing::TimedOut);
    // A window that stays is left alone; CloseRunningCopies does not destroy it.
    EXPECT_TRUE(IsWindow(stubborn));
    DestroyWindow(stubborn);
    UnregisterClassA(product::kMainWindowClass, windowClass.hInstance);
}

// INVALID_HANDLE_VALUE, what CreateFile and FindFirstFile give when they fail, holds nothing however it arrives.
TEST(HandleOwners, AFailedOpenOrSearchLeavesTheOwnerEmptyHoweverItArrives) {
    // A file below a folder that does not exist, so both CreateFileA and FindFirstFileA fail with
    // INVALID_HANDLE_VALUE.
    const std::string missing = driver::ScratchFolder("kvr-handles") + "\\missing\\file";
    const auto open = [&] { return CreateFileA(missing.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr); };
    WIN32_FIND_DATAA found;
    const auto search = [&] { return FindFirstFileA(missing.c_str(), &found); };
    const auto expectEmpty = [](const auto& owner, const char* how) {
        EXPECT_FALSE(owner.Valid()) << how;
        EXPECT_FALSE(owner) << how;
        // An empty owner reports nullptr, not INVALID_HANDLE_VALUE, whichever way the failed value
        // reached it.
        EXPECT_EQ(owner.Get(), nullptr) << how;
    };

    const win::FileHandle constructed(open());
    expectEmpty(constructed, "file, constructed");
    win::FileHandle file;
    file.Reset(open());
    expectEmpty(file, "file, reset");
    *file.Receive() = open();
    expectEmpty(file, "file, received");
    EXPECT_EQ(file.Detach(), nullptr);

    win::FindHandle find(search());
    expectEmpty(find, "search, constructed");
    find.Reset(search());
    expectEmpty(find, "search, reset");
    *find.Receive() = search();
    expectEmpty(find, "search, received");
    // Removes the scratch folder, which is the path up to the folder that was never made.
    driver::RemoveTree(missing.substr(0, missing.rfind("\\missing")));
}

TEST(HandleOwners, AFileStaysOpenThroughMovesAndIsClosedOnce) {
    const std::string folder = driver::ScratchFolder("kvr-handles");
    const std::string path = folder + "\\held.txt";
    ASSERT_TRUE(driver::WriteFileText(path, "held"));
    const auto openAlone = [&] {
        // Share mode 0: a second open fails while any handle to the file is open, so this open
        // tells whether an earlier handle is still open.
        return win::FileHandle(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    };
    win::FileHandle first = openAlone();
    ASSERT_TRUE(first.Valid());
    win::FileHandle second(std::move(first));
    EXPECT_FALSE(first.Valid());
    win::FileHandle third;
    third = std::move(second);
    EXPECT_FALSE(second.Valid());
    // The moved-to owner still holds the file open, so a fresh exclusive open fails.
    EXPECT_FALSE(openAlone().Valid()) << "the file was let go by a move";
    third.Reset();
    EXPECT_TRUE(openAlone().Valid());

    WIN32_FIND_DATAA found;
    win::FindHandle search(FindFirstFileA((folder + "\\*").c_str(), &found));
    ASSERT_TRUE(search.Valid());
    const HANDLE raw = search.Get();
    search.Reset();
    // After Reset, the raw value no longer names an open search, so FindNextFileA fails.
    EXPECT_FALSE(FindNextFileA(raw, &found)) << "the search is still open";
    driver::RemoveTree(folder);
}

// An allocator that counts the blocks it frees.
class CountingAllocator : public IMalloc {
public:
    int freed = 0;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The allocator lives on the stack, so reference counting is not needed. Only Alloc and Free
    // are exercised.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    void* STDMETHODCALLTYPE Alloc(SIZE_T size) override { return HeapAlloc(GetProcessHeap(), 0, size); }
    void* STDMETHODCALLTYPE Realloc(void*, SIZE_T) override { return nullptr; }
    void STDMETHODCALLTYPE Free(void* block) override {
        ++freed;
        HeapFree(GetProcessHeap(), 0, block);
    }
    SIZE_T STDMETHODCALLTYPE GetSize(void*) override { return 0; }
    int STDMETHODCALLTYPE DidAlloc(void*) override { return -1; }
    void STDMETHODCALLTYPE HeapMinimize() override {}
};

TEST(HandleOwners, AShellBlockIsFreedOnceByTheOwnerItWasMovedTo) {
    CountingAllocator allocator;
    {
        win::ShellMemory<ITEMIDLIST> first(&allocator);
        *first.Receive() = static_cast<ITEMIDLIST*>(allocator.Alloc(16));
        win::ShellMemory<ITEMIDLIST> second(std::move(first));
        EXPECT_FALSE(first);
        EXPECT_TRUE(second);
        win::ShellMemory<ITEMIDLIST> third(&allocator);
        *third.Receive() = static_cast<ITEMIDLIST*>(allocator.Alloc(16));
        // Move assignment frees the block the target held (count 1). The block moved in is freed
        // once, at the end of the scope (count 2). The emptied owners free nothing.
        third = std::move(second);
        EXPECT_EQ(allocator.freed, 1) << "the block that the target held";
        EXPECT_FALSE(second);
    }
    EXPECT_EQ(allocator.freed, 2);
}

// What a thread finds of COM after an apartment owner of each kind has come and gone.
struct ApartmentRun {
    win::ComApartment::Kind kind;
    bool entered = false;
    bool movedAway = false;
    HRESULT afterwards = E_FAIL;        // a first initialisation again: S_OK
    bool enteredInsideMta = true;       // a thread already multithreaded is not changed
    HRESULT mtaAfterwards = E_FAIL;     // still multithreaded: S_FALSE
};

// On a fresh thread: an apartment owner enters COM, hands its initialisation over by move, and
// must undo it exactly once, so a later apartment-threaded CoInitializeEx gives S_OK. Then, on a
// thread that is already multithreaded, an owner of either kind reports that it did not
// initialise, and must leave the thread's own initialisation in place.
DWORD WINAPI RunApartments(void* parameter) {
    auto* run = static_cast<ApartmentRun*>(parameter);
    {
        win::ComApartment apartment(run->kind);
        run->entered = apartment.Initialised();
        win::ComApartment moved(std::move(apartment));
        run->movedAway = !apartment.Initialised() && moved.Initialised();
    }
    run->afterwards = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Undoes the check's own initialisation, so the multithreaded step starts from an
    // uninitialised thread.
    if (SUCCEEDED(run->afterwards)) CoUninitialize();
    if (SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
        {
            const win::ComApartment inside(run->kind);
            run->enteredInsideMta = inside.Initialised();
        }
        run->mtaAfterwards = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (SUCCEEDED(run->mtaAfterwards)) CoUninitialize();
        // Balances the CoInitializeEx that opened this block.
        CoUninitialize();
    }
    return 0;
}

TEST(HandleOwners, ComApartmentUndoesOnlyWhatItDid) {
    for (const auto kind : {win::ComApartment::Kind::Com, win::ComApartment::Kind::Ole}) {
        SCOPED_TRACE(kind == win::ComApartment::Kind::Com ? "COM" : "OLE");
        ApartmentRun run{kind};
        // Each kind runs on a new thread, so the test thread's COM state is never touched.
        const win::KernelHandle thread(CreateThread(nullptr, 0, RunApartments, &run, 0, nullptr));
        ASSERT_TRUE(thread.Valid());
        ASSERT_EQ(WaitForSingleObject(thread.Get(), 10000), WAIT_OBJECT_0);
        EXPECT_TRUE(run.entered);
        EXPECT_TRUE(run.movedAway);
        EXPECT_EQ(run.afterwards, S_OK) << "left initialised";
        EXPECT_FALSE(run.enteredInsideMta);
        EXPECT_EQ(run.mtaAfterwards, S_FALSE) << "the thread's own initialisation was undone";
    }
}

TEST(CenterWindow, MovesAWindowOverItsReference) {
    HWND reference = CreateWindowA("STATIC", "ref", WS_POPUP, 100, 100, 400, 300, nullptr, nullptr, nullptr, nullptr);
    HWND window = CreateWindowA("STATIC", "win", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(reference && window);
    EXPECT_TRUE(CenterWindow(window, reference));
    RECT r;
    GetWindowRect(window, &r);
    // The reference spans 100..500 by 100..400, so its centre is (300, 250). Half of 200 by 100 is
    // (100, 50), giving (200, 200), and the size is kept.
    EXPECT_EQ(r.left, 200);
    EXPECT_EQ(r.top, 200);
    EXPECT_EQ(r.right - r.left, 200);
    // A value that is not a window: CenterWindow answers false.
    EXPECT_FALSE(CenterWindow(reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x1234)), reference));
    DestroyWindow(window);
    DestroyWindow(reference);
}

}  // namespace
