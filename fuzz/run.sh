#!/bin/sh
# Runs each fuzz target for a given number of seconds under AddressSanitizer
# and UndefinedBehaviorSanitizer, built with clang and libFuzzer in
# build/fuzz, and prints executions, coverage and findings per target.
#
#   fuzz/run.sh 60                 # every target for 60 seconds
#   fuzz/run.sh 300 base layout    # only these
#
# New inputs go to build/fuzz/corpus/<target> (the committed seeds stay as
# they are); crashes and timeouts to build/fuzz/findings/<target>.
set -eu
cd "$(dirname "$0")/.."

SECONDS_EACH=${1:-60}
[ $# -gt 0 ] && shift
TARGETS=${*:-"base statistic_file codepage ini layout language_file basebuild"}

if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz: clang++ is not installed; the regression inputs still run in ./test.sh" >&2
    exit 77
fi

BUILD=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEXORA_SANITIZE=ON \
    -DKEXORA_FUZZ=ON -DKEXORA_BUILD_TESTS=OFF -DKEXORA_BUILD_BENCH=OFF >/dev/null
for t in $TARGETS; do
    cmake --build "$BUILD" -j2 --target "fuzz_$t" >/dev/null
done

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

status=0
for t in $TARGETS; do
    corpus="$BUILD/corpus/$t"
    findings="$BUILD/findings/$t"
    mkdir -p "$corpus" "$findings"
    log="$BUILD/findings/$t.log"
    max_len=4096
    [ "$t" = base ] && max_len=65536
    echo "== fuzz_$t: $SECONDS_EACH s"
    if "$BUILD/bin/fuzz_$t" -max_total_time="$SECONDS_EACH" -max_len=$max_len -timeout=10 \
        -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$findings/" \
        "$corpus" "fuzz/corpus/$t" "fuzz/regression/$t" >"$log" 2>&1; then
        result="no findings"
    else
        result="FINDING (see $log and $findings/)"
        status=1
    fi
    # The last status line: executions and coverage; then the final stats.
    grep -E "^#[0-9]+" "$log" | tail -1
    grep -E "stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb" "$log" || true
    echo "   $result"
done
exit $status
