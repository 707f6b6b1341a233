#!/bin/sh
# Runs one Windows program under Wine with the project's own prefix.
# The prefix is created once (serialised with a lock, since CTest starts
# several programs at once) and a persistent wineserver keeps later starts fast.
set -e
build_dir=${KAVORI_WINE_BUILD_DIR:-$(CDPATH= cd -- "$(dirname -- "$0")/.." && pwd)/build/windows}
export WINEPREFIX="${WINEPREFIX:-$build_dir/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
mkdir -p "$(dirname "$WINEPREFIX")"
(
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        # The wineserver that wineboot starts must not inherit the lock.
        wineboot --init >/dev/null 2>&1 9>&- || true
        wineserver -w 9>&-
    fi
) 9>"$WINEPREFIX.lock"
wineserver -p60 >/dev/null 2>&1 9>&- || true
exec wine "$@"
