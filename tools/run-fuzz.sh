#!/bin/sh
# Runs every fuzz target of the fuzz build for the given seconds, the targets
# side by side. Each starts from the seed corpus in fuzz/corpus/ and keeps
# what it learns in build/fuzz/corpus/; a crash or a failed property leaves
# its case in build/fuzz/findings/ and fails the run.
set -u
seconds=${1:-300}
bin=build/fuzz/bin
out=build/fuzz
status=0
mkdir -p "$out/findings"
# The targets write a file or two per case: in memory where there is room,
# in a folder of this run's own, since libFuzzer ends without cleaning up.
base=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
TMPDIR=$(mktemp -d "$base/kavori-fuzz-run.XXXXXX") || exit 1
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
pids=""
for target in ini registry trace_config exports; do
    mkdir -p "$out/corpus/$target"
    echo "==== fuzz: $target for $seconds s (log: $out/$target.log)"
    "$bin/${target}_fuzz" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
        -artifact_prefix="$out/findings/$target-" "$out/corpus/$target" "fuzz/corpus/$target" \
        >"$out/$target.log" 2>&1 &
    pids="$pids $!:$target"
done
for entry in $pids; do
    pid=${entry%%:*}
    target=${entry#*:}
    if wait "$pid"; then
        echo "==== fuzz: $target: nothing found ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$target.log" | grep -o '[0-9]*$') runs)"
    else
        echo "==== fuzz: $target FOUND something; see $out/$target.log and $out/findings/"
        tail -n 30 "$out/$target.log"
        status=1
    fi
done
exit $status
