#!/bin/sh
# Remakes the README's picture of the selection page: runs the demo on a
# virtual display and keeps the picture its scripted user took.
#   tools/page-picture.sh   (after `make demo` has built the Windows build once)
set -eu
root=$(CDPATH= cd -- "$(dirname -- "$0")/.." && pwd)
cd "$root"
sh tools/run-demo.sh build/demo >/dev/null
cp build/demo/selection-page.png docs/selection-page.png
echo "docs/selection-page.png"
