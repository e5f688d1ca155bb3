#!/usr/bin/env python3
# Writes the hostile seeds of the explanation-text reader next to the shipped
# texts (copied by hand from Src/Editor/UI/WizardTexts): cut files, deep and
# stray braces, overlong words and numbers, broken escapes and lone halves of
# surrogate pairs.
import os

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
seeds = {
    "truncated.rtf": b"{\\rtf1\\ansi {\\b bold\\'9",
    "deep.rtf": b"{" * 5000 + b"\\b deep" + b"}" * 5000,
    "stray.rtf": b"}}}} text {{{{ \\",
    "numbers.rtf": b"{\\rtf1 \\u99999999999999999999 \\uc99999 \\u-99999 \\bin999999999 x}",
    "surrogates.rtf": b"{\\rtf1 \\u55357?\\u56832? \\u55357? \\u56832?}",
    "destinations.rtf": b"{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\*\\x {y}}{\\info{\\title t}} text\\par}",
    "controls.rtf": b"{\\rtf1 a\x00b\x01c\\\nd\\~e\\-f\\_g " + b"\\" + b"w" * 200 + b"}",
}
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
