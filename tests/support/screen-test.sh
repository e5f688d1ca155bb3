# Sourced by the screen tests' scripts, which name the folder it is in first:
#   support="${0%/*}/../../../support"; . "$support/screen-test.sh"
# What they share:
#
#   need TOOL...      the programs the test needs (need.sh): a missing one skips
#                     the test, or fails it where every tool must be there.
#   $work             the test's own folder, empty at the start and removed at the
#                     end. ctest names it (PV_WORK_DIR, inside the build folder),
#                     so that a test killed at its time-out leaves nothing in the
#                     temp folder, only its work folder, which its next run empties;
#                     run by hand, a new folder in the temp folder.
#                     XDG_STATE_HOME is $work/state for every program the test runs.
#   program_folder    $work/program with a Config.dat (no splash, the job log on;
#                     SPLASH=1 before the call shows the splash), and $work/config,
#                     $work/data and $work/tmp for the settings, data and temp files.
#   editor_env CMD... runs CMD in the private folders above; the test hooks'
#                     variables are the caller's (PICTAVIO_TEST_SCRIPT, ...).
#   own PID           a background program of the test: stopped when the test ends.
#   ended PID NAME    waits until the background program PID ends and sets $rc
#                     to its exit code; one still running at the hang bound is
#                     stopped and fails the test, named NAME, with the logs.
#   bounded NAME CMD...
#                     runs CMD (a program, or editor_env with one) where a
#                     script would wait for it in the foreground, and sets $rc
#                     to its exit code and returns it. A whole show or script
#                     may run longer than the hang bound on a busy machine, but
#                     not a hang bound without writing anything into $work (its
#                     script's log, its trace, its boxes): then it hangs, and it
#                     is stopped and fails the test, named NAME, with the logs.
#                     A redirection of the call holds for the program, not for
#                     the failure.
#   fail TEXT         prints "FAIL: TEXT" and every log and output in $work on
#                     the script's own output (also where a call's output goes
#                     into a file), exit 1.
#   waitfor FILE PATTERN [N] [PID]
#                     waits until FILE holds N lines (1 unless given) matching the
#                     grep PATTERN; fails once PID (the background program that
#                     writes FILE) has ended without them, or at the hang bound.
#   until_true TEXT CMD...
#                     waits until CMD succeeds; fails at the hang bound, saying
#                     it waited for TEXT.
#   find_window PATTERN [PID]
#                     sets $win to the first visible window whose name matches
#                     PATTERN (xdotool search); fails at the hang bound, or once
#                     PID has ended, naming the window it waited for.
#   xdo ARG...        xdotool ARG..., ended at the hang bound (a --sync waits
#                     for a change that may never come); fails naming it.
#   quick CMD...      runs CMD (a headless program: a pvtool command, xclip
#                     -o; or editor_env with one) in the foreground, its
#                     output and exit code the caller's; one still running at
#                     the hang bound is ended and fails the test naming it
#                     (also where it runs in a command substitution or a
#                     pipeline).
#   drawn WIN PNG     waits until the window WIN (another program's, which no
#                     script of ours reports on) is drawn: its rectangle on a
#                     shot of the screen light with dark text or lines, as
#                     the programs' boxes and dialogs are drawn, where a window
#                     mapped but not yet painted shows the black screen beneath
#                     it. The shot of the whole screen stays in PNG, the
#                     window's size in $drawn_w and $drawn_h; fails at the
#                     hang bound.
#   rgb PNG X Y       "R,G,B" of one pixel of a screenshot.
#   double_click X Y DONE CHECK...
#                     a real double click at X,Y; then touches DONE (the file
#                     the program's script awaits before it reports) and runs
#                     CHECK..., which waits for that report and says whether
#                     the double click's state came. A busy machine can
#                     stretch the pause between the two clicks past the
#                     double-click interval and make them two single clicks:
#                     when the state did not come, it double-clicks once more.
#                     Either way it then touches DONE-again, which the
#                     program's script awaits before its next report.
#   probe NAME ARG... starts a window probe, "$pvtool" ARG..., in the
#                     background: its output in $work/NAME.out, its pid in
#                     ${NAME}_pid, its standard input a pipe that settle writes to.
#   settle NAME       waits until the probe has handled the input the X server
#                     had for it by now (another program's clicks and keys) and
#                     its windows show what came of it (pvtool's EchoAfterInput).
#
# Every wait above ends at the hang bound. A script still running at the
# watch (hang.sh: a few times the hang bound) waits on something without one:
# it fails by name with its logs, before ctest's time-out, which lies beyond
# the watch (cmake/PvHelpers.cmake), would end it with neither.
#
. "${support:?}/jobs.sh"
. "$support/need.sh"
. "$support/hang.sh"
. "$support/leftovers.sh"
tab=$(printf '\t')


screen_test_jobs=
own() { screen_test_jobs="$screen_test_jobs $*"; }

screen_test_end() {
  # shellcheck disable=SC2086
  stop_jobs $screen_test_watch $screen_test_jobs
  wait 2>/dev/null
  [ -n "${screen_test_cleanup:-}" ] && eval "$screen_test_cleanup"
  clear_folder "$work"
}

if [ -n "${PV_WORK_DIR:-}" ]; then
  work=$PV_WORK_DIR
  clear_folder "$work"
  mkdir -p "$work" || exit 1
else
  work=$(mktemp -d) || exit 1
fi
trap screen_test_end EXIT
# What the programs keep between runs (the earlier bytes of an interrupted
# write) stays in the test's folder too.
export XDG_STATE_HOME="$work/state"
# A signal ends the test through its exit, which cleans up.
trap 'exit 143' TERM INT HUP
trap 'fail "$0 has run for $watch_seconds s, $watch_hangs times the hang bound: it hangs"' USR1
# The watch: once it fires, the script's other children are ended, so that a
# program it waits for in the foreground lets it go to that failure. Its
# output goes nowhere: a sleep left behind would hold ctest's pipe.
sh -c '
  trap "kill \$s 2>/dev/null; exit 0" TERM
  sleep "$2" &
  s=$!
  wait "$s" || exit 0
  kill -USR1 "$1"
  for p in /proc/[0-9]*; do
    read -r st < "$p/stat" 2>/dev/null || continue
    # The parent follows the state, after the name and its last ") ".
    st=${st##*) }
    st=${st#* }
    p=${p#/proc/}
    [ "${st%% *}" = "$1" ] && [ "$p" != $$ ] && kill "$p" 2>/dev/null
  done
' watch $$ "$watch_seconds" </dev/null >/dev/null 2>&1 &
screen_test_watch=$!

program_folder() {
  mkdir -p "$work/program" "$work/config" "$work/data" "$work/tmp"
  printf '[Div]\r\nShowSplash=%s\r\n[Settings]\r\nLogLevel=2\r\n' "${SPLASH:-0}" > "$work/program/Config.dat"
}

bounded() {
  bounded_name=$1
  shift
  "$@" 8>&- &
  bounded_pid=$!
  own "$bounded_pid"
  : > "$work/.bounded"
  bounded_tries=0
  while own_job "$bounded_pid"; do
    bounded_tries=$((bounded_tries + 1))
    if [ "$bounded_tries" -ge "$hang_tenths" ]; then
      [ -z "$(find "$work" -newer "$work/.bounded" -print 2>/dev/null | head -1)" ] && {
        stop_jobs "$bounded_pid"
        fail "$bounded_name wrote nothing for $hang_seconds s: it hangs"
      }
      : > "$work/.bounded"
      bounded_tries=0
    fi
    sleep 0.1
  done
  wait "$bounded_pid"
  rc=$?
  return "$rc"
}

ended() {
  [ -n "$1" ] || return 0
  ended_tries=0
  while own_job "$1"; do
    ended_tries=$((ended_tries + 1))
    if [ "$ended_tries" -ge "$hang_tenths" ]; then
      stop_jobs "$1"
      fail "$2 did not end within $hang_seconds s"
    fi
    sleep 0.1
  done
  wait "$1"
  rc=$?
}

editor_env() {
  mkdir -p "$work/tmp"
  env PICTAVIO_PROGRAM_DIR="$work/program" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    TMPDIR="$work/tmp" "$@" 8>&-
}

# The script's own output, where fail reports whatever a call's output goes
# into; the programs the test starts are not given it (one left behind would
# hold the output of ctest, which waits for its end).
exec 8>&1
fail() {
  {
    echo "FAIL: $1"
    for f in "$work"/*.log "$work"/*.out "$work"/*.err "$work"/*.txt; do
      [ -f "$f" ] && { echo "--- $f"; cat "$f"; }
    done
  } >&8
  # In a subshell (a command substitution, a pipeline) the exit would end
  # only that, and the script would go on: the script is ended too.
  [ "$(exec sh -c 'echo "$PPID"')" = "$$" ] || kill -TERM "$$"
  exit 1
}

# The number of lines of FILE matching the pattern; 0 while there is no file.
count_lines() { count_lines_n=$(grep -c -- "$2" "$1" 2>/dev/null); echo "${count_lines_n:-0}"; }

waitfor() {
  waitfor_tries=0
  until [ "$(count_lines "$1" "$2")" -ge "${3:-1}" ]; do
    waitfor_tries=$((waitfor_tries + 1))
    if [ -n "${4:-}" ] && ! own_job "$4"; then
      # The program ended: what it wrote last decides.
      [ "$(count_lines "$1" "$2")" -ge "${3:-1}" ] && return 0
      fail "the program ended without \"$2\" (${3:-1}) in $1"
    fi
    [ "$waitfor_tries" -ge "$hang_tenths" ] && fail "no \"$2\" (${3:-1}) in $1"
    sleep 0.1
  done
}

until_true() {
  until_true_what=$1; shift
  until_true_tries=0
  until "$@"; do
    until_true_tries=$((until_true_tries + 1))
    [ "$until_true_tries" -ge "$hang_tenths" ] && fail "waited ${hang_seconds} s for $until_true_what"
    sleep 0.1
  done
}

find_window() {
  find_window_tries=0
  while :; do
    win=$(timeout "$hang_seconds" xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [ -n "$win" ] && return 0
    [ -n "${2:-}" ] && ! own_job "$2" && fail "the program ended before a window \"$1\" showed"
    find_window_tries=$((find_window_tries + 1))
    [ "$find_window_tries" -ge "$hang_tenths" ] && fail "waited ${hang_seconds} s for a window \"$1\""
    sleep 0.1
  done
}

xdo() { timeout "$hang_seconds" xdotool "$@" || fail "xdotool $* did not succeed within ${hang_seconds} s"; }

double_click() {
  double_click_x=$1
  double_click_y=$2
  double_click_done=$3
  shift 3
  xdo mousemove --sync "$double_click_x" "$double_click_y" click --repeat 2 --delay 30 1
  touch "$double_click_done"
  "$@" || xdo mousemove --sync "$double_click_x" "$double_click_y" click --repeat 2 --delay 30 1
  touch "$double_click_done-again"
}

# 124, timeout's code for a time-out, is a code a command may end with too: the
# command's own end is noted in a file beside it, and only a command that never
# got to note it was ended at the bound.
quick_noted='"$@"; quick_own=$?; echo "$quick_own" > "$0"; exit "$quick_own"'
quick() {
  quick_end=$(mktemp "$work/.quick.XXXXXX") || fail "no file to note the end of ${1##*/}"
  if [ "$1" = editor_env ]; then
    shift
    editor_env timeout -k 5 "$hang_seconds" sh -c "$quick_noted" "$quick_end" "$@"
  else
    timeout -k 5 "$hang_seconds" sh -c "$quick_noted" "$quick_end" "$@" 8>&-
  fi
  quick_rc=$?
  quick_own=$(cat "$quick_end")
  rm -f "$quick_end"
  if [ -n "$quick_own" ]; then
    quick_rc=$quick_own
  elif [ "$quick_rc" -eq 124 ]; then
    fail "${1##*/} $(shift; echo "$*") did not end within $hang_seconds s"
  fi
  return "$quick_rc"
}

drawn() {
  drawn_until=$(($(date +%s) + hang_seconds))
  while :; do
    drawn_geometry=$(timeout "$hang_seconds" xdotool getwindowgeometry --shell "$1" 2>/dev/null)
    drawn_w=$(echo "$drawn_geometry" | sed -n 's/^WIDTH=//p')
    drawn_h=$(echo "$drawn_geometry" | sed -n 's/^HEIGHT=//p')
    drawn_x=$(echo "$drawn_geometry" | sed -n 's/^X=//p')
    drawn_y=$(echo "$drawn_geometry" | sed -n 's/^Y=//p')
    if [ -n "$drawn_h" ] && timeout "$hang_seconds" import -window root "$2" 2>/dev/null; then
      drawn_looks=$(convert "$2" -crop "${drawn_w}x$drawn_h+$drawn_x+$drawn_y" +repage -colorspace gray \
        -format '%[fx:mean > 0.6 && minima < 0.3]' info: 2>/dev/null)
      [ "$drawn_looks" = 1 ] && return 0
    fi
    [ "$(date +%s)" -ge "$drawn_until" ] && fail "the window $1 was not drawn within $hang_seconds s ($drawn_looks)"
    sleep 0.1
  done
}

rgb() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:; }

probe() {
  probe_name=$1
  shift
  rm -f "$work/$probe_name.in"
  mkfifo "$work/$probe_name.in" || fail "no pipe for $probe_name"
  # Opened for reading and writing: the probe never reads an end of its input.
  "${pvtool:?}" "$@" 0<>"$work/$probe_name.in" > "$work/$probe_name.out" 2> "$work/$probe_name.err" 8>&- &
  own $!
  eval "${probe_name}_pid=$!"
}

settled=0
settle() {
  settled=$((settled + 1))
  settle_pid=$(eval echo "\$${1}_pid")
  # A pipe without its reader would hold the writer.
  own_job "$settle_pid" || fail "the probe $1 has ended"
  echo "settled $settled" > "$work/$1.in"
  waitfor "$work/$1.out" "^settled $settled\$" 1 "$settle_pid"
}
