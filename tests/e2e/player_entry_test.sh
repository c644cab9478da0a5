#!/usr/bin/env bash
# One player entered through the real terminal: the name, eleven picks chosen as A or B from the
# panel, the tie-breaker guess, then the picks read back from the pool file.
# Usage: bash player_entry_test.sh <quintaro-binary> <source-dir>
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

# Left behind when the test fails, for a look at the pool file; the library's own clean-up runs
# on exit.
workdir=$(mktemp -d)

# A pool of eight teams in the file's own layout: 2778 items, one a line, each ended by CR LF.
write_pool() {
    local teams=(ALPHA BRAVO CHARLIE DELTA ECHO FOXTROT GOLF HOTEL)
    local names=("GAME #1" "GAME #2" "GAME #3" "GAME #4" "CONS #1" "GAME #5" "CONS #2" "GAME #6"
                 "CONS CHAMP" "3rd PLACE" "CHAMPIONSHIP")
    local text g k
    {
        printf '8\r\n'
        for k in $(seq 1 23); do
            case $k in
                [1-8]) text=${teams[k - 1]} ;;
                17) text=2 ;;
                18) text="Total Points Scored in Championship Game" ;;
                23) text=2 ;;
                *) text= ;;
            esac
            printf '"%s"\r\n' "$text"
        done
        printf '11\r\n'
        for g in $(seq 1 16); do
            if ((g <= 11)); then
                printf '"%s"\r\n""\r\n""\r\n" 1"\r\n' "${names[g - 1]}"
            else
                printf '""\r\n""\r\n""\r\n""\r\n'
            fi
        done
        for g in $(seq 1 16); do
            for k in $(seq 1 16); do
                text=
                if ((g <= 4 && k <= 2)); then text=${teams[2 * (g - 1) + k - 1]}; fi
                printf '"%s"\r\n' "$text"
            done
        done
        for k in $(seq 1 $((128 * 19 + 1))); do printf '""\r\n'; done
    } >"$workdir/CUP"
}

# Field f of player p as the file holds it, without quotes and line end.
player_field() {
    sed -n "$((345 + 19 * ($1 - 1) + $2))p" "$workdir/CUP" | tr -d '\r"'
}

write_pool
[[ $(wc -l <"$workdir/CUP") -eq 2778 ]] || e2e_fail "the test pool is not 2778 lines"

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
rm -rf "$workdir"
echo "player entry through the terminal: ok"
