#!/bin/sh
# Draws the five navigator pictures that web pages of a show use (the editor
# copies them from its "Elements" folder beside every published page): a
# blank button for a missing link, and buttons for the menu, the previous and
# the next slide and the exit. The GIF files are committed; run this again
# (ImageMagick's convert) only to change them.
set -eu
cd "$(dirname "$0")/Elements"

size=32x32
face='#D8D8D8'
edge='#808080'
ink='#203070'

button() {
    # A raised square face with a one-pixel edge; the picture's own drawing
    # follows as further convert arguments.
    out=$1
    shift
    convert -size "$size" "xc:$face" -fill none -stroke "$edge" -draw 'rectangle 0,0 31,31' \
        -stroke white -draw 'line 1,1 30,1' -draw 'line 1,1 1,30' \
        -stroke none -fill "$ink" "$@" +dither -colors 8 -strip "GIF:$out"
}

button None.GIF
button Prev.GIF -draw 'polygon 21,7 21,25 9,16'
button Next.GIF -draw 'polygon 11,7 11,25 23,16'
button Menu.GIF -draw 'rectangle 8,8 14,14' -draw 'rectangle 17,8 23,14' \
    -draw 'rectangle 8,17 14,23' -draw 'rectangle 17,17 23,23'
button Exit.GIF -stroke "$ink" -strokewidth 3 -draw 'line 9,9 22,22' -draw 'line 22,9 9,22'
