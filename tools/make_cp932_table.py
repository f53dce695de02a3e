#!/usr/bin/env python3
"""Writes base/cp932table.inc: the double-byte code page 932 decoding table.

One row of 256 UTF-16 code units per lead byte (0x81-0x9F, 0xE0-0xFC), taken
from Python's own cp932 codec (the Windows mapping); 0 marks a code with no
character. Usage: make_cp932_table.py [OUTPUT] (standard output without one).
"""
import sys

LEADS = list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))


def table_text():
    rows = []
    assigned = 0
    for lead in LEADS:
        row = []
        for trail in range(256):
            try:
                text = bytes([lead, trail]).decode("cp932")
            except UnicodeDecodeError:
                text = ""
            code = ord(text) if len(text) == 1 and ord(text) <= 0xFFFF else 0
            assigned += code != 0
            row.append("0x%04X" % code)
        rows.append("{" + ",".join(row) + "},")
    head = [
        "// Generated double-byte code page 932 decoding table: one row of 256 code",
        "// units per lead byte (0x81-0x9F, 0xE0-0xFC); 0 marks an unassigned code.",
        "// %d assigned codes." % assigned,
    ]
    return "\n".join(head + rows) + "\n"


def main():
    text = table_text()
    if len(sys.argv) > 1:
        with open(sys.argv[1], "w", encoding="ascii", newline="\n") as out:
            out.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
