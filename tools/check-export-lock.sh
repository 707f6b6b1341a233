#!/bin/sh
# Checks that every export of the module-definition file is defined in
# exports.cpp and that its first statement takes the export lock: ExportCall,
# or ExportLock for the exports without a trace scope.
#   tools/check-export-lock.sh [exports.cpp] [kavori.def]
set -eu
root=$(CDPATH= cd -- "$(dirname -- "$0")/.." && pwd)
source=${1:-$root/src/interface/exports.cpp}
def=${2:-$root/src/interface/kavori.def}

# "name first-statement" for each definition: the statement after the line
# that ends the signature with "{".
found=$(awk '
    /KAVORI_CALL KAVORI_[A-Za-z]+\(/ && !/;[[:space:]]*$/ {
        name = $0; sub(/.*KAVORI_CALL /, "", name); sub(/\(.*/, "", name); inSignature = 1
    }
    inSignature && /\{[[:space:]]*$/ { inSignature = 0; wantBody = 1; next }
    wantBody { line = $0; sub(/^[[:space:]]*/, "", line); print name " " line; wantBody = 0 }
' "$source")

status=0
for name in $(sed -n 's/^[[:space:]]*\(KAVORI_[A-Za-z]*\)[[:space:]]*$/\1/p' "$def"); do
    first=$(printf '%s\n' "$found" | sed -n "s/^$name //p")
    case $first in
    "ExportCall call(\"$name\""*) ;;
    "ExportLock lock;") ;;
    "") echo "$name: no definition found in $source" >&2; status=1 ;;
    *) echo "$name: the first statement does not take the export lock: $first" >&2; status=1 ;;
    esac
done
exit $status
