# Sourced by the benchmark scripts. `in_fresh_session OUT COMMAND...` runs COMMAND as a first start:
# in a fresh home with temporary XDG folders and a session bus of its own, its standard output going
# to the file OUT (its errors are dropped), and removes the home afterwards. Returns COMMAND's status.
# The runtime folder is on a memory file system, as a desktop session's is (/run/user/<uid>):
# on a disk, the lock files made there would be flushed to it. The session bus is started with the
# fresh home's environment: a service it starts on demand (the keyring daemon) inherits that
# environment, so it keeps its files in the fresh home, not in the home the script runs in.
fresh_runtime_parent=/dev/shm
[[ -d "$fresh_runtime_parent" && -w "$fresh_runtime_parent" ]] || fresh_runtime_parent="${TMPDIR:-/tmp}"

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
    rm -rf "$home" "$runtime"
    return "$status"
}
