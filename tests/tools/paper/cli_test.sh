#!/usr/bin/env bash
# quintaro-paper as a user runs it: PDF pages per form feed, text, standard streams, garbage and
# the errors of a wrong command line or an unusable file.
# Usage: cli_test.sh PATH-TO-QUINTARO-PAPER SOURCE-DIR
set -uo pipefail
tool=$(realpath "$1")
source_dir=$(realpath "$2")
sheet=$source_dir/tests/fixtures/pick_sheet_example.prn
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

pages_of() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ {print $2}'; }

# Two pick sheets and a page of text: one PDF page per form feed, the last page without one.
{ cat "$sheet" "$sheet"; printf 'LAST PAGE\r\n'; } > LPT1
"$tool" LPT1 sheets.pdf || fail "two sheets: exit status $?"
[ "$(pages_of sheets.pdf)" = 3 ] || fail "two sheets and a page: $(pages_of sheets.pdf) pages"
for page in 1 2; do
    text=$(pdftotext -f $page -l $page -layout sheets.pdf -)
    for expected in "COST \$   2.00" "QUINTARO" "NAME:" "CHAMPIONS" "CONSOLATION" "3rd PLACE" \
                    "Tie Breaker =>" "[Total Points Scored in Championship Game" \
                    "FIRST BOTTOM LINE" "SECOND BOTTOM LINE" "ALPHA" "HOTEL" "(6 points)"; do
        grep -qF -- "$expected" <<<"$text" || fail "page $page lacks '$expected'"
    done
done
pdftotext -f 3 -l 3 sheets.pdf - | grep -qx 'LAST PAGE' || fail "page 3 lacks its text"

# Emphasized text is set in the bold face, and only then.
printf '\033GBOLD\033H plain\r\n' | "$tool" - bold.pdf
pdffonts bold.pdf | grep -q 'Courier-Bold' || fail "emphasized text is not bold"

# The pick sheet fits one page on both paper sizes, and the size is the one asked for.
for size in a4 letter; do
    "$tool" --paper "$size" "$sheet" "$size.pdf" || fail "--paper $size: exit status $?"
    [ "$(pages_of "$size.pdf")" = 1 ] || fail "--paper $size: $(pages_of "$size.pdf") pages"
done
pdfinfo a4.pdf | grep -q '(A4)' || fail "a4 is not A4"
pdffonts a4.pdf 2>/dev/null | grep -q 'Courier-Bold' && fail "a sheet without emphasis uses bold"
pdfinfo letter.pdf | grep -q '(letter)' || fail "letter is not letter"
"$tool" --paper=letter "$sheet" eq.pdf && pdfinfo eq.pdf | grep -q '(letter)' \
    || fail "--paper=letter"

# A page that runs on past a sheet's 66 lines continues on the next sheet, as continuous paper.
for i in $(seq 1 70); do printf 'LINE %d\r\n' "$i"; done > long.lpt
"$tool" long.lpt long.pdf && [ "$(pages_of long.pdf)" = 2 ] || fail "70 lines: not two sheets"
pdftotext -f 2 -l 2 long.pdf - | grep -qx 'LINE 67' || fail "line 67 is not on the second sheet"

# Text through standard input and output.
out=$(printf 'A\033-\001 \033-\000B\f\r\n' | "$tool" --text - -)
[ "$out" = $'A_B\n(form feed)' ] || fail "--text through pipes gave '$out'"
out=$(printf 'X\r\n' | "$tool" --text)
[ "$out" = "X" ] || fail "--text with no files gave '$out'"
printf 'A\f' | "$tool" - - > piped.pdf && [ "$(pages_of piped.pdf)" = 1 ] || fail "PDF to a pipe"

# Garbage never breaks the tool: a valid PDF and exit status 0.
head -c 30000 /dev/urandom > random.lpt
printf 'TEXT\033' > cut.lpt
printf 'TEXT \033-' > cut2.lpt
printf 'no form feed at all' > noff.lpt
: > empty.lpt
for input in random cut cut2 noff empty; do
    "$tool" "$input.lpt" "$input.pdf" || fail "$input: exit status $?"
    pdfinfo "$input.pdf" > /dev/null 2>&1 || fail "$input: not a valid PDF"
    "$tool" --text "$input.lpt" "$input.txt" || fail "$input --text: exit status $?"
done
grep -qx 'TEXT' cut.txt || fail "a cut-off sequence lost the text before it"
LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1f\x7f]' random.txt && fail "control bytes reach the text"

# Errors: a message on standard error naming the problem, and a non-zero status.
expect_error() {   # STATUS PATTERN COMMAND...
    local status=$1 pattern=$2
    shift 2
    "$@" > out.txt 2> err.txt
    local got=$?
    [ "$got" = "$status" ] || fail "$*: exit status $got, not $status"
    grep -q -- "$pattern" err.txt || fail "$*: stderr '$(cat err.txt)' lacks '$pattern'"
    [ -s out.txt ] && fail "$*: wrote to standard output"
    return 0
}
expect_error 1 "cannot open 'missing.lpt': No such file" "$tool" missing.lpt x.pdf
mkdir unreadable.lpt
expect_error 1 "cannot read 'unreadable.lpt'" "$tool" unreadable.lpt x.pdf
expect_error 1 "cannot write 'no/such/dir/x.pdf'" "$tool" "$sheet" no/such/dir/x.pdf
expect_error 2 "unknown option '--colour'" "$tool" --colour "$sheet" x.pdf
expect_error 2 "unknown paper size 'a3'" "$tool" --paper a3 "$sheet" x.pdf
expect_error 2 "too many files" "$tool" "$sheet" x.pdf y.pdf
if [ -w /dev/full ]; then
    expect_error 1 "cannot write" "$tool" --text "$sheet" /dev/full
fi

"$tool" --help > help.txt || fail "--help: exit status $?"
grep -q 'usage: quintaro-paper' help.txt || fail "--help shows no usage"

[ "$("$tool" --version)" = "quintaro-paper $(sed -n 's/^project(quintaro VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")" ] \
    || fail "--version gave '$("$tool" --version)'"
expect_error 2 "unknown option '-x'" "$tool" -x "$sheet" x.pdf
expect_error 2 "option '--text=yes' takes no value" "$tool" --text=yes "$sheet" x.pdf
expect_error 2 "needs a size" "$tool" "$sheet" --paper
grep -q 'usage: quintaro-paper' err.txt || fail "a wrong command line shows no usage"
# Options may follow the files; after "--" everything is a file, even "-x".
printf 'DASHED\r\n' > ./-x
out=$("$tool" --text -- -x - 2>&1)
[ "$out" = DASHED ] || fail "'--' did not end the options: '$out'"
expect_error 2 "too many files: '--text'" "$tool" -- -x - --text
out=$("$tool" ./-x --text) && [ "$out" = DASHED ] || fail "an option after the file: '$out'"

[ "$failures" = 0 ] && echo "all passed"
exit "$failures"
