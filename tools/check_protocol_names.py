#!/usr/bin/env python3
"""Fails when code above the service clients speaks the wire protocol.

The service clients in shared/src/core/ offer typed operations and typed
pushed events: a page asks core to save an event or list habits and gets data
or a failure cause back. Above core, any of these means a page builds or reads
a request itself, so a change of the protocol would have to be hunted through
the UI:
- an operation name: a literal opening with capitals and "API_" ("HAPI_...",
  "EAAPI_...", "SAPI_...", "API_...");
- a positional envelope slot read (p1[...] to p6[...]) or written (.p3 = ...);
- the envelope type itself, `RObj`;
- `decode_event(` and `decode_calendar(`, core's readings of an event row and
  of a calendar row.
The same holds for the rows: core decodes each reply row (an event, a
calendar, a contact, an access grant) into a typed record once, so the row
types (`Texts`, `TextRow`, `CalendarRow`), the names of the row's columns
(`event_column`, `calendar_column`) and an include of their header
(`row_columns.h`) stay inside core too.
The values the writes carry are core's too: a page hands core a `bool`, an
`Availability` or a patch mode, and core turns them into the service's words.
So a flag spelled as the pair `? "1" : "0"` (either way round) is refused
anywhere above core, and the availability and patch-mode words ("transparent",
"opaque", "stop", "shift") are refused in the pages and in any file that
includes a header of core's writes (core/horlane/event_save/,
core/usersettings/). The words stay free elsewhere: the calendar file formats
and the other calendar services have their own "transparent" and "opaque",
and a style sheet its own "transparent".
Tests, benchmarks and the fakes under testing/ drive the wire on purpose and
are not scanned, but for the envelope type: a test above core says what a
frame carries through the fakes' description of it
(testing/client_fixtures/wire_frame.h), so the tests too leave the envelope to
core and the fakes. Comments are not code and are skipped. Raw string literals
are literals like any other. The two text tables made from the translations
are spared the operation-name rule alone, by their paths: their literals are
sentences the user reads, some of which name an operation the service's own
message names; a file that merely opens as they do is checked whole.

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

# Files that still name the envelope type or decode event rows, by rule; a
# listed file is spared that rule only, and fails the check once it no
# longer breaks it, so each list only shrinks.
ENVELOPE_PENDING = ()
DECODE_ROW_PENDING = ()
ROW_TYPES_PENDING = ()

# Folders that still keep the calendar store, which reads rows by column, and
# wait to move into core. A listed folder without a finding fails the check.
COLUMNS_PENDING = ()

OPERATION = re.compile(r"[A-Z]*API_")
SLOT = re.compile(r"(?<![A-Za-z0-9_])p[1-6]\[")
SLOT_WRITE = re.compile(r"(?:\.|->)\s*p[1-6]\s*=(?!=)")
ENVELOPE = re.compile(r"(?<![A-Za-z0-9_])RObj(?![A-Za-z0-9_])")
DECODE_ROW = re.compile(r"(?<![A-Za-z0-9_])(decode_event|decode_calendar)\s*\(")
ROW_TYPES = re.compile(r"(?<![A-Za-z0-9_])(?:Texts|TextRow|CalendarRow)(?![A-Za-z0-9_])")
COLUMN_NAMES = re.compile(r"(?<![A-Za-z0-9_])(?:event_column|calendar_column)(?![A-Za-z0-9_])")
COLUMN_HEADER = "row_columns.h"
INCLUDE = re.compile(r"#\s*include\s*$")
WIRE_WORDS = ("transparent", "opaque", "stop", "shift")
WRITE_HEADERS = ("core/horlane/event_save/", "core/usersettings/")
WRITE_FOLDERS = ("shared/src/pages/",)
FLAG_PAIRS = (("1", "0"), ("0", "1"))
# The generated text tables, spared the operation-name rule (see above).
TEXT_TABLES = ("shared/src/languages/ui_text_table.cpp", "shared/src/languages/response_code_table.cpp")


def is_test(rel):
    return "tests" in rel.split("/") or rel.endswith("_test.cpp")


def above_core(rel):
    return rel.endswith((".cpp", ".h")) and not rel.startswith(CORE)


def scanned(rel):
    return above_core(rel) and not is_test(rel)


def test_scanned(rel):
    """A test above core: only the envelope type is refused there."""
    return above_core(rel) and is_test(rel)


def offsets_to_lines(text, hits):
    return sorted((text.count("\n", 0, offset) + 1, what) for offset, what in hits)


def file_findings(text):
    """(line, what) for each operation name and envelope slot in the code."""
    code, literals = strip_comments(text, raw_literals=True)
    hits = [(offset, f'"{literal}') for offset, literal in literals if OPERATION.match(literal)]
    hits += [(m.start(), m.group(0)) for m in SLOT.finditer(code)]
    hits += [(m.start(), m.group(0)) for m in SLOT_WRITE.finditer(code)]
    return offsets_to_lines(text, hits)


def includes_write_header(code, literals):
    for offset, literal in literals:
        line_start = code.rfind("\n", 0, offset) + 1
        if literal.startswith(WRITE_HEADERS) and INCLUDE.search(code[line_start:offset]):
            return True
    return False


def wire_value_findings(rel, text):
    """(line, what) for each write value spelled as the service's word."""
    code, literals = strip_comments(text, raw_literals=True)
    hits = []
    for (offset, literal), (next_offset, next_literal) in zip(literals, literals[1:]):
        between = code[offset + len(literal) + 2:next_offset]
        if (literal, next_literal) in FLAG_PAIRS and re.fullmatch(r"\s*:\s*", between) and \
                code[:offset].rstrip().endswith("?"):
            hits.append((offset, f'? "{literal}" : "{next_literal}"'))
    if rel.startswith(WRITE_FOLDERS) or includes_write_header(code, literals):
        hits += [(offset, f'"{literal}"') for offset, literal in literals if literal in WIRE_WORDS]
    return offsets_to_lines(text, hits)


def envelope_findings(text):
    """(line, what) for each naming of the envelope type."""
    code, _ = strip_comments(text)
    return offsets_to_lines(text, [(m.start(), m.group(0)) for m in ENVELOPE.finditer(code)])


def decode_row_findings(text):
    """(line, what) for each call of core's event-row or calendar-row reader."""
    code, _ = strip_comments(text)
    return offsets_to_lines(text, [(m.start(), m.group(1) + "(") for m in DECODE_ROW.finditer(code)])


def row_type_findings(text):
    """(line, what) for each naming of a reply row's type."""
    code, _ = strip_comments(text)
    return offsets_to_lines(text, [(m.start(), m.group(0)) for m in ROW_TYPES.finditer(code)])


def column_findings(text):
    """(line, what) for each name of a row column and each include of their header."""
    code, literals = strip_comments(text)
    hits = [(m.start(), m.group(0)) for m in COLUMN_NAMES.finditer(code)]
    for offset, literal in literals:
        line_start = code.rfind("\n", 0, offset) + 1
        header = literal.rsplit("/", 1)[-1]
        if header == COLUMN_HEADER and INCLUDE.search(code[line_start:offset]):
            hits.append((offset, f'#include "{literal}"'))
    return offsets_to_lines(text, hits)


RULES = (
    # (findings of one rule, the files it still spares)
    (envelope_findings, "ENVELOPE_PENDING"),
    (decode_row_findings, "DECODE_ROW_PENDING"),
    (row_type_findings, "ROW_TYPES_PENDING"),
)


def findings(root):
    found, stale = [], []
    columns_seen = set()
    for top in ROOTS:
        for path in sorted((root / top).rglob("*")):
            rel = path.relative_to(root).as_posix()
            if not path.is_file():
                continue
            if test_scanned(rel):
                if rel not in ENVELOPE_PENDING:
                    text = path.read_text(encoding="utf-8")
                    found += [f"{rel}:{line}: {what}" for line, what in envelope_findings(text)]
                continue
            if not scanned(rel):
                continue
            text = path.read_text(encoding="utf-8")
            columns = column_findings(text)
            pending_folder = next((f for f in COLUMNS_PENDING if rel.startswith(f)), None)
            if pending_folder and columns:
                columns_seen.add(pending_folder)
                columns = []
            found += [f"{rel}:{line}: {what}" for line, what in columns]
            found += [f"{rel}:{line}: {what}" for line, what in wire_value_findings(rel, text)]
            for rule, pending in RULES:
                if rel not in globals()[pending]:
                    found += [f"{rel}:{line}: {what}" for line, what in rule(text)]
            if rel in PENDING or rel in TEXT_TABLES:
                continue
            found += [f"{rel}:{line}: {what}" for line, what in file_findings(text)]
    for rel in PENDING:
        path = root / rel
        if not path.is_file() or not file_findings(path.read_text(encoding="utf-8")):
            stale.append(rel)
    for rule, pending in RULES:
        for rel in globals()[pending]:
            path = root / rel
            if not path.is_file() or not rule(path.read_text(encoding="utf-8")):
                stale.append(rel)
    stale += [folder for folder in COLUMNS_PENDING if folder not in columns_seen]
    return found, stale


def main():
    root = pathlib.Path(sys.argv[1])
    found, stale = findings(root)
    for f in found:
        print(f"{f} outside core/: core/ owns the wire protocol, its values and the rows' columns; "
              "use (or offer) its typed operations and records instead")
    for s in stale:
        print(f"tools/check_protocol_names.py lists {s} as still to move, but it no longer speaks the protocol: "
              "take it off its pending list")
    return 1 if found or stale else 0


if __name__ == "__main__":
    sys.exit(main())
