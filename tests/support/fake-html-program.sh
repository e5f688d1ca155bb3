#!/bin/sh
# fake-html-program.sh DIR: a desktop in DIR whose program for HTML pages is a
# recorder: it writes the arguments it was started with into DIR/args.txt,
# appends them as one line to DIR/pages.txt, and then makes the empty file
# DIR/opened.N for its Nth start, so that a script can wait for each start.
# The desktop's folders: XDG_DATA_HOME=DIR/data, XDG_CONFIG_HOME=DIR/config
# (DIR/none for XDG_DATA_DIRS and XDG_CONFIG_DIRS keeps the machine's own
# defaults out). The recorder is DIR/bin/pvtest-browser, which the caller puts
# on PATH: the desktop entry names it by that name alone, as entries name a
# browser, since the desktop's look-up of its default program (xdg-mime) takes
# the first word of the Exec line as it stands, and a path with a blank in it
# (a work folder under "My Projects") would name no program.
work=$1
mkdir -p "$work/data/applications" "$work/config" "$work/bin"
cat > "$work/bin/pvtest-browser" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$@" > "$work/args.part" && mv "$work/args.part" "$work/args.txt"
printf '%s\n' "\$*" >> "$work/pages.txt"
: > "$work/opened.\$(wc -l < "$work/pages.txt" | tr -d ' ')"
SCRIPT
chmod +x "$work/bin/pvtest-browser"
printf '[Desktop Entry]\nType=Application\nName=Browser\nExec=pvtest-browser %%u\n' \
  > "$work/data/applications/pvtest-browser.desktop"
printf '[Default Applications]\ntext/html=pvtest-browser.desktop\n' > "$work/config/mimeapps.list"
