# Sourced by the benchmark scripts. Starts a private X server on the first free display number
# (no TCP listener, no reset when the last client leaves) and sets `display` to its name (":N")
# and `xvfb` to its process id. Its display number is handed over through a file made in the
# folder `$1`. The caller stops "$xvfb" when it is done. On a machine shared with others, set
# BENCH_DISPLAY to a display number of your own (such as 211) to use that one instead.
start_private_display() {
    if [[ -n "${BENCH_DISPLAY:-}" ]]; then
        Xvfb ":$BENCH_DISPLAY" -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
        xvfb=$!
        echo "$BENCH_DISPLAY" >"$1/display"
        # Up once its socket is there.
        for _ in $(seq 100); do
            [[ -S "/tmp/.X11-unix/X$BENCH_DISPLAY" ]] && break
            sleep 0.05
        done
        display=":$BENCH_DISPLAY"
        return
    fi
    exec 3>"$1/display"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb=$!
    exec 3>&-
    for _ in $(seq 100); do
        [[ -s "$1/display" ]] && break
        sleep 0.05
    done
    display=":$(head -n1 "$1/display")"
}
