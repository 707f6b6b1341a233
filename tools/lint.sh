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

# The headers clang-tidy reports on: those of src/ under the tree at $1, named
# from its root, so that a path that holds "/src/" above the tree (a clone in
# ~/src/kavori) does not make include/kavori.h one of them.
header_filter() {
    printf '^%s/src/' "$(printf '%s' "$1" | sed 's/[].[^$*+?(){}|\\]/\\&/g')"
}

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
if ! run-clang-tidy -p build/lint -j "$jobs" -quiet -header-filter "$(header_filter "$root")" $sources \
    >build/clang-tidy.log 2>&1; then
    grep -E 'warning:|error:' build/clang-tidy.log | sort -u >&2
    echo "clang-tidy found problems; the whole report is in build/clang-tidy.log" >&2
    status=1
fi

# The same check of one source that includes the public header, in a copy of
# the tree under a directory named src: the lint must not depend on where the
# tree is.
echo "==== lint: clang-tidy in a copy of the tree under a directory named src"
scratch=$(mktemp -d)
copy="$scratch/src/kavori"
mkdir -p "$copy/build/host" "$copy/build/lint"
cp -R src include .clang-tidy .clang-format "$copy/"
if [ -d build/host/generated ]; then
    cp -R build/host/generated "$copy/build/host/"
fi
sed "s|$root/|$copy/|g" build/lint/compile_commands.json >"$copy/build/lint/compile_commands.json"
if ! clang-tidy -p "$copy/build/lint" -quiet -header-filter "$(header_filter "$copy")" \
    "$copy/src/interface/exports.cpp" >build/clang-tidy-copy.log 2>&1; then
    grep -E 'warning:|error:' build/clang-tidy-copy.log | sort -u >&2
    echo "clang-tidy finds problems in a copy under $scratch/src: the whole report is in build/clang-tidy-copy.log" >&2
    status=1
fi
rm -rf "$scratch"

[ $status -eq 0 ] && echo "==== lint clean"
exit $status
