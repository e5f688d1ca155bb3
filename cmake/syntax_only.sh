#!/bin/sh
# The compiler launcher of the header check: a header's unit is compiled for
# its errors and warnings only (no code is generated: about a quarter less time), and
# an empty object file stands in for the build's record of it. The dependency
# file is still written, so a changed header is checked again.
out=
prev=
for arg in "$@"; do
  [ "$prev" = "-o" ] && out=$arg
  prev=$arg
done
"$@" -fsyntax-only || exit
[ -n "$out" ] && : > "$out"
