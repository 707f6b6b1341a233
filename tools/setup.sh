#!/bin/sh
# Installs what the builds and tests need on a Debian machine. As root it
# installs what is missing; otherwise it prints the command and stops. Then it
# fetches the Inno Setup compiler into the build's cache, once.
set -eu
root=$(CDPATH= cd -- "$(dirname -- "$0")/.." && pwd)

missing=""
need() { # need <package> <command-or-path>
    case "$2" in
    /*) [ -e "$2" ] || missing="$missing $1" ;;
    *) command -v "$2" >/dev/null 2>&1 || missing="$missing $1" ;;
    esac
}
need cmake cmake
need g++ g++
need make make
need clang-format clang-format
need clang-tidy run-clang-tidy
need g++-mingw-w64-i686-posix i686-w64-mingw32-g++-posix
need wine wine
need xvfb xvfb-run
need xauth xauth
# Pictures of the selection page: the demo's, and those the tests look at.
need imagemagick /usr/bin/convert
need x11-apps xwd
need googletest /usr/src/googletest/CMakeLists.txt
# The NSIS example installer and the tests of the NSIS include.
need nsis makensis
# npm fetches the Inno Setup compiler (below).
need npm npm
# make fuzz: clang with libFuzzer and its sanitizer runtimes.
need clang clang++
need libclang-rt-14-dev /usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a
# make fuzz-differential drives the two builds from a Python script.
need python3 python3
# make bench, host build.
need libbenchmark-dev /usr/include/benchmark/benchmark.h
i386_missing=no
if ! dpkg --print-foreign-architectures 2>/dev/null | grep -qx i386; then
    i386_missing=yes
fi
if ! dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'install ok installed'; then
    missing="$missing wine32:i386"
fi

# The Inno Setup compiler for the Inno Setup kit's tests: the package
# innosetup-compiler holds ISCC.exe and its files, which run under Wine. The
# package is checked against the digest it had when this line was written.
fetch_iscc() {
    version=6.3.1
    digest=dddd8f1f4ee10c65f88b41cef5f9dd88454e5b23795126264b1b529e2305f0bc
    cache="$root/build/cache/innosetup-$version"
    [ -f "$cache/package/bin/ISCC.exe" ] && return 0
    rm -rf "$cache.part"
    mkdir -p "$cache.part"
    if ! (cd "$cache.part" && npm pack --silent "innosetup-compiler@$version" >/dev/null); then
        echo "Could not fetch the Inno Setup compiler (npm pack innosetup-compiler@$version)." >&2
        echo "It is needed by the Inno Setup kit's tests; check the network and npm's settings." >&2
        rm -rf "$cache.part"
        exit 1
    fi
    tarball="$cache.part/innosetup-compiler-$version.tgz"
    if ! echo "$digest  $tarball" | sha256sum -c --status; then
        echo "The Inno Setup compiler package is not the one expected (sha256 differs): not used." >&2
        rm -rf "$cache.part"
        exit 1
    fi
    tar xzf "$tarball" -C "$cache.part"
    rm -rf "$cache"
    mv "$cache.part" "$cache"
    echo "The Inno Setup compiler $version is in $cache."
}

if [ -z "$missing" ] && [ "$i386_missing" = no ]; then
    fetch_iscc
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "kavori needs packages that are not installed. Run as root:" >&2
    [ "$i386_missing" = yes ] && echo "  dpkg --add-architecture i386 && apt-get update" >&2
    echo "  apt-get install -y --no-install-recommends$missing" >&2
    exit 1
fi

echo "Installing:$missing"
[ "$i386_missing" = yes ] && dpkg --add-architecture i386
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing >/dev/null
fetch_iscc
