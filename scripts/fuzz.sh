#!/usr/bin/env bash
# Fuzzes the portable readers and rules with libFuzzer under ASan and UBSan.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]    SECONDS per target, default 10; every target by default
#   scripts/fuzz.sh -runs=N [TARGET...]      N inputs per target (a campaign; no time limit)
#
# Targets (tests/fuzz/TARGET_fuzz.cpp, each built from the portable code only):
#   package_archive  the package archive reader, digests and writer
#   journal          the recovery journal's reader and the check of its places
#   command_line     the command-line rules
#   text_format      the printf-style formatter
#   version_path     the text type, the version and path helpers
# A target whose source is missing is skipped with a message.
#
# Builds every target first (clang, -fsanitize=fuzzer, in build/fuzz), then
# runs each in turn. Each target has its own folder build/fuzz/TARGET: its
# seeds (written here, for the archive by the packer kvr_pack, or copied from
# tests/fuzz/seeds/TARGET) and the corpus it grows, kept between runs
# (build/fuzz/TARGET/corpus). tests/fuzz/TARGET.dict, when present, is its
# dictionary. Exits non-zero when any target finds a crash, a bad read or a
# broken promise; the input that caused it is left in build/fuzz/artifacts/
# (named TARGET-crash-...). Reproduce one with:
#   build/fuzz/TARGET_fuzz build/fuzz/artifacts/TARGET-crash-...
#
# A longer run, e.g. before a release or after changing a reader:
#   scripts/fuzz.sh 3600 journal
#   nice -n 19 scripts/fuzz.sh -runs=10000000 journal command_line
# or, by hand after one short run (on all cores, each job in its own process):
#   build/fuzz/journal_fuzz -jobs=$(nproc) -workers=$(nproc) -max_total_time=3600 -max_len=4096 \
#       -dict=tests/fuzz/journal.dict build/fuzz/journal/corpus build/fuzz/journal/seeds
set -euo pipefail

usage() {
    echo "usage: scripts/fuzz.sh [SECONDS | -runs=N] [TARGET...]" >&2
    exit 2
}

limit=(-max_total_time=10)
what="10 s"
if [ $# -gt 0 ] && [[ $1 =~ ^[0-9]+$ ]]; then
    [ "$1" -ge 1 ] || usage
    limit=(-max_total_time="$1")
    what="$1 s"
    shift
elif [ $# -gt 0 ] && [[ $1 =~ ^-runs=([0-9]+)$ ]]; then
    [ "${BASH_REMATCH[1]}" -ge 1 ] || usage
    limit=("$1")
    what="${BASH_REMATCH[1]} runs"
    shift
fi

all=(package_archive journal command_line text_format version_path)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
for target in "${targets[@]}"; do
    [[ " ${all[*]} " == *" $target "* ]] || { echo "fuzz.sh: no target $target" >&2; usage; }
done

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$root/build/fuzz
cxx=${CXX_FUZZ:-clang++}
mkdir -p "$out/artifacts"

src=$root/src
base=("$src/foundation/portable/setup_string.cpp" "$src/foundation/portable/path_text.cpp"
    "$src/foundation/portable/text_format.cpp" "$src/foundation/portable/text_locale_portable.cpp")
archive=("$src/engine/portable/package_archive.cpp" "$src/engine/portable/package_digest.cpp"
    "$src/engine/portable/package_writer.cpp")
folders=$src/foundation/portable/folder_removal_rules.cpp

# Sets `linked` to the portable sources target $1 is linked with.
sources() {
    case $1 in
    package_archive) linked=("${archive[@]}") ;;
    journal) linked=("${base[@]}" "$folders" "$src/engine/portable/journal_text.cpp") ;;
    command_line) linked=("${base[@]}" "$src/startup/portable/command_line_rules.cpp") ;;
    text_format) linked=("${base[@]}") ;;
    version_path) linked=("${base[@]}" "$folders") ;;
    esac
}

# Longest input worth trying: an archive or a journal of a few entries; a command line of a few options
# (a longer one only repeats them, and each option rescans the rest of the line); up to three versions or paths
# (each pair of them is compared).
max_len() {
    case $1 in
    command_line) echo 256 ;;
    version_path) echo 128 ;;
    *) echo 4096 ;;
    esac
}

flags=(-std=c++17 -g -O1 -Wall -Wextra -fno-omit-frame-pointer -I"$src" -I"$root/tests/support")
sanitizers=(-fsanitize=address,undefined -fno-sanitize-recover=all)

echo "fuzz.sh: building in $out"
present=()
for target in "${targets[@]}"; do
    fuzzer=$root/tests/fuzz/${target}_fuzz.cpp
    if [ ! -f "$fuzzer" ]; then
        echo "fuzz.sh: skipping $target: tests/fuzz/${target}_fuzz.cpp is missing"
        continue
    fi
    sources "$target"
    "$cxx" "${flags[@]}" "${sanitizers[@]}" -fsanitize=fuzzer "${linked[@]}" "$fuzzer" -o "$out/${target}_fuzz"
    present+=("$target")
done

# Seeds: archives written by the packer, plain and scrambled.
archive_seeds() {
    local seeds=$1 inputs=$out/package_archive/seed-inputs
    "$cxx" "${flags[@]}" "${sanitizers[@]}" "${archive[@]}" "$root/tools/packer/kvr_pack.cpp" -o "$out/kvr_pack"
    rm -rf "$inputs"
    mkdir -p "$inputs"
    printf 'MZ\x90\x00\x03' >"$inputs/exe"
    printf '<html><body>Korvane</body></html>\n' >"$inputs/htm"
    printf 'GIF89a\x01\x00\x01\x00' >"$inputs/gif"
    : >"$inputs/empty"
    head -c 300 /dev/zero | tr '\0' 'k' >"$inputs/long"

    printf '' >"$inputs/none.lst"
    printf 'a\texe\n' >"$inputs/one.lst"
    printf '__cdca.lx\texe\nkvr.exe\texe\nManual\\index.htm\thtm\nManual\\pics\\p.gif\tgif\n' >"$inputs/tree.lst"
    printf 'empty\tempty\nlong.bin\tlong\nz\tgif\n' >"$inputs/mixed.lst"

    local seed key list
    for seed in none-0:0:none one-0:0:one one-5:5:one tree-0:0:tree tree-255:255:tree \
        mixed-0:0:mixed mixed-5:5:mixed; do
        IFS=: read -r seed key list <<<"$seed"
        "$out/kvr_pack" pack --check-folders --key "$key" "$seeds/$seed" "$inputs/$list.lst"
    done
    "$out/kvr_pack" list "$seeds/tree-255" >/dev/null
}

failed=()
for target in "${present[@]}"; do
    dir=$out/$target
    rm -rf "$dir/seeds"
    mkdir -p "$dir/seeds" "$dir/corpus"
    [ "$target" != package_archive ] || archive_seeds "$dir/seeds"
    [ ! -d "$root/tests/fuzz/seeds/$target" ] || cp "$root/tests/fuzz/seeds/$target"/* "$dir/seeds/"
    dict=()
    [ ! -f "$root/tests/fuzz/$target.dict" ] || dict=(-dict="$root/tests/fuzz/$target.dict")

    echo "fuzz.sh: fuzzing $target for $what"
    if ! "$out/${target}_fuzz" "${limit[@]}" -max_len="$(max_len "$target")" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "${dict[@]}" -artifact_prefix="$out/artifacts/$target-" "$dir/corpus" "$dir/seeds"; then
        failed+=("$target")
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz.sh: FAILED: ${failed[*]} (inputs in $out/artifacts/)" >&2
    exit 1
fi
if [ ${#present[@]} -eq 0 ]; then
    echo "fuzz.sh: nothing to fuzz"
else
    echo "fuzz.sh: no failure in ${present[*]} ($what each)"
fi
