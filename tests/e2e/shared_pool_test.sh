#!/usr/bin/env bash
# Two copies of the real program in one folder on one pool, each in a window of its own: the
# second is told while the first changes the pool, then adds its own players to the first's; a
# copy killed in the middle of a change leaves the pool free; a copy that has the pool in memory
# sees what the other saved. Then two accounts in a folder they share (when run as the superuser,
# which can become them): a lock taken by one is honoured by the other, program and tool alike,
# and imports at the same moment lose no player. A lock the system cannot give (an injected I/O
# error, a file system without locks) refuses the change; a folder sync that fails says the file
# is in place; a backup that cannot be made is said.
# Usage: bash shared_pool_test.sh <quintaro-binary> <source-dir>
set -euo pipefail
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")
players=$(dirname "$binary")/quintaro-players
[ -x "$players" ] || e2e_fail "no quintaro-players beside $binary"

e2e_kept_workdir
workdir=$E2E_KEPT_WORKDIR
e2e_pool_begin 8 11
e2e_pool_teams ALPHA BRAVO CHARLIE DELTA ECHO FOXTROT GOLF HOTEL
e2e_pool_text 17 2
e2e_pool_text 23 2
for g in $(seq 1 11); do e2e_pool_game "$g" 4 " 1"; done
e2e_pool_write "$workdir/CUP"

player() { e2e_pool_player_field "$workdir/CUP" "$1" 18; }

# Another copy of the program in window N of the server, started by COMMAND in FOLDER, at its menu;
# the keys and waits go to it.
program_window() {
    e2e_tmux new-window -t "quintaro:$1" -c "$2" "$3; exec sleep infinity"
    E2E_TARGET=quintaro:$1.0
    e2e_wait_text 14 13 "X => Exit this program"
}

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

# --- Faults the system gives: the lock, the folder sync, the backup -------------------------------
faults=$workdir/faults
mkdir "$faults"
e2e_pool_write "$faults/CUP"
printf 'name,pick_1\nIVY,\n' >"$faults/ivy.csv"
cp "$faults/CUP" "$faults/CUP.before"
strace -f -qq -o /dev/null true || e2e_fail "strace cannot trace here"
# The leak check of a sanitizer build does not work under a tracer.
traced="env ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f -qq -o /dev/null"
# Every flock of this copy fails with an I/O error.
program_window 2 "$faults" "$traced -e trace=flock -e inject=flock:error=EIO '$binary'"
e2e_keys C
e2e_line CUP
e2e_wait_text 18 27 "THE POOL CANNOT BE LOCKED!"
e2e_wait_text 19 32 "Input/output error"
e2e_wait_text 20 25 "Push the enter key to continue"
e2e_keys Enter
e2e_wait_text 14 13 "X => Exit this program"
cmp -s "$faults/CUP" "$faults/CUP.before" || e2e_fail "the pool changed though it could not be locked"
[ ! -e "$faults/CUP.BAK" ] || e2e_fail "a backup was made though the pool could not be locked"
refused=$(cd "$faults" && $traced -e trace=flock -e inject=flock:error=ENOLCK \
    "$players" import --allow-missing CUP ivy.csv 2>&1 >/dev/null) && e2e_fail "the tool went on without a lock"
[ "$refused" = "quintaro-players: CUP: the pool cannot be locked: the file system gives no locks; nothing was written" ] ||
    e2e_fail "the tool said: $refused"
cmp -s "$faults/CUP" "$faults/CUP.before" || e2e_fail "the tool changed the pool without a lock"
refused=$(cd "$faults" && $traced -e trace=flock -e inject=flock:error=ENOLCK \
    "$players" payout CUP 100 2>&1 >/dev/null) && e2e_fail "the payout was set without a lock"
[ "$refused" = "quintaro-players: CUP: the pool cannot be locked: the file system gives no locks; nothing was written" ] ||
    e2e_fail "the payout said: $refused"
[ ! -e "$faults/CUP.conf" ] || e2e_fail "a settings file was written without a lock"

# The second fsync of a save is its folder's.
program_window 3 "$faults" "$traced -e trace=fsync -e inject=fsync:error=EIO:when=2 '$binary'"
e2e_keys C
e2e_line CUP
e2e_line Y
e2e_wait_text 3 7 "PLAYER'S NAME (# 1 ) [] ?"
e2e_line JOE
e2e_keys Enter
e2e_wait_text 8 13 "THE POOL WAS WRITTEN TO DISK."
e2e_wait_text 9 13 "The new file is in place but not yet confirmed by the disk."
e2e_wait_text 10 13 "Input/output error: CUP"
[ "$(e2e_pool_player_field "$faults/CUP" 1 18)" = JOE ] || e2e_fail "the new file is not in place"
e2e_keys Enter
e2e_wait_text 14 13 "X => Exit this program"

rm "$faults/CUP.BAK"
mkdir "$faults/CUP.BAK"
said=$(cd "$faults" && "$players" import --allow-missing CUP ivy.csv 2>&1 >/dev/null) || e2e_fail "the import failed: $said"
[ "$said" = "quintaro-players: CUP: no backup was kept as CUP.BAK: Is a directory" ] || e2e_fail "the tool said: $said"

# --- Two accounts in a folder they share -----------------------------------------------------------
if [ "$(id -u)" != 0 ]; then
    echo "shared pool: ok (two accounts left out: only the superuser can become them)"
    exit 0
fi
# nobody, and an account of its own that has the office group (nogroup) beside its own.
office_gid=65534
as_second() { setpriv --reuid=65533 --regid=65533 --groups=$office_gid "$@"; }
chmod 755 "$workdir"
office=$workdir/office
mkdir "$office"
chgrp $office_gid "$office"
chmod 2775 "$office"
e2e_pool_write "$office/CUP"
chgrp $office_gid "$office/CUP"
chmod 664 "$office/CUP"
printf 'name,pick_1\nBEA,\n' >"$office/bea.csv"

# The first account's program changes the pool: the second account's tool is held off.
program_window 4 "$office" "umask 022; setpriv --reuid=65534 --regid=65534 --groups=$office_gid '$binary'"
e2e_keys C
e2e_line CUP
e2e_wait_text 11 19 "DO YOU WANT TO ADD PLAYERS ONLY [y/n] ?"
[ "$(stat -c %a "$office/.CUP.lock")" = 664 ] || e2e_fail "the lock file is $(stat -c %a "$office/.CUP.lock"), not the pool's 664"
held=$(cd "$office" && umask 022 && as_second "$players" import --allow-missing CUP bea.csv 2>&1 >/dev/null) &&
    e2e_fail "the second account imported while the first changed the pool"
[ "$held" = "quintaro-players: CUP: this pool is being changed at another terminal; nothing was written" ] ||
    e2e_fail "the second account was told: $held"
e2e_line Y
e2e_wait_text 3 7 "PLAYER'S NAME (# 1 ) [] ?"
e2e_line AMY
e2e_keys Enter
e2e_wait_text 14 13 "X => Exit this program"
[ "$(e2e_pool_player_field "$office/CUP" 1 18)" = AMY ] || e2e_fail "the first account did not save AMY"

# Imports by both accounts at the same moment: every one that says it added its player did.
import_as() {
    local status=0
    (cd "$office" && umask 022 && timeout 10 setpriv --reuid="$2" --regid="$2" --groups=$office_gid \
        "$players" import --allow-missing CUP "$1.csv" >/dev/null 2>&1) || status=$?
    echo "$status" >"$workdir/$1.status"
}
added=0
held_off=0
for round in $(seq 1 40); do
    printf 'name,pick_1\nA%s,\n' "$round" >"$office/a.csv"
    printf 'name,pick_1\nB%s,\n' "$round" >"$office/b.csv"
    import_as a 65534 &
    first_import=$!
    import_as b 65533 &
    second_import=$!
    wait "$first_import" "$second_import"
    names=$("$players" export "$office/CUP")
    for who in A B; do
        status=$(cat "$workdir/$(echo $who | tr AB ab).status")
        case $status in
        0) added=$((added + 1))
           grep -q "^$who$round," <<<"$names" || grep -q "^$who$round\$" <<<"$names" ||
               e2e_fail "round $round: $who$round was reported added but is not in the pool" ;;
        1) held_off=$((held_off + 1)) ;;
        *) e2e_fail "round $round: the import of $who$round ended with $status" ;;
        esac
    done
done
[ "$added" -ge 40 ] || e2e_fail "only $added of 80 imports added their player"
echo "shared pool: ok ($added imports added their player, $held_off were held off by the other account's lock)"
