#!/usr/bin/env bash
# quintaro's command line at a real terminal: --help and --version answer on standard output with
# exit status 0, anything else gets the usage on standard error with exit status 2, and none of
# them touches the terminal: its modes (stty -g) are the same afterwards and the shell's screen
# stays, with no alternate screen and no hidden cursor.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")
source_dir=$(realpath "$2")
workdir=$(e2e_workdir)
version=$(sed -n 's/^project(quintaro VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")

e2e_start_shell "$workdir"
run=0
# Runs the program with ARGS at the shell's prompt; leaves out.txt, err.txt, status.txt. The end
# marker is typed with quotes in it, so only its output matches.
run_at_prompt() {
    run=$((run + 1))
    e2e_line "stty -g > before.txt; '$binary' $* > out.txt 2> err.txt; echo \$? > status.txt; stty -g > after.txt; echo RUN-$run\"\"-DONE"
    e2e_wait_screen "RUN-$run-DONE" 10
    cmp -s "$workdir/before.txt" "$workdir/after.txt" ||
        e2e_fail "quintaro $*: stty -g was $(cat "$workdir/before.txt"), is $(cat "$workdir/after.txt")"
    [ "$(e2e_tmux display -p -t "$E2E_TARGET" '#{alternate_on} #{cursor_flag}')" = "0 1" ] ||
        e2e_fail "quintaro $*: the alternate screen or a hidden cursor"
}

run_at_prompt --version
[ "$(cat "$workdir/status.txt")" = 0 ] || e2e_fail "--version: exit status $(cat "$workdir/status.txt")"
[ "$(cat "$workdir/out.txt")" = "quintaro $version" ] || e2e_fail "--version: '$(cat "$workdir/out.txt")'"
[ -s "$workdir/err.txt" ] && e2e_fail "--version wrote to standard error"

run_at_prompt --help
[ "$(cat "$workdir/status.txt")" = 0 ] || e2e_fail "--help: exit status $(cat "$workdir/status.txt")"
grep -q '^Usage: quintaro \[--help | --version\]' "$workdir/out.txt" || e2e_fail "--help: no usage"
grep -q 'current folder' "$workdir/out.txt" || e2e_fail "--help does not say it works in the current folder"
grep -q 'man quintaro' "$workdir/out.txt" || e2e_fail "--help does not point at man quintaro"
[ -s "$workdir/err.txt" ] && e2e_fail "--help wrote to standard error"
cp "$workdir/out.txt" "$workdir/help.txt"
# The usage and the help file's tools section name every program installed beside it.
tools_section=$(sed -n '/THE TOOLS BESIDE QUINTARO/,/\*\*END\*\*/p' "$source_dir/ZELKAP.TXT")
for tool in quintaro-players quintaro-outlook quintaro-entry quintaro-paper; do
    grep -q "^  $tool " "$workdir/out.txt" || e2e_fail "--help does not name $tool"
    grep -q "^\"$tool " <<<"$tools_section" || e2e_fail "the help file's tools section does not name $tool"
done

for wrong in --bogus -h POOL "--help --version" "''" "--version extra"; do
    run_at_prompt "$wrong"
    [ "$(cat "$workdir/status.txt")" = 2 ] || e2e_fail "$wrong: exit status $(cat "$workdir/status.txt"), not 2"
    [ -s "$workdir/out.txt" ] && e2e_fail "$wrong wrote to standard output"
    grep -q "^quintaro: unexpected argument '" "$workdir/err.txt" || e2e_fail "$wrong: $(cat "$workdir/err.txt")"
    tail -n +2 "$workdir/err.txt" | cmp -s - "$workdir/help.txt" || e2e_fail "$wrong: no usage on standard error"
done
grep -q "unexpected argument 'extra'" "$workdir/err.txt" || e2e_fail "the wrong argument is not named"

# Nothing else was created in the folder the program ran in.
extra=$(ls "$workdir" | grep -vx -e before.txt -e after.txt -e out.txt -e err.txt -e status.txt -e help.txt || true)
[ -z "$extra" ] || e2e_fail "left in the folder: $extra"
echo "all passed"
