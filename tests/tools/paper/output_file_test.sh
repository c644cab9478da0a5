#!/usr/bin/env bash
# quintaro-paper replaces an existing OUTPUT file whole or not at all: on a full file system, or
# past the file size limit, it fails with exit status 1 and leaves the old file byte for byte as
# it was, with no temporary file beside it. Standard output and devices still take a stream.
# Usage: output_file_test.sh PATH-TO-QUINTARO-PAPER SOURCE-DIR
set -uo pipefail
tool=$(realpath "$1")
source_dir=$(realpath "$2")
sheet=$source_dir/tests/fixtures/pick_sheet_example.prn
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A large stream: 200 pick sheets, some 300 KiB of text.
for _ in $(seq 1 200); do cat "$sheet"; done > many.prn

# Exit status 1 with a message, the old file as it was, nothing else left in its folder.
expect_kept() {   # FOLDER LABEL COMMAND...
    local folder=$1 label=$2
    shift 2
    "$@" 2> err.txt
    local status=$?
    [ "$status" = 1 ] || fail "$label: exit status $status, not 1"
    grep -q "cannot write '$folder/sheets.pdf'" err.txt || fail "$label: stderr '$(cat err.txt)'"
    cmp -s old.pdf "$folder/sheets.pdf" || fail "$label: the old file changed"
    local left
    left=$(ls -A "$folder" | grep -vx 'sheets.pdf')
    [ -z "$left" ] || fail "$label: left behind: $left"
}

# Past the file size limit (SIGXFSZ ignored, so the write fails with EFBIG, as on a full disk).
mkdir limited
"$tool" --text "$sheet" old.pdf || fail "the old file: exit status $?"
cp old.pdf limited/sheets.pdf
expect_kept limited "file size limit" bash -c 'trap "" XFSZ; ulimit -f 64; exec "$@"' _ \
    "$tool" --text many.prn limited/sheets.pdf

# A real full file system: a 64 KiB tmpfs in a mount namespace of its own, where one can be made.
if unshare -m true 2>/dev/null; then
    mkdir small
    # shellcheck disable=SC2016
    unshare -m bash -c '
        mount -t tmpfs -o size=64k tmpfs small || exit 77
        cp old.pdf small/sheets.pdf
        "$0" --text many.prn small/sheets.pdf 2> err.txt
        echo "$?" > status.txt
        cp small/sheets.pdf after.pdf
        ls -A small > left.txt' "$tool"
    if [ "$?" != 77 ]; then
        [ "$(cat status.txt)" = 1 ] || fail "full disk: exit status $(cat status.txt), not 1"
        grep -q "cannot write 'small/sheets.pdf': No space left on device" err.txt \
            || fail "full disk: stderr '$(cat err.txt)'"
        cmp -s old.pdf after.pdf || fail "full disk: the old file changed"
        [ "$(cat left.txt)" = sheets.pdf ] || fail "full disk: left behind: $(cat left.txt)"
    else
        echo "no tmpfs here: the full disk is tried through the file size limit only"
    fi
fi

# Success replaces the file, keeping its permission bits; a link keeps pointing where it did.
chmod 0640 old.pdf
ln -s old.pdf link.pdf
"$tool" "$sheet" link.pdf || fail "through a link: exit status $?"
[ -L link.pdf ] || fail "the link was replaced by a file"
pdfinfo old.pdf > /dev/null 2>&1 || fail "the file behind the link is no PDF"
[ "$(stat -c %a old.pdf)" = 640 ] || fail "mode $(stat -c %a old.pdf), not 640"

# A stream stays a stream: standard output, and a named pipe read as it is written.
mkfifo pipe
cat pipe > from-pipe.txt &
reader=$!
"$tool" --text "$sheet" pipe || fail "to a named pipe: exit status $?"
wait "$reader"
"$tool" --text "$sheet" - > from-stdout.txt || fail "to standard output: exit status $?"
cmp -s from-pipe.txt from-stdout.txt && [ -s from-pipe.txt ] || fail "the pipe's text differs"
[ -p pipe ] || fail "the named pipe was replaced"

[ "$failures" = 0 ] && echo "all passed"
exit "$failures"
