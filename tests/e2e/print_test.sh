#!/usr/bin/env bash
# P and 1 on a pool typed at the real terminal: the file LPT1 receives the pick sheet's bytes.
# Usage: bash print_test.sh <quintaro-binary> <source-dir>
set -euo pipefail
source "$(dirname "$0")/lib.sh"
binary=$1
source_dir=$2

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

cmp "$work/LPT1" "$source_dir/tests/fixtures/pick_sheet_example.prn" ||
    e2e_fail "LPT1 does not hold the pick sheet of the example pool"

e2e_keys X
e2e_wait_exit
