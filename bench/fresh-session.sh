# Sourced by the benchmark scripts. `in_fresh_session OUT COMMAND...` runs COMMAND as a first start:
# in a fresh home with temporary XDG folders and a session bus of its own, its standard output going
# to the file OUT (its errors are dropped), and removes the home afterwards. Returns COMMAND's status.
# The runtime folder is on a memory file system, as a desktop session's is (/run/user/<uid>):
# on a disk, the lock files made there would be flushed to it. The session bus is started with the
# fresh home's environment: a service it starts on demand (the keyring daemon) inherits that
# environment, so it keeps its files in the fresh home, not in the home the script runs in.
fresh_runtime_parent=/dev/shm
[[ -d "$fresh_runtime_parent" && -w "$fresh_runtime_parent" ]] || fresh_runtime_parent="${TMPDIR:-/tmp}"

# `end_session_leftovers RUNTIME` ends what a session with that runtime folder left behind, and
# removes the folder. The services its bus started (the portals, dconf, the keyring) are not
# children of the command and may outlive the bus: each process whose environment names the
# runtime folder is ended, by its id (asked first, then killed after two seconds). The document
# portal's file system mounted in the folder is unmounted, so the folder can go. Says on the
# error output what could not be ended or removed.
end_session_leftovers() {
    local runtime="$1" pid pids=() mount
    [[ -n "$runtime" && -d "$runtime" ]] || return 0
    for pid in /proc/[0-9]*; do
        pid="${pid#/proc/}"
        [[ "$pid" == "$$" || "$pid" == "$BASHPID" ]] && continue
        if { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "XDG_RUNTIME_DIR=$runtime"; then
            pids+=("$pid")
        fi
    done
    if ((${#pids[@]})); then
        kill -TERM "${pids[@]}" 2>/dev/null || true
        for _ in $(seq 40); do
            local alive=()
            for pid in "${pids[@]}"; do
                kill -0 "$pid" 2>/dev/null && alive+=("$pid")
            done
            pids=("${alive[@]}")
            ((${#pids[@]})) || break
            sleep 0.05
        done
        if ((${#pids[@]})); then
            kill -KILL "${pids[@]}" 2>/dev/null || true
        fi
    fi
    # Mounts inside the folder, deepest first (the fifth field of mountinfo is the mount point).
    while read -r mount; do
        fusermount3 -u -z "$mount" 2>/dev/null || fusermount -u -z "$mount" 2>/dev/null ||
            umount -l "$mount" 2>/dev/null || echo "could not unmount $mount" >&2
    done < <(awk -v root="$runtime" 'index($5, root "/") == 1 { print $5 }' /proc/self/mountinfo | sort -r)
    rm -rf "$runtime" 2>/dev/null || true
    [[ -e "$runtime" ]] && echo "could not remove the session's runtime folder $runtime" >&2
    return 0
}

in_fresh_session() {
    local out="$1" home runtime status=0
    shift
    home="$(mktemp -d)"
    runtime="$(mktemp -d -p "$fresh_runtime_parent")"
    mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$home/.local/state"
    chmod 700 "$runtime"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" XDG_RUNTIME_DIR="$runtime" \
        dbus-run-session -- "$@" >"$out" 2>/dev/null </dev/null || status=$?
    end_session_leftovers "$runtime"
    rm -rf "$home"
    return "$status"
}
