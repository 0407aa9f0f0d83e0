#!/usr/bin/env bash
# One H.264 export of a 1080p clip with sound (the "up to 1080p" H.264 preset), three ways, paired
# and interleaved, the order turning from run to run:
#   ffmpeg   the command line with the preset's settings (libx264 -preset fast, AAC 160 kbit/s,
#            fast start), from its start to its end;
#   library  the converter's call with the program's exporter in a plain process (PlainExport,
#            built with the bench preset), from the call to its return;
#   program  the export through the running program: corvella started with `--convert clip`, its
#            "Quick Convert" window's Convert button pressed with the keyboard (xdotool), timed
#            from the program's own log line of the run's start ("converting 1 file(s)") to the
#            one of its end ("converted 1 of 1 file(s)"), when the new file is complete.
# Each program run is a new start of corvella, as the plain process is a new process; the window
# is left a settle time before the press, so the start's own work is over. The program runs on a
# private X display with a window manager (openbox), in a fresh home with temporary XDG folders and
# a session bus of its own, where its conversion preset is set once before the runs; nothing of
# them outlives the script. Prints min/median/max of each, the ratios of the medians and the load.
# Every export starts the same rest after the end of the one before it (the program's press, the
# plain call's process, ffmpeg's start): a virtual machine whose kernel hands freed memory back to its
# host (free page reporting) does so within seconds, and an export that starts on memory just let go
# of by the one before takes a quarter to a third less processor time than one that starts after a
# pause, as a user's does (the encoder's huge pages are then cleared on memory the host must first
# hand out again).
#
# usage: bench/convert.sh [--runs N] [--series N] [--seconds N] [--settle N] [--rest N] [--heaps N]
#                         [--perf] [--plain PlainExport binary] [corvella binary]
#   --runs     exports of each kind per series (5)
#   --series   series, one after the other, each printed on its own (1)
#   --seconds  the clip's length (8)
#   --settle   seconds between the window's showing and the press (2)
#   --rest     seconds from the end of one export to the start of the next, whatever its kind (6);
#              the program's start and settle time count towards it (0: no rest, each plain run
#              starting at once, the program after its start and settle)
#   --heaps    the plain process's heap (arena) limit, as the program sets it (2; 0 leaves the C
#              library's own)
#   --plain    another PlainExport in the place of build/bench/bench/PlainExport (an earlier build's,
#              beside that build's corvella)
#   --perf     samples the library's and the program's exports with `perf record` (PERF_FREQ samples
#              a second, 999 unless set) and prints, for each, where the time went by thread and
#              by library and function (the samples change the times a little)
#   builds what it runs first with:
#   cmake --preset bench && cmake --build --preset bench -j4 --target PlainExport corvella corvella-codecs
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/private-display.sh
source bench/fresh-session.sh

runs=5
series=1
seconds=8
settle=2
rest=6
heaps=2
perf=0
plain=build/bench/bench/PlainExport
while [[ $# -gt 0 ]]; do
    case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --series) series="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --settle) settle="$2"; shift 2 ;;
    --rest) rest="$2"; shift 2 ;;
    --heaps) heaps="$2"; shift 2 ;;
    --perf) perf=1; shift ;;
    --plain) plain="$2"; shift 2 ;;
    *) break ;;
    esac
done
program="$(realpath "${1:-build/bench/corvella}")"
plain="$(realpath "$plain")"
for tool in ffmpeg xdotool openbox sqlite3 dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "convert.sh needs $tool" >&2; exit 1; }
done

if [[ -z "${CONVERT_BENCH_IN_SESSION:-}" ]]; then
    work="$(mktemp -d)"
    session_runtime="$(mktemp -d -p "$fresh_runtime_parent")"
    chmod 700 "$session_runtime"
    mkdir -p "$work/home/.config" "$work/home/.local/share" "$work/home/.cache" "$work/home/.local/state"
    wm=""
    trap '[[ -n "$wm" ]] && kill "$wm" 2>/dev/null; kill "$xvfb" 2>/dev/null || true; wait 2>/dev/null || true;
        end_session_leftovers "$session_runtime"; rm -rf "$work"' EXIT
    start_private_display "$work"
    DISPLAY="$display" HOME="$work/home" openbox >/dev/null 2>&1 &
    wm=$!
    # The window manager is up once it names its window on the root window.
    for _ in $(seq 100); do
        DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
    done
    CONVERT_BENCH_IN_SESSION=1 CONVERT_BENCH_WORK="$work" DISPLAY="$display" HOME="$work/home" \
        XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
        XDG_CACHE_HOME="$work/home/.cache" XDG_STATE_HOME="$work/home/.local/state" \
        XDG_RUNTIME_DIR="$session_runtime" \
        dbus-run-session -- "$0" --runs "$runs" --series "$series" --seconds "$seconds" --settle "$settle" \
        --rest "$rest" --heaps "$heaps" $([[ "$perf" == 1 ]] && echo --perf) --plain "$plain" "$program" 2>"$work/session.log" || {
        status=$?
        echo "the runs failed; the end of the session's errors:"
        tail -n 20 "$work/session.log"
        exit "$status"
    }
    exit 0
fi

work="$CONVERT_BENCH_WORK"
clip="$work/clip.mp4"
# The same clip as the conversion benchmarks' transcodes.
ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=1920x1080:rate=30 -f lavfi \
    -i sine=frequency=440:sample_rate=48000 -t "$seconds" \
    -c:v libx264 -preset veryfast -crf 20 -pix_fmt yuv420p -c:a aac -shortest "$clip"

# The program's log with a time on each line, its conversion lines at the info level.
export QT_MESSAGE_PATTERN='%{time boot} %{category} %{message}'
export QT_LOGGING_RULES='com.morvantelsie.corvella.quick-convert.info=true'

# The session's keyring, unlocked as at a desktop login (with a throwaway password), so the
# program's start asks nothing and no prompt takes the focus.
keyring=""
if command -v gnome-keyring-daemon >/dev/null; then
    printf 'convert' | gnome-keyring-daemon --foreground --replace --unlock --components=secrets \
        --control-directory="$XDG_RUNTIME_DIR/keyring" >/dev/null 2>&1 &
    keyring=$!
    for _ in $(seq 100); do
        busctl --user status org.freedesktop.secrets >/dev/null 2>&1 && break
        sleep 0.05
    done
fi

pid=""
end_program() {
    [[ -n "$pid" ]] && { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
    pid=""
}
trap 'end_program; [[ -n "$keyring" ]] && kill "$keyring" 2>/dev/null; wait 2>/dev/null || true' EXIT
fail() {
    echo "$1"
    [[ -n "${2:-}" ]] && tail -n 30 "$2"
    exit 1
}

# Starts corvella on the clip and waits for its window; prints nothing, sets `pid` and `window`.
start_program() {
    "$program" --convert "$clip" >"$work/program.log" 2>&1 &
    pid=$!
    window="$(timeout 30 xdotool search --sync --onlyvisible --name '^Quick Convert$' | head -n1)" ||
        fail "the Quick Convert window did not show; the program's output:" "$work/program.log"
}

# A first start makes the program's database; the preset is chosen there while the program is off.
start_program
sleep "$settle"
end_program
database="$(find "$HOME" -name '*.sqlite' -o -name '*.db' | head -n1)"
[[ -n "$database" ]] || fail "the program made no database in $HOME"
sqlite3 "$database" "INSERT OR REPLACE INTO app_settings(key, value) VALUES('convert_video_preset', 'h264_1080p')"

# "<ms> <bytes> <cpu ms> <faults>" of each kind: the processor time is that of all the threads of the
# process over the export (user and system), the faults its minor page faults (memory the kernel
# handed over, each page cleared first); each line ends with the huge pages (2 MiB, each cleared
# whole) the kernel handed out meanwhile, counted for the whole machine (thp_fault_alloc).
huge_pages() { awk '$1 == "thp_fault_alloc" { print $2 }' /proc/vmstat; }

# The end of the last export (its process gone, its memory let go of), in nanoseconds; `rest_out`
# waits until `rest` seconds have passed since then.
last_end=0
rest_out() {
    local left=$((last_end + rest * 1000000000 - $(date +%s%N)))
    ((left > 0)) && sleep "$(awk -v ns="$left" 'BEGIN { printf "%.3f", ns / 1e9 }')"
    return 0
}

run_ffmpeg() {
    local out="$work/by-ffmpeg.mp4" start end cpu huge
    rest_out
    huge=$(huge_pages)
    start=$(date +%s%N)
    cpu="$(/usr/bin/time -f '%U %S %R' ffmpeg -loglevel error -y -i "$clip" -map 0:v:0 -map 0:a:0 -c:v libx264 \
        -preset fast -pix_fmt yuv420p -c:a aac -b:a 160k -ac 2 -movflags +faststart "$out" 2>&1 | tail -n1)"
    end=$(date +%s%N)
    echo "$(((end - start) / 1000000)) $(stat -c %s "$out") $(awk '{ printf "%d %d", ($1 + $2) * 1000, $3 }' <<<"$cpu") $(($(huge_pages) - huge))"
    rm -f "$out"
    last_end=$(date +%s%N)
}

# "<utime + stime in ms> <minor faults>" of a process.
process_cpu_ms() {
    awk -v tick="$(getconf CLK_TCK)" '{ sub(/.*\) /, ""); printf "%d %d", ($12 + $13) * 1000 / tick, $8 }' "/proc/$1/stat"
}

run_library() {
    local heaps_argument=() sampler=() huge
    rest_out
    huge=$(huge_pages)
    [[ "$heaps" -gt 0 ]] && heaps_argument=(--heaps="$heaps")
    [[ "$perf" == 1 ]] && sampler=(perf record -q -F "${PERF_FREQ:-999}" -o "$work/library.perf" --)
    echo "$("${sampler[@]}" "$plain" "${heaps_argument[@]}" "$clip") $(($(huge_pages) - huge))"
    last_end=$(date +%s%N)
}

run_program() {
    local output cpu_start cpu_end huge sampler=""
    start_program
    sleep "$settle"
    if [[ "$perf" == 1 ]]; then
        perf record -q -F "${PERF_FREQ:-999}" -p "$pid" -o "$work/program.perf" >/dev/null 2>&1 &
        sampler=$!
        sleep 1 # until it follows every thread, those the export starts included
    fi
    rest_out
    cpu_start="$(process_cpu_ms "$pid")"
    huge=$(huge_pages)
    xdotool windowactivate --sync "$window" key --clearmodifiers Return
    for _ in $(seq 6000); do
        grep -q 'converted [0-9]* of' "$work/program.log" && break
        sleep 0.05
    done
    cpu_end="$(process_cpu_ms "$pid")"
    huge=$(($(huge_pages) - huge))
    [[ -n "$sampler" ]] && { kill -INT "$sampler"; wait "$sampler" || true; }
    end_program
    last_end=$(date +%s%N)
    grep -q 'converted 1 of 1 file(s)' "$work/program.log" ||
        fail "the export through the program did not complete; its log:" "$work/program.log"
    # Beside the clip under a free name: "clip 2.mp4".
    output="$(find "$work" -maxdepth 1 -name 'clip [0-9]*.mp4' | head -n1)"
    awk '/converting [0-9]+ file/ { start = $1 } /converted [0-9]+ of/ { end = $1 }
        END { printf "%d ", (end - start) * 1000 }' "$work/program.log"
    echo "$(stat -c %s "$output") $((${cpu_end% *} - ${cpu_start% *})) $((${cpu_end#* } - ${cpu_start#* })) $huge"
    rm -f "$output"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
spread() {
    sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print v[1] "/" m "/" v[NR] }'
}

kinds=(ffmpeg library program)
heaps_text="$heaps"
[[ "$heaps" -gt 0 ]] || heaps_text="the C library's own"
echo "a ${seconds}s 1080p clip, $runs runs of each per series, the plain process's heaps: $heaps_text"
# One of each first, not counted: the disk cache holds the clip, the programs and their libraries.
for kind in "${kinds[@]}"; do "run_$kind" >/dev/null; done
for s in $(seq "$series"); do
    echo "series $s, load at the start: $(cat /proc/loadavg)"
    for kind in "${kinds[@]}"; do : >"$work/$kind.times"; done
    for run in $(seq "$runs"); do
        # The order turns each run, so each kind goes first, second and third alike.
        for step in 0 1 2; do
            kind="${kinds[$(((run + step) % 3))]}"
            "run_$kind" >>"$work/$kind.times"
        done
    done
    for kind in "${kinds[@]}"; do
        printf '  %-8s ms min/median/max %-20s cpu ms %-20s faults %-20s huge pages %-14s bytes %s\n' "$kind:" \
            "$(cut -d' ' -f1 "$work/$kind.times" | spread)" "$(cut -d' ' -f3 "$work/$kind.times" | spread)" \
            "$(cut -d' ' -f4 "$work/$kind.times" | spread)" "$(cut -d' ' -f5 "$work/$kind.times" | spread)" "$(cut -d' ' -f2 "$work/$kind.times" | sort -u | tr '\n' ' ')"
    done
    ffmpeg_ms="$(cut -d' ' -f1 "$work/ffmpeg.times" | median)"
    library_ms="$(cut -d' ' -f1 "$work/library.times" | median)"
    program_ms="$(cut -d' ' -f1 "$work/program.times" | median)"
    awk -v f="$ffmpeg_ms" -v l="$library_ms" -v p="$program_ms" 'BEGIN {
        printf "  ratios of the medians: library/ffmpeg %.2fx, program/ffmpeg %.2fx, program/library %.2fx\n",
            l / f, p / f, p / l }'
    echo "series $s, load at the end: $(cat /proc/loadavg)"
done

# Where the last sampled export of each went: by thread, then by library and function.
if [[ "$perf" == 1 ]]; then
    for kind in library program; do
        echo "$kind, by thread:"
        perf report -q -i "$work/$kind.perf" --sort comm --stdio 2>/dev/null | grep '%' | head -n 15 |
            sed 's/^/    /' || true
        echo "$kind, by library and function:"
        perf report -q -i "$work/$kind.perf" --no-children --sort dso,symbol --stdio 2>/dev/null |
            grep '%' | head -n 25 | sed 's/^/    /' || true
    done
fi
