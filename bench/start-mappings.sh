#!/usr/bin/env bash
# Where the resident memory of a first start goes: corvella and the start fixture (or another
# program in its place) are started in turn as bench/start.sh does, and one second after the
# first window maps each one's memory map is read. Prints the resident kilobytes of every mapped
# file (by name), the heap, the other anonymous memory and the stacks, as the median over the
# runs for each program, side by side, largest difference first.
#
# usage: bench/start-mappings.sh [--runs N] [--settle-ms N] [--fixture program] [corvella binary]
#   builds the fixture and timer first with:
#   cmake --preset bench && cmake --build --preset bench -j4 --target StartupFixture WindowStartTimer
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/private-display.sh
source bench/fresh-session.sh

runs=5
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

work="$(mktemp -d)"
trap 'kill "$xvfb" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
start_private_display "$work"
export DISPLAY="$display"

# One first start of "$2..." in a fresh home and session bus; its memory map goes to "$1".
first_start() {
    local out="$1"
    shift
    in_fresh_session /dev/null "$timer" --settle-ms "$settle_ms" --smaps "$out" -- "$@" || true
}

# Resident kilobytes by mapping name: files by their base name, "[heap]", "[stack]", and
# anonymous mappings as "[anon]".
by_name() {
    awk '/^[0-9a-f]+-[0-9a-f]+ / { name = (NF >= 6) ? $6 : "[anon]"; sub(".*/", "", name)
                                    if (name ~ /^\[anon:/) name = "[anon]" }
         /^Rss:/ { rss[name] += $2 }
         END { for (n in rss) print n, rss[n] }' "$1"
}

first_start /dev/null "$fixture"
first_start /dev/null "$program"
for run in $(seq "$runs"); do
    first_start "$work/fixture.$run" "$fixture"
    first_start "$work/program.$run" "$program"
    by_name "$work/fixture.$run" | sed "s/^/fixture $run /" >>"$work/all"
    by_name "$work/program.$run" | sed "s/^/program $run /" >>"$work/all"
done

echo "resident kB one second after the window maps, medians of $runs first starts each"
awk -v runs="$runs" '
    { v[$1 SUBSEP $3 SUBSEP $2] = $4; names[$3] = 1 }
    function median(who, name,   i, n, a, t, j) {
        n = 0
        for (i = 1; i <= runs; i++) a[++n] = ((who SUBSEP name SUBSEP i) in v) ? v[who SUBSEP name SUBSEP i] : 0
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
        return (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    END {
        for (name in names) {
            p = median("program", name); f = median("fixture", name)
            tp += p; tf += f
            if (p > 0 || f > 0) printf "%8d %8d %8d  %s\n", p, f, p - f, name
        }
        printf "%8d %8d %8d  %s\n", tp, tf, tp - tf, "(sum of the medians)"
    }' "$work/all" | sort -k3,3nr | { echo "corvella  fixture     diff  mapping"; cat; }
