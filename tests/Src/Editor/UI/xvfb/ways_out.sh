#!/bin/sh
# ways_out.sh EDITOR START PVTOOL EXTRACTOR WAY GROUP: the editor ended by
# WAY while it does each thing of GROUP, on an X server of its own, in the
# settings folder of a user who goes on with the next thing afterwards.
#   WAY    display  the X server killed (a logout, a dropped remote session)
#          TERM, HUP, INT  the signal (a logout or shutdown, the terminal
#                   gone, Ctrl+C): it ends as a close does, asking nothing
#          TERM2    SIGTERM twice at once (a user who does not wait): the
#                   program ends at once, and what it started or made for
#                   its work (a Run's replayer and folder) goes with it
#          close    the main window's close box, exit  File > Exit (while a
#                   dialog of the work is up the user cannot reach them: they
#                   come once it is done, or, while a Run plays, meanwhile;
#                   a dialog left open is cancelled first)
#   GROUP  settings  idle; a dialog's OK just taken in Tools > Defaults,
#                   Preferences and Project Settings; saving
#          kept     the windows the editor keeps (Preferences, Defaults,
#                   About) used before; Preferences and Defaults open with
#                   changes not confirmed; Defaults confirmed on a full disk
#                   (told in a box)
#          publish  publishing to a folder, as web pages and as a single
#                   file
#          work     making thumbnails; preparing a Run, playing it
# Each time: no crash, sanitizer report or program-error text, no hang, the
# exit code of the way; every setting confirmed so far in the files the next
# start reads, and none that was not, and at the end in the next start
# itself; the layout stored on the way out as at a close (but when asked
# twice); the project file as it was unless the user saved it; no file
# half-written (every picture decodes, every show and package reads); no
# replayer and no run folder left behind.
support="${0%/*}/../../../../support"
. "$support/screen-test.sh"
need Xvfb convert djpeg
editor=$1
start=$2
pvtool=$3
extractor=$4
way=$5
group=$6
case $group in
settings) activities="idle defaults preferences prjsettings save" ;;
kept) activities="windows preferences_open defaults_open defaults_full" ;;
publish) activities="folder web single" ;;
work) activities="thumbnails run play" ;;
*) echo "unknown group $group"; exit 2 ;;
esac
case $way in
display) expected=1 ;;
TERM | TERM2) expected=143 ;;
HUP) expected=129 ;;
INT) expected=130 ;;
close | exit) expected=0 ;;
*) echo "unknown way $way"; exit 2 ;;
esac
# The program folder, where the defaults are written, on a volume of its own
# that a row fills up.
mounted=
screen_test_cleanup='for m in $mounted; do umount -l "$m"; done'
mkdir -p "$work/program"
if [ "$group" = kept ]; then
  if mount -t tmpfs -o size=128m,mode=0755 pv-scratch "$work/program" 2> "$work/mount.err"; then
    mounted="$work/program"
  else
    echo "the full disk is left out: cannot mount a volume ($(cat "$work/mount.err"))"
    activities=$(echo "$activities" | sed 's/ defaults_full//')
  fi
fi
program_folder
mkdir -p "$work/program/Elements" "$work/photos" "$work/prj"
cp "$start" "$work/program/Elements/Start" && cp "$extractor" "$work/program/Elements/Extractor" || fail "no programs"
# The navigator's pictures of web pages, installed beside the editor.
cp "$(dirname "$editor")/Elements/"*.GIF "$work/program/Elements/" || fail "no navigator pictures"
settings="$work/config/quorix/settings.ini"

# What a way out that is no close leaves the editor's script doing: waiting.
if [ "$way" = close ]; then leave=close; elif [ "$way" = exit ]; then leave="action ExitAction"; else leave="await $work/never"; fi
# A close or Exit comes when the work's dialog is gone; the signals and the
# display's end come while the work is under way.
[ "$way" = close ] || [ "$way" = exit ] && by_user=1 || by_user=
# For them a Run playing is the Run above.
[ -n "$by_user" ] && activities=$(echo "$activities" | sed 's/ play//')

# Photos enough for publishing and thumbnails to be under way for a while
# (a close waits for the end of the work: fewer do).
convert -size 1600x1200 gradient:orange-navy -quality 90 "$work/photos/p00.jpg" || fail "no photo"
[ -n "$by_user" ] && n=10 || n=30
i=1
while [ "$i" -lt "$n" ]; do
  cp "$work/photos/p00.jpg" "$work/photos/p$(printf %02d "$i").jpg"
  i=$((i + 1))
done
{
  printf '[Nodes]\r\nCount=%d\r\n\r\n' "$n"
  i=0
  while [ "$i" -lt "$n" ]; do
    printf '[Nodes%d]\r\nKind=6\r\nFilePath="%s/photos/p%02d.jpg"\r\nSignature="p%02d"\r\n\r\n' "$i" "$work" "$i" "$i"
    i=$((i + 1))
  done
  printf '[Settings]\r\nVersion=3\r\nInheritFrameSize=0\r\nFrameWidth=800\r\nFrameHeight=600\r\n'
} > "$work/show.orig"
project="$work/prj/show.QVP"

script() { # ACTIVITY: the editor's script
  case $1 in
  idle) printf 'quiet\nstate\n' ;;
  defaults)
    printf 'action EditGlobalDefaultsAction\nset FrameWidthDBEdit 1280\nset FrameHeightDBEdit 720\npress OK\nstate\n' ;;
  preferences)
    printf 'action PreferencesAction\nset PageControl 1\nset ThumbnailSizeRadioGroup 0\npress OK\nstate\n' ;;
  windows)
    printf 'action PreferencesAction\nset PageControl 1\nset ThumbnailSizeRadioGroup 0\npress OK\n'
    printf 'action EditGlobalDefaultsAction\nset FrameWidthDBEdit 1280\nset FrameHeightDBEdit 720\npress OK\n'
    printf 'action AboutAction\nkey Escape\nstate\n' ;;
  preferences_open)
    printf 'action PreferencesAction\nset PageControl 1\nset ThumbnailSizeRadioGroup 2\nwidgets\n'
    [ -n "$by_user" ] && printf 'press Cancel\n' ;;
  defaults_open)
    printf 'action EditGlobalDefaultsAction\nset FrameWidthDBEdit 1920\nset FrameHeightDBEdit 1080\nwidgets\n'
    [ -n "$by_user" ] && printf 'press Cancel\n' ;;
  defaults_full)
    printf 'action EditGlobalDefaultsAction\nset FrameWidthDBEdit 1920\nset FrameHeightDBEdit 1080\npress OK\nstate\n' ;;
  prjsettings)
    printf 'open %s\naction EditPrjSettingsAction\nset FrameWidthDBEdit 1024\nset FrameHeightDBEdit 768\npress OK\nstate\n' \
      "$project" ;;
  save)
    printf 'open %s\naction EditPrjSettingsAction\nset FrameWidthDBEdit 640\nset FrameHeightDBEdit 480\npress OK\n' "$project"
    printf 'action PrjSaveAction\nstate\n' ;;
  folder | web | single)
    printf 'open %s\naction OutputPrjAction\nset DestPathEdit %s\n' "$project" "$work/out"
    [ "$1" = web ] && printf 'set PurposeComboBox 2\n'
    [ "$1" = single ] && printf 'set PageControl 1\nset SingleFileCheckBox 1\n'
    printf 'press GoButton\n'
    [ -n "$by_user" ] && printf 'await %s\nquiet 1000\npress Button1\nstate\n' "$work/go" ;;
  thumbnails)
    printf 'folder %s\n' "$work/photos"
    [ -n "$by_user" ] && printf 'await %s\n' "$work/go" ;;
  run | play)
    printf 'open %s\naction RunPrjAction\nwidgets\n' "$project"
    [ -n "$by_user" ] && printf 'await %s\n' "$work/child.txt.log" ;;
  esac
  echo "$leave"
}
# True once a publishing run wrote all it writes.
published() {
  case $1 in
  folder) [ -f "$work/out/AUTOSHOW.QVP" ] && [ -f "$work/out/Start" ] ;;
  web) [ "$(find "$work/out" -name '*.html' | wc -l)" -ge "$n" ] ;;
  single) [ -f "$work/out/show.run" ] ;;
  esac
}
# True once the activity is under way (or done, for the settings).
under_way() {
  case $1 in
  idle | defaults | preferences | prjsettings | save | windows | defaults_full) [ "$(count_lines "$log" '^title=')" -ge 1 ] ;;
  preferences_open | defaults_open) [ "$(count_lines "$log" '^dialog=')" -ge 1 ] ;;
  folder | web) [ -n "$(find "$work/out" -iname '*.jpg' 2> /dev/null | head -1)" ] ;;
  single) [ -n "$(find "$work/tmp" "$work/out" -iname '*.jpg' 2> /dev/null | head -1)" ] ;;
  thumbnails) [ -n "$(ls -A "$work/program/Thumbnails" 2> /dev/null)" ] ;;
  run) [ "$(count_lines "$log" '^dialog=Progress')" -ge 1 ] ;;
  play) [ -f "$work/child.txt.log" ] ;;
  esac
}
# The editor's own process: editor_env's in the background is a shell,
# whose one child is the program.
program_of() {
  for p in /proc/[0-9]*; do
    read -r st 2> /dev/null < "$p/stat" || continue
    st=${st##*) }
    st=${st#* }
    [ "${st%% *}" = "$1" ] && { echo "${p#/proc/}"; return 0; }
  done
  fail "$activity: the editor's process is not there"
}

# Every picture decodes whole, every show and package reads.
whole_files() {
  find "$work/out" "$work/prj" "$work/photos" -type f 2> /dev/null > "$work/files.lst"
  while IFS= read -r f; do
    case $f in
    *.JPG | *.jpg)
      djpeg "$f" > /dev/null 2> "$work/djpeg.err" && [ ! -s "$work/djpeg.err" ] ||
        fail "$activity: $f is not a whole picture: $(cat "$work/djpeg.err")" ;;
    *.QVP) quick "$pvtool" prj-dump "$f" > /dev/null 2>&1 || fail "$activity: $f does not read as a project" ;;
    *.run) quick "$pvtool" package-list "$f" > /dev/null 2>&1 || fail "$activity: $f does not read as a package" ;;
    esac
    case ${f##*/} in
    # A run the display's end stopped leaves its lock file, which locks
    # nothing once the program is gone, as a crashed one does.
    .pictavio-publishing.lock) [ "$way" = display ] || [ "$way" = TERM2 ] || fail "$activity: the run's lock file $f was left" ;;
    .*) fail "$activity: a temp file $f was left" ;;
    esac
  done < "$work/files.lst"
}

confirmed=
for activity in $activities; do
  echo "--- $activity"
  rm -rf "$work/out" "$work/tmp" "$work/program/Thumbnails" "$work/go" "$work"/*.log "$work"/*.out "$work/child.txt"
  mkdir -p "$work/tmp"
  cp "$work/show.orig" "$project"
  # The volume full but for nothing: the next write there fails.
  if [ "$activity" = defaults_full ]; then
    dd if=/dev/zero of="$work/program/filler" bs=1M 2> /dev/null
    dd if=/dev/zero of="$work/program/filler.end" bs=4k 2> /dev/null
  fi
  log="$work/script.txt.log"
  script "$activity" > "$work/script.txt"
  # The show plays until the editor is ended; a user who closes the editor
  # ends the show first.
  if [ -n "$by_user" ]; then
    printf 'quiet\nquit\n' > "$work/child.txt"
  else
    printf 'quiet\nawait %s\n' "$work/never" > "$work/child.txt"
  fi
  rm -f "$work/display.txt"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3> "$work/display.txt" 2> "$work/xvfb.err" &
  server=$!
  own "$server"
  until_true "the X server" test -s "$work/display.txt"
  # A job in the background of a shell starts with SIGINT ignored, which the
  # editor keeps: a terminal's Ctrl+C reaches a program in the foreground.
  editor_env DISPLAY=":$(cat "$work/display.txt")" QT_QPA_PLATFORM=xcb PICTAVIO_THUMBNAIL_CACHE_MS=0 \
    PICTAVIO_TEST_SCRIPT="$work/script.txt" PICTAVIO_CHILD_TEST_SCRIPT="$work/child.txt" \
    PICTAVIO_MSGBOX_LOG="$work/boxes.log" PICTAVIO_AUDIO_SINK="fakesink sync=true" \
    env --default-signal=INT "$editor" > "$work/editor.out" 2>&1 &
  editor_pid=$!
  own "$editor_pid"
  tries=0
  until under_way "$activity"; do
    own_job "$editor_pid" || fail "$activity: the editor ended before the work was under way"
    tries=$((tries + 1))
    [ "$tries" -ge "$hang_tenths" ] && fail "$activity: not under way within $hang_seconds s"
    sleep 0.1
  done
  case $way in
  display) kill "$server" ;;
  TERM | HUP | INT) kill -s "$way" "$(program_of "$editor_pid")" ;;
  TERM2)
    program=$(program_of "$editor_pid")
    kill -s TERM "$program"
    kill -s TERM "$program" ;;
  close | exit)
    case $activity in
    thumbnails) : > "$work/go" ;;
    folder | web | single)
      until_true "$activity published" published "$activity"
      : > "$work/go" ;;
    esac ;;
  esac
  ended "$editor_pid" "the editor ended by $way while $activity"
  editor_rc=$rc
  echo "$activity: exit $editor_rc"
  stop_jobs "$server"
  ended "$server" "the X server"
  rm -f "$work/program/filler" "$work/program/filler.end"
  if grep -n 'Sanitizer\|runtime error:\|Assertion\|Src\\\|LeakSanitizer\|terminate called' "$work/editor.out"; then
    fail "$activity: a sanitizer report or a program error as the editor ended by $way"
  fi
  [ "$editor_rc" -eq "$expected" ] || fail "$activity: the editor ended by $way with $editor_rc, not $expected"

  # Nothing the editor started or made for its work outlives it.
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/exe" 2> /dev/null)" = "$work/program/Elements/Start" ] || continue
    kill -KILL "${p#/proc/}"
    fail "$activity: the Run's replayer plays on after the editor ended by $way"
  done
  ls -d "$work"/tmp/*/PictavioRunDir-* 2> /dev/null && fail "$activity: the Run's folder was left"
  # A write that failed is told once, in its box, and never again at the end.
  if [ "$activity" = defaults_full ]; then
    [ "$(count_lines "$work/boxes.log" 'Cannot write file')" -eq 1 ] ||
      fail "$activity: the failed write of the defaults was not told once"
  fi

  # What was confirmed so far is on disk, and nothing that was not.
  [ "$activity" = defaults ] && confirmed="$confirmed defaults"
  [ "$activity" = preferences ] && confirmed="$confirmed preferences"
  [ "$activity" = windows ] && confirmed="$confirmed defaults preferences"
  case $activity in
  # The rows that open the project put it in the recent list.
  prjsettings | save | folder | web | single | run | play) confirmed="$confirmed recent" ;;
  esac
  for c in $confirmed; do
    case $c in
    defaults) grep -q '^FrameWidth=1280' "$work/program/GlobalDefaults.dat" 2> /dev/null ||
      fail "$activity: the defaults confirmed with OK are not in GlobalDefaults.dat" ;;
    preferences) awk '/^\[/{s = /ThumbnailWidthLabel\]/} s && /^Caption=(sz:)?80\r?$/{ok = 1} END{exit !ok}' "$settings" ||
      fail "$activity: the preferences confirmed with OK are not in the settings" ;;
    recent) grep -qF ":$project" "$settings" || fail "$activity: the project opened is not in the recent list" ;;
    esac
  done
  # What the editor stores on its way out, as at a close; asked twice, it
  # ends at once.
  if [ "$way" != TERM2 ]; then
    grep -q 'Pictavio2\\Layout\]' "$settings" && grep -q '^TreePanelWidth=' "$settings" ||
      fail "$activity: the layout was not stored on the way out"
  fi
  ls "$work/config/quorix" | grep -v '^settings\.ini\(\.lock\)\?$' && fail "$activity: the settings folder holds a left-over"
  # The project as the user saved it, or as it was.
  if [ "$activity" != save ] && [ -z "$by_user" ]; then
    cmp -s "$project" "$work/show.orig" || fail "$activity: the project was saved, though nobody asked"
  fi
  whole_files
done

# The next start reads all that was confirmed.
rm -rf "$work/tmp" "$work/out"
mkdir -p "$work/tmp"
printf 'state\naction EditGlobalDefaultsAction\nwidgets\npress Cancel\naction PreferencesAction\nset PageControl 1\nwidgets\npress Cancel\nclose\n' \
  > "$work/again.txt"
bounded "the editor's next start" editor_env QT_QPA_PLATFORM=xcb PICTAVIO_TEST_SCRIPT="$work/again.txt" \
  PICTAVIO_MSGBOX_LOG="$work/again-boxes.log" "$editor" > "$work/again.out" 2>&1
cat "$work/again.txt.log"
[ "$rc" -eq 0 ] || fail "the next start ended with $rc"
value() { awk -F '\t' -v name="$1" '$1 == name {print $4}' "$work/again.txt.log"; }
for c in $confirmed; do
  case $c in
  defaults) [ "$(value FrameWidthDBEdit)" = 1280 ] || fail "the next start's defaults are not 1280 wide" ;;
  preferences) [ "$(value ThumbnailWidthLabel)" = 80 ] || fail "the next start's thumbnails are not small" ;;
  recent) grep -q "^recent=.*$project" "$work/again.txt.log" || fail "the next start does not list the project" ;;
  esac
done
exit 0
