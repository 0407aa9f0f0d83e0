#!/usr/bin/env bash
# What a program costs while it sits idle: its CPU time and how often its threads wake over a
# window of time, on a private X display and session bus, in a fresh home with temporary XDG
# folders, so nothing of the user's desktop is touched or counted.
#
# usage: bench/idle.sh [--seconds N] [--settle N] [--runs N] [--strace N] [--no-window-manager]
#                      [--no-keyring] [--] [program [args...]]
#   program   defaults to build/release/corvella --launched-at-login (started as at login: no
#             window, nothing copied)
#   --seconds the measured window (60)
#   --settle  how long the program runs before the window opens (10)
#   --runs    how many fresh starts are measured one after the other (1)
#   --strace  after the window, attach `strace -f -c` for N seconds and print which system calls
#             the idle program makes (off by default: tracing changes the figures)
#   --perf    after the window, sample the program with `perf record` for N seconds (PERF_FREQ
#             samples a second, 2000 unless set) and print
#             where its time went (the busiest functions)
#   --trace   after the window, attach `strace -f -tt` for N seconds and print every system call
#             (the last 200 lines), to see what wakes it
#   --timeline print, for each second of the window, the run time and wake-ups of that second,
#             to see work that comes back at a longer period (a look every 30 s)
#
# Each run has a keyring daemon of its own, unlocked as at a desktop login, so the clipboard
# history opens and its watcher looks (--no-keyring leaves the keyring to the bus's activation,
# which prompts, fails and leaves the history closed). Each run says whether the watcher looked.
#
# The display is given the root window properties of a window manager that manages no window yet
# (WindowManagerStandIn, built with the bench preset), as on a desktop; --no-window-manager leaves
# it bare.
#
# Per run it prints the CPU time (user + system, from /proc/<pid>/stat, in clock ticks of 10 ms,
# and the sum of every thread's run time from /proc/<pid>/task/*/schedstat, in ns), the wake-ups
# (voluntary + involuntary context switches of all threads, from /proc/<pid>/task/*/status; those
# it asked for, the voluntary ones, apart, since a loaded machine adds involuntary ones) and the
# wake-ups and run time of each thread by name.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/private-display.sh
source bench/fresh-session.sh

seconds=60
settle=10
runs=1
strace_seconds=0
trace_seconds=0
perf_seconds=0
timeline=0
window_manager=1
with_keyring=1
while [[ $# -gt 0 ]]; do
    case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --settle) settle="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --strace) strace_seconds="$2"; shift 2 ;;
    --trace) trace_seconds="$2"; shift 2 ;;
    --perf) perf_seconds="$2"; shift 2 ;;
    --timeline) timeline=1; shift ;;
    --no-window-manager) window_manager=0; shift ;;
    --no-keyring) with_keyring=0; shift ;;
    --) shift; break ;;
    *) break ;;
    esac
done
if [[ $# -eq 0 ]]; then
    set -- build/release/corvella --launched-at-login
fi
program="$(realpath "$1")"
shift

if [[ -z "${IDLE_BENCH_IN_SESSION:-}" ]]; then
    # A private X server on the first free display, and a private session bus around the rest.
    work="$(mktemp -d)"
    # The bus and the services it starts (the portals, dconf, the accessibility bus) live in a
    # home and a runtime folder of the session's own, never in those of whoever runs this, and
    # nothing of them outlives the measurement.
    session_runtime="$(mktemp -d -p "$fresh_runtime_parent")"
    chmod 700 "$session_runtime"
    mkdir -p "$work/home/.config" "$work/home/.local/share" "$work/home/.cache" "$work/home/.local/state"
    trap 'kill "$xvfb" 2>/dev/null || true; wait 2>/dev/null || true; end_session_leftovers "$session_runtime"; rm -rf "$work"' EXIT
    start_private_display "$work"
    if [[ "$window_manager" == 1 ]]; then
        DISPLAY="$display" build/bench/bench/WindowManagerStandIn
    fi
    # Where it may, the session runs in a process namespace of its own, so the processes of other
    # users of this machine that come and go (and the program would see as applications that
    # launch and end) are not counted.
    private_pids=()
    if unshare -pf --mount-proc true 2>/dev/null; then
        private_pids=(unshare -pf --mount-proc)
        echo "(in a private process namespace)"
    fi
    IDLE_BENCH_IN_SESSION=1 DISPLAY="$display" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
        XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache" \
        XDG_STATE_HOME="$work/home/.local/state" XDG_RUNTIME_DIR="$session_runtime" \
        "${private_pids[@]}" dbus-run-session -- "$0" --seconds "$seconds" --settle "$settle" --runs "$runs" \
        --strace "$strace_seconds" --trace "$trace_seconds" --perf "$perf_seconds" \
        $([[ "$timeline" == 1 ]] && echo --timeline) $([[ "$with_keyring" == 1 ]] || echo --no-keyring) -- "$program" "$@"
    exit $?
fi

# Sums the given field of every thread's status file.
thread_switches() {
    local pid=$1 total=0 file value
    for file in /proc/"$pid"/task/*/status; do
        value=$(awk '/^(voluntary|nonvoluntary)_ctxt_switches:/ { s += $2 } END { print s + 0 }' "$file" 2>/dev/null || echo 0)
        total=$((total + value))
    done
    echo "$total"
}

# Run time of all threads now, in ns.
thread_runtime() {
    local pid=$1
    cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'
}

# utime + stime, in clock ticks (dead threads included).
process_ticks() {
    awk '{ sub(/.*\) /, ""); print $12 + $13 }' /proc/"$1"/stat
}

# "name tid switches runtime-ns involuntary-switches" for each thread.
per_thread() {
    local pid=$1 dir
    for dir in /proc/"$pid"/task/*; do
        awk -v tid="${dir##*/}" -v run="$(cut -d' ' -f1 "$dir/schedstat" 2>/dev/null || echo 0)" \
            '/^Name:/ { sub(/^Name:[ \t]*/, ""); gsub(/ /, "_"); name = $0 }
            /^(voluntary|nonvoluntary)_ctxt_switches:/ { s += $2 }
            /^nonvoluntary_ctxt_switches:/ { n = $2 }
            END { print name, tid, s + 0, (run == "" ? 0 : run), n + 0 }' "$dir/status" 2>/dev/null || true
    done
}

tick_ms=$((1000 / $(getconf CLK_TCK)))
# A run that stops half-way (an error, an interrupt) leaves nothing running or behind either.
home="" pid="" keyring=""
end_run() {
    [[ -n "$pid" ]] && { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
    [[ -n "$keyring" ]] && { kill "$keyring" 2>/dev/null || true; wait "$keyring" 2>/dev/null || true; }
    if [[ -n "$home" ]]; then
        end_session_leftovers "$home/runtime"
        rm -rf "$home"
    fi
    home="" pid="" keyring=""
}
trap end_run EXIT
for run in $(seq "$runs"); do
    echo "load at the start of run $run: $(cat /proc/loadavg)"
    home="$(mktemp -d)"
    mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$home/.local/state" "$home/runtime"
    chmod 700 "$home/runtime"
    # A desktop session's keyring: unlocked at login (here with a throwaway password), so the
    # clipboard history gets its key without a prompt and its watcher looks as it does on a desktop.
    keyring=""
    if [[ "$with_keyring" == 1 ]] && command -v gnome-keyring-daemon >/dev/null; then
        printf 'idle' | HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
            XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/runtime" \
            gnome-keyring-daemon --foreground --replace --unlock --components=secrets \
            --control-directory="$home/runtime/keyring" >/dev/null 2>&1 &
        keyring=$!
        for _ in $(seq 100); do
            busctl --user status org.freedesktop.secrets >/dev/null 2>&1 && break
            sleep 0.05
        done
    fi
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" XDG_RUNTIME_DIR="$home/runtime" \
        "$program" "$@" >"$home/out.log" 2>&1 &
    pid=$!
    sleep "$settle"
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the program ended before the measurement; its output:" >&2
        cat "$home/out.log" >&2
        exit 1
    fi
    declare -A before=() before_run=() before_forced=()
    while read -r name tid count thread_ns forced; do
        before[$tid]=$count
        before_run[$tid]=$thread_ns
        before_forced[$tid]=$forced
    done < <(per_thread "$pid")
    ticks0=$(process_ticks "$pid"); run0=$(thread_runtime "$pid"); switches0=$(thread_switches "$pid")
    if [[ "$timeline" == 1 ]]; then
        # One line a second: "second run-us wake-ups", the busy seconds marked.
        last_run=$run0; last_switches=$switches0
        for second in $(seq "$seconds"); do
            sleep 1
            now_run=$(thread_runtime "$pid"); now_switches=$(thread_switches "$pid")
            awk -v s="$second" -v r=$(((now_run - last_run) / 1000)) -v w=$((now_switches - last_switches)) \
                'BEGIN { printf "    second %3d: %7d us, %3d wake-ups%s\n", s, r, w, (r > 10000 ? "  <-" : "") }'
            last_run=$now_run; last_switches=$now_switches
        done
    else
        sleep "$seconds"
    fi
    ticks1=$(process_ticks "$pid")
    # The totals are the sums over the threads alive at the end (a thread started in the window
    # counts whole); a thread of the pool that ended in the window takes its figures with it, and
    # is counted only in the ticks (which keep the time of ended threads).
    per_thread "$pid" >"$home/threads.end"
    run_us=0; wakeups=0; involuntary=0; ended=0
    declare -A alive=()
    while read -r name tid count thread_ns forced; do
        alive[$tid]=1
        run_us=$((run_us + (thread_ns - ${before_run[$tid]:-0}) / 1000))
        wakeups=$((wakeups + count - ${before[$tid]:-0}))
        involuntary=$((involuntary + forced - ${before_forced[$tid]:-0}))
    done <"$home/threads.end"
    for tid in "${!before[@]}"; do
        [[ -n "${alive[$tid]:-}" ]] || ended=$((ended + 1))
    done
    echo "run $run: $(basename "$program") over ${seconds}s:" \
        "cpu $(((ticks1 - ticks0) * tick_ms)) ms (ticks)," \
        "${run_us} us (thread run time)," \
        "wake-ups $wakeups ($(awk -v w="$wakeups" -v s="$seconds" 'BEGIN { printf "%.2f", w / s }')/s," \
        "$((wakeups - involuntary)) asked for: $(awk -v w="$((wakeups - involuntary))" -v s="$seconds" \
            'BEGIN { printf "%.2f", w / s }')/s)" \
        "$([[ $ended -gt 0 ]] && echo "($ended thread(s) ended in the window, in the ticks only)")"
    # Involuntary switches are the machine's doing (another program took the processor), not a
    # wake-up the program asked for; they are counted in the totals and shown apart here.
    while read -r name tid count thread_ns forced; do
        delta=$((count - ${before[$tid]:-0}))
        ran=$(((thread_ns - ${before_run[$tid]:-0}) / 1000))
        [[ $delta -gt 0 ]] &&
            echo "    thread $name ($tid): $delta wake-ups ($((forced - ${before_forced[$tid]:-0})) involuntary), $ran us"
    done <"$home/threads.end"
    unset before before_run before_forced alive
    # Whether the clipboard watcher was looking (its history opens once the keyring answers): an
    # idle figure without it measures less than the program's idle work.
    if grep -q "clipboard history ready" "$home/out.log" 2>/dev/null; then
        echo "    clipboard history ready: the watcher was looking"
    elif grep -qi "clipboard" "$home/out.log" 2>/dev/null; then
        echo "    clipboard history NOT ready: the watcher was not looking; its log says:"
        grep -i "clipboard" "$home/out.log" 2>/dev/null | tail -n 3 | sed 's/^/        /' || true
    fi
    if [[ "$strace_seconds" -gt 0 ]]; then
        timeout -s INT "$strace_seconds" strace -f -c -p "$pid" 2>&1 | sed 's/^/    /' || true
    fi
    if [[ "$perf_seconds" -gt 0 ]]; then
        perf record -q -F "${PERF_FREQ:-2000}" -p "$pid" -o "$home/perf.data" -- sleep "$perf_seconds" >/dev/null 2>&1 || true
        perf report -q -i "$home/perf.data" --no-children --sort dso,symbol --stdio 2>/dev/null |
            grep '%' | head -n 40 | sed 's/^/    /' || true
    fi
    if [[ "$trace_seconds" -gt 0 ]]; then
        timeout -s INT "$trace_seconds" strace -f -tt -s 80 -p "$pid" 2>&1 | tail -n "${TRACE_LINES:-200}" | sed 's/^/    /' || true
    fi
    end_run
    echo "load at the end of run $run: $(cat /proc/loadavg)"
done
