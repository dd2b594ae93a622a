#!/usr/bin/env python3
"""What the shown-text check lets through, and what it reports."""

import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
import check_shown_texts as check  # noqa: E402


class CheckShownTexts(unittest.TestCase):
    def assert_cases(self, code, user, cases):
        for text, passes in cases:
            with self.subTest(text=text):
                self.assertEqual(check.findings(code, [text], user) == [], passes)

    def test_german_window(self):
        user = ["Personal", "Team lunch", "u1@example.org"]
        cases = [
            # The German table, a filled placeholder, a response-code message.
            ("Abbrechen", True),
            ("Das angeforderte Element wurde nicht gefunden.", True),
            ("Der Dienst hat diese Anfrage abgelehnt. Versuchen Sie es später erneut.", True),
            # A short month name without its period, a month and its year,
            # the product's name.
            ("Okt", True),
            ("Dezember 2026", True),
            # The locale's own short month names standing alone.
            ("Mär", True),
            ("Sep", True),
            ("Mär 2027", True),
            ("tavik.cal", True),
            # Numbers, times, the user's own words and e-mail address.
            ("15", True),
            ("10:30", True),
            ("Team lunch", True),
            ("u1@example.org", True),
            # English where German has its own, and English the table lacks.
            ("Cancel", False),
            ("Oct", False),
            ("Mon", False),
            ("Ma", False),
            ("Could not save the file.", False),
            # Raw detail, planted as a failure would show it.
            ("HAPI_ListCalendars HTTP 503", False),
            ("ZUNAPI_ListNotifications failed", False),
            ("Calendar 0f8fad5b-d9cb-469f-a165-70867728950e is gone", False),
            ("HTTP POST failed for http://127.0.0.1:9/api/horlane/x", False),
            ("no answer from 127.0.0.1:8443", False),
            ("Write to support@tavik.example", False),
        ]
        self.assert_cases("de", user, cases)

    def test_event_chips_show_the_users_titles(self):
        user = ["Clocks changed: late breakfast", "Brunch"]
        cases = [
            ("09:00 Clocks changed: lat...", True),
            ("09:00 Clocks changed: lat…", True),
            ("11:00 Brunch", True),
            # Cut short only with an ellipsis, and only the user's words.
            ("11:00 Brun", False),
            ("11:00 Brunch party", False),
            ("11:00 Dinner...", False),
        ]
        self.assert_cases("en", user, cases)

    def test_english_table_text_with_its_placeholder_filled(self):
        self.assertEqual(check.findings("en", ["Loaded 12 posts"], []), [])
        self.assertNotEqual(check.findings("en", ["Loaded HAPI_X posts"], []), [])


if __name__ == "__main__":
    unittest.main()
