#!/bin/sh
# make lint: the format check over every C and C++ file of the project, and
# clang-tidy over the library's own sources in the host build.
#   tools/lint.sh [JOBS]
set -u
jobs=${1:-2}
root=$(CDPATH= cd -- "$(dirname -- "$0")/.." && pwd)
cd "$root"
status=0

echo "==== lint: clang-format"
files=$(git ls-files '*.c' '*.cpp' '*.h')
if ! clang-format --dry-run --Werror $files; then
    echo "Some files drift from .clang-format: run  clang-format -i \$(git ls-files '*.c' '*.cpp' '*.h')" >&2
    status=1
fi

echo "==== lint: every export takes the export lock"
if ! sh tools/check-export-lock.sh; then
    status=1
fi

echo "==== lint: clang-tidy"
if [ ! -f build/host/compile_commands.json ]; then
    cmake --preset host >/dev/null || exit 1
fi
# Only the library's own translation units; the host build has no window
# system, so the Windows page is checked by the compiler's warnings alone.
sources=$(git ls-files 'src/*.cpp' | grep -v '^src/dialog/win32/')
# clang does not know every option of the build's compiler.
mkdir -p build/lint
sed 's/ -fno-gnu-unique//g' build/host/compile_commands.json >build/lint/compile_commands.json
if ! run-clang-tidy -p build/lint -j "$jobs" -quiet $sources >build/clang-tidy.log 2>&1; then
    grep -E 'warning:|error:' build/clang-tidy.log | sort -u >&2
    echo "clang-tidy found problems; the whole report is in build/clang-tidy.log" >&2
    status=1
fi

[ $status -eq 0 ] && echo "==== lint clean"
exit $status
