#!/usr/bin/env python3
"""The check that every text the code names is in every language's table:
it finds the texts code names, and fails on a name no text has and on a text
one language lacks."""

import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
import ui_texts  # noqa: E402

NAMES = {"common": {"close": (1, 1), "cancel": (1, 2)}, "contacts": {"no_contacts_yet": (6, 8)}}
SOURCE = """
#include "texts/text_ids.h"
std::string a() { return ui_text(texts::common::close); }
std::string b(Language language) { return translate(language, texts::contacts::no_contacts_yet); }
std::string c() { return ui_text(texts::common::no_such_text); }
std::string d() { return ui_text(20, 19); }
namespace tavik::texts::fonts { int x = 0; }  // another namespace ending in texts
"""


def every_language(*keys):
    return {code: set(keys) for code in ui_texts.LANGUAGES}


class CitedTexts(unittest.TestCase):
    def cited(self, source):
        with tempfile.TemporaryDirectory() as root:
            (pathlib.Path(root) / "page.cpp").write_text(source, encoding="utf-8")
            (pathlib.Path(root) / "tests").mkdir()
            (pathlib.Path(root) / "tests" / "page_test.cpp").write_text(
                "auto t = texts::common::cancel;", encoding="utf-8")
            return {key for key in ui_texts.cited_texts([root], NAMES)}

    def test_finds_names_and_numbers_but_not_tests(self):
        self.assertEqual(self.cited(SOURCE), {(1, 1), (6, 8), "texts::common::no_such_text", (20, 19)})

    def test_fails_on_a_planted_missing_text(self):
        cases = [
            ("every text everywhere", "ui_text(texts::common::close);", every_language((1, 1)), []),
            ("a name no text has", "ui_text(texts::common::no_such_text);", every_language((1, 1)),
             ["texts::common::no_such_text names no text of the table"]),
            ("one language lacks it", "ui_text(texts::contacts::no_contacts_yet);",
             {**every_language((6, 8)), "de": set()}, ["6:8 is missing in de"]),
            ("a number English lacks", "ui_text(20, 19);", every_language(), ["20:19 is missing in " +
                                                                             " ".join(ui_texts.LANGUAGES)]),
        ]
        for label, source, tables, want in cases:
            with self.subTest(label):
                with tempfile.TemporaryDirectory() as root:
                    (pathlib.Path(root) / "page.cpp").write_text(source, encoding="utf-8")
                    cited = ui_texts.cited_texts([root], NAMES)
                problems = [p.split(": ", 1)[1] for p in ui_texts.cited_text_problems(cited, tables)]
                self.assertEqual(problems, want)


if __name__ == "__main__":
    unittest.main()
