#!/usr/bin/env python3
"""Named ids for the UI text table, so code says which text it shows.

Each English text gets a C++ name in its section's namespace, derived from
its words: 4:3 "Day" is texts::calendar_views::day and 15:3 "No calendars" is
texts::calendar_list::no_calendars. A name takes the text's first words,
more of them where two texts of a section would share one; identical texts
of a section tell themselves apart by their id. texts/text_names.tsv
("section<TAB>id<TAB>name") names the texts whose words make a poor name.

Commands:
    header OUT        writes the header of named ids to OUT (at build time)
    bare SOURCES...   fails when code under SOURCES looks a text up by a bare
                      section and id instead of its name
    names             prints every text's name beside its English (to review)
"""

import pathlib
import re
import sys
import unicodedata

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import ui_texts  # noqa: E402  (the table's reader, beside this file)

# The namespace of each section. Kept by hand: a section's name says what its
# texts are for, which no text of it says on its own.
SECTION_NAMES = {
    0: "navigation",      # page, language and theme names
    1: "common",          # buttons and words every page shares
    2: "sign_in",
    3: "reminders",
    4: "calendar_views",
    5: "settings",
    6: "contacts",
    7: "notifications",
    8: "event",           # the event editor and event details
    9: "calendar_form",   # creating and editing a calendar
    10: "sharing",
    11: "calendar",       # the date widgets' names, captions and fields
    12: "feedback",
    14: "account_setup",  # verification and completing an account
    15: "calendar_list",
    16: "profile",
    17: "calendar_export",
    18: "calendar_import",
    19: "wellbeing",
    20: "additional",      # texts added across the program after the first sections
    21: "program",         # the program's own texts
}

FIRST_WORDS = 4
MOST_WORDS = 8

KEYWORDS = frozenset("""
    alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t
    char32_t class compl concept const consteval constexpr constinit const_cast continue co_await
    co_return co_yield decltype default delete do double dynamic_cast else enum explicit export
    extern false float for friend goto if inline int long mutable namespace new noexcept not not_eq
    nullptr operator or or_eq private protected public register reinterpret_cast requires return
    short signed sizeof static static_assert static_cast struct switch template this thread_local
    throw true try typedef typeid typename union unsigned using virtual void volatile wchar_t while
    xor xor_eq import module final override
""".split())

NAMES_FILE = ui_texts.TEXTS / "text_names.tsv"
SOURCE_ROOT = ui_texts.HERE.parent.parent.parent


def words(text):
    """The text's words in lower-case ASCII; a placeholder counts as its name."""
    plain = "".join(c for c in unicodedata.normalize("NFKD", text) if not unicodedata.combining(c))
    plain = re.sub(r"['’]", "", plain).lower()
    return re.findall(r"[a-z0-9]+", plain)


def identifier(parts):
    name = "_".join(parts)
    if name and name[0].isdigit():
        name = "n" + name
    if name in KEYWORDS:
        name += "_"
    return name


def overrides():
    named = {}
    if not NAMES_FILE.exists():
        return named
    for number, row in enumerate(NAMES_FILE.read_text(encoding="utf-8").splitlines(), 1):
        if not row or row.startswith("#"):
            continue
        parts = row.split("\t")
        if len(parts) != 3 or not re.fullmatch(r"[a-z][a-z0-9_]*", parts[2]):
            sys.exit(f"{NAMES_FILE}:{number}: expected section<TAB>id<TAB>snake_case_name")
        named[(int(parts[0]), int(parts[1]))] = parts[2]
    return named


def section_names(texts, named):
    """{id: name} for one section's {id: English text}."""
    split = {i: words(t) for i, t in texts.items()}
    length = {i: FIRST_WORDS for i in texts}
    names = {}
    while True:
        names = {i: named.get(i) or identifier(split[i][:length[i]]) for i in texts}
        by_name = {}
        for i, name in names.items():
            by_name.setdefault(name, []).append(i)
        clashing = [ids for ids in by_name.values() if len(ids) > 1]
        grew = False
        for ids in clashing:
            for i in ids:
                if i not in named and length[i] < min(MOST_WORDS, len(split[i])):
                    length[i] += 1
                    grew = True
        if not grew:
            break
    # Texts that more words do not tell apart read alike: their first words
    # and their ids name them.
    by_name = {}
    for i, name in names.items():
        by_name.setdefault(name, []).append(i)
    for name, ids in by_name.items():
        if len(ids) > 1 or not name:
            for i in ids:
                short = identifier(split[i][:FIRST_WORDS]).rstrip("_")
                names[i] = f"{short}_{i}" if short else f"text_{i}"
    return names


def all_names():
    """{section: {id: name}} for every English text."""
    english, _ = ui_texts.read_language("en")
    named = overrides()
    result = {}
    for section in sorted(ui_texts.SECTIONS):
        texts = {i: t for (s, i), t in english.items() if s == section}
        own = {i: n for (s, i), n in named.items() if s == section}
        result[section] = section_names(texts, own)
    missing = set(ui_texts.SECTIONS) - set(SECTION_NAMES)
    if missing:
        sys.exit(f"sections without a namespace name: {sorted(missing)}")
    return result, english


def comment(text):
    one_line = text.replace("\n", " ").replace("*/", "* /")
    return one_line if len(one_line) <= 72 else one_line[:71] + "…"


def write_header(out):
    names, english = all_names()
    parts = ["// Generated at build time by shared/src/languages/tools/text_ids.py from\n"
             "// texts/en.tsv: a name for every text of the UI table.\n",
             "#pragma once\n\n#include \"languages/text_id.h\"\n\n"
             "namespace texts {\nusing TextId = qim_app_shared::languages::TextId;\n}  // namespace texts\n"]
    for section, by_id in names.items():
        parts.append(f"\nnamespace texts::{SECTION_NAMES[section]} {{\n")
        for i, name in sorted(by_id.items()):
            parts.append(f"inline constexpr TextId {name}{{{section}, {i}}};  // {comment(english[(section, i)])}\n")
        parts.append(f"}}  // namespace texts::{SECTION_NAMES[section]}\n")
    text = "".join(parts)
    path = pathlib.Path(out)
    # Rewritten only when it changes, so an unchanged table rebuilds nothing.
    if not path.exists() or path.read_text(encoding="utf-8") != text:
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")


# The functions that look a text up, and the local helpers that pass one on
# (not the helpers named text: several build a text widget from font sizes).
LOOKUPS = re.compile(
    r"\b(?:translate|translate_count|translate_form|tr|ui_text)\(")
# A text with its English kept beside its number pair:
# {{4, 19}, "New event"}, Word kTimer{19, 122, "Timer"}.
BARE_FALLBACK = ui_texts.CITED_FALLBACK
INTEGER = re.compile(r"\d+u?")


def arguments(source, start):
    """The top-level arguments of the call whose "(" is at start."""
    args, depth, begin = [], 0, start + 1
    for k in range(start, min(len(source), start + 2000)):
        c = source[k]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append(source[begin:k].strip())
                return args
        elif c == "," and depth == 1:
            args.append(source[begin:k].strip())
            begin = k + 1
        elif c == ";":
            break
    return []


# An argument that passes the language: language, lang, ui, state->language,
# local_settings::load_local_settings().language, languages::Language::en.
LANGUAGE_ARGUMENT = re.compile(r"(?:.*\blang\w*(?:\(\))?|ui|.*language(?:\(\))?|.*Language::\w+)")


def bare_in_call(args):
    """Whether a lookup's arguments open with a section as a number (after
    the language, if any) followed by more: translate(language, 18, index),
    ui_text(20, 19). Widget helpers that share a name, such as
    text(title, 14, 18), pass no number there."""
    start = 1 if args and LANGUAGE_ARGUMENT.fullmatch(args[0]) else 0
    return (len(args) > start + 1 and INTEGER.fullmatch(args[start]) is not None
            and int(args[start].rstrip("u")) in ui_texts.SECTIONS)


def bare_lookups(roots):
    """["path: call"] of every lookup by number, the path from the source root."""
    found = []
    for root in roots:
        for path in sorted(pathlib.Path(root).resolve().rglob("*")):
            if path.suffix not in (".cpp", ".h") or "tests" in path.parts:
                continue
            if path.name in (ui_texts.TABLE_CPP.name, ui_texts.CODES_CPP.name):
                continue
            source = path.read_text(encoding="utf-8", errors="replace")
            hits = [m.start() for m in LOOKUPS.finditer(source)
                    if bare_in_call(arguments(source, m.end() - 1))]
            hits += [m.start() for m in BARE_FALLBACK.finditer(source) if int(m.group(1)) in ui_texts.SECTIONS]
            for at in sorted(hits):
                call = source[at:source.find(")", at) + 1]
                found.append(f"{path.relative_to(SOURCE_ROOT)}: {' '.join(call.split())}")
    return found


def check_bare(roots):
    found = bare_lookups(roots)
    for where in found:
        print(f"{where}  looks a text up by number; name it from texts/text_ids.h")
    return not found


def main(argv):
    if len(argv) == 3 and argv[1] == "header":
        write_header(argv[2])
        return 0
    if len(argv) >= 3 and argv[1] == "bare":
        return 0 if check_bare(argv[2:]) else 1
    if len(argv) == 2 and argv[1] == "names":
        names, english = all_names()
        for section, by_id in names.items():
            for i, name in sorted(by_id.items()):
                print(f"{section}:{i}\ttexts::{SECTION_NAMES[section]}::{name}\t{comment(english[(section, i)])}")
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
