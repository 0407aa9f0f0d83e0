#!/usr/bin/env bash
# Checks that a linked program holds its listed functions first in its code, in the listed order:
# that the linker really applied the ordering file, rather than passing over it in silence.
#
# usage: check-start-order.sh <program> <ordering file (one symbol a line)> [archive...]
#
# Reads the program's symbol table (nm). Of the functions in its .text section, those the file
# lists must come first, each at or after the one listed before it (names of one piece of code,
# such as a constructor's complete and base object names, share an address); a listed name the
# program does not hold is passed over, as the linker passes over it. Fails where fewer than two
# listed functions are in the program, as then there is no order to see.
#
# The linker moves sections, not functions. A function and the thunks that reach it through another
# base class ("_ZThn16_..." before the function's own name) often share a section, so they count as
# one function, as does a ".localalias" name. The archives named after the ordering file are
# prebuilt libraries compiled without a section per function: the linker moves each of their
# objects' code whole, listed functions and unlisted ones together, so their functions are left out
# of the check.
set -euo pipefail
program="$1"
order="$2"
shift 2
prebuilt=$(mktemp)
trap 'rm -f "$prebuilt"' EXIT
for archive in "$@"; do
    nm --defined-only --format=just-symbols "$archive" 2>/dev/null >>"$prebuilt" ||
        { echo "check-start-order: cannot read the symbols of $archive" >&2; exit 1; }
done

nm --defined-only -n --format=sysv "$program" |
    awk -F'|' -v order="$order" -v prebuilt="$prebuilt" '
        function trim(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return s }
        # The function a thunk leads to: "_ZThn16_NK3Foo3barEv" and "_ZTv0_n24_N3Foo3barEv" are
        # "_ZNK3Foo3barEv" and "_ZN3Foo3barEv".
        # A ".localalias" is the same code under a local name.
        function code(name) {
            sub(/\.localalias$/, "", name)
            if (match(name, /^_ZTh(n?[0-9]+)_/) || match(name, /^_ZTv(n?[0-9]+)_(n?[0-9]+)_/) ||
                match(name, /^_ZTc(h?n?[0-9]+_|v(n?[0-9]+)_(n?[0-9]+)_){2}/))
                return "_Z" substr(name, RLENGTH + 1)
            return name
        }
        BEGIN {
            while ((getline name < prebuilt) > 0) skipped[name] = 1
            while ((getline name < order) > 0) {
                if (name == "" || (name in skipped)) continue
                name = code(name)
                if (!(name in rank)) rank[name] = ++listed
            }
            if (listed == 0) { print "check-start-order: " order " lists no function"; failed = 1; exit }
        }
        # sysv format: name | value | class | type | size | line | section
        trim($4) == "FUNC" && trim($7) == ".text" && !(trim($1) in skipped) {
            # Fixed-width hexadecimal, compared as text (an "x" before it keeps awk from reading a number).
            name = code(trim($1)); address = "x" trim($2)
            functions[++count] = name; addresses[count] = address
            if (name in rank) {
                if (!(name in at)) found++
                if (!(name in at) || address < at[name]) at[name] = address
                if (last == "" || address > last) last = address
            }
        }
        END {
            if (failed) exit 1
            if (found < 2) {
                printf "check-start-order: %s holds %d of the functions %s lists: no order to check " \
                       "(write the list anew with bench/start-order.sh)\n", program, found + 0, order
                exit 1
            }
            # Listed functions in the listed order, by address.
            previous = ""
            for (name in at) byRank[rank[name]] = name
            for (r = 1; r <= listed; r++) {
                if (!(r in byRank)) continue
                name = byRank[r]
                if (previous != "" && at[name] < at[previous]) {
                    printf "check-start-order: %s (listed after %s) lies before it, at 0%s against 0%s\n",
                           name, previous, at[name], at[previous]
                    bad = 1
                }
                previous = name
            }
            # No function the file does not list before the last listed one, unless it shares its
            # address with a listed one (another name of the same code).
            for (name in at) listedAddress[at[name]] = 1
            for (i = 1; i <= count && addresses[i] <= last; i++) {
                if (!(functions[i] in rank) && !(addresses[i] in listedAddress)) {
                    printf "check-start-order: %s, which is not listed, lies among the listed functions at 0%s\n",
                           functions[i], addresses[i]
                    bad = 1
                    if (++shown == 10) break
                }
            }
            if (bad) exit 1
            printf "check-start-order: the %d listed functions the program holds come first, in order\n", found
        }' program="$program"
