#!/usr/bin/env bash
# Two copies of the real program in one folder on one pool, each in a window of its own: the
# second is told while the first changes the pool, then adds its own players to the first's; a
# copy killed in the middle of a change leaves the pool free; a copy that has the pool in memory
# sees what the other saved.
# Usage: bash shared_pool_test.sh <quintaro-binary> <source-dir>
set -euo pipefail
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")

e2e_kept_workdir
workdir=$E2E_KEPT_WORKDIR
e2e_pool_begin 8 11
e2e_pool_teams ALPHA BRAVO CHARLIE DELTA ECHO FOXTROT GOLF HOTEL
e2e_pool_text 17 2
e2e_pool_text 23 2
for g in $(seq 1 11); do e2e_pool_game "$g" 4 " 1"; done
e2e_pool_write "$workdir/CUP"

player() { e2e_pool_player_field "$workdir/CUP" "$1" 18; }

# Copy 1 in window 0, copy 2 in window 1; E2E_TARGET picks the one the keys and waits go to.
e2e_start "$binary" "$workdir"
copy1_pid=$(e2e_pid)
e2e_tmux new-window -t quintaro:1 -c "$workdir" "'$binary'; exec sleep infinity"
copy1() { E2E_TARGET=quintaro:0.0; }
copy2() { E2E_TARGET=quintaro:1.0; }

copy2
e2e_wait_text 14 13 "X => Exit this program"
copy1
e2e_wait_text 14 13 "X => Exit this program"
e2e_keys C
e2e_line CUP
e2e_wait_text 11 19 "DO YOU WANT TO ADD PLAYERS ONLY [y/n] ?"
e2e_line Y
e2e_wait_text 3 7 "PLAYER'S NAME (# 1 ) [] ?"

copy2
e2e_keys C
e2e_line CUP
e2e_wait_text 18 17 "THIS POOL IS BEING CHANGED AT ANOTHER TERMINAL!"
e2e_wait_text 20 25 "Push the enter key to continue"
e2e_keys Enter
e2e_wait_text 14 13 "X => Exit this program"

copy1
e2e_line ANN
e2e_wait_text 3 7 "PLAYER'S NAME (# 2 ) [] ?"
e2e_keys Enter
e2e_wait_text 14 13 "X => Exit this program"
[ "$(player 1)" = ANN ] || e2e_fail "copy 1 did not save ANN"

# Copy 1 shows the standings: the pool is in its memory now.
e2e_keys W
e2e_line CUP
e2e_wait_text 10 15 "List scores by name (N) OR point value (P)"
e2e_line N
e2e_wait_screen "PUSH ENTER TO CONTINUE"
e2e_keys Enter
e2e_wait_text 14 13 "X => Exit this program"

copy2
e2e_keys C
e2e_line CUP
e2e_line Y
e2e_wait_text 3 7 "PLAYER'S NAME (# 1 ) [ANN] ?"
e2e_keys Enter
e2e_wait_text 3 7 "PLAYER'S NAME (# 2 ) [] ?"
e2e_line BEN
e2e_wait_text 3 7 "PLAYER'S NAME (# 3 ) [] ?"
e2e_keys Enter
e2e_wait_text 14 13 "X => Exit this program"
[ "$(player 1)" = ANN ] && [ "$(player 2)" = BEN ] || e2e_fail "the file does not hold both players"

# Copy 1's D on the pool it holds in memory lists the player copy 2 added.
copy1
e2e_keys D
e2e_keys Enter
e2e_wait_text 10 15 "List scores by name (N) OR point value (P)"
e2e_line N
e2e_wait_screen "PUSH ENTER TO CONTINUE"
e2e_screen | grep -q "^BEN " || e2e_fail "copy 1 does not list BEN"
e2e_keys Enter
e2e_wait_text 14 13 "X => Exit this program"

# Copy 1 killed in the middle of C: copy 2 takes the pool at once.
e2e_keys C
e2e_line CUP
e2e_wait_text 11 19 "DO YOU WANT TO ADD PLAYERS ONLY [y/n] ?"
kill -KILL "$copy1_pid"
copy2
e2e_keys C
e2e_line CUP
e2e_wait_text 11 19 "DO YOU WANT TO ADD PLAYERS ONLY [y/n] ?"
e2e_line Y
e2e_wait_text 3 7 "PLAYER'S NAME (# 1 ) [ANN] ?"
echo "shared pool: ok"
