#!/usr/bin/env bash
# First start of corvella beside a minimal Qt Widgets program with a window and a status icon
# (StartupFixture): the time from starting each to its first window being mapped, and its resident
# memory a second later. Each run is a first start: a fresh home with temporary XDG folders and a
# session bus of its own, so services the bus starts for a program (the keyring) start afresh in
# that home too. The two programs take turns on one private X display; medians and their ratios
# are printed at the end.
#
# usage: bench/start.sh [--runs N] [--settle-ms N] [--fixture program] [corvella binary]
#   --fixture puts another program in the fixture's place, such as an earlier build of corvella,
#   to compare two builds side by side.
#   builds the fixture and timer first with:
#   cmake --preset bench && cmake --build --preset bench -j4 --target StartupFixture WindowStartTimer
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/private-display.sh
source bench/fresh-session.sh

runs=15
settle_ms=1000
fixture=build/bench/bench/StartupFixture
while [[ $# -gt 0 ]]; do
    case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --settle-ms) settle_ms="$2"; shift 2 ;;
    --fixture) fixture="$2"; shift 2 ;;
    *) break ;;
    esac
done
program="$(realpath "${1:-build/release/corvella}")"
fixture="$(realpath "$fixture")"
timer="$(realpath build/bench/bench/WindowStartTimer)"

if [[ -z "${START_BENCH_IN_SESSION:-}" ]]; then
    work="$(mktemp -d)"
    trap 'kill "$xvfb" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
    start_private_display "$work"
    START_BENCH_IN_SESSION=1 DISPLAY="$display" \
        "$0" --runs "$runs" --settle-ms "$settle_ms" --fixture "$fixture" "$program"
    exit $?
fi

# Runs one first start of the program and prints "<ms> <kB>".
first_start() {
    local result
    result="$(mktemp)"
    in_fresh_session "$result" "$timer" --settle-ms "$settle_ms" -- "$@" || { rm -f "$result"; return 1; }
    # The services the bus started write into the same output: keep the timer's line only.
    grep -E '^[0-9.]+ [0-9]+$' "$result" || true
    rm -f "$result"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One start of each first, not counted: the disk cache holds both programs and their libraries.
first_start "$fixture" >/dev/null
first_start "$program" >/dev/null
: >"/tmp/start-bench-$$.fixture"
: >"/tmp/start-bench-$$.program"
for run in $(seq "$runs"); do
    if ((run % 2)); then
        first_start "$fixture" >>"/tmp/start-bench-$$.fixture"
        first_start "$program" >>"/tmp/start-bench-$$.program"
    else
        first_start "$program" >>"/tmp/start-bench-$$.program"
        first_start "$fixture" >>"/tmp/start-bench-$$.fixture"
    fi
done
fixture_ms=$(awk '{ print $1 }' "/tmp/start-bench-$$.fixture" | median)
fixture_kb=$(awk '{ print $2 }' "/tmp/start-bench-$$.fixture" | median)
program_ms=$(awk '{ print $1 }' "/tmp/start-bench-$$.program" | median)
program_kb=$(awk '{ print $2 }' "/tmp/start-bench-$$.program" | median)
rm -f "/tmp/start-bench-$$.fixture" "/tmp/start-bench-$$.program"
echo "medians of $runs interleaved first starts:"
echo "  fixture:  ${fixture_ms} ms to the window, ${fixture_kb} kB resident"
echo "  corvella: ${program_ms} ms to the window, ${program_kb} kB resident"
awk -v a="$program_ms" -v b="$fixture_ms" -v c="$program_kb" -v d="$fixture_kb" \
    'BEGIN { printf "  ratios:   time %.2fx, resident memory %.2fx\n", a / b, c / d }'
