#!/bin/sh
# Runs the tests of all three builds; fails when any of them fails.
set -u
jobs=${1:-2}
status=0
for preset in host host-asan windows; do
    echo "==== tests: $preset"
    if [ "$preset" = windows ]; then
        # One persistent wineserver for the whole run, stopped at the end.
        WINEPREFIX="$(pwd)/build/windows/wineprefix" xvfb-run -a ctest --preset "$preset" -j "$jobs" || status=1
        WINEPREFIX="$(pwd)/build/windows/wineprefix" wineserver -k 2>/dev/null || true
    else
        ctest --preset "$preset" -j "$jobs" || status=1
    fi
done
[ $status -eq 0 ] && echo "==== all tests passed" || echo "==== some tests FAILED"
exit $status
