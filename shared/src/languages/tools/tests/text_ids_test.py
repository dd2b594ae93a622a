#!/usr/bin/env python3
"""How texts are named, and which lookups the check takes for bare numbers."""

import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
import text_ids  # noqa: E402


class SectionNames(unittest.TestCase):
    def test_names(self):
        cases = [
            ("first words", {1: "No calendars shared with you yet"}, {}, {1: "no_calendars_shared_with"}),
            ("keyword", {1: "Delete", 2: "New"}, {}, {1: "delete_", 2: "new_"}),
            ("leading digit", {1: "1 hour before"}, {}, {1: "n1_hour_before"}),
            ("accents and apostrophes", {1: "Don’t café"}, {}, {1: "dont_cafe"}),
            ("placeholder", {1: "{count} minutes before"}, {}, {1: "count_minutes_before"}),
            ("clash takes more words", {1: "Could not load this calendar now", 2: "Could not load this calendar later"},
             {}, {1: "could_not_load_this_calendar_now", 2: "could_not_load_this_calendar_later"}),
            ("identical texts take their ids", {10: "Sign Out", 36: "Sign Out"}, {},
             {10: "sign_out_10", 36: "sign_out_36"}),
            ("no words", {3: "…"}, {}, {3: "text_3"}),
            ("override", {5: "May", 17: "May"}, {5: "may", 17: "may_short"}, {5: "may", 17: "may_short"}),
        ]
        for label, texts, named, want in cases:
            with self.subTest(label):
                self.assertEqual(text_ids.section_names(texts, named), want)

    def test_every_english_text_has_a_unique_name(self):
        names, english = text_ids.all_names()
        self.assertEqual(sum(len(by_id) for by_id in names.values()), len(english))
        for section, by_id in names.items():
            self.assertEqual(len(set(by_id.values())), len(by_id), f"section {section}")


class BareLookups(unittest.TestCase):
    def bare(self, call):
        match = text_ids.LOOKUPS.match(call)
        return bool(match) and text_ids.bare_in_call(text_ids.arguments(call, call.index("(")))

    def test_calls(self):
        cases = [
            ("ui_text(20, 19)", True),
            ("translate(language, 18, index)", True),
            ("translate(local_settings::load_local_settings().language, 12, 15)", True),
            ("tr(ui, 0, kind == DocumentKind::Terms ? 20 : 21)", True),
            ("ui_text(8, existing ? 2 : 1)", True),
            ("ui_text(texts::program::device)", False),
            ("translate(language, texts::calendar::more)", False),
            ("translate_count(language, texts::reminders::count_minutes_before, 5)", False),
            ("text(12, 16)", False),                 # a widget helper with font sizes
            ("translate(language, 19, title_id)", True),
            ("tr(ui, 20, 119)", True),
            ("ui_text(28, 36)", False),              # no such section
        ]
        for call, want in cases:
            with self.subTest(call):
                self.assertEqual(self.bare(call), want)


if __name__ == "__main__":
    unittest.main()
