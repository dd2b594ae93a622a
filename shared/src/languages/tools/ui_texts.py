#!/usr/bin/env python3
"""The UI text table's data: collection, generation and checks.

The English texts are collected from the product documents, which quote a
UI text as a section and id beside its text in double quotes, in any of
these shapes:

    "Close" (1:1)        "Close" (UI text 1:1)     "Sign In" (`translate` 0:7)
    1:1 ("Close")        UI text 2:21 ("Sign in with Google")
    message 19:78 "This configuration is too large."
    "…start with a letter.", UI text 20:132)
    section 8 id 135 ("This calendar does not allow …")

Commands:
    collect DOCS...   merge every quoted text into texts/en.tsv (the table's
                      English texts); prints conflicts and ids no document quotes
    check DOCS...     fails when a quoted text is missing from, or differs in,
                      texts/en.tsv
    generate          writes ui_text_table.cpp and response_code_table.cpp from
                      texts/*.tsv
    verify            fails when the generated sources are out of date
    cited SOURCES...  fails when the code under SOURCES names a text (by its
                      name from texts/text_ids.h or its section and id) that
                      the table lacks in any language, or a translation's
                      placeholders or line breaks differ from its English
    complete          fails when a language lacks a UI text or a response-code
                      message that English has

texts/<code>.tsv rows: "section<TAB>id<TAB>text" for UI texts and
"=<TAB>English message<TAB>text" for response-code messages; "\\n", "\\t" and
"\\\\" are escapes. A language's file holds only the texts it translates;
English shows for the others.

A text holding a count has a row per plural form beside its plain row, the
form after the id: "3<TAB>10/one<TAB>{count} minute before". The plain row is
the "other" form. Which forms a language needs are those ICU's plural rules
give whole numbers (PLURAL_FORMS); a count text is one English gives forms.
"""

import collections
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent.parent
TEXTS = HERE / "texts"
TABLE_CPP = HERE / "ui_text_table.cpp"
CODES_CPP = HERE / "response_code_table.cpp"

LANGUAGES = ["hi", "bn", "pa", "fr", "es", "pt", "it", "de", "cs", "hu", "bg", "sk",
             "hr", "tr", "ru", "el", "pl", "uk", "nl", "da", "sv", "nb", "fi", "en"]

# Ids of section 21 held for texts still to come, one block per line; a text
# taken from a block leaves its line.
UNUSED_21 = (
    *range(283, 295),
    *range(302, 315),
    *range(316, 335),
    *range(360, 375),
    *range(375, 395),
    *range(398, 415),
    *range(416, 425),
    *range(432, 435),
    *range(437, 445),
    *range(445, 455),
    *range(456, 460),
    *range(461, 464),
)

# Section: (first id, last id, ids the table leaves out).
SECTIONS = {
    0: (1, 46, ()), 1: (1, 24, ()), 2: (1, 21, ()), 3: (1, 22, ()), 4: (1, 30, ()),
    5: (1, 89, (50,)), 6: (1, 93, (41, 42)), 7: (1, 45, ()),
    8: (1, 139, (104, 106, 107, 108, 109, 112)), 9: (1, 28, ()), 10: (1, 63, ()),
    11: (1, 62, ()), 12: (1, 20, ()), 14: (1, 44, ()), 15: (1, 17, ()), 16: (1, 8, ()),
    17: (1, 23, ()), 18: (1, 37, ()), 19: (1, 167, ()), 20: (1, 135, ()),
    # The program's own texts, which no other section holds.
    21: (1, 464, (105, *range(159, 190), *range(195, 200), *range(226, 235), *range(237, 260), *range(261, 271),
                  *UNUSED_21)),
}

# The forms a whole-number count takes under ICU 72's plural rules, besides
# "other" (which the plain row holds).
PLURAL_FORMS = {
    "hi": ("one",), "bn": ("one",), "pa": ("one",), "fr": ("one",), "es": ("one",), "pt": ("one",),
    "it": ("one",), "de": ("one",), "cs": ("one", "few"), "hu": ("one",), "bg": ("one",),
    "sk": ("one", "few"), "hr": ("one", "few"), "tr": ("one",), "ru": ("one", "few", "many"),
    "el": ("one",), "pl": ("one", "few", "many"), "uk": ("one", "few", "many"), "nl": ("one",),
    "da": ("one",), "sv": ("one",), "nb": ("one",), "fi": ("one",), "en": ("one",),
}
# The table's order of forms; index 0 is the plain row.
FORMS = ("other", "zero", "one", "two", "few", "many")

ID = r"(?<![\d:.,])(0|[1-9]\d?):([1-9]\d{0,2})(?![\d:]| to | onward)"
PATTERNS = [
    # "text" (1:1), "text" (UI text 1:1), "text" (`translate` 9:10, ...)
    (re.compile(r'"([^"\n]*)"\s*\((?:UI text |`translate` |text |message )?' + ID), "q-id"),
    # the "Search contacts" dialog (6:17)
    (re.compile(r'"([^"\n]*)" dialog \((?:UI text )?' + ID + r'\)'), "q-id"),
    # UI text 11:43, "Search"
    (re.compile(r'UI text ' + ID + r', "([^"\n]*)"'), "id-q"),
    # "text" 6:62 (table cells), ("text", 20:18)
    (re.compile(r'"([^"\n]*)"\s' + ID), "q-id"),
    (re.compile(r'\("([^"\n]*)",\s*' + ID + r'\)'), "q-id"),
    # | 20:61 | "text" |
    (re.compile(r'\|\s*' + ID + r'\s*\|\s*"([^"\n]*)"'), "id-q"),
    # "text", UI text 20:132
    (re.compile(r'"([^"\n]*)",\s*(?:UI text|`translate`) ' + ID), "q-id"),
    # 1:1 ("text"), 19:78 "text" (but not a range's 11:24 ("Jan" to "Dec"))
    (re.compile(ID + r'\s*\(?"([^"\n]*)"(?! to )'), "id-q"),
    # section 8 id 135 ("text")
    (re.compile(r'section (\d{1,2}) id (\d{1,3}) \("([^"\n]*)"\)'), "id-q"),
]


def valid(section, text_id):
    if section not in SECTIONS:
        return False
    first, last, gaps = SECTIONS[section]
    return first <= text_id <= last and text_id not in gaps


# Section N in English (id: text): 1 "Notifications", 2 "Calendar", ...
LISTING = re.compile(r'^Section (\d{1,2}) in English(?: \(id: text\))?: (.*)$')
LISTED = re.compile(r'(?:^|, )(\d{1,3}) "([^"\n]*)"')


def quoted_texts(paths):
    """(section, id) -> Counter of the texts quoted for it."""
    found = collections.defaultdict(collections.Counter)
    for path in paths:
        for line in pathlib.Path(path).read_text(encoding="utf-8").splitlines():
            listing = LISTING.match(line)
            if listing:
                section = int(listing.group(1))
                for m in LISTED.finditer(listing.group(2)):
                    found[(section, int(m.group(1)))][m.group(2)] += 1
                continue
            for pattern, shape in PATTERNS:
                for m in pattern.finditer(line):
                    if shape == "q-id":
                        text, section, text_id = m.group(1), int(m.group(2)), int(m.group(3))
                    else:
                        section, text_id, text = int(m.group(1)), int(m.group(2)), m.group(3)
                    if valid(section, text_id) and text.strip():
                        # The documents write a line break inside a text as \n.
                        found[(section, text_id)][text.replace("\\n", "\n")] += 1
    return found


def unescape(s):
    out, i = [], 0
    while i < len(s):
        if s[i] == "\\" and i + 1 < len(s):
            out.append({"n": "\n", "t": "\t", "\\": "\\"}.get(s[i + 1], s[i + 1]))
            i += 2
        else:
            out.append(s[i])
            i += 1
    return "".join(out)


def escape(s):
    return s.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")


def read_language(code):
    """({(section, id): text}, {english message: text})"""
    texts, messages, _ = read_file(code)
    return texts, messages


def read_forms(code):
    """{(section, id): {form: text}} of the language's plural rows."""
    return read_file(code)[2]


def read_file(code):
    texts, messages, forms = {}, {}, {}
    path = TEXTS / f"{code}.tsv"
    if not path.exists():
        return texts, messages, forms
    for number, row in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not row or row.startswith("#"):
            continue
        parts = row.split("\t")
        if len(parts) != 3:
            sys.exit(f"{path}:{number}: expected three tab-separated fields")
        if not parts[2]:
            sys.exit(f"{path}:{number}: an empty text; leave the row out so English shows")
        if parts[0] == "=":
            messages[unescape(parts[1])] = unescape(parts[2])
            continue
        text_id, _, form = parts[1].partition("/")
        key = (int(parts[0]), int(text_id))
        if form:
            if form not in FORMS[1:]:
                sys.exit(f"{path}:{number}: no plural form {form!r}")
            if not valid(*key):
                sys.exit(f"{path}:{number}: no such text {key[0]}:{key[1]}")
            if form in forms.get(key, {}):
                sys.exit(f"{path}:{number}: {key[0]}:{key[1]}/{form} twice")
            forms.setdefault(key, {})[form] = unescape(parts[2])
            continue
        if not valid(*key):
            sys.exit(f"{path}:{number}: no such text {key[0]}:{key[1]}")
        if key in texts:
            sys.exit(f"{path}:{number}: {key[0]}:{key[1]} twice")
        texts[key] = unescape(parts[2])
    for key in forms:
        if key not in texts:
            sys.exit(f"{path}: {key[0]}:{key[1]} has plural forms but no plain row")
    return texts, messages, forms


def write_english(texts):
    forms = read_forms("en")
    rows = []
    for (s, i), t in sorted(texts.items()):
        rows.append(f"{s}\t{i}\t{escape(t)}")
        rows += [f"{s}\t{i}/{f}\t{escape(x)}" for f, x in sorted(forms.get((s, i), {}).items())]
    (TEXTS / "en.tsv").write_text("\n".join(rows) + "\n", encoding="utf-8")


def placeholders(text):
    return sorted(re.findall(r"\{[a-z_]*\}", text))


# A lookup with a literal section and id, the language (if any) first:
# ui_text(20, 19), text(language, 5, 22), tr(lang, 1, 9), translate(language, 8, 130).
CITED_CALL = re.compile(
    r"\b(?:translate|translate_count|tr|text|ui_text)"
    r"\(\s*(?:[\w.:>-]*lang\w*(?:\(\))?\s*,\s*)?(\d{1,2})\s*,\s*([1-9]\d{0,2})\s*[,)]")
# A text with its English kept beside its id, for when the table lacks it:
# {{4, 19}, "New event"}, Word kTimer{19, 122, "Timer"}.
CITED_FALLBACK = re.compile(r'\{\s*\{?\s*(\d{1,2})\s*,\s*([1-9]\d{0,2})\s*\}?\s*,\s*"')
# A text named from texts/text_ids.h: texts::contacts::no_contacts_yet.
CITED_NAME = re.compile(r"\btexts::([a-z_][a-z0-9_]*)::([a-z_][a-z0-9_]*)\b")


def source_files(roots):
    """(path, text) of the code under roots, its tests and the tables left out."""
    for root in roots:
        for path in sorted(pathlib.Path(root).rglob("*")):
            if path.suffix not in (".cpp", ".h") or "tests" in path.parts:
                continue
            if path.name in (TABLE_CPP.name, CODES_CPP.name):
                continue
            yield path, path.read_text(encoding="utf-8", errors="replace")


def cited_texts(roots, names):
    """{(section, id) or "texts::ns::name": first "path:line" citing it}. A
    cited name resolves through `names` ({namespace: {name: (section, id)}});
    one that does not is kept as its spelling, to be reported."""
    cited = {}
    for path, source in source_files(roots):
        for pattern in (CITED_CALL, CITED_FALLBACK, CITED_NAME):
            for m in pattern.finditer(source):
                if pattern is CITED_NAME:
                    if m.group(1) not in names:
                        continue  # another namespace that ends in texts
                    key = names[m.group(1)].get(m.group(2), m.group(0))
                else:
                    key = (int(m.group(1)), int(m.group(2)))
                    if key[0] not in SECTIONS:
                        continue
                line = source.count("\n", 0, m.start()) + 1
                cited.setdefault(key, f"{path}:{line}")
    return cited


def cited_text_problems(cited, tables):
    """What keeps a cited text from showing in every language: a name no
    text has, or a text some language's table lacks ({code: {(section, id)}})."""
    problems = []
    for key, where in sorted(cited.items(), key=lambda item: str(item[0])):
        if isinstance(key, str):
            problems.append(f"{where}: {key} names no text of the table")
            continue
        lacking = [code for code in LANGUAGES if key not in tables.get(code, ())]
        if lacking:
            problems.append(f"{where}: {key[0]}:{key[1]} is missing in " + " ".join(lacking))
    return problems


# What a caller fills in or a printf-style formatter reads: {}, {name}, %s, %1$d.
MARKERS = re.compile(r"\{[A-Za-z_]*\}|%(?:\d+\$)?[-+ #0]*\d*(?:\.\d+)?[sdiufxXc]")


def markers(text):
    return sorted(MARKERS.findall(text)), text.count("\n")


def check_cited(roots):
    import text_ids  # beside this file; it reads the table through this module
    english, _ = read_language("en")
    names, _ = text_ids.all_names()
    by_namespace = {text_ids.SECTION_NAMES[section]: {name: (section, i) for i, name in by_id.items()}
                    for section, by_id in names.items()}
    tables = {code: set(read_language(code)[0]) for code in LANGUAGES}
    problems = cited_text_problems(cited_texts(roots, by_namespace), tables)
    for problem in problems:
        print(problem)
    problems = len(problems)
    for code in LANGUAGES[:-1]:
        texts, messages = read_language(code)
        pairs = [(f"{s}:{i}", english.get((s, i)), t) for (s, i), t in texts.items()]
        pairs += [(f"message {m!r}", m, t) for m, t in messages.items()]
        pairs += [(f"{s}:{i}/{f}", english.get((s, i)), t)
                  for (s, i), by_form in read_forms(code).items() for f, t in by_form.items()]
        for name, source, text in pairs:
            if source is None:
                print(f"{code} {name} translates a text English lacks")
                problems += 1
            elif markers(text) != markers(source):
                print(f"{code} {name} changes the placeholders or line breaks: {text!r}")
                problems += 1
    return problems == 0


def check_complete():
    english, _ = read_language("en")
    counted = sorted(read_forms("en"))
    messages = {m for _, _, m in read_codes() if not m.startswith("@")}
    problems = 0
    for code in LANGUAGES:
        texts, own, forms = read_file(code)
        # Every form the language's counts take, for every text English counts in.
        lacking = [f"{s}:{i}/{f}" for s, i in counted for f in PLURAL_FORMS[code] if f not in forms.get((s, i), {})]
        lacking += [f"{s}:{i}/{f} (a form {code} does not use)"
                    for (s, i), by_form in sorted(forms.items()) for f in by_form if f not in PLURAL_FORMS[code]]
        lacking += [f"{s}:{i}/* (English counts nothing there)" for s, i in sorted(forms) if (s, i) not in counted]
        if code == "en":
            if lacking:
                print(f"en lacks {len(lacking)}: " + ", ".join(lacking))
                problems += 1
            continue
        lacking += [f"{s}:{i}" for s, i in sorted(english) if (s, i) not in texts]
        lacking += [f"message {m!r}" for m in sorted(messages - own.keys())]
        if lacking:
            print(f"{code} lacks {len(lacking)}: " + ", ".join(lacking[:12]) + (" ..." if len(lacking) > 12 else ""))
            problems += 1
    return problems == 0


def collect(paths):
    english, _ = read_language("en")
    found = quoted_texts(paths)
    conflicts = 0
    for key, texts in sorted(found.items()):
        best, _ = texts.most_common(1)[0]
        if len(texts) > 1:
            conflicts += 1
            print(f"{key[0]}:{key[1]} quoted differently: " +
                  " | ".join(f"{t!r} x{n}" for t, n in texts.most_common()))
        english.setdefault(key, best)
    write_english(english)
    missing = [f"{s}:{i}" for s in SECTIONS for i in range(SECTIONS[s][0], SECTIONS[s][1] + 1)
               if valid(s, i) and (s, i) not in english]
    print(f"{len(english)} English texts, {conflicts} quoted differently, "
          f"{len(missing)} quoted nowhere:")
    print(" ".join(missing))


def check(paths):
    english, _ = read_language("en")
    problems = 0
    for key, texts in sorted(quoted_texts(paths).items()):
        if key not in english:
            print(f"{key[0]}:{key[1]} is quoted but not in the table: {next(iter(texts))!r}")
            problems += 1
        elif english[key] not in texts:
            print(f"{key[0]}:{key[1]} reads {english[key]!r}, quoted as {list(texts)!r}")
            problems += 1
    for code in LANGUAGES[:-1]:
        texts, _ = read_language(code)
        for key, text in texts.items():
            if key not in english:
                print(f"{code} {key[0]}:{key[1]} translates a text English lacks")
                problems += 1
            elif placeholders(text) != placeholders(english[key]):
                print(f"{code} {key[0]}:{key[1]} changes the placeholders: {text!r}")
                problems += 1
    return problems == 0


def ascii_word_char(ch):
    return ch.isascii() and (ch.isalnum() or ch == "_")


def cpp_string(b):
    """A C++ narrow string literal for UTF-8 bytes, split into short lines.
    A line never ends inside a word, so no piece of the table reads as a
    name its text only quotes (an operation name in a service message)."""
    out, line = [], []
    width = 0
    text = b.decode("utf-8")
    for index, ch in enumerate(text):
        if ch == "\\":
            piece = "\\\\"
        elif ch == '"':
            piece = '\\"'
        elif ch == "\n":
            piece = "\\n"
        elif ch == "\t":
            piece = "\\t"
        elif ord(ch) < 0x20:
            piece = "\\%03o" % ord(ch)
        elif ch == "?":
            piece = "?"  # trigraphs are gone in C++17
        else:
            piece = ch
        line.append(piece)
        width += len(piece)
        inside_word = index + 1 < len(text) and ascii_word_char(ch) and ascii_word_char(text[index + 1])
        if width > 90 and not inside_word:
            out.append('"' + "".join(line) + '"')
            line, width = [], 0
    if line or not out:
        out.append('"' + "".join(line) + '"')
    return "\n    ".join(out)


HEADER = "// Generated by tools/ui_texts.py from texts/*.tsv; edit those and regenerate.\n"


def generate_table():
    english, _ = read_language("en")
    order = sorted(SECTIONS)
    parts = [HEADER, '#include "languages/ui_text_table.h"\n\n',
             "namespace qim_app_shared::languages::detail {\n"]
    pools, entries, records = [], [], []
    for index, code in enumerate(LANGUAGES):
        texts = english if code == "en" else read_language(code)[0]
        forms = read_forms(code)
        pool = bytearray()
        rows = []
        for section in order:
            ids = sorted(i for (s, i) in texts if s == section)
            start = len(rows)
            for i in ids:
                by_form = {"other": texts[(section, i)], **forms.get((section, i), {})}
                for form in sorted(by_form, key=FORMS.index):
                    data = by_form[form].encode("utf-8")
                    rows.append((i, FORMS.index(form), len(pool), len(data)))
                    pool += data
            records.append((index, section, start, len(rows) - start))
        pools.append(pool)
        entries.append(rows)
    for index, code in enumerate(LANGUAGES):
        parts.append(f"\nconstexpr char kPool_{code}[] =\n    {cpp_string(bytes(pools[index]))};\n")
        rows = ",".join(f"{{{i},{f},{o},{n}}}" for i, f, o, n in entries[index])
        parts.append(f"constexpr TextEntry kEntries_{code}[] = {{{rows or '{0,0,0,0}'}}};\n")
    parts.append("\nconst LanguageTable kLanguageTables[kTableLanguages] = {\n")
    for index, code in enumerate(LANGUAGES):
        recs = [r for r in records if r[0] == index]
        sections = ",".join(f"{{{s},{start},{count}}}" for _, s, start, count in recs)
        parts.append(f"    {{kPool_{code}, kEntries_{code}, {{{sections}}}}},\n")
    parts.append("};\n\n}  // namespace qim_app_shared::languages::detail\n")
    return "".join(parts)


def read_codes():
    """[(first code, last code, English message)] from texts/response_codes.tsv"""
    rows = []
    for row in (TEXTS / "response_codes.tsv").read_text(encoding="utf-8").splitlines():
        if not row or row.startswith("#"):
            continue
        first, last, message = row.split("\t")
        rows.append((int(first), int(last), unescape(message)))
    return sorted(rows)


def generate_codes():
    codes = read_codes()
    messages = sorted({m for _, _, m in codes if not m.startswith("@")})
    index = {m: i for i, m in enumerate(messages)}
    parts = [HEADER, '#include "languages/response_code_table.h"\n\n',
             "namespace qim_app_shared::languages::detail {\n\n",
             f"const std::size_t kMessageCount = {len(messages)};\n\n",
             "const CodeRange kCodeRanges[] = {\n"]
    for first, last, message in codes:
        # "@section:id" sends the code to a text of the UI table.
        if message.startswith("@"):
            section, text_id = message[1:].split(":")
            parts.append(f"    {{{first},{last},-1,{section},{text_id}}},\n")
        else:
            parts.append(f"    {{{first},{last},{index[message]},0,0}},\n")
    parts.append("};\nconst std::size_t kCodeRangeCount = sizeof kCodeRanges / sizeof kCodeRanges[0];\n")
    parts.append("\n// Per language, one text per message (English order above); null = none.\n")
    for code in LANGUAGES:
        if code == "en":
            own = {m: m for m in messages}
        else:
            own = read_language(code)[1]
        cells = ",".join("\n    " + cpp_string(own[m].encode("utf-8")) if m in own else "0"
                         for m in messages)
        parts.append(f"const char* const kMessages_{code}[] = {{{cells}}};\n")
    parts.append("\nconst char* const* const kMessages[kTableLanguages] = {\n    " +
                 ", ".join(f"kMessages_{code}" for code in LANGUAGES) + "};\n")
    parts.append("\n}  // namespace qim_app_shared::languages::detail\n")
    return "".join(parts)


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    command, rest = argv[1], argv[2:]
    if command == "collect":
        collect(rest)
    elif command == "check":
        sys.exit(0 if check(rest) else 1)
    elif command == "cited":
        sys.exit(0 if check_cited(rest) else 1)
    elif command == "complete":
        sys.exit(0 if check_complete() else 1)
    elif command == "generate":
        TABLE_CPP.write_text(generate_table(), encoding="utf-8")
        CODES_CPP.write_text(generate_codes(), encoding="utf-8")
    elif command == "verify":
        stale = [p.name for p, text in ((TABLE_CPP, generate_table()), (CODES_CPP, generate_codes()))
                 if not p.exists() or p.read_text(encoding="utf-8") != text]
        if stale:
            sys.exit("out of date, run tools/ui_texts.py generate: " + " ".join(stale))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
