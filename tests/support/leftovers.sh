# Sourced by screen-test.sh and on-xvfb.sh: clear_folder FOLDER removes a
# folder a test killed at its time-out may have left, which rm -rf alone
# cannot: what is mounted in it is unmounted first, and the immutable flag and
# closed modes are taken off (tests/support/Leftovers.h does the same for the
# GoogleTest cases).
clear_folder() {
  [ -e "$1" ] || [ -L "$1" ] || return 0
  # /proc/self/mountinfo writes a blank in a mount point as \040.
  clear_folder_escaped=$(printf '%s' "$1" | sed 's/\\/\\134/g; s/ /\\040/g; s/\t/\\011/g')
  CLEAR_FOLDER="$clear_folder_escaped" awk 'BEGIN { d = ENVIRON["CLEAR_FOLDER"] }
    $5 == d || index($5, d "/") == 1 { print length($5) " " $5 }' /proc/self/mountinfo |
    sort -rn | while read -r _ clear_folder_mount; do
      umount -l "$(printf '%b' "$(printf '%s' "$clear_folder_mount" | sed 's/\\\([0-7]\)/\\0\1/g')")" 2>/dev/null
    done
  chattr -R -i -a "$1" >/dev/null 2>&1
  chmod -R u+rwX "$1" 2>/dev/null
  rm -rf "$1"
}
