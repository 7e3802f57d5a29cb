#!/usr/bin/env bash
# Makes a fresh Wine prefix for a user whose name lies outside the ANSI code page (add), or stops the Wine
# server of that prefix (remove). The prefix, the name and the locale come from the environment the test gives
# both: KVR_WINEPREFIX, USER and LOGNAME, LANG; with LOCPATH, the locale LANG is made in that folder first
# (Wine names the profile folder after the user only where the user's locale exists). Where the locale cannot
# be made, C:\kvr-no-locale.txt in the prefix says why, and the test skips.
#   name_prefix.sh SOURCE_DIR i686|x86_64 add|remove
set -u
source "$(dirname "$0")/../wine_fixture.sh"

stop_prefix
[ "$action" = add ] || exit 0

reason=
if [ -n "${LOCPATH:-}" ]; then
    mkdir -p "$LOCPATH"
    if ! command -v localedef >/dev/null; then
        reason="localedef is missing (Debian's locales package): the locale $LANG cannot be made"
    else
        # localedef exits with 1 on mere warnings; the locale is there when its character table is.
        output=$(localedef -i "${LANG%%.*}" -f "${LANG#*.}" "$LOCPATH/$LANG" 2>&1)
        [ -f "$LOCPATH/$LANG/LC_CTYPE" ] ||
            reason="localedef could not make the locale $LANG (Debian's locales package): $output"
    fi
fi
make_fresh_prefix
# Wine links some folders deep in the profile (Templates) to the unix home: the tests read the whole profile.
find "$WINEPREFIX/drive_c/users" -type l | while IFS= read -r link; do
    rm "$link" && mkdir "$link"
done
if [ -n "$reason" ]; then
    echo "name_prefix.sh: $reason"
    printf '%s\n' "$reason" >"$WINEPREFIX/drive_c/kvr-no-locale.txt"
fi
exit 0
