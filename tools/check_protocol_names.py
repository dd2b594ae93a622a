#!/usr/bin/env python3
"""Fails when code above the service clients speaks the wire protocol.

The service clients in shared/src/core/ offer typed operations: a page asks
core to save an event or list habits and gets data or a failure cause back.
An operation name ("HAPI_..." or "API_...") or a positional envelope slot
(p1[...] to p6[...]) anywhere else means a page builds or reads a request
itself, so a change of the protocol would have to be hunted through the UI.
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

OPERATION = ("HAPI_", "API_")
SLOT = re.compile(r"(?<![A-Za-z0-9_])p[1-6]\[")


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


def findings(root):
    found, stale = [], []
    for top in ROOTS:
        for path in sorted((root / top).rglob("*")):
            rel = path.relative_to(root).as_posix()
            if not path.is_file() or not scanned(rel):
                continue
            hits = file_findings(path.read_text(encoding="utf-8"))
            if rel in PENDING:
                continue
            found += [f"{rel}:{line}: {what}" for line, what in hits]
    for rel in PENDING:
        path = root / rel
        if not path.is_file() or not file_findings(path.read_text(encoding="utf-8")):
            stale.append(rel)
    return found, stale


def main():
    root = pathlib.Path(sys.argv[1])
    found, stale = findings(root)
    for f in found:
        print(f"{f} speaks the wire protocol outside core/; offer a typed operation in core/ instead")
    for s in stale:
        print(f"tools/check_protocol_names.py lists {s} as still to move, but it no longer speaks the protocol: "
              "take it off PENDING")
    return 1 if found or stale else 0


if __name__ == "__main__":
    sys.exit(main())
