# End-to-end helpers: the real program in an 80x25 pane of a private tmux server (its own socket,
# killed when the script ends). Every wait polls the pane until a screen state shows or a time-out
# passes; on a time-out the pane is printed and the script fails. The EXIT trap is this file's:
# it ends the server and removes the folders of e2e_workdir. Every process the script started in a
# pane (the pane's own and all below it) and the server itself must be gone within a few seconds
# of the server's end; one that is not is killed, named, and fails the script. A script starts with
#   set -euo pipefail
#   source "$(dirname "$0")/lib.sh"
# and gets the pool file writers of pool_file.sh with it.
#
#   e2e_start BINARY WORKDIR        the program in the pane (the screen stays after it ends)
#   e2e_start_shell WORKDIR         an interactive shell in the pane instead
#   e2e_run_in_shell BINARY         types BINARY; echo EXIT:$? at that shell's prompt
#   e2e_keys ARGS...                tmux send-keys: e2e_keys N, e2e_keys Enter, e2e_keys Escape
#   e2e_line TEXT                   types TEXT literally, then Enter
#   e2e_wait_text ROW COL TEXT [S]  until row ROW shows TEXT from column COL (1-based)
#   e2e_wait_screen TEXT [S]        until TEXT shows anywhere on the screen
#   e2e_wait_colour ROW COL "F B" [S]  until that cell has foreground F on background B
#   e2e_colour_at ROW COL           prints "F B" in the PC's colour numbers (15 1: bright white on
#                                   blue); "default" for a colour the program never set
#   e2e_wait_bell [S]               until the program has rung the bell (tmux's bell flag)
#   e2e_text ROW COL LENGTH         prints what the screen shows there
#   e2e_screen                      prints the pane
#   e2e_wait_exit [S]               until the program's process has ended
#   e2e_exit_status                 the program's exit status (after e2e_start)
#   e2e_pid                         the program's process id
#   e2e_start_time PID              when that process started (tells it from a later one with
#                                   its id); e2e_still_running PID START: whether it still runs
#   e2e_resize COLUMNS ROWS         resizes the pane
#   e2e_tmux ARGS...                any tmux command on this script's server
#   e2e_stop                        ends the tmux server, so that e2e_start can run again, and
#                                   fails the script when what it ran outlives it
#   e2e_watch PID                   a process the script started itself (a server, a reader):
#                                   it must be gone by the server's next end, as the panes' are
#   e2e_workdir                     prints a new empty folder, removed when the script ends
#   e2e_kept_workdir                sets E2E_KEPT_WORKDIR to a new empty folder, left behind (and
#                                   named) when the script fails, for a look at its files
#   e2e_fail MESSAGE                prints MESSAGE and the pane, and fails the script

E2E_SOCKET="quintaro-e2e-$$-${RANDOM}"
E2E_TARGET="quintaro:0.0"
E2E_ROOT=$(mktemp -d)
E2E_PID=""
E2E_MODE=""
E2E_FOLDERS=0
E2E_KEPT=()
E2E_TEST=$(basename "$0" .sh)
# The processes to be gone at the server's end, each as "PID START": the start time tells a process
# from a later one that got the same id.
E2E_WATCHED=()
E2E_WATCHED_SERVER=""
# How long what a script started may outlive the server's end.
E2E_END_SECONDS=5

e2e_tmux() { tmux -L "$E2E_SOCKET" "$@"; }

# The process's start time in clock ticks since boot; fails when there is no such process.
e2e_start_time() {
    local stat fields
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    read -r -a fields <<<"${stat##*) }"
    echo "${fields[19]}"
}

e2e_watch() {
    local pid=$1 start entry
    start=$(e2e_start_time "$pid") || return 0
    for entry in "${E2E_WATCHED[@]}"; do [ "$entry" != "$pid $start" ] || return 0; done
    E2E_WATCHED+=("$pid $start")
}

# Every pane's process and all below it, and the server: what the pane started may leave the tree
# once its parent ends, so it is noted while it is still there (whenever the program is looked
# for, and before the server is ended).
e2e_watch_panes() {
    local pids pid child
    E2E_WATCHED_SERVER=$(e2e_tmux display -p '#{pid}' 2>/dev/null) || return 0
    e2e_watch "$E2E_WATCHED_SERVER"
    pids=$(e2e_tmux list-panes -a -F '#{pane_pid}' 2>/dev/null) || return 0
    while [ -n "$pids" ]; do
        set -- $pids
        pids=""
        for pid in "$@"; do
            e2e_watch "$pid"
            for child in $(pgrep -P "$pid" 2>/dev/null); do pids="$pids $child"; done
        done
    done
}

e2e_still_running() {
    local pid=$1 start=$2 state
    [ "$(e2e_start_time "$pid" 2>/dev/null)" = "$start" ] || return 1
    state=$(sed 's/.*) \(.\).*/\1/' "/proc/$pid/stat" 2>/dev/null) || return 1
    [ "$state" != Z ]
}

# Waits for every watched process to end; kills and names those that do not. Fails when there was
# one; "what" says what they outlived.
e2e_expect_all_ended() {
    local what=$1 entry pid start program left n
    local deadline=$(( $(date +%s%N) / 1000000 + E2E_END_SECONDS * 1000 ))
    while :; do
        left=()
        for entry in "${E2E_WATCHED[@]}"; do
            e2e_still_running $entry && left+=("$entry")
        done
        [ "${#left[@]}" -gt 0 ] && [ $(( $(date +%s%N) / 1000000 )) -lt "$deadline" ] || break
        sleep 0.05
    done
    E2E_WATCHED=()
    [ "${#left[@]}" -gt 0 ] || return 0
    # Named first: a process killed can take others with it.
    local names=()
    for entry in "${left[@]}"; do
        read -r pid start <<<"$entry"
        program=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null) || program=""
        [ "$pid" != "$E2E_WATCHED_SERVER" ] || program="the tmux server ($program)"
        names+=("${program% }")
    done
    for ((n = 0; n < ${#left[@]}; n++)); do
        read -r pid start <<<"${left[n]}"
        kill -KILL "$pid" 2>/dev/null || true
        echo "FAIL: $E2E_TEST: ${names[n]} (pid $pid) was still running ${E2E_END_SECONDS}s after $what; killed it" >&2
    done
    return 1
}

# Fails the script at once when the server's programs outlive it; the EXIT trap notes it instead.
e2e_stop() {
    e2e_end_server || { E2E_MODE=""; exit 1; }
}

e2e_end_server() {
    local socket
    e2e_watch_panes
    # tmux leaves its socket file behind when the server is killed.
    socket=$(e2e_tmux display -p '#{socket_path}' 2>/dev/null) || socket=""
    tmux -L "$E2E_SOCKET" kill-server >/dev/null 2>&1 || true
    [ -z "$socket" ] || rm -f "$socket"
    E2E_MODE=""
    e2e_expect_all_ended "the tmux server ended"
}

e2e_cleanup() {
    local status=$? folder
    e2e_end_server || status=1
    rm -rf "$E2E_ROOT"
    for folder in "${E2E_KEPT[@]}"; do
        if [ "$status" = 0 ]; then rm -rf "$folder"; else echo "kept for a look: $folder" >&2; fi
    done
    exit "$status"
}
trap e2e_cleanup EXIT

e2e_workdir() {
    E2E_FOLDERS=$((E2E_FOLDERS + 1))
    mkdir "$E2E_ROOT/work$E2E_FOLDERS"
    echo "$E2E_ROOT/work$E2E_FOLDERS"
}

# Not in a command substitution: the folder must be noted in this shell. Sets E2E_KEPT_WORKDIR.
e2e_kept_workdir() {
    E2E_KEPT_WORKDIR=$(mktemp -d "${TMPDIR:-/tmp}/quintaro-e2e-XXXXXX")
    E2E_KEPT+=("$E2E_KEPT_WORKDIR")
}

e2e_fail() {
    echo "FAIL: $*" >&2
    if [ -n "$E2E_MODE" ]; then
        echo "---- screen ----" >&2
        e2e_screen >&2 || true
        echo "----------------" >&2
    fi
    exit 1
}

# A terminal type with 256 colours when this machine knows one, so the 16 colours show as such.
e2e_terminal_type() {
    local name
    for name in tmux-256color screen-256color xterm-256color screen; do
        if infocmp "$name" >/dev/null 2>&1; then echo "$name"; return; fi
    done
    echo screen
}

e2e_new_server() {
    local workdir=$1 command=$2
    # A script that sets an EXIT trap of its own takes this file's away, and with it the end of
    # every server it starts: refused before one is started.
    trap -p EXIT >"$E2E_ROOT/exit-trap"
    grep -q "e2e_cleanup" "$E2E_ROOT/exit-trap" ||
        e2e_fail "the EXIT trap is lib.sh's; watch a process with e2e_watch instead of a trap"
    command -v tmux >/dev/null || e2e_fail "tmux is not installed"
    [ -d "$workdir" ] || e2e_fail "no folder $workdir"
    cat >"$E2E_ROOT/tmux.conf" <<EOF
set -g default-terminal $(e2e_terminal_type)
set -g status off
set -g history-limit 0
EOF
    e2e_tmux -f "$E2E_ROOT/tmux.conf" new-session -d -s quintaro -x 80 -y 25 -c "$workdir" \
        "$command" || e2e_fail "tmux could not start"
    e2e_tmux resize-window -t quintaro -x 80 -y 25 >/dev/null 2>&1 || true
}

# The program's process: the one child of the pane's shell.
e2e_find_program() {
    local shell child deadline
    shell=$(e2e_tmux display -p -t "$E2E_TARGET" '#{pane_pid}')
    deadline=$(( $(date +%s) + 10 ))
    while :; do
        child=$(pgrep -P "$shell" -n 2>/dev/null || true)
        if [ -n "$child" ]; then E2E_PID=$child; e2e_watch_panes; return 0; fi
        [ "$(date +%s)" -lt "$deadline" ] || e2e_fail "the program did not start"
        sleep 0.05
    done
}

# The pane's shell notes the status and then stays, so the screen keeps what the program left.
e2e_start() {
    local binary workdir=$2
    binary=$(realpath "$1")
    [ -x "$binary" ] || e2e_fail "no program at $binary"
    E2E_MODE=program
    rm -f "$E2E_ROOT/status"
    e2e_new_server "$workdir" "'$binary'; echo \$? >'$E2E_ROOT/status.new'; mv '$E2E_ROOT/status.new' '$E2E_ROOT/status'; exec sleep infinity"
    e2e_find_program
}

e2e_start_shell() {
    local workdir=$1
    E2E_MODE=shell
    e2e_new_server "$workdir" "exec env PS1='$ ' bash --norc --noprofile -i"
    e2e_wait_screen '$' 10
}

e2e_run_in_shell() {
    local binary
    binary=$(realpath "$1")
    [ -x "$binary" ] || e2e_fail "no program at $binary"
    e2e_line "'$binary'; echo EXIT:\$?"
    e2e_find_program
}

e2e_pid() { echo "$E2E_PID"; }

e2e_keys() { e2e_tmux send-keys -t "$E2E_TARGET" "$@"; }

e2e_line() {
    e2e_tmux send-keys -t "$E2E_TARGET" -l -- "$1"
    e2e_tmux send-keys -t "$E2E_TARGET" Enter
}

e2e_screen() { e2e_tmux capture-pane -p -N -t "$E2E_TARGET"; }

e2e_text() {
    local LC_ALL=C.UTF-8 row=$1 column=$2 length=$3 line
    line=$(e2e_screen | sed -n "${row}p")
    printf '%s\n' "${line:column-1:length}"
}

# Polls until the check (a command) succeeds; fails the script with MESSAGE after SECONDS.
e2e_wait_until() {
    local seconds=$1 message=$2
    shift 2
    local deadline=$(( $(date +%s%N) / 1000000 + seconds * 1000 ))
    until "$@"; do
        [ $(( $(date +%s%N) / 1000000 )) -lt "$deadline" ] || e2e_fail "$message (after ${seconds}s)"
        sleep 0.05
    done
}

e2e_shows_text() {
    local LC_ALL=C.UTF-8 row=$1 column=$2 text=$3 line
    line=$(e2e_screen | sed -n "${row}p")
    [ "${line:column-1:${#text}}" = "$text" ]
}

e2e_wait_text() {
    e2e_wait_until "${4:-10}" "row $1, column $2 never showed '$3'" e2e_shows_text "$1" "$2" "$3"
}

e2e_shows_anywhere() { e2e_screen | grep -qF -- "$1"; }

e2e_wait_screen() { e2e_wait_until "${2:-10}" "the screen never showed '$1'" e2e_shows_anywhere "$1"; }

# The terminal's colour order (black, red, green, yellow, blue, magenta, cyan, white) in the PC's.
E2E_PC_COLOUR=(0 4 2 6 1 5 3 7)

e2e_colour_at() {
    local LC_ALL=C.UTF-8 row=$1 column=$2
    local fg=default bg=default bold=0 r=0 c i line rest params n code
    local esc=$'\e' codes
    while IFS= read -r line; do
        r=$((r + 1))
        c=0
        i=0
        while [ "$i" -lt "${#line}" ]; do
            if [ "${line:i:1}" = "$esc" ] && [ "${line:i+1:1}" = "[" ]; then
                rest=${line:i+2}
                params=${rest%%m*}
                i=$((i + 3 + ${#params}))
                IFS=';' read -r -a codes <<<"${params:-0}"
                for ((n = 0; n < ${#codes[@]}; n++)); do
                    code=${codes[n]:-0}
                    case $code in
                    0) fg=default bg=default bold=0 ;;
                    1) bold=1 ;;
                    22) bold=0 ;;
                    3[0-7]) fg=${E2E_PC_COLOUR[code - 30]} ;;
                    39) fg=default ;;
                    4[0-7]) bg=${E2E_PC_COLOUR[code - 40]} ;;
                    49) bg=default ;;
                    9[0-7]) fg=$((${E2E_PC_COLOUR[code - 90]} + 8)) ;;
                    10[0-7]) bg=$((${E2E_PC_COLOUR[code - 100]} + 8)) ;;
                    38 | 48)
                        if [ "${codes[n + 1]}" = 5 ]; then
                            local value=${codes[n + 2]}
                            if [ "$value" -lt 8 ]; then value=${E2E_PC_COLOUR[value]}
                            elif [ "$value" -lt 16 ]; then value=$((${E2E_PC_COLOUR[value - 8]} + 8)); fi
                            if [ "$code" = 38 ]; then fg=$value; else bg=$value; fi
                            n=$((n + 2))
                        elif [ "${codes[n + 1]}" = 2 ]; then
                            n=$((n + 4))
                        fi
                        ;;
                    esac
                done
                continue
            fi
            c=$((c + 1))
            if [ "$r" -eq "$row" ] && [ "$c" -eq "$column" ]; then break 2; fi
            i=$((i + 1))
        done
        [ "$r" -lt "$row" ] || break
    done < <(e2e_tmux capture-pane -p -e -N -t "$E2E_TARGET")
    # Eight-colour terminals show the bright colours as bold.
    if [ "$bold" = 1 ] && [ "$fg" != default ] && [ "$fg" -lt 8 ]; then fg=$((fg + 8)); fi
    echo "$fg $bg"
}

e2e_has_colour() { [ "$(e2e_colour_at "$1" "$2")" = "$3" ]; }

e2e_wait_colour() {
    e2e_wait_until "${4:-10}" "row $1, column $2 never had colours $3 (has $(e2e_colour_at "$1" "$2"))" \
        e2e_has_colour "$1" "$2" "$3"
}

e2e_bell_rung() { [ "$(e2e_tmux display -p -t "$E2E_TARGET" '#{window_bell_flag}')" = 1 ]; }

e2e_wait_bell() { e2e_wait_until "${1:-10}" "the bell never rang" e2e_bell_rung; }

e2e_program_ended() {
    if [ "$E2E_MODE" = program ] && [ ! -f "$E2E_ROOT/status" ]; then return 1; fi
    local state
    state=$(sed 's/.*) \(.\).*/\1/' "/proc/$E2E_PID/stat" 2>/dev/null) || return 0
    [ "$state" = Z ]
}

e2e_wait_exit() { e2e_wait_until "${1:-10}" "the program did not end" e2e_program_ended; }

# The exit status (128 + the signal's number after a signal), once the program has ended.
e2e_exit_status() { cat "$E2E_ROOT/status" 2>/dev/null; }

e2e_resize() { e2e_tmux resize-window -t quintaro -x "$1" -y "$2"; }

# The processor time the process has used, in milliseconds (user and system).
e2e_cpu_milliseconds() {
    local fields ticks
    fields=$(sed 's/.*) //' "/proc/$1/stat") || e2e_fail "no process $1"
    read -r -a ticks <<<"$fields"
    echo $(( (ticks[11] + ticks[12]) * 1000 / $(getconf CLK_TCK) ))
}

# shellcheck source=pool_file.sh
source "$(dirname "${BASH_SOURCE[0]}")/pool_file.sh"
