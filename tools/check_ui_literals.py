#!/usr/bin/env python3
"""Fails when product code shows an English literal instead of a table text.

Every text a page, dialog or view shows comes from the UI text table in the
user's language. This scans the code that builds what the user sees for
string literals that read as English words and reports each one that is not
a log or failure detail or a comparison. English kept beside a table id is
reported too: the table holds every named text in every language, so such
English is never a fallback. Literals that are the same in every language
(product names, formats) are listed with their reason in
ui_literals_allowed.txt.

usage: check_ui_literals.py SOURCE_DIR
"""

import pathlib
import re
import sys

# The folders whose code builds what the user sees.
UI_FOLDERS = (
    "shared/src/pages",
    "shared/src/shell",
    "shared/src/host",
    "shared/src/widget_adapters",
    "shared/src/calendar_export",
    "shared/src/md_dialog",
    "shared/src/file_dialog",
    "shared/src/google_sign_in",
    "shared/src/event_onboarding",
)

# A literal that reads as English: it opens with a capital letter and goes on
# in lower-case words, or is one capitalised word or a run of them (a title
# or a button); formats, keys and paths hold characters no sentence does.
# The first word may end a label ("Checklist: one item per line"); a later
# word may open a bracket ("Unit (optional)"); an escaped byte of a UTF-8
# sign ("\\xE2\\x80\\xA6", an ellipsis) is part of the sentence.
SENTENCE = re.compile(r"[A-Z][A-Za-z'’]*:?(?: |, )[^=<>%\\_|#@*]*")
TITLE = re.compile(r"[A-Z][a-z'’]{2,}(?:[ \\-][A-Z][a-z'’]+)*[.!?:…]* ?")


def reads_as_english(literal):
    literal = re.sub(r"^(?:\\n|\s)+|(?:\\n)+$", "", literal)
    literal = re.sub(r"(?:\\x[0-9A-Fa-f]{2})+", "…", literal)
    if TITLE.fullmatch(literal):
        return True
    return bool(SENTENCE.fullmatch(literal)) and re.search(r"(?:^| )[a-z]{2,}|\([a-z]{3,}", literal) is not None


# What comes before a literal that shows it is not shown as it stands.
NOT_SHOWN = re.compile(
    r"\b(?:fail|log|log_\w+|\w+_log|LOG\w*|warn|debug|trace|info|error|unexpected|throw|Error|runtime_error|"
    r"assert|static_assert|required_icon|mark_disconnected|record_event|analytics)\b[^;{}]*$"
)
COMPARED = re.compile(r"(?:==|!=)\s*$")


def digit_separator(text, i):
    """Whether the quote at `i` separates the digits of a number (604'800)."""
    j = i
    while j > 0 and (text[j - 1].isalnum() or text[j - 1] in "_'."):
        j -= 1
    return j < i and text[j].isdigit()


def strip_comments(text, raw_literals=False):
    """The text with comments blanked (lines kept), and its string literals
    as (offset, content) pairs. Raw string literals are blanked too; with
    `raw_literals` their contents are listed beside the others (a raw string
    is as much a literal as a quoted one, but the user-text check leaves the
    shader and SQL sources written that way alone)."""
    out = []
    literals = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i + 2)
            delim = text[i + 2:open_paren]
            close = text.find(")" + delim + '"', open_paren)
            j = n if close < 0 else close + len(delim) + 2
            if raw_literals:
                body_end = n if close < 0 else close
                literals.append((i, text[open_paren + 1:body_end]))
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == '"':
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            literals.append((i, text[i + 1:j]))
            out.append('"' + " " * (j - i - 1) + '"')
            i = j + 1
        elif c == "'" and not digit_separator(text, i):
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out), literals


def statement_before(code, offset):
    start = max(code.rfind(";", 0, offset), code.rfind("{", 0, offset - 1), code.rfind("}", 0, offset))
    return code[start + 1:offset]


def shown_as_it_stands(code, offset):
    """Whether the literal at `offset` reaches the screen as written: not a
    log or failure detail, or a comparison."""
    before = statement_before(code, offset)
    near = code[max(0, offset - 120):offset]
    return not (NOT_SHOWN.search(before) or COMPARED.search(near))


def findings(root):
    allowed = {}
    for line in (root / "tools" / "ui_literals_allowed.txt").read_text(encoding="utf-8").splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        path, literal, _reason = line.split("\t", 2)
        allowed.setdefault(path, set()).add(literal)
    used = set()
    found = []
    for folder in UI_FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h") or "tests" in path.parts or "testing" in path.parts:
                continue
            rel = path.relative_to(root).as_posix()
            text = path.read_text(encoding="utf-8")
            code, literals = strip_comments(text)
            for offset, literal in literals:
                if not reads_as_english(literal):
                    continue
                if not shown_as_it_stands(code, offset):
                    continue
                whole = "*" in allowed.get(rel, ())
                if whole or literal in allowed.get(rel, ()):
                    used.add((rel, "*" if whole else literal))
                    continue
                found.append(f"{rel}:{text.count(chr(10), 0, offset) + 1}: \"{literal}\"")
    stale = [f"{p}\t{l}" for p, ls in allowed.items() for l in ls if (p, l) not in used]
    return found, stale


def main():
    root = pathlib.Path(sys.argv[1])
    found, stale = findings(root)
    for f in found:
        print(f"{f} is shown as it stands; take it from the text table")
    for s in stale:
        print(f"tools/ui_literals_allowed.txt lists a literal the code no longer has: {s}")
    return 1 if found or stale else 0


if __name__ == "__main__":
    sys.exit(main())
