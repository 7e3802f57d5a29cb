/*
 * Keeps one process-wide log file, appending each line with the local time, and answers message
 * boxes itself once the run is unattended. Start-up phases marked before OpenRunLog are held in a
 * fixed buffer and written in order when the log opens. Any other line written before that is
 * lost. RecordMessage logs each message and, when unattended, picks the declining answer from the
 * box's button style.
 */
#include "foundation/run_log.h"

#include "foundation/portable/setup_string.h"
#include "foundation/win_handles.h"

namespace {

// Start-up phases reached before the log opened, kept until it does.
struct StartupPhase {
    const char* name;
    unsigned ms;
};
// Marks beyond this count made before the log opens are dropped, never logged.
constexpr int kMaxStartupPhases = 16;

struct RunLog {
    win::FileHandle file;
    bool unattended = false;
    StartupPhase pending[kMaxStartupPhases];
    int pendingCount = 0;
};
RunLog g_log;

// The process's age: from its creation to the entry point by the system clock (as fine as the system keeps it),
// then by the performance counter.
struct ProcessAge {
    LARGE_INTEGER entry = {};
    LARGE_INTEGER frequency = {};
    double entryMs = 0;

    // entryMs is the wall-clock time from process creation to this construction, in 100 ns
    // FILETIME units divided by 10000: 1,234,500 units give 123.45 ms. Ms then adds the
    // performance-counter time since construction.
    ProcessAge() {
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&entry);
        FILETIME created, exited, kernel, user, now;
        GetSystemTimeAsFileTime(&now);
        // If GetProcessTimes fails, entryMs stays 0 and ages count from this construction only.
        if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return;
        const ULONGLONG from = (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
        const ULONGLONG to = (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
        if (to > from) entryMs = static_cast<double>(to - from) / 10000.0;
    }

    unsigned Ms() const {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        // A zero frequency leaves the counter part at 0 instead of dividing by it.
        const double since = frequency.QuadPart == 0 ? 0
                                                     : static_cast<double>(now.QuadPart - entry.QuadPart) * 1000.0 /
                                                           static_cast<double>(frequency.QuadPart);
        // Adding 0.5 rounds to the nearest millisecond: 123.45 + 10.2 = 133.65 gives 134.
        return static_cast<unsigned>(entryMs + since + 0.5);
    }
};

void LogStartupPhase(const StartupPhase& phase) {
    SetupString line;
    line.Format("start-up: %s at %u ms", phase.name, phase.ms);
    LogRunLine(line.c_str());
}

const char* AnswerName(int answer) {
    switch (answer) {
    case IDOK:
        return "OK";
    case IDYES:
        return "Yes";
    case IDNO:
        return "No";
    case IDCANCEL:
        return "Cancel";
    default:
        return "other";
    }
}

// The answer that does not go on: the only button, else No, else Cancel.
int DecliningAnswer(UINT style) {
    // MB_YESNO gives No, the styles with Cancel give Cancel, and MB_OK or any other style gives
    // OK.
    switch (style & MB_TYPEMASK) {
    case MB_YESNO:
        return IDNO;
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
        return IDCANCEL;
    default:
        return IDOK;
    }
}

}  // namespace

bool OpenRunLog(const char* path) {
    // FILE_APPEND_DATA puts each write at the end, so an existing log is extended rather than
    // overwritten. OPEN_ALWAYS creates the file when it is missing, and FILE_SHARE_READ lets
    // others read it while it is open.
    g_log.file = win::FileHandle(CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!g_log.file.Valid()) return false;
    // Each pending phase keeps the time at which it was reached, not the time the log opened.
    for (int i = 0; i < g_log.pendingCount; ++i) LogStartupPhase(g_log.pending[i]);
    g_log.pendingCount = 0;
    return true;
}

void MarkStartupPhase(const char* phase) {
    // Being static, it is constructed on the first call, so the reference point is taken at the
    // first mark and shared by every later one.
    static const ProcessAge age;  // the first mark is made at the entry point
    const StartupPhase reached{phase, age.Ms()};
    if (g_log.file.Valid())
        LogStartupPhase(reached);
    else if (g_log.pendingCount < kMaxStartupPhases)
        g_log.pending[g_log.pendingCount++] = reached;
}

void LogRunLine(const char* text) {
    if (!g_log.file.Valid()) return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    SetupString line;
    line.Format("%04u-%02u-%02u %02u:%02u:%02u.%03u ", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                now.wSecond, now.wMilliseconds);
    // "\r\n" is replaced first. If "\n" were replaced first, a CRLF would leave "\r | " instead of
    // a single " | ".
    const SetupString flat = SetupString(text).ReplaceAll("\r\n", " | ", false).ReplaceAll("\n", " | ", false);
    line.Append(flat.c_str());
    line.Append("\r\n");
    DWORD written = 0;
    WriteFile(g_log.file.Get(), line.c_str(), line.Length(), &written, nullptr);
}

void AnswerMessagesUnattended() { g_log.unattended = true; }

int RecordMessage(const char* text, UINT style) {
    SetupString line("message: ");
    line.Append(text);
    LogRunLine(line.c_str());
    // 0 tells the caller to show the box. No button id is 0, since IDOK is 1.
    if (!g_log.unattended) return 0;
    const int answer = DecliningAnswer(style);
    line.Format("answered without asking: %s", AnswerName(answer));
    LogRunLine(line.c_str());
    return answer;
}

void RecordAnswer(int answer) {
    SetupString line;
    line.Format("answer: %s", AnswerName(answer));
    LogRunLine(line.c_str());
}
