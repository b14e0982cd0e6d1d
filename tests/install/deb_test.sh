#!/usr/bin/env bash
# Builds the Debian package into a temporary directory, unpacks it into a clean
# root there with dpkg-deb (no root rights, nothing outside the temporary
# directory) and runs the packaged program on the packaged examples.
# Exit status 77 (skip) when dpkg-deb is not installed.
# Arguments: the cpack program, the build directory.
set -euo pipefail
cpack_cmd=$1
build_dir=$2
command -v dpkg-deb >/dev/null 2>&1 || { echo "dpkg-deb not installed: skipped"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cpack_cmd" -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
deb=$(find "$work/pkg" -maxdepth 1 -name 'teklind_*.deb' | head -n 1)
[ -n "$deb" ] || { cat "$work/cpack.log" >&2; fail "no teklind_*.deb made"; }

dpkg-deb --field "$deb" Package | grep -qx teklind || fail "package name"
dpkg-deb --field "$deb" Depends | grep -q 'libc6' || fail "no dependency on libc6"
contents=$(dpkg-deb --contents "$deb")
for path in ./usr/bin/teklind ./usr/share/man/man1/teklind.1 \
  ./usr/share/doc/teklind/examples/flows.txt; do
  grep -q " $path\$" <<<"$contents" || fail "$path not in the package"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
run=$work/run
mkdir "$run"
cp "$root/usr/share/doc/teklind/examples/"* "$run"/
status=0
(cd "$run" && "$root/usr/bin/teklind" <answers.txt >stdout.txt 2>stderr.txt) || status=$?
[ "$status" -eq 0 ] || { cat "$run/stderr.txt" >&2; fail "packaged teklind exited with $status"; }
grep -qx ' - file volumes.txt written ok\.' "$run/stdout.txt" || fail "no success message"
requests=$(grep -c '[^[:space:]]' "$run/dates.txt")
[ "$(wc -l <"$run/volumes.txt")" -eq "$requests" ] || fail "volume file line count"
echo "package $(basename "$deb") unpacks and runs"
