#!/usr/bin/env bash
# One player entered through the real terminal: the name, eleven picks chosen as A or B from the
# panel, the tie-breaker guess, then the picks read back from the pool file.
# Usage: bash player_entry_test.sh <quintaro-binary> <source-dir>
set -euo pipefail
source "$(dirname "$0")/lib.sh"
binary=$1

e2e_kept_workdir
workdir=$E2E_KEPT_WORKDIR

# Eight teams, eleven games of a point each.
names=("GAME #1" "GAME #2" "GAME #3" "GAME #4" "CONS #1" "GAME #5" "CONS #2" "GAME #6"
       "CONS CHAMP" "3rd PLACE" "CHAMPIONSHIP")
e2e_pool_begin 8 11
e2e_pool_teams ALPHA BRAVO CHARLIE DELTA ECHO FOXTROT GOLF HOTEL
e2e_pool_text 17 2
e2e_pool_text 18 "Total Points Scored in Championship Game"
e2e_pool_text 23 2
for g in $(seq 1 11); do
    e2e_pool_game "$g" 1 "${names[g - 1]}"
    e2e_pool_game "$g" 4 " 1"
done
e2e_pool_write "$workdir/CUP"

player_field() { e2e_pool_player_field "$workdir/CUP" "$1" "$2"; }

e2e_start "$binary" "$workdir"
e2e_wait_text 14 13 "X => Exit this program"
e2e_keys C
e2e_wait_text 9 7 "FOR WHICH POOL [] => ?"
e2e_line CUP
e2e_wait_text 11 19 "DO YOU WANT TO ADD PLAYERS ONLY [y/n] ?"
e2e_line N
e2e_wait_text 3 7 "PLAYER'S NAME (# 1 ) [] ?"
e2e_line "Zoe Quinn"
e2e_wait_text 3 7 "PLAYER'S NAME (# 1 ) => Zoe Quinn"

answers=(B A B A A B A B A B A)
panels=("ALPHA" "CHARLIE" "ECHO" "GOLF" "ALPHA" "BRAVO" "ECHO" "FOXTROT" "ALPHA" "BRAVO" "CHARLIE")
for g in $(seq 1 11); do
    e2e_wait_text $((g + 3)) 29 "] ?"
    e2e_wait_text 7 62 "A) ${panels[g - 1]}"
    e2e_line "${answers[g - 1]}"
done
e2e_wait_text 16 5 "PICK FOR TIE BREAKER [] ?"
e2e_line 33
e2e_wait_text 3 7 "PLAYER'S NAME (# 2 ) [] ?"
e2e_keys Enter
e2e_wait_text 14 13 "X => Exit this program"

expected=(BRAVO CHARLIE FOXTROT GOLF ALPHA CHARLIE ECHO GOLF ALPHA FOXTROT CHARLIE)
for g in $(seq 1 11); do
    got=$(player_field 1 "$g")
    [[ $got == "${expected[g - 1]}" ]] || e2e_fail "game $g: the file holds '$got', not '${expected[g - 1]}'"
done
[[ $(player_field 1 18) == "Zoe Quinn" ]] || e2e_fail "the name is not in the file"
[[ $(player_field 1 17) == "33" ]] || e2e_fail "the guess is not in the file"
[[ $(player_field 2 18) == "" ]] || e2e_fail "player 2 has a name"
[[ $(wc -l <"$workdir/CUP") -eq 2778 ]] || e2e_fail "the saved pool is not 2778 lines"

e2e_keys X
e2e_wait_exit
echo "player entry through the terminal: ok"
