#!/bin/sh
# The sample run of `make demo`: the sample installer under Wine, on a virtual
# display of its own, with the scripted user of the demo plan working the
# selection page. Leaves a picture of the page in the work directory.
#   tools/run-demo.sh WORK_DIR
set -eu
work=${1:-build/demo}
root=$(CDPATH= cd -- "$(dirname -- "$0")/.." && pwd)
mkdir -p "$work"
rm -f "$work/selection-page.bmp" "$work/selection-page.png"
status=0
xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
    sh "$1/cmake/wine-run.sh" "$1/build/windows/bin/sample_installer.exe" --suite examples/suite --work "$2" \
        --plan examples/installer/demo.plan --picture "$2/selection-page.bmp"
    status=$?
    # Wine goes before the display does, so that nothing complains about it.
    WINEPREFIX="$1/build/windows/wineprefix" wineserver -k 2>/dev/null || true
    exit $status
' sh "$root" "$work" || status=$?
if [ -f "$work/selection-page.bmp" ]; then
    # ImageMagick as the imagemagick package installs it.
    /usr/bin/convert "$work/selection-page.bmp" "$work/selection-page.png"
    rm -f "$work/selection-page.bmp"
    echo "Picture of the selection page: $work/selection-page.png"
fi
exit $status
