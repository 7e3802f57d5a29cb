#!/usr/bin/env bash
# scripts/check-imports.sh against small programs that import what Windows 2000 lacks, directly and through
# the delay-load table, and against the setup of this build (its functions are checked when it is 32-bit).
#   tests/scripts/import_check_test.sh i686|x86_64 SETUP_EXE
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
arch=$1
setup=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
cc=i686-w64-mingw32-gcc

# Expects the check to refuse PROGRAM naming DLL and FUNCTION (extra arguments go to the check first).
expect_refused() {
    local program=$1 dll=$2 function=$3 output
    shift 3
    if output=$("$root/scripts/check-imports.sh" "$@" i686 "$program" 2>&1); then
        fail "$program passed although it imports $function"
    elif ! grep -qF "$program imports $function from $dll, which Windows 2000 does not export" <<<"$output"; then
        fail "the refusal of $program does not name $dll and $function: $output"
    fi
}
expect_passed() {
    local program=$1 output
    shift
    output=$("$root/scripts/check-imports.sh" "$@" i686 "$program" 2>&1) || fail "$program refused: $output"
}

cat >"$work/vista.c" <<'C'
#include <windows.h>
int WINAPI WinMain(HINSTANCE i, HINSTANCE p, LPSTR c, int s) { return (int)GetTickCount64() + (int)GetTickCount(); }
C
$cc -O2 -o "$work/vista.exe" "$work/vista.c" -D_WIN32_WINNT=0x0600 -mwindows
expect_refused "$work/vista.exe" kernel32.dll GetTickCount64

# The same function through the delay-load table, as the setup links user32, gdi32, shell32 and ole32.
printf 'LIBRARY kernel32.dll\nEXPORTS\nGetTickCount64@0\n' >"$work/k32.def"
i686-w64-mingw32-dlltool -k -d "$work/k32.def" -D kernel32.dll -y "$work/libk32_delay.a"
cat >"$work/delayed.c" <<'C'
#include <windows.h>
ULONGLONG WINAPI GetTickCount64(void);
int WINAPI WinMain(HINSTANCE i, HINSTANCE p, LPSTR c, int s) { return (int)GetTickCount64(); }
C
$cc -O2 -o "$work/delayed.exe" "$work/delayed.c" -DDECLSPEC_IMPORT= -mwindows "$work/libk32_delay.a" -ldelayimp
if i686-w64-mingw32-objdump -p "$work/delayed.exe" | grep -q 'GetTickCount64'; then
    fail "objdump's import table shows the delayed import: the test no longer covers the delay-load table"
fi
expect_refused "$work/delayed.exe" kernel32.dll GetTickCount64

# An allowance lets through exactly what it names.
printf '# allowed here\nkernel32.dll GetTickCount64\n' >"$work/allow.txt"
expect_passed "$work/vista.exe" --allow "$work/allow.txt"
printf 'kernel32.dll GetTickCount\n' >"$work/other.txt"
expect_refused "$work/vista.exe" kernel32.dll GetTickCount64 --allow "$work/other.txt"

cat >"$work/old.c" <<'C'
#include <windows.h>
int WINAPI WinMain(HINSTANCE i, HINSTANCE p, LPSTR c, int s) { return (int)GetTickCount(); }
C
$cc -O2 -o "$work/old.exe" "$work/old.c" -mwindows
expect_passed "$work/old.exe"

# This build's setup, with the allowance of the posix-thread runtime where it carries it.
if [ "$arch" = i686 ]; then
    expect_passed "$setup" --allow "$root/scripts/win2000-exports/posix-threads-allowance.txt"
else
    output=$("$root/scripts/check-imports.sh" x86_64 "$setup" 2>&1) || fail "$setup refused: $output"
fi

[ "$failures" = 0 ] && echo "import check: all cases passed"
exit "$((failures > 0))"
