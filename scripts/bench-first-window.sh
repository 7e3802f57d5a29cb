#!/usr/bin/env bash
# How long setup.exe takes from process start to its first window, against a bare two-page Wizard97 sheet with
# the same flags and resources (tests/bench/first_window), both started in turn under Wine and Xvfb: prints the
# medians and their ratio. The 32-bit build where this machine runs 32-bit programs, else the x86_64 one.
#   scripts/bench-first-window.sh [RUNS]     default 21
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/wine-env.sh"
kvr_choose_test_arch
kvr_check_wine "$KVR_ARCH"
build=$(kvr_configure_windows "$KVR_ARCH")
cmake --build "$build" --target setup kvr_bare_sheet kvr_first_window_bench -j"${KVR_JOBS:-2}" >/dev/null
export KVR_WINEPREFIX=${KVR_WINEPREFIX:-$root/build/wineprefix-bench-$KVR_ARCH}
echo "== the $KVR_ARCH build under Wine: baseline = bare sheet, measured = setup.exe"
xvfb-run -a -s "-screen 0 1280x1024x24" "$root/scripts/wine-exec.sh" \
    "$build/tests/bench/first_window/kvr_first_window_bench.exe" "${1:-21}" \
    "Z:$build/tests/bench/first_window/kvr_bare_sheet.exe" "Z:$build/src/setup.exe"
