# Sourced by the screen scripts: background programs they started, asked
# about and stopped safely. The shell reaps a background program that ended
# while it waits for any other command, and its number is then free: on a busy
# machine another program (another test's X server, say) soon gets it, and a
# plain `kill` of the old number would end that one. A number counts as ours
# only while its process is a child of this shell.

# own_job PID: true while PID runs (not ended, not yet reaped) as a child of
# this shell.
own_job() {
  [ -n "$1" ] && [ -r "/proc/$1/stat" ] || return 1
  # The state and the parent follow the name, which may hold spaces and
  # parentheses: read them after the last ") ".
  jobs_stat=$(sed 's/.*) \([A-Za-z]\) \([0-9]*\) .*/\1 \2/' "/proc/$1/stat" 2>/dev/null) || return 1
  case "$jobs_stat" in
    Z\ * | X\ * | x\ *) return 1 ;;
  esac
  [ "${jobs_stat#* }" = "$$" ]
}

# stop_jobs PID...: ends each PID that is still a child of this shell, and
# first the programs it started: a shell function run in the background (a
# program started through editor_env) is a shell of its own whose program is
# its child, and would stay behind.
stop_jobs() {
  for jobs_pid in "$@"; do
    own_job "$jobs_pid" || continue
    for jobs_child in /proc/[0-9]*; do
      read -r jobs_stat 2>/dev/null < "$jobs_child/stat" || continue
      jobs_stat=${jobs_stat##*) }
      jobs_stat=${jobs_stat#* }
      [ "${jobs_stat%% *}" = "$jobs_pid" ] && kill "${jobs_child#/proc/}" 2>/dev/null
    done
    kill "$jobs_pid" 2>/dev/null
  done
  return 0
}
