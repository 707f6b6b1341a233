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
        wineboot --init >/dev/null 2>&1 9>&- </dev/null || true
        wineserver -w 9>&-
    fi
    # A persistent wineserver with Wine's helper processes already running, their
    # output kept away from ours: helpers started by the test program itself would
    # inherit CTest's output pipe and hold the test until the server exits. None
    # of them may inherit the lock either.
    wineserver -p60 >/dev/null 2>&1 9>&- </dev/null || true
    wine cmd /c exit >/dev/null 2>&1 9>&- </dev/null || true
) 9>"$WINEPREFIX.lock"
exec wine "$@"
