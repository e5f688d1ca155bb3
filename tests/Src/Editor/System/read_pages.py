#!/usr/bin/env python3
"""Reads published web pages as a browser would, with Python's own HTML parser.

read_pages.py FOLDER EXIT_PAGE

For every *.html file of FOLDER, in name order, prints:
  page=NAME
  link=TAG ATTRIBUTE VALUE       every src, href and background, decoded
  missing=TAG ATTRIBUTE VALUE    one that names no file of FOLDER (the exit page is left alone)
  refresh=CONTENT                a meta refresh
  text=TEXT                      every text between tags, entities resolved, stripped, when not empty
  alt=TEXT                       every image's alternate text
"""
import html.parser
import os
import sys
import urllib.parse


class Page(html.parser.HTMLParser):
    def __init__(self, folder, exit_page, out):
        super().__init__(convert_charrefs=True)
        self.folder, self.exit_page, self.out = folder, exit_page, out

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "meta" and (attrs.get("http-equiv") or "").lower() == "refresh":
            self.out.append("refresh=" + attrs.get("content", ""))
        if tag == "img":
            self.out.append("alt=" + (attrs.get("alt") or ""))
        for name in ("src", "href", "background"):
            value = attrs.get(name)
            if value is None:
                continue
            self.out.append("link=%s %s %s" % (tag, name, value))
            if value == self.exit_page:
                continue
            # A name's bytes as the file system takes them, also those that are no text.
            path = os.path.join(self.folder, urllib.parse.unquote(value, errors="surrogateescape"))
            if urllib.parse.urlsplit(value).scheme or not os.path.isfile(path):
                self.out.append("missing=%s %s %s" % (tag, name, value))

    def handle_data(self, data):
        if data.strip():
            self.out.append("text=" + data.strip())


def main():
    # A page's name that is no text is printed with its bytes escaped.
    sys.stdout.reconfigure(errors="backslashreplace")
    folder, exit_page = sys.argv[1], sys.argv[2]
    out = []
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".html"):
            continue
        out.append("page=" + name)
        with open(os.path.join(folder, name), "rb") as f:
            raw = f.read()
        try:
            text = raw.decode("ascii")
        except UnicodeDecodeError:
            out.append("not-ascii=" + name)
            text = raw.decode("latin-1")
        parser = Page(folder, exit_page, out)
        parser.feed(text)
        parser.close()
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
