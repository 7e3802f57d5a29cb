# Sourced by the fixture scripts of the Wine tiers, called as SCRIPT SOURCE_DIR i686|x86_64 add|remove: sets
# root, arch and action, chooses Wine for the processor (WINEPREFIX among the rest), and gives wine_exec, which
# runs a Windows program there, stop_prefix and make_fresh_prefix.
root=$1
arch=$2
action=$3
source "$root/scripts/wine-env.sh"
kvr_use_wine "$arch"
wine_exec() { "$root/scripts/wine-exec.sh" --arch "$arch" "$@"; }
# Stops the Wine server of the prefix, if it has one.
stop_prefix() {
    if [ -d "$WINEPREFIX" ]; then
        wineserver -k 2>/dev/null
        wineserver -w 2>/dev/null
    fi
}
# Makes the prefix afresh; fails, saying so, when Wine does not make it.
make_fresh_prefix() {
    rm -rf "$WINEPREFIX"
    wine_exec cmd /c exit 0 >/dev/null 2>&1
    [ -f "$WINEPREFIX/system.reg" ] ||
        { echo "$(basename "$0"): the Wine prefix $WINEPREFIX was not made" >&2; exit 1; }
}
