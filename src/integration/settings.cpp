/*
 * Measures the processor's clock and writes the user's settings as one installation step.
 * MeasureCpuSpeed counts time-stamp-counter cycles across a busy loop on the performance counter
 * and across a loop of the same shape that does not wait, and CpuSpeedFromCycles turns both counts
 * into a speed. CpuSpeedInAdvance runs that measurement early on its own thread; its constructor
 * sets g_inAdvance and its destructor clears it, so the settings step takes its result instead of
 * measuring again. The step then picks a recording format from the speed and writes text and
 * numeric values under the settings key.
 */
#include "integration/settings.h"

#include <cpuid.h>
#include <x86intrin.h>

#include "foundation/portable/install_choices.h"
#include "foundation/portable/product.h"
#include "foundation/registry.h"
#include "integration/portable/settings_values.h"
#include "integration/uninstall_registration.h"

namespace {

constexpr DWORD kMeasureMs = 50;
// CPUID leaf 1, EDX: the processor has a time-stamp counter.
constexpr unsigned kTimeStampCounterBit = 1u << 4;

// Reading the counter on a processor without one faults, and there is no structured exception handling
// here: the feature bit of CPUID is asked first instead.
bool HasTimeStampCounter() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (edx & kTimeStampCounterBit) != 0;
}

// The performance-counter target for `ms`, and its start; false when there is no such counter.
bool StartWait(DWORD ms, LONGLONG& target, LONGLONG& start) {
    LARGE_INTEGER frequency;
    if (!QueryPerformanceFrequency(&frequency)) return false;
    // Counts per millisecond times `ms`: at 10,000,000 Hz this is 10,000 × 50 = 500,000 counts;
    // integer division drops a fraction of a count per millisecond.
    target = frequency.QuadPart / 1000 * ms;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    start = now.QuadPart;
    return true;
}

LONGLONG Elapsed(LONGLONG start) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart - start;
}

void BusyWait(DWORD ms) {
    LONGLONG target = 0, start = 0;
    if (!StartWait(ms, target, start)) return;
    while (Elapsed(start) < target) {
    }
}

// The same set-up and loop shape as BusyWait, without the waiting.
void WaitOverhead(DWORD ms) {
    LONGLONG target = 0, start = 0;
    if (!StartWait(ms, target, start)) return;
    // Comparing with == normally ends the loop at once, yet the frequency query and counter reads
    // are still paid, which is the overhead subtracted.
    while (Elapsed(start) == target) {
    }
}

// The measurement alive, if any: the settings step takes its result.
CpuSpeedInAdvance* g_inAdvance = nullptr;

uint64_t TimedCycles(void (*routine)(DWORD)) {
    // Without a counter both timings return kNoCycleCount, and MeasureCpuSpeed then reports 0.
    if (!HasTimeStampCounter()) return kNoCycleCount;
    const uint64_t before = __rdtsc();
    routine(kMeasureMs);
    return __rdtsc() - before;
}

}  // namespace

uint32_t MeasureCpuSpeed() {
    const uint64_t busy = TimedCycles(BusyWait);
    if (busy == kNoCycleCount) return 0;
    return CpuSpeedFromCycles(busy, TimedCycles(WaitOverhead));
}

CpuSpeedInAdvance::CpuSpeedInAdvance() {
    // If the thread cannot be created, thread_ stays empty and Mhz measures on the calling thread
    // instead.
    thread_.Reset(CreateThread(nullptr, 0, Measure, this, 0, nullptr));
    g_inAdvance = this;
}

CpuSpeedInAdvance::~CpuSpeedInAdvance() {
    // Waiting keeps the worker from writing mhz_ into an object that is already gone.
    if (thread_) WaitForSingleObject(thread_.Get(), INFINITE);
    g_inAdvance = nullptr;
}

uint32_t CpuSpeedInAdvance::Mhz() {
    if (!measured_) {
        // The wait makes the worker's write to mhz_ visible here; resetting the handle afterwards
        // keeps the destructor from waiting again, and measured_ caches the result.
        if (thread_)
            WaitForSingleObject(thread_.Get(), INFINITE);
        else
            mhz_ = MeasureCpuSpeed();
        thread_.Reset();
        measured_ = true;
    }
    return mhz_;
}

DWORD WINAPI CpuSpeedInAdvance::Measure(void* self) {
    static_cast<CpuSpeedInAdvance*>(self)->mhz_ = MeasureCpuSpeed();
    return 0;
}

int InstallSettingsStep(const InstallStepContext& step) {
    const InstallChoices& choices = step.session.choices;
    // From this step on, Cancel is refused.
    step.cancellable = 0;
    step.ShowActivity("Determining CPU speed...", "");
    // With no measurement started in advance, the speed is measured here on this thread, blocking
    // for the measuring time.
    const uint32_t mhz = g_inAdvance != nullptr ? g_inAdvance->Mhz() : MeasureCpuSpeed();
    const RecordingFormat format = ChooseRecordingFormat(mhz);
    // No codec is probed: the recording codec type is always written as 0.
    step.ShowCaption("Attempting to open default MP3 codec...");
    step.ShowCaption("Installing the System Registry data...");

    SetupString referrer[3];
    TakeInstallerReferrer(referrer[0], referrer[1], referrer[2]);
    const struct {
        const char* name;
        const char* value;
        // Only rf1 to rf3 override this default conversion of text to bytes.
        TextBytes bytes = TextBytes::ProcessCode;
    } texts[] = {
        {"SetupPlbkRcFldr", choices.DataFolder.c_str()},
        {"SetupSchdRcFldr", choices.DataFolder.c_str()},
        {"SetupLogFldr", choices.InstallFolder.c_str()},
        {"LRplbk", ""},
        {"LRschd", ""},
        {"ver", product::kVersion},
        {"InstallFolder", choices.InstallFolder.c_str()},
        {"rf1", referrer[0].c_str(), TextBytes::SystemCode},
        {"rf2", referrer[1].c_str(), TextBytes::SystemCode},
        {"rf3", referrer[2].c_str(), TextBytes::SystemCode},
    };
    const win::RegistryKey settings = win::RegistryKey::OpenForWriting(HKEY_CURRENT_USER, product::kSettingsKey);
    int allWritten = 1;
    // "&=" still lets every later write run after one fails, and allWritten ends at 0 if any write
    // failed.
    for (const auto& text : texts) allWritten &= settings.WriteText(text.name, text.value, text.bytes) ? 1 : 0;
    for (const NumericSetting& number : NumericSettings(format)) {
        // Values marked for fresh installs only are skipped when an earlier installation was
        // found, so they are not overwritten.
        if (number.freshInstallOnly && step.session.facts.PreviousInstallFound) continue;
        allWritten &= settings.WriteNumber(number.name, number.value) ? 1 : 0;
    }
    if (!allWritten) {
        step.glitchReport = 1;
        step.error.Format("ERROR: Writing values to System Registry...\n(Please report it to %s)",
                          product::kSupportEmail);
    }
    // Returns 1 even after a failed write: the message in `error` is then shown as a warning, with
    // the feedback page requested, and the installation goes on.
    return 1;
}
