#!/usr/bin/env python3
"""Writes the desktop entry: its generic name and comment in every language
of the UI text table, the rest as given.

    desktop_entry.py TEXTS_DIR APP_ID OUTPUT
"""

import pathlib
import sys

GENERIC_NAME = (0, 2)  # "Calendar"
COMMENT = (21, 158)    # "Your calendar, reminders and daily habits"

# The table's own reader, beside the tables.
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "shared/src/languages/tools"))
import ui_texts  # noqa: E402


# A desktop entry's value is one line, escaped as the tables escape theirs.
entry_value = ui_texts.escape


def main():
    texts_dir, app_id, output = pathlib.Path(sys.argv[1]), sys.argv[2], pathlib.Path(sys.argv[3])
    ui_texts.TEXTS = texts_dir
    english = ui_texts.read_language("en")[0]
    lines = [
        "[Desktop Entry]",
        "Type=Application",
        "Name=tavik.cal",
        f"GenericName={entry_value(english[GENERIC_NAME])}",
    ]
    translations = sorted(p for p in texts_dir.glob("*.tsv") if len(p.stem) <= 3 and p.stem != "en")
    tables = {p.stem: ui_texts.read_language(p.stem)[0] for p in translations}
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
        # The program names its window's class after the entry, so a shell
        # matches the window to this launcher.
        f"StartupWMClass={app_id}",
    ]
    output.write_text("\n".join(lines) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
