#!/usr/bin/env bash
# What the package digest check costs beside the decode of the application package: builds
# tests/bench/package_archive_bench.cpp natively without sanitizers (build/bench) and prints the
# decode's time with and without the check, and their ratio; then the same for the Windows build under
# Wine (the 32-bit one where this machine runs 32-bit programs), and there also on that build's own
# setup.exe: its resource 135, from a fresh mapping of the file, as the setup decodes it.
#   scripts/bench-archive.sh [RUNS]     default 51, medians
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build/bench" -DCMAKE_BUILD_TYPE=Release -DKVR_SANITIZE=OFF >/dev/null
cmake --build "$root/build/bench" --target kvr_archive_bench -j"${KVR_JOBS:-2}" >/dev/null
echo "== native ($(uname -m))"
"$root/build/bench/tests/bench/kvr_archive_bench" "${1:-51}"

source "$root/scripts/wine-env.sh"
kvr_choose_test_arch
build=$(kvr_configure_windows "$KVR_ARCH")
cmake --build "$build" --target kvr_archive_bench setup -j"${KVR_JOBS:-2}" >/dev/null
echo "== the $KVR_ARCH Windows build under Wine, also on that build's setup.exe"
# Wine takes a unix path below its Z: drive.
KVR_WINEPREFIX=${KVR_WINEPREFIX:-$root/build/wineprefix-bench-$KVR_ARCH} \
    "$root/scripts/wine-exec.sh" "$build/tests/bench/kvr_archive_bench.exe" "${1:-51}" "Z:$build/src/setup.exe"
