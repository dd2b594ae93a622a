#!/usr/bin/env python3
"""Writes the desktop entry: its generic name and comment in every language
of the UI text table, the rest as given.

    desktop_entry.py TEXTS_DIR APP_ID OUTPUT
"""

import pathlib
import sys

GENERIC_NAME = ("0", "2")  # "Calendar"
COMMENT = ("21", "158")    # "Your calendar, reminders and daily habits"


def unescape(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append({"n": "\n", "t": "\t", "\\": "\\"}.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def read_table(path):
    table = {}
    for line in path.read_text(encoding="utf-8").splitlines():
        parts = line.split("\t")
        if len(parts) == 3 and parts[0].isdigit():
            table[(parts[0], parts[1])] = unescape(parts[2])
    return table


def entry_value(text):
    # A value is one line; a desktop entry escapes backslashes and breaks.
    return text.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")


def main():
    texts_dir, app_id, output = pathlib.Path(sys.argv[1]), sys.argv[2], pathlib.Path(sys.argv[3])
    english = read_table(texts_dir / "en.tsv")
    lines = [
        "[Desktop Entry]",
        "Type=Application",
        "Name=tavik.cal",
        f"GenericName={entry_value(english[GENERIC_NAME])}",
    ]
    translations = sorted(p for p in texts_dir.glob("*.tsv") if len(p.stem) <= 3 and p.stem != "en")
    tables = {p.stem: read_table(p) for p in translations}
    for code, table in tables.items():
        if GENERIC_NAME in table:
            lines.append(f"GenericName[{code}]={entry_value(table[GENERIC_NAME])}")
    lines.append(f"Comment={entry_value(english[COMMENT])}")
    for code, table in tables.items():
        if COMMENT in table:
            lines.append(f"Comment[{code}]={entry_value(table[COMMENT])}")
    lines += [
        f"Icon={app_id}",
        "Exec=tavikcal %f",
        "Terminal=false",
        "Categories=Office;Calendar;",
        "MimeType=text/calendar;",
        "StartupNotify=true",
    ]
    output.write_text("\n".join(lines) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
