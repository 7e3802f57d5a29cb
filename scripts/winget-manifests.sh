#!/usr/bin/env bash
# Writes the winget manifests of a release (version, default locale, installer) from the templates in
# packaging/winget/, with the same identifier and version in all three.
#   scripts/winget-manifests.sh OUTDIR VERSION SETUP_SHA256 INSTALLER_URL
# Fails when a template names a value this script does not fill in.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: winget-manifests.sh OUTDIR VERSION SETUP_SHA256 INSTALLER_URL}
version=${2:?no version} sha256=${3:?no SHA-256} url=${4:?no installer URL}
year=$(date -u -d "@${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}" +%Y)
# A value as sed's replacement takes it.
escaped() { printf '%s' "$1" | sed -e 's/[&|\\]/\\&/g'; }
mkdir -p "$out"
for template in "$root"/packaging/winget/*.yaml.in; do
    manifest=$out/$(basename "${template%.in}")
    sed -e "s|@KVR_VERSION@|$(escaped "$version")|g" -e "s|@KVR_SETUP_SHA256@|$(escaped "$sha256")|g" \
        -e "s|@KVR_INSTALLER_URL@|$(escaped "$url")|g" -e "s|@KVR_YEAR@|$year|g" "$template" >"$manifest"
    if grep -q '@KVR_[A-Z0-9_]*@' "$manifest"; then
        echo "winget-manifests: $(basename "$template") names a value this script does not fill in" >&2
        exit 1
    fi
done
