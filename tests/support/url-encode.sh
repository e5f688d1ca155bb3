# Sourced by the screen tests' scripts that check a path written as an
# address; both need python3 (need python3):
#   file_url PATH        the file:// address of an absolute path as the
#                        programs hand it to a browser: a blank and every other
#                        character that an address cannot hold percent-encoded
#                        (a work folder under "My Projects" gives %20).
#   percent_encode PATH  every byte of PATH but letters, digits, - . _ ~ and /
#                        as %XX, as a trash's info file keeps a path (Path=).
url_quote() { # SAFE TEXT
  python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[2], safe=sys.argv[1]))' "$1" "$2"
}
file_url() { printf 'file://%s\n' "$(url_quote "/!\$&'()*+,;=:@" "$1")"; }
percent_encode() { url_quote / "$1"; }
