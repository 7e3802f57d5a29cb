#!/usr/bin/env bash
# Makes a fresh Wine prefix at the display scale KVR_DPI (add), or stops the Wine server of that prefix (remove).
# The prefix comes from KVR_WINEPREFIX. Wine reads the scale when its server starts: every program of the prefix
# then gets that DPI.
#   dpi_prefix.sh SOURCE_DIR i686|x86_64 add|remove
set -u
source "$(dirname "$0")/../wine_fixture.sh"

stop_prefix
[ "$action" = add ] || exit 0

make_fresh_prefix
for key in 'HKCU\Control Panel\Desktop' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
    wine_exec reg add "$key" /v LogPixels /t REG_DWORD /d "$KVR_DPI" /f >/dev/null 2>&1 ||
        { echo "dpi_prefix.sh: cannot set LogPixels under $key" >&2; exit 1; }
done
stop_prefix
exit 0
