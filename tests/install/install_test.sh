#!/usr/bin/env bash
# Installs the built program into a fresh temporary prefix, checks the layout a
# user relies on (program, manual page, examples) and runs the installed program
# on the installed examples, as the README's worked example does.
# Arguments: the cmake program, the build directory.
set -euo pipefail
cmake_cmd=$1
build_dir=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake_cmd" --install "$build_dir" --prefix "$prefix" >"$work/install.log" ||
  { cat "$work/install.log" >&2; fail "cmake --install failed"; }

[ -x "$prefix/bin/teklind" ] || fail "bin/teklind missing or not executable"
[ -s "$prefix/share/man/man1/teklind.1.gz" ] || fail "share/man/man1/teklind.1.gz missing"
examples=$prefix/share/doc/teklind/examples
for f in settings.fig files.fig flows.txt dates.txt answers.txt; do
  [ -s "$examples/$f" ] || fail "example $f not installed"
done
# Only the program is installed: no test support library, no test programs.
extra=$(find "$prefix" -type f \( -name '*.a' -o -name '*_tests' -o -name '*_bench' \))
[ -z "$extra" ] || fail "installed files that are not the program's: $extra"

# The installed program, run on a copy of the installed examples (the install
# tree stays untouched, as it would be under /usr).
run=$work/run
mkdir "$run"
cp "$examples"/* "$run"/
status=0
(cd "$run" && "$prefix/bin/teklind" <answers.txt >stdout.txt 2>stderr.txt) || status=$?
[ "$status" -eq 0 ] || { cat "$run/stderr.txt" >&2; fail "installed teklind exited with $status"; }
# Warnings only: the example file has a site in two groups, which is told.
! grep -qv '^teklind: warning: ' "$run/stderr.txt" ||
  { cat "$run/stderr.txt" >&2; fail "installed teklind wrote more than warnings to standard error"; }
grep -qx ' - file volumes.txt written ok\.' "$run/stdout.txt" ||
  { cat "$run/stdout.txt" >&2; fail "no success message"; }

# One volume line per request of the dates file, CR LF ended, each of the five
# words present, and the first request (RIVER01 over 36 hours) a number.
requests=$(grep -c '[^[:space:]]' "$run/dates.txt")
lines=$(wc -l <"$run/volumes.txt")
[ "$lines" -eq "$requests" ] || fail "volumes.txt has $lines lines for $requests requests"
crlf=$(grep -c $'\r$' "$run/volumes.txt")
[ "$crlf" -eq "$lines" ] || fail "volumes.txt lines are not all CR LF ended"
for word in no_useable_samples not_in_site_sample_file first_date/time_too_early \
  first_date/time_too_late second_date/time_too_late; do
  grep -q "^.\{59\}$word" "$run/volumes.txt" || fail "word $word not at column 60"
done
head -n 1 "$run/volumes.txt" | grep -q '^ RIVER01   01/03/2023  06:00:00    02/03/2023  18:00:00   *[0-9]' ||
  fail "first volume line is not RIVER01 with a volume: $(head -n 1 "$run/volumes.txt")"
echo "installed layout and installed run ok under $prefix"
