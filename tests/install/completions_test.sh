#!/bin/bash
# The completions of one shell, as the package installs them, loaded by that
# shell and asked to complete: the options, and the values of an option that
# takes words. A shell that is not installed is skipped (status 77);
# scripts/install-build-deps --tests installs all three.
#
#   completions_test.sh bash|zsh|fish DIRECTORY_OF_THE_COMPLETIONS
set -u
shell=$1
dir=$2
if ! command -v "$shell" >/dev/null 2>&1; then
  echo "SKIPPED: $shell is not installed (scripts/install-build-deps --tests installs it)"
  exit 77
fi
failed=0
# expect WHAT TEXT WORD...: each WORD is a whole line of TEXT.
expect() {
  local what=$1 text=$2 word
  shift 2
  for word in "$@"; do
    if ! grep -qxF -- "$word" <<<"$text"; then
      echo "FAIL: $shell: $what: no '$word' in:" >&2
      printf '%s\n' "$text" >&2
      failed=1
    fi
  done
}
# The candidates of a fish answer, without their descriptions.
candidates() { cut -f1; }

case $shell in
  bash)
    ask() {
      bash --norc --noprofile -c 'source "$1" || exit 1
        complete -p teklind >/dev/null || exit 1
        shift
        COMP_WORDS=("$@"); COMP_CWORD=$(( $# - 1 )); _teklind
        printf "%s\n" "${COMPREPLY[@]}"' _ "$dir/teklind.bash" "$@"
    }
    registered=$(bash --norc --noprofile -c 'source "$1"; complete -p teklind' _ "$dir/teklind.bash")
    expect "complete -p" "$registered" "complete -F _teklind teklind"
    expect "--da" "$(ask teklind --da)" --dates --date-order
    expect "-" "$(ask teklind -)" --unit --output --quiet --allow-empty --version -V -q -u -d -o
    expect "-u" "$(ask teklind -u '')" s m h d
    expect "--date-order=" "$(ask teklind --date-order = '')" dmy mdy
    expect "--unit h" "$(ask teklind --unit h)" h
    ;;
  fish)
    ask() { fish --no-config -c "source '$dir/teklind.fish'; complete -C '$1'" | candidates; }
    expect "--da" "$(ask 'teklind --da')" --dates --date-order
    expect "-" "$(ask 'teklind --')" --unit --output --quiet --allow-empty --version --help
    expect "-u" "$(ask 'teklind -u ')" s m h d
    expect "--date-order=" "$(ask 'teklind --date-order=')" --date-order=dmy --date-order=mdy
    ;;
  zsh)
    # The file is found on fpath by compinit and bound to teklind, and it
    # parses; then, in a pseudo-terminal (zsh's zpty), Tab is pressed after
    # "teklind --da" and the line shows what was offered.
    bound=$(zsh -f -c 'fpath=("$1" $fpath); autoload -Uz compinit; compinit -u -D
      print -r -- ${_comps[teklind]}; autoload -Uz +X _teklind && print parsed' _ "$dir")
    expect "compinit" "$bound" _teklind parsed
    # What the terminal shows, its control sequences taken out.
    shown=$(timeout 30 zsh -f -c '
      zmodload zsh/zpty || exit 3
      zpty z zsh -f -i
      zpty -w z "PS1=\"> \"; fpath=($1 \$fpath); autoload -Uz compinit; compinit -u -D; print read\"\"y"
      zpty -r z line "*ready*"
      zpty -w -n z "teklind --date-o"$'"'"'\t'"'"'
      sleep 2
      all=
      while zpty -r -t z chunk; do all+=$chunk; done
      print -r -- "$all"
      zpty -d z' _ "$dir" | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g; s/.\x08//g' | tr -d '\r')
    listed=$(grep -o -- 'teklind --date-order=' <<<"$shown" | sort -u)
    expect "Tab after --date-o" "$listed" "teklind --date-order="
    ;;
  *)
    echo "usage: completions_test.sh bash|zsh|fish DIRECTORY" >&2
    exit 64
    ;;
esac
exit $failed
