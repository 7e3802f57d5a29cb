#!/usr/bin/env bash
# Adds (or removes) drive W: for the tests of a program installed in a drive's
# root: a fixed drive linked to a scratch folder of the Wine prefix.
#   fixed_drive.sh SOURCE_DIR i686|x86_64 add|remove
set -eu
root=$1
arch=$2
action=$3
source "$root/scripts/wine-env.sh"
kvr_use_wine "$arch"
target=$WINEPREFIX/kvr-fixed-drive
link=$WINEPREFIX/dosdevices/w:

"$root/scripts/wine-exec.sh" --arch "$arch" cmd /c exit 0 >/dev/null 2>&1 || true  # creates the prefix
rm -f "$link"
rm -rf "$target"
if [ "$action" = add ]; then
    mkdir -p "$target"
    ln -sfn "$target" "$link"
fi
