#!/usr/bin/env bash
# Builds the Windows zip, checks what a user unpacks (teklind.exe, LICENSE,
# README.md, CHANGELOG.md, the manual as teklind.html, the examples), that
# the program needs no DLL but the system's own, and runs the unpacked
# program on a copy of the examples as the README tells.
# Arguments: the cpack program, the build directory, objdump, then the
# command that runs a Windows program here (wine), if any.
set -euo pipefail
cpack_cmd=$1
build_dir=$2
objdump_cmd=$3
shift 3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cpack_cmd" -G ZIP -B "$work/package" --config "$build_dir/CPackConfig.cmake" \
  >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack -G ZIP failed"; }
zips=("$work"/package/*.zip)
[ "${#zips[@]}" -eq 1 ] && [ -s "${zips[0]}" ] || fail "no zip made"
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "${zips[0]}") || fail "the zip does not unpack"
top=("$work"/unpacked/*)
[ "${#top[@]}" -eq 1 ] && [ -d "${top[0]}" ] || fail "the zip holds more than one top folder"
root=${top[0]}
papers=(teklind.exe LICENSE README.md CHANGELOG.md teklind.html)
for f in "${papers[@]}" examples/settings.fig examples/files.fig examples/flows.txt \
  examples/dates.txt examples/answers.txt; do
  [ -s "$root/$f" ] || fail "$f missing from the zip"
done
extra=$(cd "$root" && find . -type f ! -path './examples/*' | sed 's|^\./||' |
  grep -vxF -f <(printf '%s\n' "${papers[@]}") || true)
[ -z "$extra" ] || fail "files in the zip that are not the program's: $extra"
grep -q 'MIT License' "$root/LICENSE" || fail "LICENSE is not the licence"
# The manual, whole and readable without man: a web page with every section.
grep -q '<title>TEKLIND</title>' "$root/teklind.html" || fail "teklind.html is not the manual"
for section in NAME SYNOPSIS DESCRIPTION 'EXIT STATUS' EXAMPLES LICENSE 'REPORTING BUGS'; do
  grep -q "<h2>$section" "$root/teklind.html" || fail "no $section in teklind.html"
done

# Only DLLs that every Windows has: no C++ or GCC run-time beside the program.
dlls=$("$objdump_cmd" -p "$root/teklind.exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$dlls" ] || fail "objdump lists no DLL at all"
while read -r dll; do
  case "${dll,,}" in
    kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-*.dll | user32.dll | advapi32.dll) ;;
    *) fail "teklind.exe needs $dll beside it" ;;
  esac
done <<<"$dlls"

run=$work/run
mkdir "$run"
cp "$root"/examples/* "$run"/
status=0
(cd "$run" && "$@" "$root/teklind.exe" <answers.txt >stdout.txt 2>stderr.txt) || status=$?
[ "$status" -eq 0 ] || { cat "$run/stderr.txt" >&2; fail "unpacked teklind.exe exited with $status"; }
grep -qx ' - file volumes.txt written ok\.' "$run/stdout.txt" ||
  { cat "$run/stdout.txt" >&2; fail "no success message"; }
lines=$(wc -l <"$run/volumes.txt")
crlf=$(grep -c $'[^\r]\r$' "$run/volumes.txt")
[ "$lines" -gt 0 ] && [ "$crlf" -eq "$lines" ] || fail "volume lines do not all end in one CR LF"
echo "zip ${zips[0]##*/} unpacks and runs"
