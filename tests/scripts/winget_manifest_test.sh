#!/usr/bin/env bash
# The winget manifests that the release writes (scripts/winget-manifests.sh) pass the rules of winget's schemas
# (winget_manifest_rules.py); and the rules refuse each breach planted in a copy of them.
#   winget_manifest_test.sh [MANIFEST_FOLDER]   with a folder: checks those manifests only (the release's own)
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
rules=$root/tests/scripts/winget_manifest_rules.py
# Debian's python3 has the YAML module (python3-yaml); another python3 first in PATH may not.
python=python3
/usr/bin/python3 -c 'import yaml' 2>/dev/null && python=/usr/bin/python3
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if [ $# -eq 1 ]; then
    "$python" "$rules" "$1" || fail "the manifests in $1 break the rules"
    [ "$failures" = 0 ] && echo "winget manifests: the rules hold"
    exit $((failures > 0))
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sha=$(printf '0123456789abcdef%.0s' 1 2 3 4)
"$root/scripts/winget-manifests.sh" "$work/good" 1.2.3 "$sha" 'https://downloads.example.invalid/korvane/setup.exe?a=1&b=2' ||
    fail "winget-manifests.sh failed"
output=$("$python" "$rules" "$work/good") || fail "the manifests break the rules: $output"
grep -q '^PackageVersion: 1.2.3$' "$work/good"/*.installer.yaml || fail "the installer manifest lacks the version"
grep -qi "InstallerSha256: $sha" "$work/good"/*.installer.yaml || fail "the installer manifest lacks the hash"
grep -qF 'InstallerUrl: https://downloads.example.invalid/korvane/setup.exe?a=1&b=2' "$work/good"/*.installer.yaml ||
    fail "the installer manifest lacks the address as given"

# FILE (what follows Ostrevik.Korvane, "-" for nothing) :: sed expression planting a breach :: what the rules say
while read -r line; do
    [ -n "$line" ] || continue
    file=${line%% :: *}
    [ "$file" = - ] && file=
    rest=${line#* :: }
    expression=${rest%% :: *}
    says=${rest#* :: }
    rm -rf "$work/bad" && cp -r "$work/good" "$work/bad"
    sed -i -e "$expression" "$work/bad/Ostrevik.Korvane$file.yaml"
    cmp -s "$work/good/Ostrevik.Korvane$file.yaml" "$work/bad/Ostrevik.Korvane$file.yaml" &&
        { fail "'$expression' changed nothing"; continue; }
    if output=$("$python" "$rules" "$work/bad"); then
        fail "'$expression' in Ostrevik.Korvane$file.yaml was accepted"
    elif [[ $output != *"$says"* ]]; then
        fail "'$expression': said '$output', not '$says'"
    fi
done <<'EOT'
.installer :: s/^  - silentWithProgress/  - quiet/ :: install mode 'quiet' is none of
.installer :: s/^  - silentWithProgress/  - silent/ :: InstallModes must be at most 3 different modes
.installer :: s/InstallerReturnCode: 2$/InstallerReturnCode: 0/ :: return code 0 is winget's own success code
.installer :: s/InstallerReturnCode: 3$/InstallerReturnCode: 2/ :: return code 2 is listed twice
.installer :: s/ReturnResponse: downgrade/ReturnResponse: newerInstalled/ :: ReturnResponse 'newerInstalled' is none of
.installer :: s/^    InstallerSha256: .*/    InstallerSha256: ABCDEF/ :: InstallerSha256 'ABCDEF' does not match
.installer :: s,^    InstallerUrl: .*,    InstallerUrl: ftp://x.example/setup.exe, :: InstallerUrl 'ftp://x.example/setup.exe' does not match
.installer :: /^  - Architecture:/s/Architecture/Arch/ :: unknown field Arch
.installer :: s/^  - Architecture: x86/  - Platform: [Windows.Desktop]/ :: installer 1: lacks the required field Architecture
.installer :: s/^Scope: user/Scope: everyone/ :: Scope 'everyone' is none of
.installer :: s/^InstallerType: exe/InstallerType: setup/ :: InstallerType 'setup' is none of
.installer :: s/^  Silent: /  Quiet: / :: unknown field Quiet
.installer :: s/^PackageVersion: .*/PackageVersion: 1.2.4/ :: PackageVersion '1.2.4' is not '1.2.3'
- :: s/^PackageIdentifier: .*/PackageIdentifier: Korvane/ :: PackageIdentifier 'Korvane' does not match
- :: s/^PackageVersion: .*/PackageVersion: 1.2:3/ :: PackageVersion '1.2:3' does not match
- :: s/^ManifestType: version/ManifestType: singleton/ :: ManifestType 'singleton' is none of
.locale.en-US :: /^ShortDescription:/d :: lacks the required field ShortDescription
.locale.en-US :: s/^PackageLocale: en-US/PackageLocale: english/ :: PackageLocale 'english' does not match
.locale.en-US :: s,^PublisherUrl: .*,PublisherUrl: www.ostrevik-audio.example, :: PublisherUrl 'www.ostrevik-audio.example' does not match
.locale.en-US :: s/^Publisher: .*/Publisher: X/ :: Publisher is shorter than 2
.locale.en-US :: s/^ManifestVersion: 1.6.0/ManifestVersion: 1.6.x/ :: ManifestVersion '1.6.x' does not match
EOT

[ "$failures" = 0 ] && echo "winget manifests: all checks passed"
exit $((failures > 0))
