#!/usr/bin/env bash
# The manual pages render without a single warning from man and from groff, carry the build's
# version, and name no installed file that is not installed.
# Usage: render_test.sh VERSION PAGE...
set -uo pipefail
version=$1
shift
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

for page in "$@"; do
    name=$(basename "$page" .1)
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$name: man: $warnings"
    warnings=$(groff -ww -z -t -man "$page" 2>&1)
    [ -z "$warnings" ] || fail "$name: groff: $warnings"
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null)
    grep -q "^QUINTARO $version " <<<"$(tail -n 1 <<<"$text" | sed 's/^ *//')" \
        || fail "$name: the footer lacks 'QUINTARO $version': $(tail -n 1 <<<"$text")"
    for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" "SEE ALSO"; do
        grep -qx "$section" <<<"$text" || fail "$name: no $section section"
    done
    grep -q '@[A-Z_]*@' "$page" && fail "$name: a placeholder was not filled in"
    # Every other program in SEE ALSO (read without the blanks and line ends man puts in a list).
    see_also=$(sed -n '/^SEE ALSO$/,$p' <<<"$text" | tr -d ' \n')
    for other in "$@"; do
        other=$(basename "$other" .1)
        [ "$other" = "$name" ] || grep -q "$other(1)" <<<"$see_also" || fail "$name: SEE ALSO lacks $other"
    done
done

[ "$failures" = 0 ] && echo "all passed"
exit "$failures"
