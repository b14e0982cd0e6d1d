#!/usr/bin/env bash
# The manual page must format without any groff warning and fit an 80-column
# terminal. Exit status 77 (skip) when groff is not installed.
# Argument: the manual page source.
set -euo pipefail
page=$1
command -v groff >/dev/null 2>&1 || { echo "groff not installed: skipped"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# -ww turns on every warning; man(1) at MANWIDTH=80 formats with a 78n line.
LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -rLL=78n -P-cbou "$page" >"$work/page.txt" 2>"$work/warnings.txt"
if [ -s "$work/warnings.txt" ]; then
  cat "$work/warnings.txt" >&2
  echo "FAIL: groff warnings in $page" >&2
  exit 1
fi
widest=$(LC_ALL=C.UTF-8 wc -L <"$work/page.txt")
[ "$widest" -le 80 ] || { echo "FAIL: a line of $widest columns" >&2; exit 1; }
for section in NAME SYNOPSIS DESCRIPTION 'EXIT STATUS' EXAMPLES FILES NOTES LICENSE 'REPORTING BUGS'; do
  grep -qx "$section" "$work/page.txt" || { echo "FAIL: no $section section" >&2; exit 1; }
done
echo "manual page renders without warnings, widest line $widest columns"
