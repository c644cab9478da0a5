#!/usr/bin/env bash
# A new pool made through the real terminal: N, a name, every default kept, eight teams typed in
# lower case, the tie-breaker kept, no changes; the file must be the golden new pool byte for byte.
# Usage: bash new_pool_test.sh <quintaro-binary> <source-dir>
set -euo pipefail
source "$(dirname "$0")/lib.sh"
binary=$1
source_dir=$2

golden="$source_dir/tests/pool/fixtures/new_pool.txt"
e2e_kept_workdir
workdir=$E2E_KEPT_WORKDIR

e2e_start "$binary" "$workdir"
e2e_wait_text 14 13 "X => Exit this program"
e2e_keys N
e2e_wait_text 9 7 "WHAT IS THE NAME OF THIS POOL => ?"
e2e_line cup

names=("GAME #1" "GAME #2" "GAME #3" "GAME #4" "CONS #1" "GAME #5" "CONS #2" "GAME #6"
       "CONS CHAMP" "3rd PLACE" "CHAMPIONSHIP")
points=(1 1 1 1 2 3 2 3 4 5 6)
teams=(lions Tigers BEARS wolves hawks eagles sharks bulls)
for g in $(seq 1 11); do
    e2e_wait_text 3 7 "GAME # $g NAME IS [${names[g - 1]}] => ?"
    e2e_keys Enter
    e2e_wait_text 5 3 "POINT VALUE FOR ${names[g - 1]} IS [${points[g - 1]}] => ?"
    e2e_keys Enter
    if ((g <= 4)); then
        for t in 1 2; do
            e2e_wait_text $((7 + t)) 10 "TEAM # $t [] => ?"
            e2e_line "${teams[2 * (g - 1) + t - 1]}"
        done
    fi
done
e2e_wait_text 10 6 "[ Total Points Scored in Championship Game ]"
e2e_wait_text 12 6 "=> ?"
e2e_keys Enter
e2e_wait_text 7 60 "TIGERS"
e2e_wait_text 22 10 "Any changes to CUP [y/n]?"
e2e_line n
e2e_wait_text 14 13 "X => Exit this program"

cmp "$workdir/CUP" "$golden" || e2e_fail "the new pool file is not the golden one"

e2e_keys X
e2e_wait_exit
echo "new pool through the terminal: ok"
