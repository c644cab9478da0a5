#!/usr/bin/env bash
# P and 1 on a pool typed at the real terminal: the file LPT1 receives the pick sheet's bytes.
# Usage: bash print_test.sh <quintaro-binary> <source-dir>
set -euo pipefail
binary=$1
source_dir=$2
lib="$source_dir/tests/e2e/lib.sh"
if [[ ! -f $lib ]]; then
    echo "SKIPPED: $lib is not there yet" >&2
    exit 0
fi
# shellcheck source=/dev/null
source "$lib"

# Left behind when the test fails, for a look at LPT1; the library's own clean-up runs on exit.
work=$(mktemp -d)

# The example pool in the pool file's 2778-line layout: field f of a table lands on its own line.
write_pool() {
    local -a line
    local n g t
    for ((n = 1; n <= 2778; n++)); do line[n]='""'; done
    line[1]=8                                     # team count
    line[18]='"2"'                                # pool kind
    line[19]='"Total Points Scored in Championship Game"'
    line[21]='"FIRST BOTTOM LINE"'
    line[22]='"SECOND BOTTOM LINE"'
    line[25]=11                                   # game count
    local points=(1 1 1 1 2 3 2 3 4 5 6)
    for ((g = 1; g <= 11; g++)); do line[25 + 4 * (g - 1) + 4]="\"${points[g - 1]}\""; done
    local teams=(ALPHA BRAVO CHARLIE DELTA ECHO FOXTROT GOLF HOTEL)
    for ((t = 0; t < 8; t++)); do
        line[89 + 16 * (t / 2) + t % 2 + 1]="\"${teams[t]}\""
        line[2 + t]="\"${teams[t]}\""
    done
    printf '%s\r\n' "${line[@]}" >"$1"
}
write_pool "$work/CUP"

e2e_start "$binary" "$work"
e2e_wait_text 12 13 "P => To print out information"
e2e_keys P
e2e_wait_text 9 13 "WHAT IS THE NAME OF THIS POOL [] ?"
e2e_line cup
e2e_wait_text 11 37 "5) Change Printer Type [EPSON]"
e2e_wait_text 15 20 "ENTER YOUR CHOICE [1, 2, 3, 4, 5, 6 or 7]?"
e2e_line 1
e2e_wait_text 4 20 "Select one of the options listed below!"

cmp "$work/LPT1" "$source_dir/tests/fixtures/pick_sheet_example.prn" ||
    e2e_fail "LPT1 does not hold the pick sheet of the example pool"

e2e_keys X
e2e_wait_exit
rm -rf "$work"
