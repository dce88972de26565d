#!/bin/bash
# Bash completion of tatayoko-cli: each case gives the words as bash splits them (the last
# is the one being completed, "=" a word of its own) and the completions expected, sorted.
# Usage: completion_test.sh COMPLETION_FILE
set -u
# shellcheck source=/dev/null
source "$1" || exit 1
complete -p tatayoko-cli >/dev/null || { echo "no completion registered for tatayoko-cli"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '3\n2 2\n1 1\n1 1\n1 1\n1\n1 1\n1\n1\n' >"$work/boards.txt"
touch "$work/boards-other.txt"

failures=0
expect() {
  local expected=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _tatayoko_cli tatayoko-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//')
  if [[ $got != "$expected" ]]; then
    echo "FAILED: '$*' completes to '$got', expected '$expected'"
    failures=$((failures + 1))
  fi
}

expect "check moves play review solve" tatayoko-cli ""
expect "--help --version" tatayoko-cli --
expect "play" tatayoko-cli pl
expect "--all" tatayoko-cli solve "$work/boards.txt" --a
expect "--json" tatayoko-cli play "$work/boards.txt" 1 --first 1 --second 2 --j
expect "--quiet" tatayoko-cli play "$work/boards.txt" 1 --q
expect "fixed free" tatayoko-cli moves "$work/boards.txt" 1 --rule ""
expect "free" tatayoko-cli solve "$work/boards.txt" 1 --rule = fr
expect "1 2 3 perfect" tatayoko-cli play "$work/boards.txt" 1 --first ""
expect "perfect" tatayoko-cli play "$work/boards.txt" 1 --second p
expect "brown red-blue" tatayoko-cli play "$work/boards.txt" 1 --colors ""
expect "0 1 2" tatayoko-cli play "$work/boards.txt" 1 --chips ""
expect "1 2" tatayoko-cli moves "$work/boards.txt" 1 --turn ""
expect "1 2" tatayoko-cli solve "$work/boards.txt" 1 --chips ""
expect "--chips" tatayoko-cli solve "$work/boards.txt" 1 --ch
expect "--limit" tatayoko-cli review "$work/boards.txt" 1 72 --l
expect "1 2 3" tatayoko-cli review --rule free "$work/boards.txt" ""
expect "" tatayoko-cli review "$work/boards.txt" 1 ""
expect "" tatayoko-cli play "$work/boards.txt" 1 --games ""
# The board numbers come from the file named before them, options and their values skipped.
expect "1 2 3" tatayoko-cli play --first 3 "$work/boards.txt" ""
expect "1 2 3" tatayoko-cli solve --rule = free "$work/boards.txt" ""
expect "" tatayoko-cli solve "$work/nothing.txt" ""
expect "$work/boards-other.txt $work/boards.txt" tatayoko-cli check "$work/boards"
# After "--" every word is an argument, even one that starts with a minus.
expect "" tatayoko-cli check -- --j

[[ $failures == 0 ]] || exit 1
echo "all completion cases passed"
