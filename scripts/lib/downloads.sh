# Sourced by scripts/setup and scripts/web: the download steps' retries and the web cache's lock.
#
#   retry WHAT COMMAND [ARGS...]   runs COMMAND up to four times, 5, 15 and 45 s apart (a package
#                                  mirror or the npm registry may fail for a moment); its output
#                                  is kept, and shown with WHAT when the last attempt fails too
#                                  (status 1). KESTRUNE_RETRY_DELAY sets the first pause.
#   lock_folder DIR WHO            takes the lock of DIR (DIR/.lock, flock) for the rest of the
#                                  calling shell, or until unlock_folder; a second build that
#                                  finds it taken says so and waits.
# Both write their messages with the caller's `say`.

retry() {
  local what=$1 attempt delay=${KESTRUNE_RETRY_DELAY:-5} log
  shift
  log=$(mktemp)
  for attempt in 1 2 3 4; do
    if "$@" >"$log" 2>&1; then
      rm -f "$log"
      return 0
    fi
    ((attempt < 4)) || break
    say "$what failed (attempt $attempt of 4); trying again in $delay s"
    sleep "$delay"
    delay=$((delay * 3))
  done
  say "$what failed 4 times; what it said the last time:"
  sed 's/^/    /' "$log" >&2
  rm -f "$log"
  return 1
}

lock_folder() {
  local dir=$1 who=$2
  mkdir -p "$dir"
  exec {KESTRUNE_LOCK_FD}>"$dir/.lock"
  if ! flock -n "$KESTRUNE_LOCK_FD"; then
    say "$dir is in use by another $who; waiting for it to finish"
    flock "$KESTRUNE_LOCK_FD"
  fi
}

unlock_folder() {
  [[ -n ${KESTRUNE_LOCK_FD:-} ]] || return 0
  flock -u "$KESTRUNE_LOCK_FD"
  exec {KESTRUNE_LOCK_FD}>&-
  unset KESTRUNE_LOCK_FD
}
