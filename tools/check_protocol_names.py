#!/usr/bin/env python3
"""Fails when code above the service clients speaks the wire protocol.

The service clients in shared/src/core/ offer typed operations: a page asks
core to save an event or list habits and gets data or a failure cause back.
An operation name ("HAPI_..." or "API_...") or a positional envelope slot
(p1[...] to p6[...]) anywhere else means a page builds or reads a request
itself, so a change of the protocol would have to be hunted through the UI.
The same holds for the rows: core decodes an event or a calendar row into a
typed record once, so the names of the row's columns (`event_column`,
`calendar_column`) and an include of their header stay inside core too.
Tests, benchmarks and the fakes under testing/ drive the wire on purpose and
are not scanned. Comments are not code and are skipped.

usage: check_protocol_names.py SOURCE_DIR
"""

import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from check_ui_literals import strip_comments  # noqa: E402

# The product code above the wire; shared/src/core/ is where the protocol lives.
ROOTS = ("app", "qim", "shared")
CORE = "shared/src/core/"

# Files whose calls still wait to move into core. Each is moved by its own
# change, which takes its line out of this list; a listed file without a
# finding fails the check, so the list only shrinks.
PENDING = ()

# Folders that still keep the calendar store, which reads rows by column, and
# wait to move into core. A listed folder without a finding fails the check.
COLUMNS_PENDING = ()

OPERATION = ("HAPI_", "API_")
SLOT = re.compile(r"(?<![A-Za-z0-9_])p[1-6]\[")
COLUMN_NAMES = re.compile(r"(?<![A-Za-z0-9_])(?:event_column|calendar_column)(?![A-Za-z0-9_])")
COLUMN_HEADER = "row_columns/row_columns.h"
INCLUDE = re.compile(r"#\s*include\s*$")


def scanned(rel):
    parts = rel.split("/")
    return (rel.endswith((".cpp", ".h")) and not rel.startswith(CORE) and "tests" not in parts
            and not rel.endswith("_test.cpp"))


def file_findings(text):
    """(line, what) for each operation name and envelope slot in the code."""
    code, literals = strip_comments(text)
    hits = [(offset, f'"{literal}') for offset, literal in literals if literal.startswith(OPERATION)]
    hits += [(m.start(), m.group(0)) for m in SLOT.finditer(code)]
    return sorted((text.count("\n", 0, offset) + 1, what) for offset, what in hits)


def column_findings(text):
    """(line, what) for each name of a row column and each include of their header."""
    code, literals = strip_comments(text)
    hits = [(m.start(), m.group(0)) for m in COLUMN_NAMES.finditer(code)]
    for offset, literal in literals:
        line_start = code.rfind("\n", 0, offset) + 1
        if literal.endswith(COLUMN_HEADER) and INCLUDE.search(code[line_start:offset]):
            hits.append((offset, f'#include "{literal}"'))
    return sorted((text.count("\n", 0, offset) + 1, what) for offset, what in hits)


def findings(root):
    found, stale = [], []
    columns_seen = set()
    for top in ROOTS:
        for path in sorted((root / top).rglob("*")):
            rel = path.relative_to(root).as_posix()
            if not path.is_file() or not scanned(rel):
                continue
            text = path.read_text(encoding="utf-8")
            columns = column_findings(text)
            pending_folder = next((f for f in COLUMNS_PENDING if rel.startswith(f)), None)
            if pending_folder and columns:
                columns_seen.add(pending_folder)
                columns = []
            found += [f"{rel}:{line}: {what}" for line, what in columns]
            if rel in PENDING:
                continue
            found += [f"{rel}:{line}: {what}" for line, what in file_findings(text)]
    for rel in PENDING:
        path = root / rel
        if not path.is_file() or not file_findings(path.read_text(encoding="utf-8")):
            stale.append(rel)
    stale += [folder for folder in COLUMNS_PENDING if folder not in columns_seen]
    return found, stale


def main():
    root = pathlib.Path(sys.argv[1])
    found, stale = findings(root)
    for f in found:
        print(f"{f} outside core/: core/ owns the wire protocol and the rows' columns; "
              "use (or offer) its typed operations and records instead")
    for s in stale:
        print(f"tools/check_protocol_names.py lists {s} as still to move, but it no longer speaks the protocol: "
              "take it off its pending list")
    return 1 if found or stale else 0


if __name__ == "__main__":
    sys.exit(main())
