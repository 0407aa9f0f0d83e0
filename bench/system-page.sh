#!/usr/bin/env bash
# The System page's processor time per second on screen beside `top -b -d 1` over the same
# seconds, at 100, 500 and 2,000 processes (bench/SystemPageBenchmarks.cpp), on a private X display
# that carries a window manager's root window properties, with a private session bus, a fresh home
# and temporary XDG folders. Where it may, the run has a process namespace of its own, so the
# process table holds exactly the processes the benchmark starts and nothing of the machine's
# comes and goes during a run.
#
# usage: bench/system-page.sh [--seconds N] [--repetitions N] [benchmark flags...]
#   --seconds      length of each measured run (10)
#   --repetitions  runs of each, interleaved at random between the page and top (5)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/private-display.sh
source bench/fresh-session.sh

seconds=10
repetitions=5
while [[ $# -gt 0 ]]; do
    case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --repetitions) repetitions="$2"; shift 2 ;;
    *) break ;;
    esac
done

work="$(mktemp -d)"
# The services the bus starts may outlive it; they and the document portal's mount go with the run.
trap 'kill "$xvfb" 2>/dev/null || true; wait 2>/dev/null || true; end_session_leftovers "$work/runtime"; rm -rf "$work"' EXIT
start_private_display "$work"
DISPLAY="$display" build/bench/bench/WindowManagerStandIn
mkdir -p "$work/home/.config" "$work/home/.local/share" "$work/home/.cache" "$work/home/.local/state" \
    "$work/runtime"
chmod 700 "$work/runtime"
private_pids=()
if unshare -pf --mount-proc true 2>/dev/null; then
    private_pids=(unshare -pf --mount-proc)
    echo "(in a private process namespace)"
fi
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
DISPLAY="$display" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache" \
    XDG_STATE_HOME="$work/home/.local/state" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
    "${private_pids[@]}" dbus-run-session -- build/bench/bench/SystemPageBenchmarks --seconds="$seconds" \
    --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
    --benchmark_counters_tabular=true "$@"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
