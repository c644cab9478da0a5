#!/usr/bin/env bash
# The worked example from keyboard to paper: P, the pool and 1 in the real terminal put the
# example pick sheet's bytes into LPT1, and quintaro-paper, from the same build folder, makes of
# that file exactly the worked example's text and a PDF of one page.
# Usage: bash print_test.sh <quintaro-binary> <source-dir>
set -euo pipefail
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")
source_dir=$(realpath "$2")
paper=$(dirname "$binary")/quintaro-paper
[ -x "$paper" ] || e2e_fail "no quintaro-paper beside $binary"
command -v pdfinfo >/dev/null || e2e_fail "pdfinfo is not installed"

e2e_kept_workdir
work=$E2E_KEPT_WORKDIR
e2e_example_pool "$work/CUP"

e2e_start "$binary" "$work"
e2e_wait_text 12 13 "P => To print out information"
e2e_keys P
e2e_wait_text 9 13 "WHAT IS THE NAME OF THIS POOL [] ?"
e2e_line cup
e2e_wait_text 11 37 "5) Change Printer Type [EPSON]"
e2e_wait_text 15 20 "ENTER YOUR CHOICE [1, 2, 3, 4, 5, 6 or 7]?"
e2e_line 1
e2e_wait_text 4 20 "Select one of the options listed below!"
e2e_keys X
e2e_wait_exit
[ "$(e2e_exit_status)" = 0 ] || e2e_fail "the program ended with status $(e2e_exit_status)"

cd "$work"
cmp LPT1 "$source_dir/tests/fixtures/pick_sheet_example.prn" ||
    e2e_fail "LPT1 does not hold the pick sheet of the example pool"

"$paper" --text LPT1 - >paper.txt || e2e_fail "quintaro-paper --text ended with status $?"
cmp paper.txt "$source_dir/tests/fixtures/pick_sheet_example.txt" ||
    e2e_fail "the printed pick sheet is not the worked example's text:
$(diff paper.txt "$source_dir/tests/fixtures/pick_sheet_example.txt" | head -20)"

"$paper" LPT1 out.pdf || e2e_fail "quintaro-paper ended with status $?"
pages=$(pdfinfo out.pdf | awk '/^Pages:/ {print $2}')
[ "$pages" = 1 ] || e2e_fail "the pick sheet's PDF has '$pages' pages, not 1"
echo PASS
