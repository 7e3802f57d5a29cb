#!/usr/bin/env bash
# Adds (or removes) drive W: for the tests of a program installed in a drive's
# root: a fixed drive linked to a scratch folder of the Wine prefix.
#   fixed_drive.sh SOURCE_DIR i686|x86_64 add|remove
set -eu
source "$(dirname "$0")/../wine_fixture.sh"
target=$WINEPREFIX/kvr-fixed-drive
link=$WINEPREFIX/dosdevices/w:

wine_exec cmd /c exit 0 >/dev/null 2>&1 || true  # creates the prefix
rm -f "$link"
rm -rf "$target"
if [ "$action" = add ]; then
    mkdir -p "$target"
    ln -sfn "$target" "$link"
fi
