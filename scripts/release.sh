#!/usr/bin/env bash
# Builds the shipping files into build/release/out:
#   setup.exe                                32-bit, optimised for size, stripped, no time stamp
#   setup.exe.sha256                         in sha256sum format
#   Ostrevik.Korvane.yaml                    the winget manifests (version, default locale, installer), from
#   Ostrevik.Korvane.locale.en-US.yaml       packaging/winget/, checked against the rules of winget's schemas
#   Ostrevik.Korvane.installer.yaml
# setup.exe is built twice, from scratch, in two build folders of different names; the script fails unless
# both are the same bytes. Then it prints where the bytes go (scripts/size-report.sh).
# KVR_INSTALLER_URL: the download address written into the manifest.
# KVR_SIGN_PFX, KVR_SIGN_PASSWORD: a certificate (PKCS#12) and its password. Given them, the programs of the
# package are signed before they are packed, and then setup.exe; the signing time is the commit's, so the
# two builds still agree. The password goes to the signing step alone, never to a build process.
# KVR_SIGN_CAFILE: the certificates that the signatures are verified against (default: the system's).
# KVR_SIGN_TIMESTAMP_URL: a timestamp server (RFC 3161) that countersigns every signature, so that it stays
# valid after the certificate expires. Timestamped signatures differ on every signing: the two builds are then
# compared before they are signed, and only the first is signed.
# Without a certificate the release is unsigned and says so; without a timestamp server it says that its
# signatures carry no timestamp.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${KVR_JOBS:-2}
release=$root/build/release
out=$release/out
trees=(one tree-two)
url=${KVR_INSTALLER_URL:-https://downloads.example.invalid/korvane/setup.exe}

# Kept in this shell alone: no build process inherits it.
password=${KVR_SIGN_PASSWORD-}
unset KVR_SIGN_PASSWORD

commit=$(git rev-parse HEAD 2>/dev/null || echo unknown)
if [ -n "$(git status --porcelain 2>/dev/null)" ]; then
    echo "release: the working tree has changes that are not committed: this is not the build of $commit" >&2
fi

sign=
if [ -n "${KVR_SIGN_PFX:-}" ]; then
    [ -f "$KVR_SIGN_PFX" ] || { echo "release: no certificate file $KVR_SIGN_PFX (KVR_SIGN_PFX)" >&2; exit 1; }
    command -v osslsigncode >/dev/null || { echo "release: osslsigncode is missing (apt-get install osslsigncode)" >&2; exit 1; }
    KVR_SIGN_TIME=${KVR_SIGN_TIME:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
    export KVR_SIGN_TIME
    sign=yes
fi
timestamp=${KVR_SIGN_TIMESTAMP_URL:-}
unset KVR_SIGN_TIMESTAMP_URL

# Signs one program: the password on the signing step's own environment, the timestamp server when asked.
sign_file() {  # PROGRAM [TIMESTAMPED]
    KVR_SIGN_PASSWORD=$password KVR_SIGN_TIMESTAMP_URL=${2:+$timestamp} scripts/sign-file.sh "$1"
}

# Fails unless the file carries a signature that verifies.
verify_signature() {
    local ca=()
    [ -z "${KVR_SIGN_CAFILE:-}" ] || ca=(-CAfile "$KVR_SIGN_CAFILE")
    if ! osslsigncode verify "${ca[@]}" -in "$1" >"$release/verify.log" 2>&1; then
        cat "$release/verify.log" >&2
        echo "release: the signature of $1 does not verify" >&2
        exit 1
    fi
}

# Builds TARGET in TREE, failing on an error or a warning.
build() {  # TREE TARGET
    local log=$release/$1-$2.log
    if ! cmake --build "$release/$1" --target "$2" -j"$jobs" >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "release: building $2 in build/release/$1 failed (all of it in $log)" >&2
        exit 1
    fi
    if grep -q 'warning:' "$log"; then
        grep 'warning:' "$log" | sort -u >&2
        echo "release: building $2 in build/release/$1 gave warnings (see $log)" >&2
        exit 1
    fi
}

# Signs the package's programs in TREE (timestamped when asked), packs them again into its setup.exe and
# leaves that signed as TREE's signed-setup.exe.
sign_tree() {  # TREE [TIMESTAMPED]
    local program
    for program in "$release/$1"/payload/bin/*.exe "$release/$1"/payload/bin/*.dll; do
        sign_file "$program" "${2:-}"
    done
    build "$1" setup
    cp "$release/$1/src/setup.exe" "$release/$1/signed-setup.exe"
    sign_file "$release/$1/signed-setup.exe" "${2:-}"
}

for tree in "${trees[@]}"; do
    echo "== release build in build/release/$tree"
    rm -rf "${release:?}/$tree"
    cmake -S "$root" -B "$release/$tree" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686-release.cmake" \
        -DCMAKE_BUILD_TYPE=MinSizeRel -DKVR_RELEASE=ON >/dev/null
    build "$tree" payload_programs
    # Signed before they are packed, unless the signatures are timestamped (signed after the comparison).
    if [ -n "$sign" ] && [ -z "$timestamp" ]; then
        sign_tree "$tree"
    else
        build "$tree" setup
    fi
done

first=$release/${trees[0]}
second=$release/${trees[1]}
if ! cmp -s "$first/src/setup.exe" "$second/src/setup.exe"; then
    echo "release: setup.exe is not reproducible: the two builds differ" >&2
    for file in payload/package135.bin payload/package139.bin payload/bin/*.exe payload/bin/*.dll; do
        cmp -s "$first/$file" "$second/$file" || echo "  and so do their $file" >&2
    done
    exit 1
fi
echo "== both builds are the same $(stat -c %s "$first/src/setup.exe") bytes"

setup=$first/src/setup.exe
if [ -n "$sign" ]; then
    if [ -n "$timestamp" ]; then
        sign_tree "${trees[0]}" timestamped
        echo "== signed with timestamps from $timestamp (they differ on every signing: the builds were compared unsigned)"
    elif ! cmp -s "$first/signed-setup.exe" "$second/signed-setup.exe"; then
        echo "release: the signed setup.exe is not reproducible" >&2
        exit 1
    fi
    for program in "$first/signed-setup.exe" "$first"/payload/bin/*.exe "$first"/payload/bin/*.dll; do
        verify_signature "$program"
    done
    echo "== setup.exe and the programs of its package are signed, and the signatures verify"
    [ -n "$timestamp" ] || echo "== no timestamp server given (KVR_SIGN_TIMESTAMP_URL): the signatures carry no timestamp and end with the certificate"
fi

scripts/check-imports.sh i686 "$setup"
for program in "$first"/payload/bin/*.exe "$first"/payload/bin/*.dll; do
    scripts/check-imports.sh i686 "$program" kvrcore.dll
done
# The COFF header's TimeDateStamp, 8 bytes after the PE signature.
pe_header=$(od -An -tu4 -j60 -N4 "$setup" | tr -d ' ')
if [ "$(od -An -tu4 -j$((pe_header + 8)) -N4 "$setup" | tr -d ' ')" != 0 ]; then
    echo "release: setup.exe carries a link time stamp" >&2
    exit 1
fi
if grep -q -a -F "$root" "$setup"; then
    echo "release: setup.exe holds a path of this machine ($root)" >&2
    exit 1
fi

rm -rf "$out" && mkdir -p "$out"
if [ -n "$sign" ]; then
    cp "$first/signed-setup.exe" "$out/setup.exe"
else
    cp "$setup" "$out/setup.exe"
    echo "== no certificate given (KVR_SIGN_PFX): this release is unsigned"
fi
(cd "$out" && sha256sum setup.exe >setup.exe.sha256)
sha256=$(cut -d' ' -f1 "$out/setup.exe.sha256" | tr 'a-f' 'A-F')
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$first/CMakeCache.txt")
scripts/winget-manifests.sh "$out" "$version" "$sha256" "$url"
bash tests/scripts/winget_manifest_test.sh "$out" >/dev/null ||
    { bash tests/scripts/winget_manifest_test.sh "$out" >&2; echo "release: the winget manifests break winget's rules" >&2; exit 1; }

scripts/size-report.sh "$setup" "$first/src/setup.map"
echo "== the payload programs (carried in RCDATA 135 and 139)"
for program in "$first"/payload/bin/*.exe "$first"/payload/bin/*.dll; do
    printf '  %-24s %8d\n' "${program##*/}" "$(stat -c %s "$program")"
done
[ -n "$sign" ] || echo "== the release is unsigned"
echo "== shipping files of $commit (version $version) in $out"
ls -l "$out"
