#!/usr/bin/env bash
# First start of corvella beside a minimal Qt Widgets program with a window and a status icon
# (StartupFixture): the time from starting each to its first window being mapped, and its memory a
# second later: resident (RSS), proportional (PSS: a page shared with other processes counts as
# its share) and private to the program (USS: Private_Clean + Private_Dirty). Library pages shared
# with every other program using them count in full in RSS, so USS is the figure the program
# itself answers for. Each run is a first start: a fresh home with temporary XDG folders and a
# session bus of its own, so services the bus starts for a program (the keyring) start afresh in
# that home too. The two programs take turns on one private X display; min/median/max and the
# ratios of the medians are printed at the end.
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

# Runs one first start of the program and prints "<ms> <rss kB> <pss kB> <uss kB>".
first_start() {
    local result
    result="$(mktemp)"
    in_fresh_session "$result" "$timer" --settle-ms "$settle_ms" -- "$@" || { rm -f "$result"; return 1; }
    # The services the bus started write into the same output: keep the timer's line only.
    grep -E '^[0-9.]+ [0-9]+ [0-9]+ [0-9]+$' "$result" || true
    rm -f "$result"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "load at the start: $(cat /proc/loadavg)"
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
# "min/median/max" of column $1 of file $2.
spread() {
    awk -v c="$1" '{ print $c }' "$2" | sort -n |
        awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print v[1] "/" m "/" v[NR] }'
}
column_median() { awk -v c="$1" '{ print $c }' "$2" | median; }

echo "min/median/max of $runs interleaved first starts (ms to the window; kB one second later):"
printf '  %-9s %-22s %-22s %-22s %s\n' "" "ms" "RSS" "PSS" "USS"
for who in fixture program; do
    file="/tmp/start-bench-$$.$who"
    printf '  %-9s %-22s %-22s %-22s %s\n' "$([[ $who == program ]] && echo corvella || echo fixture):" \
        "$(spread 1 "$file")" "$(spread 2 "$file")" "$(spread 3 "$file")" "$(spread 4 "$file")"
done
ratios=()
for column in 1 2 3 4; do
    ratios+=("$(awk -v a="$(column_median "$column" "/tmp/start-bench-$$.program")" \
        -v b="$(column_median "$column" "/tmp/start-bench-$$.fixture")" 'BEGIN { printf "%.2fx", a / b }')")
done
printf '  %-9s %-22s %-22s %-22s %s\n' "ratio:" "${ratios[@]}"
rm -f "/tmp/start-bench-$$.fixture" "/tmp/start-bench-$$.program"
echo "load at the end: $(cat /proc/loadavg)"
