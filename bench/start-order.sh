#!/usr/bin/env bash
# Writes CorvellaApp/start-order.txt: the functions of the corvella executable that a first start
# runs, up to its window and the second after it, by their symbol names, in the order they first
# ran. The optimised builds compile each function into a section of its own and have lld place the
# sections of these first, in this order (tests/StartOrder checks the linked program), so a start
# touches about a megabyte of the executable's code instead of pages spread over all of it (each
# page fault maps its neighbours too). Run it again when the start's code has changed much; a name
# no longer in the program is passed over by the linker.
#
# The start runs under valgrind's callgrind (about 40 seconds) in a fresh home with a session bus of
# its own on a private display, as bench/start.sh starts it.
#
# usage: bench/start-order.sh [corvella binary]
#   builds the timer first with: cmake --preset bench && cmake --build --preset bench --target WindowStartTimer corvella
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/private-display.sh
source bench/fresh-session.sh

program="$(realpath "${1:-build/bench/corvella}")"
timer="$(realpath build/bench/bench/WindowStartTimer)"
command -v valgrind >/dev/null || { echo "start-order: valgrind is needed" >&2; exit 1; }

work="$(mktemp -d)"
trap 'kill "$xvfb" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
start_private_display "$work"
export DISPLAY="$display"

# The program runs some 50 times slower under callgrind: 30 s after the window cover the work a
# start does in the second after it.
in_fresh_session /dev/null "$timer" --settle-ms 30000 --timeout-ms 180000 -- \
    valgrind --tool=callgrind --demangle=no --dump-instr=no --callgrind-out-file="$work/profile" "$program" ||
    { echo "start-order: the start under callgrind did not finish" >&2; exit 1; }

# Each function of the executable's object ("ob=") in the order its costs were first written.
# Names are compressed: "(id) name" the first time, "(id)" after.
awk -v program="$program" '
    function named(text, table,   id) {
        if (match(text, /^\([0-9]+\)/)) {
            id = substr(text, 2, RLENGTH - 2)
            if (length(text) > RLENGTH) table[id] = substr(text, RLENGTH + 2)
            return table[id]
        }
        return text
    }
    /^ob=/  { object = named(substr($0, 4), objects) }
    /^cob=/ { named(substr($0, 5), objects) }
    /^cfn=/ { named(substr($0, 5), functions) }
    /^fn=/  { name = named(substr($0, 4), functions)
              # Clones callgrind tells apart by recursion depth ("'\''2") are the same code.
              sub(/'\''[0-9]+$/, "", name)
              # "(below main)" and the like are callgrind'\''s names for code it has no symbol of.
              if (object == program && name !~ /^0x/ && name !~ /^\(/ && !(name in seen)) { seen[name] = 1; print name } }
' "$work/profile" >"$work/order"
# A constructor or destructor is one piece of code under two names (complete and base object,
# C1/C2 and D1/D2, also of templates), while callgrind may name it by either and the program may
# hold only one of them: both go in.
awk '{ names[1] = $0; count = 1
       if (match($0, /[CD][12][EI]/)) {
           other = substr($0, RSTART + 1, 1) == "1" ? "2" : "1"
           names[++count] = substr($0, 1, RSTART) other substr($0, RSTART + 2)
       }
       for (i = 1; i <= count; i++) if (!(names[i] in seen)) { seen[names[i]] = 1; print names[i] } }' \
    "$work/order" >CorvellaApp/start-order.txt
echo "start-order: $(wc -l <"$work/order") functions written to CorvellaApp/start-order.txt"
