#!/bin/sh
# fake-html-program.sh DIR: a desktop in DIR whose program for HTML pages is a
# recorder: it writes the arguments it was started with into DIR/args.txt,
# appends them as one line to DIR/pages.txt, and then makes the empty file
# DIR/opened.N for its Nth start, so that a script can wait for each start.
# The desktop's folders: XDG_DATA_HOME=DIR/data, XDG_CONFIG_HOME=DIR/config
# (DIR/none for XDG_DATA_DIRS and XDG_CONFIG_DIRS keeps the machine's own
# defaults out).
work=$1
mkdir -p "$work/data/applications" "$work/config"
cat > "$work/browser.sh" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$@" > "$work/args.part" && mv "$work/args.part" "$work/args.txt"
printf '%s\n' "\$*" >> "$work/pages.txt"
: > "$work/opened.\$(wc -l < "$work/pages.txt" | tr -d ' ')"
SCRIPT
chmod +x "$work/browser.sh"
# The Exec line splits at blanks (a work folder under "My Projects"): the
# program's path goes in double quotes, " ` $ and \ in it behind a backslash,
# and every backslash doubled once more, as the entry's values escape it.
program=$(printf '%s' "$work/browser.sh" | sed 's/[\\"`$]/\\&/g; s/\\/\\\\/g')
printf '[Desktop Entry]\nType=Application\nName=Browser\nExec="%s" %%u\n' "$program" \
  > "$work/data/applications/pvtest-browser.desktop"
printf '[Default Applications]\ntext/html=pvtest-browser.desktop\n' > "$work/config/mimeapps.list"
