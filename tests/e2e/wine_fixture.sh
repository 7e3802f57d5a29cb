# Sourced by the fixture scripts of the Wine tiers, called as SCRIPT SOURCE_DIR i686|x86_64 add|remove: sets
# root, arch and action, chooses Wine for the processor (WINEPREFIX among the rest), and gives wine_exec, which
# runs a Windows program there.
root=$1
arch=$2
action=$3
source "$root/scripts/wine-env.sh"
kvr_use_wine "$arch"
wine_exec() { "$root/scripts/wine-exec.sh" --arch "$arch" "$@"; }
