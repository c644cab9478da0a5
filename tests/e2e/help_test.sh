#!/usr/bin/env bash
# The shipped manual viewed to its end in a real 80x25 terminal, from a folder prepared as ./run
# prepares pools/: started there, the program finds ZELKAP.TXT without being given a path, and
# every screen of the manual fits between the top row and its page pause.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
binary=$1
source_dir=$2

e2e_kept_workdir
work=$E2E_KEPT_WORKDIR
cp "$source_dir/ZELKAP.TXT" "$work/"

# The first line of every screen after the first: the line that follows each screen marker.
mapfile -t headings < <(tr -d '\r' < "$work/ZELKAP.TXT" |
    awk 'after { gsub(/"/, ""); print; after = 0 } /^\*\*NEWSCREEN\*\*$/ { after = 1 }')
[ "${#headings[@]}" -gt 0 ] || e2e_fail "the manual has no screen markers"

e2e_start "$binary" "$work"
e2e_wait_text 14 13 "X => Exit this program"
e2e_keys h
e2e_wait_text 21 26 "- push any other key for HELP -"
e2e_keys Space
e2e_wait_text 8 20 "Type 'V' to view instructions"
e2e_keys v
e2e_wait_text 1 1 "QUINTARO - INSTRUCTIONS"
for heading in "${headings[@]}"; do
    e2e_wait_text 24 22 "push any key to display next page"
    e2e_keys Space
    e2e_wait_text 1 1 "$heading"
done
e2e_wait_text 24 20 "END OF HELP - push any key to continue"
# Still at the top: the last screen did not scroll either.
e2e_wait_text 1 1 "${headings[-1]}" 1
e2e_keys Space
e2e_wait_text 14 13 "X => Exit this program"
e2e_keys x
e2e_wait_exit
