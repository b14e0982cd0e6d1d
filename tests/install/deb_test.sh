#!/usr/bin/env bash
# Builds the Debian package into a temporary directory, checks it with lintian
# where lintian is installed (no error, no warning), unpacks it into a clean
# root there with dpkg-deb (no root rights, nothing outside the temporary
# directory) and runs the packaged program on the packaged examples.
# Exit status 77 (skip) when dpkg-deb or dpkg-shlibdeps is not installed.
# Arguments: the cpack program, the build directory.
set -euo pipefail
cpack_cmd=$1
build_dir=$2
command -v dpkg-deb >/dev/null 2>&1 || { echo "dpkg-deb not installed: skipped"; exit 77; }
# Without it the package states its dependencies instead of reading them off
# the program, as a package for others to install must not.
command -v dpkg-shlibdeps >/dev/null 2>&1 ||
  { echo "dpkg-shlibdeps (package dpkg-dev) not installed: skipped"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cpack_cmd" -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
deb=$(find "$work/pkg" -maxdepth 1 -name 'teklind_*.deb' | head -n 1)
[ -n "$deb" ] || { cat "$work/cpack.log" >&2; fail "no teklind_*.deb made"; }

dpkg-deb --field "$deb" Package | grep -qx teklind || fail "package name"
# Read off the binary by dpkg-shlibdeps, the C library with the least
# version the program needs.
depends=$(dpkg-deb --field "$deb" Depends)
grep -q 'libc6 (>= ' <<<"$depends" || fail "dependencies not read off the binary: $depends"
contents=$(dpkg-deb --contents "$deb")
for path in ./usr/bin/teklind ./usr/share/man/man1/teklind.1.gz \
  ./usr/share/doc/teklind/copyright ./usr/share/doc/teklind/changelog.gz \
  ./usr/share/doc/teklind/examples/flows.txt \
  ./usr/share/bash-completion/completions/teklind ./usr/share/zsh/vendor-completions/_teklind \
  ./usr/share/fish/vendor_completions.d/teklind.fish; do
  grep -q " $path\$" <<<"$contents" || fail "$path not in the package"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
doc=$root/usr/share/doc/teklind
# The changelog is the package's own, of this version.
# Texts are read whole before they are searched: under pipefail, a search
# that stops at its first match would leave gzip writing to a closed pipe,
# and fail the test at random.
version=$(dpkg-deb --field "$deb" Version)
changelog=$(gzip -dc "$doc/changelog.gz")
grep -q "^teklind ($version) " <<<"${changelog%%$'\n'*}" ||
  fail "changelog.gz does not start with version $version"
manpage=$(gzip -dc "$root/usr/share/man/man1/teklind.1.gz")
grep -q "^\.TH TEKLIND 1 .*\"teklind $version\"" <<<"$manpage" ||
  fail "the manual page does not name version $version"
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" ||
  fail "copyright file not in the machine-readable form"

# Stripped, and built hardened: bound at start and read-only relocations,
# position-independent, buffer checks of the C library and of the stack.
if command -v readelf >/dev/null 2>&1; then
  program=$root/usr/bin/teklind
  sections=$(readelf -W -S "$program")
  ! grep -qE ' \.(symtab|comment|note) ' <<<"$sections" || fail "the program is not stripped"
  dynamic=$(readelf -W -d "$program")
  grep -q 'BIND_NOW' <<<"$dynamic" || fail "not linked with -z now"
  grep -q 'Flags:.*PIE' <<<"$dynamic" || fail "not position-independent"
  segments=$(readelf -W -l "$program")
  grep -q 'GNU_RELRO' <<<"$segments" || fail "not linked with -z relro"
  symbols=$(readelf -W --dyn-syms "$program")
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "no stack protector"
  grep -qE '__[a-z]+_chk@' <<<"$symbols" || fail "no fortified C library calls"
fi

if command -v lintian >/dev/null 2>&1; then
  # Informational tags shown too, so that the hardening tags lintian keeps
  # at that level fail the test as well.
  report=$(lintian --display-info --fail-on error,warning "$deb" 2>"$work/lintian.err") ||
    { echo "$report" >&2; cat "$work/lintian.err" >&2; fail "lintian finds errors or warnings"; }
  if grep -q 'hardening' <<<"$report"; then
    echo "$report" >&2
    fail "lintian finds the program not hardened"
  fi
  lintian_said="lintian accepts it"
else
  lintian_said="lintian not installed: not checked"
fi
run=$work/run
mkdir "$run"
cp "$root/usr/share/doc/teklind/examples/"* "$run"/
status=0
(cd "$run" && "$root/usr/bin/teklind" <answers.txt >stdout.txt 2>stderr.txt) || status=$?
[ "$status" -eq 0 ] || { cat "$run/stderr.txt" >&2; fail "packaged teklind exited with $status"; }
grep -qx ' - file volumes.txt written ok\.' "$run/stdout.txt" || fail "no success message"
requests=$(grep -c '[^[:space:]]' "$run/dates.txt")
[ "$(wc -l <"$run/volumes.txt")" -eq "$requests" ] || fail "volume file line count"
echo "package $(basename "$deb") unpacks and runs; $lintian_said"
