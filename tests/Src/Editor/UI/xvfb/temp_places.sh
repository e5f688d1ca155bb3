#!/bin/sh
# temp_places.sh EDITOR START PVTOOL EXTRACTOR OUTDIR (on an X server): the
# programs' temp folder where $TMPDIR takes no new file.
#   1. TMPDIR on a read-only volume (holding the program's folder from
#      before) and on a volume without a free inode: the replayer plays a
#      show, the editor opens and a single-file show plays, each keeping its
#      temp files in $XDG_RUNTIME_DIR, the next place.
#   2. A single-file show under a TMPDIR whose name is not UTF-8 plays.
#   3. No usable place at all: the replayer and the editor each say why in a
#      box (its text naming each place with its reason; on the screen, a
#      screenshot each in OUTDIR) and end with 1.
support="${0%/*}/../../../../support"
. "$support/screen-test.sh"
need xdotool import convert
editor=$1
start=$2
pvtool=$3
extractor=$4
out=$5
uid=$(id -u)
program_folder
mkdir -p "$work/program/Elements" "$work/runtime" "$out"
chmod 700 "$work/runtime"
cp "$start" "$work/program/Elements/Start" && cp "$extractor" "$work/program/Elements/Extractor" || fail "no programs"

mounted=
screen_test_cleanup='for m in $mounted; do umount -l "$m"; done'
volume() { # NAME OPTIONS: a small volume of the test's own
  mkdir -p "$work/$1"
  if ! mount -t tmpfs -o "$2" pv-scratch "$work/$1" 2> "$work/mount.err"; then
    echo "skipped: cannot mount a volume ($(cat "$work/mount.err"))"
    exit 77
  fi
  mounted="$mounted $work/$1"
}
volume readonly size=256k,mode=0755
mkdir -m 700 "$work/readonly/pictavio-$uid" || fail "no folder on the volume"
mount -o remount,ro "$work/readonly" || fail "the volume cannot be made read-only"
volume noinode size=256k,nr_inodes=1,mode=0755
touch "$work/noinode/x" 2> /dev/null && fail "the volume without inodes takes a file"

# A show of one complex slide with a picture, and the same as a single file.
quick "$pvtool" demo-show "$work/demo" > /dev/null || fail "no sample show"
quick editor_env "$pvtool" publish "$work/demo/AUTOSHOW.QVP" "$work/cd" --purpose 1 --replayer --single-file --format bmp \
  > "$work/publish.out" 2>&1
grep -qx 'result=true' "$work/publish.out" || fail "publishing failed"
package=$(ls "$work/cd/"*.run) || fail "no package"
printf 'quiet\nquit\n' > "$work/quit.txt"
printf 'quiet\nstate\nclose\n' > "$work/close.txt"

# No show folder of the stub's left in the folder.
none_left() { for left in "$1"/pictavio-show-*; do [ -e "$left" ] && fail "the single-file show left $left"; done; }
played() { # NAME: the program's trace shows a slide preloaded
  grep -q '^StartPreload #0' "$work/$1.trace" || fail "$1: nothing played"
}

for tmp in readonly noinode; do
  rm -rf "$work/runtime/"*
  bounded "the replayer with TMPDIR $tmp" editor_env TMPDIR="$work/$tmp" XDG_RUNTIME_DIR="$work/runtime" \
    PICTAVIO_TEST_SCRIPT="$work/quit.txt" PICTAVIO_MSGBOX_LOG="$work/$tmp-start-boxes.txt" PICTAVIO_TRACE_FILE="$work/$tmp-start.trace" \
    PICTAVIO_AUDIO_SINK="fakesink sync=true" "$start" "$work/demo/AUTOSHOW.QVP" 55061ScKyibgi > "$work/$tmp-start.out" 2>&1 ||
    fail "the replayer with TMPDIR $tmp ended with $?"
  played "$tmp-start"
  [ -s "$work/$tmp-start-boxes.txt" ] && fail "the replayer with TMPDIR $tmp showed a box"
  [ -d "$work/runtime/pictavio-$uid" ] || fail "the replayer kept no temp folder in XDG_RUNTIME_DIR"

  rm -rf "$work/runtime/"*
  bounded "the editor with TMPDIR $tmp" editor_env TMPDIR="$work/$tmp" XDG_RUNTIME_DIR="$work/runtime" \
    PICTAVIO_TEST_SCRIPT="$work/close.txt" PICTAVIO_MSGBOX_LOG="$work/$tmp-editor-boxes.txt" "$editor" > "$work/$tmp-editor.out" 2>&1 ||
    fail "the editor with TMPDIR $tmp ended with $?"
  grep -qx 'title=Pictavio.*' "$work/close.txt.log" || fail "the editor with TMPDIR $tmp did not open"
  rm -f "$work/close.txt.log"
  [ -s "$work/$tmp-editor-boxes.txt" ] && fail "the editor with TMPDIR $tmp showed a box"
  [ -d "$work/runtime/pictavio-$uid" ] || fail "the editor kept no temp folder in XDG_RUNTIME_DIR"

  rm -rf "$work/runtime/"*
  bounded "the single-file show with TMPDIR $tmp" editor_env TMPDIR="$work/$tmp" XDG_RUNTIME_DIR="$work/runtime" \
    PICTAVIO_TEST_SCRIPT="$work/quit.txt" PICTAVIO_MSGBOX_LOG="$work/$tmp-package-boxes.txt" PICTAVIO_TRACE_FILE="$work/$tmp-package.trace" \
    PICTAVIO_AUDIO_SINK="fakesink sync=true" "$package" 55061ScKyibgi < /dev/null > "$work/$tmp-package.out" 2>&1 ||
    fail "the single-file show with TMPDIR $tmp ended with $?"
  played "$tmp-package"
  [ -s "$work/$tmp-package-boxes.txt" ] && fail "the single-file show with TMPDIR $tmp showed a box"
  [ -d "$work/runtime/pictavio-$uid" ] || fail "the packed replayer kept no temp folder where the show went"
  none_left "$work/runtime"
done

# A name that is not UTF-8.
odd="$work/tmp-$(printf '\377')"
mkdir -p "$odd"
bounded "the single-file show under a TMPDIR whose name is not UTF-8" editor_env TMPDIR="$odd" \
  XDG_RUNTIME_DIR="$work/runtime" PICTAVIO_TEST_SCRIPT="$work/quit.txt" PICTAVIO_MSGBOX_LOG="$work/odd-package-boxes.txt" PICTAVIO_TRACE_FILE="$work/odd-package.trace" \
  PICTAVIO_AUDIO_SINK="fakesink sync=true" "$package" 55061ScKyibgi < /dev/null > "$work/odd-package.out" 2>&1 ||
  fail "the single-file show under a TMPDIR whose name is not UTF-8 ended with $?"
[ -s "$work/odd-package-boxes.txt" ] && fail "the single-file show under a TMPDIR whose name is not UTF-8 showed a box"
played odd-package
none_left "$odd"

# No usable place: the reason, in the box log and on the screen.
none() { # PROGRAM ARG...: the program where no place takes its temp files
  editor_env TMPDIR="$work/readonly" XDG_RUNTIME_DIR="$work/noinode" XDG_CACHE_HOME="$work/missing" "$@"
}
for program in start editor; do
  if [ "$program" = start ]; then set -- "$start" "$work/demo/AUTOSHOW.QVP"; caption='Pictavio Replayer'
  else set -- "$editor"; caption=Pictavio; fi
  bounded "$program without a temp folder" none env PICTAVIO_MSGBOX_LOG="$work/none-$program-boxes.txt" "$@" \
    > "$work/none-$program.out" 2>&1
  [ "$rc" -eq 1 ] || fail "$program without a temp folder ended with $rc"
  [ "$(wc -l < "$work/none-$program-boxes.txt")" -eq 1 ] || fail "$program without a temp folder showed no box, or more"
  box=$(cat "$work/none-$program-boxes.txt")
  case "$box" in "message|$caption|There is no folder for temporary files that can be used:"*) ;;
    *) fail "$program: the box reads \"$box\"" ;; esac
  for reason in "$work/readonly\": Read-only file system" "$work/noinode\": No space left on device" \
    "$work/missing\": No such file or directory"; do
    case "$box" in *"$reason"*) ;; *) fail "$program: the box does not say \"$reason\"" ;; esac
  done

  none "$@" > "$work/none-$program-screen.out" 2>&1 &
  pid=$!
  own "$pid"
  find_window "^$caption\$" "$pid"
  xdo windowfocus --sync "$win"
  drawn "$win" "$out/temp_none_$program.png"
  # Its reasons, one a line, need a box wider and taller than a bare OK.
  [ "$drawn_w" -gt 300 ] && [ "$drawn_h" -gt 100 ] || fail "$program: the box is ${drawn_w}x$drawn_h"
  xdo key Return
  ended "$pid" "$program once its box was answered"
  [ "$rc" -eq 1 ] || fail "$program without a temp folder, on the screen, ended with $rc"
done
exit 0
