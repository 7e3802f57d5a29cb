// Times from process start to the first visible window of two programs, started in turn, and prints the
// medians and their ratio. A benchmark, not a test: nothing here passes or fails.
//   kvr_first_window_bench RUNS BASELINE_EXE MEASURED_EXE
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver.h"

namespace {

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Milliseconds until `exe` shows a window; negative when it shows none within 20 s.
double TimeToFirstWindow(const std::string& exe) {
    LARGE_INTEGER start, now;
    QueryPerformanceCounter(&start);
    driver::Process program = driver::Process::Start(exe, "", false);
    if (!program.Started()) return -1;
    double elapsed = 0;
    bool shown = false;
    while (!shown && elapsed < 20000) {
        shown = !program.Windows().empty();
        QueryPerformanceCounter(&now);
        elapsed = Milliseconds(start, now);
        if (!shown) Sleep(1);
    }
    program.Kill();
    return shown ? elapsed : -1;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: kvr_first_window_bench RUNS BASELINE_EXE MEASURED_EXE\n");
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    std::vector<double> baseline, measured;
    // One warm-up of each, then the two in turn, so that both meet the same caches.
    TimeToFirstWindow(argv[2]);
    TimeToFirstWindow(argv[3]);
    for (int i = 0; i < runs; ++i) {
        const double a = TimeToFirstWindow(argv[2]);
        const double b = TimeToFirstWindow(argv[3]);
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "kvr_first_window_bench: a program showed no window\n");
            return 1;
        }
        baseline.push_back(a);
        measured.push_back(b);
    }
    const double a = Median(baseline), b = Median(measured);
    std::printf("first window, median of %d runs: baseline %.1f ms, measured %.1f ms, ratio %.2f\n", runs, a, b,
                b / a);
    return 0;
}
