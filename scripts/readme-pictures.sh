#!/usr/bin/env bash
# Makes the README's pictures of the wizard again (docs/pictures): builds setup.exe and the tour, walks the wizard
# with the default answers in a fresh Wine prefix at 96 DPI under Xvfb, and keeps the Welcome, License,
# Destination, Installing and Finished pages as PNG files without time stamps, so that an unchanged wizard
# gives the same files. The 32-bit build where this machine runs 32-bit programs, else the x86_64 one.
#   scripts/readme-pictures.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source scripts/wine-env.sh
kvr_choose_test_arch
kvr_check_wine "$KVR_ARCH"
build=$(kvr_configure_windows "$KVR_ARCH")
cmake --build "$build" --target setup kvr_tour -j"${KVR_JOBS:-2}" >/dev/null

export KVR_WINEPREFIX=$root/build/wineprefix-pictures-$KVR_ARCH
if [ -d "$KVR_WINEPREFIX" ]; then
    WINEPREFIX=$KVR_WINEPREFIX wineserver -k 2>/dev/null || true
    WINEPREFIX=$KVR_WINEPREFIX wineserver -w 2>/dev/null || true
    rm -rf "$KVR_WINEPREFIX"
fi
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
xvfb-run -a -s "-screen 0 1280x1024x24" \
    scripts/wine-exec.sh "$build/tests/driver/kvr_tour.exe" "$build/src/setup.exe" "$shots" >/dev/null

mkdir -p docs/pictures
for page in 106:welcome 107:license 108:destination 113:installing 114:finished; do
    bmp=$(ls "$shots"/page-*-"${page%%:*}".bmp 2>/dev/null | head -n 1)
    [ -n "$bmp" ] || { echo "readme-pictures.sh: the tour took no picture of page ${page#*:}" >&2; exit 1; }
    convert "$bmp" -strip -define png:exclude-chunks=date,time "docs/pictures/${page#*:}.png"
done
echo "Pictures of the wizard ($KVR_ARCH build, 96 DPI) in docs/pictures:"
ls -l docs/pictures
