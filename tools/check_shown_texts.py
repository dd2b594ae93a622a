#!/usr/bin/env python3
"""Fails when a window showed a text the user should never read.

The application writes the texts of the frame it drew to the file that
TAVIKCAL_SHOWN_TEXT_FILE names, one a line. Every one of them must be a text
of the UI table in the window's language (its own, or English where it has
none; a placeholder such as "{}" standing for any words), a response-code
message, words the user wrote themselves (given on the command line), or
hold no words at all (numbers, times, signs), or the product's name. Composed
texts such as a month and its year pass when each word is a text of the
table, a short name also without its period, a month's name also cut to
its first three letters or more (the locale's own short forms). An
event's chip (a time, then the title, perhaps cut short) passes when the
title is the user's. No text, not even
one of the table with its placeholder filled, may carry a record id, an
address (a URL, a host and port, an e-mail address that is not the user's)
or an operation name.

usage: check_shown_texts.py LANGUAGE SHOWN_FILE [USER_TEXT ...]
"""

import pathlib
import re
import sys

TEXTS = pathlib.Path(__file__).resolve().parent.parent / "shared" / "src" / "languages" / "texts"

RAW = [
    ("a record id", re.compile(r"(?<![0-9A-Fa-f])[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-"
                               r"[0-9A-Fa-f]{12}(?![0-9A-Fa-f])")),
    ("an address", re.compile(r"\b[a-z][a-z0-9+.-]*://", re.I)),
    ("an address", re.compile(r"\b(?:\d{1,3}(?:\.\d{1,3}){3}|localhost|[a-z0-9-]+(?:\.[a-z0-9-]+)+):\d{1,5}\b",
                              re.I)),
    ("an operation name", re.compile(r"(?<![A-Za-z0-9_])[A-Z]*API_\w+")),
]
# Names that read the same in every language.
SAME_IN_EVERY_LANGUAGE = {"tavik.cal"}
EMAIL = re.compile(r"[^\s@<>()\"',;]+@[^\s@<>()\"',;]+\.[A-Za-z]{2,}")
PLACEHOLDER = re.compile(r"\{[A-Za-z0-9_]*\}")
WORD = re.compile(r"[^\W\d_]+(?:['’.-][^\W\d_]+)*")


def unescape(s):
    return s.replace("\\n", "\n").replace("\\t", "\t").replace("\\\\", "\\")


def read_table(code):
    """({key: text}, {english message: text}) of one language's file."""
    texts, messages = {}, {}
    for line in (TEXTS / f"{code}.tsv").read_text(encoding="utf-8").splitlines():
        if not line or line.startswith("#"):
            continue
        parts = line.split("\t", 2)
        if len(parts) != 3:
            continue
        if parts[0] == "=":
            messages[unescape(parts[1])] = unescape(parts[2])
        else:
            texts[(parts[0], parts[1])] = unescape(parts[2])
    return texts, messages


def english_messages():
    out = []
    for line in (TEXTS / "response_codes.tsv").read_text(encoding="utf-8").splitlines():
        parts = line.split("\t")
        if len(parts) == 3 and not line.startswith("#") and not parts[2].startswith("@"):
            out.append(unescape(parts[2]))
    return out


# The table's section of calendar names, and in it the months' keys: their
# names, then their short names.
CALENDAR_NAMES = "11"
MONTH_KEYS = {str(k) for k in range(1, 25)}


def table_texts(code):
    """The texts the language shows (its own, else English's), and of them
    the month names."""
    english, _ = read_table("en")
    own, own_messages = read_table(code) if code != "en" else (english, {})
    shown = [own.get(key, text) for key, text in english.items()]
    names = [own.get(key, text) for key, text in english.items() if key[0] == CALENDAR_NAMES and key[1] in MONTH_KEYS]
    shown += [own_messages.get(message, message) for message in english_messages()]
    return shown, names


def pattern(text):
    pieces = PLACEHOLDER.split(text)
    if len(pieces) == 1:
        return None
    # A pattern of placeholders with hardly a word between them stands for nothing.
    if not WORD.search("".join(pieces)):
        return None
    return re.compile(".+".join(re.escape(p) for p in pieces), re.S)


class Table:
    def __init__(self, code):
        texts, names = table_texts(code)
        self.exact = set(texts)
        self.patterns = [p for p in (pattern(t) for t in texts) if p]
        # Single words, and short names without their period ("Okt." shown
        # as "Okt" where a strip of months has no room for it).
        self.words = {t for t in texts if WORD.fullmatch(t)}
        self.words |= {t[:-1] for t in texts if t.endswith(".") and WORD.fullmatch(t[:-1])}
        # A month's name as the locale abbreviates it standing alone: its
        # first three letters or more ("Mär" for "März", "Sep" for "Sept.").
        self.names = [n.rstrip(".").lower() for n in names if WORD.fullmatch(n.rstrip("."))]

    def holds_word(self, word):
        if word in self.words:
            return True
        w = word.lower()
        return len(w) >= 3 and any(n.startswith(w) for n in self.names)

    def holds(self, text):
        if text in SAME_IN_EVERY_LANGUAGE or text in self.exact or any(p.fullmatch(text) for p in self.patterns):
            return True
        words = WORD.findall(text)
        return bool(words) and all(self.holds_word(w) for w in words)


# An event's chip: its time, then its title, cut short where the chip ends.
CHIP = re.compile(r"\d{1,2}:\d{2}\s+(.+?)(\.\.\.|…)?")


def users_own(text, user_texts):
    """The user's own words, whole or as a chip shows them."""
    if text in user_texts:
        return True
    chip = CHIP.fullmatch(text)
    if not chip:
        return False
    title, cut = chip.group(1), chip.group(2)
    return any(own == title or (cut and own.startswith(title)) for own in user_texts)


def raw_detail(text, user_texts):
    for what, regex in RAW:
        if regex.search(text):
            return what
    for email in EMAIL.findall(text):
        if not any(email in own for own in user_texts):
            return "an e-mail address"
    return None


def findings(code, shown, user_texts):
    table = Table(code)
    found = []
    for text in shown:
        text = text.replace("\\n", "\n")
        if not text.strip():
            continue
        raw = raw_detail(text, user_texts)
        if raw:
            found.append(f"{text!r} carries {raw}")
        elif users_own(text, user_texts) or not WORD.search(text):
            continue
        elif not table.holds(text):
            found.append(f"{text!r} is no text of the {code} table")
    return found


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip().splitlines()[-1])
        return 2
    code, shown_file, user_texts = sys.argv[1], sys.argv[2], sys.argv[3:]
    shown = pathlib.Path(shown_file).read_text(encoding="utf-8").splitlines()
    found = findings(code, shown, user_texts)
    for f in found:
        print(f"the window showed {f}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
