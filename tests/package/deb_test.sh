#!/usr/bin/env bash
# The Debian package as a user gets it: built by scripts/package, its files and fields as Debian
# wants them, its programs running from the unpacked tree, its manual pages rendering cleanly,
# and lintian reporting no error and no warning.
# Usage: deb_test.sh SOURCE-DIR BUILD-FOLDER VERSION
set -uo pipefail
source_dir=$(realpath "$1")
build_dir=$2
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

deb=$("$source_dir/scripts/package" "$build_dir") || { echo "FAIL: scripts/package" >&2; exit 1; }
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "quintaro_${version}_${arch}.deb" ] || fail "named $(basename "$deb")"

# The files: the programs, the help file, a manual page for every program, copyright, changelog.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||' > "$work/files"
programs=(quintaro quintaro-paper quintaro-outlook)
grep -qx 'usr/bin/quintaro-players' "$work/files" && programs+=(quintaro-players)
grep -qx 'usr/bin/quintaro-entry' "$work/files" && programs+=(quintaro-entry)
for program in "${programs[@]}"; do
    grep -qx "usr/bin/$program" "$work/files" || fail "no usr/bin/$program"
    grep -qx "usr/share/man/man1/$program.1.gz" "$work/files" || fail "no manual page for $program"
done
for file in usr/share/quintaro/ZELKAP.TXT usr/share/doc/quintaro/copyright \
            usr/share/doc/quintaro/changelog.gz; do
    grep -qx "$file" "$work/files" || fail "no $file"
done
# Beside them only the entry server's systemd units.
units='^usr/lib/(systemd/(system/(quintaro-entry@\.(socket|service)|quintaro-entry-due@\.(timer|service))?)?)?$'
grep -v -e '^usr/bin/' -e '^usr/share/' -e '^$' "$work/files" | grep -vE "$units" | grep -qvx 'usr/' \
    && fail "files outside /usr/bin and /usr/share: $(grep -v -e '^usr/bin/' -e '^usr/share/' "$work/files" | grep -vE "$units")"
extra=$(grep '^usr/bin/.' "$work/files" | sed 's|usr/bin/||' | grep -vxF -f <(printf '%s\n' "${programs[@]}"))
[ -z "$extra" ] || fail "programs without a manual page: $extra"

# The fields: name, version, architecture, and the run-time libraries as dependencies, worked
# out from the binaries: nothing of the build or the tests.
dpkg-deb -f "$deb" Package Version Architecture > "$work/fields"
[ "$(cat "$work/fields")" = "Package: quintaro
Version: $version
Architecture: $arch" ] || fail "fields: $(cat "$work/fields")"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libncursesw6 libhpdf libstdc++6; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
for tool in gtest gmock benchmark tmux clang poppler python cmake -dev; do
    grep -q -- "$tool" <<<"$depends" && fail "Depends holds $tool: $depends"
done
# Read whole before it is searched: grep -q ends the pipe early, and pipefail takes the writer's
# SIGPIPE for a failure.
info=$(dpkg-deb -I "$deb")
grep -q '^ Maintainer: .*<.*@.*>' <<<"$info" || fail "no Maintainer with an address"

# Unpacked: every program answers --version; the help file is the one in the source and the
# program looks for it where the package puts it.
dpkg-deb -x "$deb" "$work/root"
for program in "${programs[@]}"; do
    out=$("$work/root/usr/bin/$program" --version 2>&1)
    [ "$out" = "$program $version" ] || fail "$program --version gave '$out'"
done
cmp -s "$work/root/usr/share/quintaro/ZELKAP.TXT" "$source_dir/ZELKAP.TXT" || fail "ZELKAP.TXT differs"
grep -qa '/usr/share/quintaro' "$work/root/usr/bin/quintaro" \
    || fail "quintaro does not look for its help file in /usr/share/quintaro"
latest=$(zcat "$work/root/usr/share/doc/quintaro/changelog.gz" | sed -n 1p)
grep -q "^quintaro ($version) " <<<"$latest" \
    || fail "the changelog's latest entry is not for $version"
for page in "$work"/root/usr/share/man/man1/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done

# lintian: no error, no warning (the informational tags the README lists may remain).
if command -v lintian >/dev/null; then
    lintian "$deb" > "$work/lintian" 2> "$work/lintian.err"
    status=$?
    grep -E '^[EW]: ' "$work/lintian" && fail "lintian reports the above"
    [ "$status" = 0 ] || fail "lintian: exit status $status: $(cat "$work/lintian.err")"
else
    fail "lintian is not installed (scripts/setup --tests installs it)"
fi

[ "$failures" = 0 ] && echo "all passed"
exit "$failures"
