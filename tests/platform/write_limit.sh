#!/bin/sh
# Runs the WriteLimitTest tests of a platform_tests program under a limit of
# 256 KB on the size of files (512 blocks of 512 bytes, as sh counts them;
# a shell that counts in KB gives 512 KB), over a file of 1 MB made beforehand.
#   write_limit.sh WORK_DIR PROGRAM [WINE_PREFIX PATH_PREFIX]
# With a Wine prefix the program runs under Wine, and the files are named
# with PATH_PREFIX (a drive) before their path.
set -eu
work=$1
program=$2
wine_prefix=${3:-}
path_prefix=${4:-}
rm -rf "$work"
mkdir -p "$work"
awk 'BEGIN { printf "[S]\r\n"; for (i = 0; i < 10000; i++) printf "key%05d=%090d\r\n", i, i }' >"$work/big.ini"
printf '[S]\r\n' >"$work/small.ini"
export KAVORI_TEST_BIG_INI="$path_prefix$work/big.ini"
export KAVORI_TEST_SMALL_INI="$path_prefix$work/small.ini"
if [ -n "$wine_prefix" ]; then
    export WINEPREFIX="$wine_prefix" WINEDEBUG=-all
    # The server starts without the limit: it keeps the prefix's registry, which is larger.
    sh "$(dirname -- "$0")/../../cmake/wine-run.sh" cmd /c exit >/dev/null 2>&1
fi
# The process is not to be killed at the limit: its writes are to fail.
trap '' XFSZ
ulimit -f 512
if [ -n "$wine_prefix" ]; then
    exec wine "$program" --gtest_filter='WriteLimitTest.*'
fi
exec "$program" --gtest_filter='WriteLimitTest.*'
