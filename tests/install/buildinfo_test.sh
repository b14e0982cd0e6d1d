#!/usr/bin/env bash
# The commit --version names: none for a release (the commit tagged
# v<VERSION>) or a tree git does not know, git describe's text for any other
# commit of a checkout. Runs the build's own script on small checkouts made
# here. Exit status 77 (skip) when git is not installed.
# Arguments: the cmake program, the script (cmake/buildinfo.cmake).
set -euo pipefail
cmake_cmd=$1
script=$2
git_cmd=$(command -v git) || { echo "git not installed: skipped"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The COMMIT the script writes for the tree $1 at version 2.3.0.
commit_of() {
  "$cmake_cmd" -DSOURCE_DIR="$1" -DVERSION=2.3.0 -DLINE_EDITOR=none -DGIT="$git_cmd" \
    -DOUTPUT="$work/facts.cpp" -P "$script" || fail "the script failed on $1"
  sed -n 's/^const std::string_view COMMIT = "\(.*\)";$/\1/p' "$work/facts.cpp"
}
git_in() {
  "$git_cmd" -C "$1" -c user.name=test -c user.email=test@test.invalid \
    -c commit.gpgSign=false -c tag.gpgSign=false "${@:2}"
}

# A tarball unpacked on its own, and one unpacked inside another checkout.
mkdir "$work/tarball"
# (Each answer is kept first: a failure inside $(...) in a test would only
# end the subshell, and leave the empty answer these expect.)
named=$(commit_of "$work/tarball")
[ -z "$named" ] || fail "a tree outside git names a commit"
repo=$work/repo
mkdir "$repo"
git_in "$repo" init -q
echo one >"$repo/file"
git_in "$repo" add file
git_in "$repo" commit -q -m one
mkdir "$repo/unpacked"
named=$(commit_of "$repo/unpacked")
[ -z "$named" ] || fail "a tree inside another checkout names its commit"

# Untagged, tagged as the release, a commit after the release, a change not
# committed.
hash=$(git_in "$repo" rev-parse --short HEAD)
[ "$(commit_of "$repo")" = "$hash" ] || fail "untagged: $(commit_of "$repo"), not $hash"
git_in "$repo" tag v2.3.0
named=$(commit_of "$repo")
[ -z "$named" ] || fail "the release names a commit: $named"
echo two >"$repo/file"
[ "$(commit_of "$repo")" = "v2.3.0-dirty" ] || fail "a changed release: $(commit_of "$repo")"
git_in "$repo" commit -q -a -m two
hash=$(git_in "$repo" rev-parse --short HEAD)
[ "$(commit_of "$repo")" = "v2.3.0-1-g$hash" ] || fail "after the release: $(commit_of "$repo")"
grep -qx 'const std::string_view VERSION = "2.3.0";' "$work/facts.cpp" || fail "version not written"
echo "commits named as they should be"
