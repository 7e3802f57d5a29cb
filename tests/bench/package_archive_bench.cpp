// What checking a package's digest costs beside decoding it: opens a package of
// the application package's size and make-up (101 entries, about 2.1 MiB) with
// and without its digest, and prints the times and their ratio. Run by
// scripts/bench-archive.sh, built without sanitizers.
//
// The setup decodes its package once per run, into a block fresh from the system
// (on Windows a heap block this large is always new pages): "fresh" measures that.
// "reused" decodes again into memory already touched, where the copy is quickest
// and the check shows most. On Windows, given a setup.exe, it also opens that
// setup's own resource 135 from a fresh mapping of the file each time, as the
// setup does when it starts.
#include "engine/portable/package_archive.h"
#include "engine/portable/package_digest.h"
#include "engine/portable/package_writer.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<uint8_t> MakePackage() {
    std::mt19937 random(135);
    std::vector<PackageFile> files;
    auto add = [&](const std::string& name, size_t size) {
        std::vector<uint8_t> data(size);
        for (uint8_t& byte : data) byte = static_cast<uint8_t>(random());
        files.push_back({name, data});
    };
    // Five programs, then the two documents' pages and pictures, as in the real package.
    for (const char* program : {"__cdca.lx", "kvr.exe", "kvrcore.dll", "uninst_kvr.exe", "kvrsched.exe"})
        add(program, 180000);
    for (int i = 0; i < 96; ++i)
        add((i < 48 ? "Manual\\pics\\p" : "Quick Setup\\pics\\p") + std::to_string(i) + ".gif", 13500);
    std::vector<uint8_t> archive;
    std::string error;
    WritePackageArchive(files, 0, &archive, &error);
    return archive;
}

// A package to open: its bytes, or the setup whose resource 135 is mapped afresh for every opening.
struct Source {
    const std::vector<uint8_t>* bytes = nullptr;
    const char* setup = nullptr;
};

double OpenMicroseconds(const Source& source, const PackageDigest* digest) {
    PackageIndex* index = nullptr;
    uint8_t* copy = nullptr;
    const uint8_t* bytes = source.bytes != nullptr ? source.bytes->data() : nullptr;
    uint32_t size = source.bytes != nullptr ? static_cast<uint32_t>(source.bytes->size()) : 0;
#ifdef _WIN32
    // Mapped, found and locked before the clock starts: the setup's own image is mapped when it starts, and
    // the pages of the resource are read only by the decode.
    HMODULE setup = nullptr;
    if (source.setup != nullptr) {
        setup = LoadLibraryExA(source.setup, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        HRSRC found = setup != nullptr ? FindResourceA(setup, MAKEINTRESOURCEA(135), MAKEINTRESOURCEA(10)) : nullptr;
        HGLOBAL loaded = found != nullptr ? LoadResource(setup, found) : nullptr;
        bytes = loaded != nullptr ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
        size = found != nullptr ? SizeofResource(setup, found) : 0;
    }
#endif
    const Clock::time_point start = Clock::now();
    const bool opened = OpenPackageArchive(bytes, size, &index, &copy, digest);
    const double elapsed = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
#ifdef _WIN32
    if (setup != nullptr) FreeLibrary(setup);
#endif
    if (!opened) {
        std::fprintf(stderr, "package_archive_bench: the package does not open\n");
        std::exit(1);
    }
    FreePackageArchive(index, copy);
    return elapsed;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The two medians, without and with the check.
struct Timing {
    double without;
    double with;
};

Timing Measure(const char* label, const Source& source, const PackageDigest& digest, int runs) {
    std::vector<double> plain, checked;
    for (int i = 0; i < runs; ++i) {  // alternating, so that drift hits both alike
        plain.push_back(OpenMicroseconds(source, nullptr));
        checked.push_back(OpenMicroseconds(source, &digest));
    }
    const double without = Median(plain);
    const double with = Median(checked);
    std::printf("%-7s decode %8.0f us, decode with the check %8.0f us: %+.1f %%\n", label, without, with,
                100.0 * (with - without) / without);
    return {without, with};
}

}  // namespace

int main(int argc, char** argv) {
    // argv: [RUNS [SETUP.EXE]]
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 51;
    const std::vector<uint8_t> package = MakePackage();
    const PackageDigest digest = DigestOfPackage(package);
    std::printf("package of %zu bytes, %d runs each (medians)\n", package.size(), runs);

    // Every block this large from fresh pages, as the Windows heap gives it (glibc is told to do the same).
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 0);
#endif
    const Timing fresh = Measure("fresh", Source{&package, nullptr}, digest, runs);
    Timing reused = fresh;
#ifdef __GLIBC__
    // The block freed is the next one handed out, its pages already touched.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    reused = Measure("reused", Source{&package, nullptr}, digest, runs);
#endif
    // The check's own work shows where the copy is quickest; the setup pays the fresh decode.
    const double cost = std::max(0.0, std::max(fresh.with - fresh.without, reused.with - reused.without));
    std::printf("the check costs at most %.0f us: %.1f %% of the decode as the setup does it\n", cost,
                100.0 * cost / fresh.without);

    // The work of the check alone, bytes in the cache, by each method this processor has (the decode takes
    // the quickest).
    const char* const names[] = {"table", "128-bit folding", "256-bit folding"};
    for (const Crc32Method method : {Crc32Method::Table, Crc32Method::Folding, Crc32Method::WideFolding}) {
        if (!Crc32MethodAvailable(method)) continue;
        std::vector<double> alone;
        for (int i = 0; i < runs; ++i) {
            const Clock::time_point start = Clock::now();
            volatile uint32_t crc = Crc32CopyWith(method, 0, package.data(), nullptr, package.size());
            (void)crc;
            alone.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
        std::printf("the CRC-32 alone by %s: %.0f us (%.1f GB/s)\n", names[static_cast<int>(method)], Median(alone),
                    package.size() / Median(alone) / 1000.0);
    }
    return 0;
}
