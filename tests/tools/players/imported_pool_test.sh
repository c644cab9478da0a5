#!/usr/bin/env bash
# Players brought in by quintaro-players from a web form's CSV, then shown by the real program in
# the real terminal: the standings (W) and every player's picks (D).
set -euo pipefail
source "$(dirname "$0")/../../e2e/lib.sh"
program=$1
players=$2
source_dir=$3

e2e_kept_workdir
work=$E2E_KEPT_WORKDIR

e2e_pool_begin 8 11
e2e_pool_text 17 "2"
for g in $(seq 1 11); do
    e2e_pool_game "$g" 1 "GAME$g"
    e2e_pool_game "$g" 4 "1"
done
e2e_pool_teams LIONS TIGERS BEARS WOLVES HAWKS EAGLES SHARKS BULLS
e2e_pool_game 1 3 LIONS
e2e_pool_write "$work/CUP"

"$players" import --late --allow-missing "$work/CUP" "$source_dir/tests/tools/players/fixtures/web_form.csv" >"$work/out" ||
    e2e_fail "the import was refused: $(cat "$work/out")"
[ "$(cat "$work/out")" = "4 players added, 0 updated, 124 slots free" ] || e2e_fail "import said: $(cat "$work/out")"

e2e_start "$program" "$work"
e2e_wait_text 10 13 "W => To calculate the winner of the pool"
e2e_keys W
e2e_wait_text 9 6 "WINNERS FOR WHICH POOL NAME [] => ?"
e2e_line CUP
e2e_wait_text 10 15 "List scores by name (N) OR point value (P)?"
e2e_line N
e2e_wait_text 2 1 " 1 Smith, Anne"
e2e_wait_text 3 1 " 2 José Müller"
e2e_wait_text 4 1 " 3 O'Brien, Seá"
e2e_wait_text 5 1 " 4 Ng, Kim"
e2e_wait_text 24 15 "END OF SCORING - PUSH ENTER TO CONTINUE?"
e2e_keys Enter
e2e_wait_text 11 13 "D => Display results"

e2e_keys D
e2e_wait_text 9 7 "FOR WHICH POOL [CUP] => ?"
e2e_keys Enter
e2e_wait_text 10 15 "List scores by name (N) OR point value (P)?"
e2e_line N
e2e_wait_text 11 1 "Smith, Anne        LIO BEA HAW SHA TIG LIO EAG SHA TIG BEA LIO"
e2e_wait_text 12 1 "José Müller        TIG WOL EAG BUL LIO WOL HAW BUL HAW EAG WOL"
e2e_wait_text 13 1 "O'Brien, Seán      LIO BEA"
e2e_wait_text 14 1 "Ng, Kim"
e2e_wait_text 24 10 "ALL PICKS DISPLAYED - PUSH ENTER TO CONTINUE ?"
e2e_keys Enter
e2e_wait_text 11 13 "D => Display results"
