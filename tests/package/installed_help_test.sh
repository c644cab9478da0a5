#!/usr/bin/env bash
# An installation as `cmake --install` makes it, in a scratch prefix: the programs, the help file
# and the manual pages land under it, and quintaro started in an empty folder shows the installed
# help file's first screen on H, in a real 80x25 terminal.
# Usage: installed_help_test.sh SOURCE-DIR BUILD-FOLDER
set -euo pipefail
source "$(dirname "$0")/../e2e/lib.sh"
source_dir=$(realpath "$1")
build_dir=$(realpath -m "$2")
scratch=$(e2e_workdir)
prefix=$scratch/prefix
empty=$scratch/empty
mkdir "$empty"

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DQUINTARO_TESTS=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build "$build_dir" -j "$(nproc)" >/dev/null
cmake --install "$build_dir" >/dev/null
for file in bin/quintaro bin/quintaro-paper bin/quintaro-outlook share/quintaro/ZELKAP.TXT \
            share/man/man1/quintaro.1.gz share/man/man1/quintaro-paper.1.gz \
            share/man/man1/quintaro-outlook.1.gz share/doc/quintaro/copyright; do
    [ -e "$prefix/$file" ] || e2e_fail "not installed: $file"
done
# The page says where the help file is.
page=$(zcat "$prefix/share/man/man1/quintaro.1.gz")   # whole: grep -q would end the pipe early
grep -qF "$prefix/share/quintaro/ZELKAP.TXT" <<<"$page" \
    || e2e_fail "the manual page does not name the installed help file"

first_line=$(head -n 1 "$source_dir/ZELKAP.TXT" | tr -d '\r')
e2e_start "$prefix/bin/quintaro" "$empty"
e2e_wait_text 14 13 "X => Exit this program"
e2e_keys h
e2e_wait_text 21 26 "- push any other key for HELP -"
e2e_keys Space
e2e_wait_text 8 20 "Type 'V' to view instructions"
e2e_keys v
e2e_wait_text 1 1 "$first_line"
e2e_wait_text 24 22 "push any key to display next page"
e2e_keys Escape
e2e_wait_text 14 13 "X => Exit this program"
e2e_keys x
e2e_wait_exit
[ -z "$(ls -A "$empty")" ] || e2e_fail "the program left files in the empty folder: $(ls -A "$empty")"
echo "all passed"
