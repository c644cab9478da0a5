#!/usr/bin/env bash
# The standings (W) and the selections display (D) of a small pool in the real terminal.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
binary=$1

e2e_kept_workdir
work=$E2E_KEPT_WORKDIR

# Three players, totals 10, 25 and 10: games 1 and 2 (10 and 15 points) won by ALPHA and BRAVO.
e2e_pool_begin 8 11
e2e_pool_text 17 " 2"
for g in $(seq 1 11); do
    e2e_pool_game "$g" 1 "GAME$g"
    e2e_pool_game "$g" 4 " 1"
done
e2e_pool_game 1 3 ALPHA
e2e_pool_game 1 4 " 10"
e2e_pool_game 2 3 BRAVO
e2e_pool_game 2 4 " 15"
p=0
while read -r name pick1 pick2 guess; do
    p=$((p + 1))
    e2e_pool_player $p 18 "$name"
    e2e_pool_player $p 1 "$pick1"
    e2e_pool_player $p 2 "${pick2#-}"
    e2e_pool_player $p 17 "$guess"
done <<'PLAYERS'
ANN ALPHA CHARLIE 45
BOB ALPHA BRAVO 50
CAROL ALPHA - 40
PLAYERS
e2e_pool_printer EPSON
e2e_pool_write "$work/CUP"

e2e_start "$binary" "$work"
e2e_wait_text 10 13 "W => To calculate the winner of the pool"

e2e_keys W
e2e_wait_text 9 6 "WINNERS FOR WHICH POOL NAME [] => ?"
e2e_line cup
e2e_wait_text 10 15 "List scores by name (N) OR point value (P)?"
e2e_line P
e2e_wait_text 1 8 "POINTS AWARDED - TIE BREAKER FOR => CUP"
e2e_wait_text 2 1 " 1 BOB           25 - 50"
e2e_wait_text 3 1 " 2 ANN           10 - 45"
e2e_wait_text 4 1 " 3 CAROL         10 - 40"
e2e_wait_text 24 15 "END OF SCORING - PUSH ENTER TO CONTINUE?"
e2e_keys Enter
e2e_wait_text 11 13 "D => Display results"

e2e_keys D
e2e_wait_text 9 7 "FOR WHICH POOL [CUP] => ?"
e2e_keys Enter
e2e_wait_text 10 15 "List scores by name (N) OR point value (P)?"
e2e_line N
e2e_wait_text 9 16 "PTS  10  15   1"
e2e_wait_text 11 1 "ANN                ALP CHA"
e2e_wait_text 12 1 "BOB                ALP BRA"
e2e_wait_text 24 10 "ALL PICKS DISPLAYED - PUSH ENTER TO CONTINUE ?"
e2e_keys Enter
e2e_wait_text 11 13 "D => Display results"

[[ ! -e "$work/LPT1" ]] || e2e_fail "W and D from the main menu printed something"
e2e_keys X
e2e_wait_exit
