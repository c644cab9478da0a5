# Pool files for the end-to-end tests, in the file's own layout: 2778 items, one a line, each
# ended by CR LF; the team count (line 1) and the game count (line 25) bare, every other item a
# text in double quotes. Sourced by lib.sh. Start a pool, set its items, write it:
#
#   e2e_pool_begin TEAMS GAMES     a pool of empty texts with these counts
#   e2e_pool_text K TEXT           poolText[K], 1-23 (17 the pool kind, 18 the tie-breaker question,
#                                  20 and 21 the bottom lines)
#   e2e_pool_game G C TEXT         gameTable(G, C): C 1 the name, 3 the winner, 4 the points
#   e2e_pool_teams NAME...         poolText[1..] and the first games' entrants, two a game
#   e2e_pool_player P F TEXT       playerTable(P, F): F 17 the guess, 18 the name
#   e2e_pool_printer TEXT          the printer type, the file's last item
#   e2e_pool_write FILE
#   e2e_example_pool FILE          the worked example: its pick sheet is tests/fixtures/
#                                  pick_sheet_example.prn
#   e2e_pool_player_field FILE P F   prints playerTable(P, F) as FILE holds it, without quotes

E2E_POOL=()

e2e_pool_game_line() { echo $((25 + 4 * ($1 - 1) + $2)); }
e2e_pool_entrant_line() { echo $((89 + 16 * ($1 - 1) + $2)); }
e2e_pool_player_line() { echo $((345 + 19 * ($1 - 1) + $2)); }

e2e_pool_begin() {
    local n
    E2E_POOL=()
    for ((n = 1; n <= 2778; n++)); do E2E_POOL[n]='""'; done
    E2E_POOL[1]=$1
    E2E_POOL[25]=$2
}

e2e_pool_text() { E2E_POOL[1 + $1]="\"$2\""; }

e2e_pool_game() { E2E_POOL[$(e2e_pool_game_line "$1" "$2")]="\"$3\""; }

e2e_pool_teams() {
    local t=0 name
    for name in "$@"; do
        E2E_POOL[2 + t]="\"$name\""
        E2E_POOL[$(e2e_pool_entrant_line $((t / 2 + 1)) $((t % 2 + 1)))]="\"$name\""
        t=$((t + 1))
    done
}

e2e_pool_player() { E2E_POOL[$(e2e_pool_player_line "$1" "$2")]="\"$3\""; }

e2e_pool_printer() { E2E_POOL[2778]="\"$1\""; }

e2e_pool_write() { printf '%s\r\n' "${E2E_POOL[@]}" >"$1"; }

e2e_example_pool() {
    local points=(1 1 1 1 2 3 2 3 4 5 6) g
    e2e_pool_begin 8 11
    e2e_pool_teams ALPHA BRAVO CHARLIE DELTA ECHO FOXTROT GOLF HOTEL
    e2e_pool_text 17 2
    e2e_pool_text 18 "Total Points Scored in Championship Game"
    e2e_pool_text 20 "FIRST BOTTOM LINE"
    e2e_pool_text 21 "SECOND BOTTOM LINE"
    for ((g = 1; g <= 11; g++)); do e2e_pool_game "$g" 4 "${points[g - 1]}"; done
    e2e_pool_write "$1"
}

e2e_pool_player_field() {
    sed -n "$(e2e_pool_player_line "$2" "$3")p" "$1" | tr -d '\r"'
}
