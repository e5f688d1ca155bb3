#!/bin/sh
# run_at_once.sh EDITOR: two editors on one temp folder play shows at the same
# time, each only its own. Editor A runs a project of a red picture; its
# replayer (a stand-in that looks at the show it was given) holds while
# editor B runs a folder of a green picture as a slide show, and then looks
# again. Each show lay in a folder of its own, held the picture of its own
# colour from start to end, and no folder stayed after its show.
support="${0%/*}/../../../../support"
. "$support/screen-test.sh"
need convert
editor=$1
a_pid=
mkdir -p "$work/a" "$work/b"
program_folder
mkdir -p "$work/program/Elements"
convert -size 64x48 xc:red "$work/a/red.bmp" || exit 1
convert -size 64x48 xc:lime "$work/b/green.jpg" || exit 1
{
  printf '[Nodes]\r\nCount=1\r\n\r\n'
  printf '[Nodes0]\r\nKind=6\r\nFilePath="red.bmp"\r\nSignature="red"\r\nShortCut=1\r\n\r\n'
  printf '[Settings]\r\nVersion=3\r\nLoop=0\r\nShowTextInImageSlides=0\r\n'
  printf 'InheritFrameSize=0\r\nFrameWidth=64\r\nFrameHeight=48\r\n'
} > "$work/a/red.QVP"
# The stand-in replayer logs "start|end", the run's name,
# the show's folder and the average colour "R,G,B" of the first picture the
# show names (written beside it, or the user's own one that the replayer
# reads), separated by vertical bars. A's holds between the two until the test releases it.
cat > "$work/program/Elements/Start" <<SCRIPT
#!/bin/sh
show=\$1
colour() {
  # A text with a blank in it is stored in two pairs of quotes.
  picture=\$(tr -d '\\r' < "\$show" |
    sed -n -e 's/^NormPictPathName=""\\(.*\\)""\$/\\1/p' -e t -e 's/^NormPictPathName="\\(.*\\)"\$/\\1/p' | head -1)
  case \$picture in /*) ;; *) picture=\${show%/*}/\$picture ;; esac
  convert "\$picture" -scale 1x1 -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info: 2>/dev/null ||
    echo none
}
echo "start|\$RUN_NAME|\${show%/*}|\$(colour)" >> "$work/played.log"
if [ "\$RUN_NAME" = a ]; then
  tries=0
  # Not past its editor's end, nor the hang bound.
  until [ -e "$work/released" ] || ! kill -0 \$PPID 2>/dev/null || [ \$tries -ge $hang_tenths ]; do
    sleep 0.1
    tries=\$((tries + 1))
  done
fi
echo "end|\$RUN_NAME|\${show%/*}|\$(colour)" >> "$work/played.log"
SCRIPT
chmod +x "$work/program/Elements/Start"
printf 'open %s\naction RunPrjAction\nclose\n' "$work/a/red.QVP" > "$work/a.txt"
printf 'folder %s\nscanned\naction ViewBrowserSlideShowAction\nclose\n' "$work/b" > "$work/b.txt"
start() { # NAME: the editor with the script $work/NAME.txt, in the background
  RUN_NAME=$1 editor_env PICTAVIO_TEST_SCRIPT="$work/$1.txt" PICTAVIO_MSGBOX_LOG="$work/boxes.log" \
    "$editor" > "$work/$1.out" 2>&1 &
}
finish() { # NAME PID
  ended "$2" "editor $1"
  echo "--- $1"; cat "$work/$1.txt.log"
  [ "$rc" -eq 0 ] || fail "editor $1 ended with $rc"
}
start a
a_pid=$!
own $a_pid
waitfor "$work/played.log" '^start|a|' 1 "$a_pid"
start b
finish b $!
touch "$work/released"
finish a "$a_pid"
cat "$work/played.log"
# Each run saw its own colour at its start and at its end.
while IFS='|' read -r when name folder colour; do
  echo "$name,$colour" | awk -F, '!/^[ab],[0-9]+,[0-9]+,[0-9]+$/ || !(($1 == "a" && $2 > 200 && $3 < 60) || ($1 == "b" && $2 < 60 && $3 > 200)) {exit 1}' ||
    fail "run $name showed $colour at its $when"
  [ -e "$folder" ] && fail "the folder $folder of run $name stayed after its show"
done < "$work/played.log"
[ "$(grep -c . "$work/played.log")" -eq 4 ] || fail "not two shows, each started and ended"
folders=$(cut -d'|' -f3 "$work/played.log" | sort -u | grep -c .)
[ "$folders" -eq 2 ] || fail "the two shows did not lie in two folders"
exit 0
