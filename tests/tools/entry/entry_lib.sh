# What the entry tool's terminal scripts share, after tests/e2e/lib.sh: the pool CUP of eleven
# games and eight teams, players invited to it, and the server started on a free port.
#   entry_pool WORK                  writes WORK/CUP
#   entry_invite WORK ENTRY CSV      invites the players of the CSV text; links in WORK/links.csv
#   entry_link WORK NAME             the path of the player's link
#   entry_serve WORK ENTRY           starts the server (watched); sets ENTRY_SERVER and ENTRY_PORT

entry_pool() {
    e2e_pool_begin 8 11
    e2e_pool_text 17 "2"
    for g in $(seq 1 11); do
        e2e_pool_game "$g" 1 "GAME$g"
        e2e_pool_game "$g" 4 "1"
    done
    e2e_pool_teams LIONS TIGERS BEARS WOLVES HAWKS EAGLES SHARKS BULLS
    e2e_pool_write "$1/CUP"
}

entry_invite() {
    printf '%b' "$3" >"$1/names.csv"
    (cd "$1" && "$2" invite CUP names.csv --deadline 2099-03-19T12:00+01:00 --base-url http://pool.test/ >links.csv) ||
        e2e_fail "invite was refused"
}

entry_link() { grep "^\"\?$2\"\?," "$1/links.csv" | tr -d '\r' | sed 's|.*http://pool.test||'; }

entry_serve() {
    (cd "$1" && exec "$2" serve CUP --listen 127.0.0.1:0 >served 2>server.log) &
    ENTRY_SERVER=$!
    e2e_watch "$ENTRY_SERVER"
    e2e_wait_until 10 "the server did not say where it listens" grep -q '^listening on' "$1/served"
    ENTRY_PORT=$(sed -n 's|^listening on http://127.0.0.1:\([0-9]*\)/$|\1|p' "$1/served")
}
