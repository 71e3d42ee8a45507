#!/usr/bin/env bash
# packaging/CompletionTest.sh COMPLETION-FILE: the generated bash completion of kestrune-tools,
# loaded as bash-completion loads it, answers what a designer types (see packaging/CMakeLists.txt).
set -uo pipefail
# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion || exit 1
# shellcheck disable=SC1090
source "$1" || exit 1
cd "$(mktemp -d)" || exit 1
touch picks.json level.png

failures=0
# expect "WORDS TYPED" "WORDS OFFERED" (the line as typed; the last word is the one completed)
expect() {
  local line=$1 want=$2
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _kestrune_tools kestrune-tools "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | xargs)
  if [[ $got != "$want" ]]; then
    echo "'$line': offered [$got], expected [$want]"
    failures=$((failures + 1))
  fi
}

expect "kestrune-tools " "analytics content deal level replay sheet simulate solve stats think"
expect "kestrune-tools le" "level"
expect "kestrune-tools level " "count-png flatten generate import info reorder"
expect "kestrune-tools level info --" "--alternate --help --json"
# An option's value is a file, not another option or command.
expect "kestrune-tools level info --alternate " "level.png picks.json"
expect "kestrune-tools replay --seed 1 level.png pi" "picks.json"
expect "kestrune-tools simulate x --po" "--policy"
expect "kestrune-tools stats " "counts group15 group15-diff levels"
# A command's own options only, not its parent's or a sibling's.
expect "kestrune-tools stats levels --so" "--solver --solver-limit"
expect "kestrune-tools analytics summary --j" "--json"
((failures == 0)) && echo "completion: all cases answered"
exit $((failures > 0))
