#!/usr/bin/env bash
# scripts/check-layers on a small tree of its own: the includes the layers forbid are each
# reported and fail the check, the allowed ones pass.
set -uo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

put() {  # put FILE INCLUDE...
  mkdir -p "$tree/$(dirname "$1")"
  local file=$1
  shift
  for inc in "$@"; do echo "#include \"$inc\""; done >"$tree/$file"
}

fail=0
expect() {  # expect EXIT-STATUS PATTERN-IN-OUTPUT-OR-EMPTY (run on the tree as it stands)
  local out status
  out=$("$check" "$tree")
  status=$?
  if [[ $status != "$1" ]]; then
    echo "expected status $1, got $status; output:"
    echo "$out"
    fail=1
  fi
  if [[ -n $2 ]] && ! grep -qF -- "$2" <<<"$out"; then
    echo "expected a line with: $2; output:"
    echo "$out"
    fail=1
  fi
}

# Allowed: the model on engine/core and the picture-free content, ui on services, tutorial on ui.
put gameplay/model/Fine.h engine/core/Log.h content/LevelInfo.h gameplay/model/Board.h
put gameplay/View.h gameplay/model/RulesModel.h engine/tween/Tween.h data/DataManager.h
put ui/Screen.h services/ZefMobileAdsManager.h gameplay/GameController.h
put tutorial/Tutorial.h ui/Screen.h
expect 0 "every include points down the layers"

for bad in engine/ui/Node.h engine/tween/Tween.h data/DataManager.h gameplay/GameController.h \
  content/GameInformation.h; do
  put gameplay/model/Bad.h "$bad"
  expect 1 "gameplay/model/Bad.h includes \"$bad\""
  rm "$tree/gameplay/model/Bad.h"
done
put ui/Bad.h tutorial/Tutorial.h
expect 1 'ui/Bad.h includes "tutorial/Tutorial.h"'
rm "$tree/ui/Bad.h"
put services/Bad.cpp ui/Screen.h
expect 1 'services/Bad.cpp includes "ui/Screen.h"'
rm "$tree/services/Bad.cpp"
expect 0 ""

exit $fail
