#!/usr/bin/env bash
# Checks that a linked program holds its listed functions first in its code, in the listed order:
# that the linker really applied the ordering file, rather than passing over it in silence.
#
# usage: check-start-order.sh <program> <ordering file (one symbol a line)>
#
# Reads the program's symbol table (nm). Of the functions in its .text section, those the file
# lists must come first, each at or after the one listed before it (names of one piece of code,
# such as a constructor's complete and base object names, share an address); a listed name the
# program does not hold is passed over, as the linker passes over it. Fails where fewer than two
# listed functions are in the program, as then there is no order to see.
set -euo pipefail
program="$1"
order="$2"

nm --defined-only -n --format=sysv "$program" |
    awk -F'|' -v order="$order" '
        function trim(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return s }
        BEGIN {
            while ((getline name < order) > 0) {
                if (name != "" && !(name in rank)) rank[name] = ++listed
            }
            if (listed == 0) { print "check-start-order: " order " lists no function"; failed = 1; exit }
        }
        # sysv format: name | value | class | type | size | line | section
        trim($4) == "FUNC" && trim($7) == ".text" {
            # Fixed-width hexadecimal, compared as text (an "x" before it keeps awk from reading a number).
            name = trim($1); address = "x" trim($2)
            functions[++count] = name; addresses[count] = address
            if (name in rank) { found++; at[name] = address; if (last == "" || address > last) last = address }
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
