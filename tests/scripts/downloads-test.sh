#!/usr/bin/env bash
# scripts/lib/downloads.sh, the download steps of scripts/setup and scripts/web: a step that
# fails for a moment is retried and then succeeds quietly; one that keeps failing fails with its
# own last words shown (they used to go to /dev/null); and a second build into one web cache
# waits for the first instead of writing into it at the same time.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
say() { echo "test: $*" >&2; }
# shellcheck source=../../scripts/lib/downloads.sh
. "$here/../../scripts/lib/downloads.sh"
export KESTRUNE_RETRY_DELAY=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
check() {  # check WHAT CONDITION...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

# Fails until it has been called N times.
flaky() {
  local n=$1 count
  count=$(($(cat "$tmp/calls" 2>/dev/null || echo 0) + 1))
  echo "$count" >"$tmp/calls"
  echo "E: Failed to fetch libsdl2-ttf_2.20.1.dsc (attempt $count)" >&2
  ((count >= n))
}

rm -f "$tmp/calls"
retry "apt-get source libsdl2-ttf" flaky 3 2>"$tmp/err"
check "a step that fails twice is retried and succeeds" test $? -eq 0 -a "$(cat "$tmp/calls")" -eq 3
check "a retried step that succeeds shows none of its output" test "$(grep -c 'Failed to fetch' "$tmp/err")" -eq 0
check "each retry is announced" test "$(grep -c 'trying again' "$tmp/err")" -eq 2

rm -f "$tmp/calls"
retry "apt-get source libsdl2-ttf" flaky 99 2>"$tmp/err"
check "a step that keeps failing fails" test $? -ne 0 -a "$(cat "$tmp/calls")" -eq 4
check "and shows what the tool said the last time" grep -q "Failed to fetch libsdl2-ttf_2.20.1.dsc (attempt 4)" "$tmp/err"
check "naming the step" grep -q "apt-get source libsdl2-ttf failed 4 times" "$tmp/err"

# The lock: a first build holds the cache until told to let go; a second one says it waits and
# gets in only after that.
mkfifo "$tmp/go"
(
  lock_folder "$tmp/cache" "build"
  echo held >"$tmp/first"
  read -r _ <"$tmp/go"
  echo released >>"$tmp/first"
) &
first=$!
until [[ -s $tmp/first ]]; do sleep 0.05; done
(
  lock_folder "$tmp/cache" "build of the browser stack" 2>"$tmp/second-said"
  cat "$tmp/first" >"$tmp/second-saw"
) &
second=$!
until grep -q waiting "$tmp/second-said" 2>/dev/null; do sleep 0.05; done
check "a second build into the same cache says it waits" grep -q "in use by another build of the browser stack" "$tmp/second-said"
echo go >"$tmp/go"
wait "$first" "$second"
check "and goes on only once the first has let go" grep -q released "$tmp/second-saw"

((failures == 0)) || { echo "$failures check(s) failed"; exit 1; }
