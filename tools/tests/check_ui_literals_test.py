#!/usr/bin/env python3
"""What the English-literal check takes for shown text, and what it leaves."""

import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
import check_ui_literals as check  # noqa: E402


def flagged(source):
    code, literals = check.strip_comments(source)
    out = []
    for offset, literal in literals:
        if check.reads_as_english(literal) and check.shown_as_it_stands(code, offset):
            out.append(literal)
    return out


class CheckUiLiterals(unittest.TestCase):
    def test_cases(self):
        cases = [
            ('button.label = "Delete event";', ["Delete event"]),
            ('show(overlay, "Edit Contact", body);', ["Edit Contact"]),
            ('line = "Muted until " + end;', ["Muted until "]),
            # Every named text is in every language, so English beside an id is never a fallback: it is shown.
            ('constexpr Word kTitle{19, 118,\n    "Choose a habit on this page, then Edit."};',
             ["Choose a habit on this page, then Edit."]),
            ('return {{4, 22}, "Event identifier is missing."};', ["Event identifier is missing."]),
            ('constexpr Word kTimer{texts::wellbeing::timer, "Timer"};', ["Timer"]),
            ('return editor_text(texts::event::event_type, "Event type");', ["Event type"]),
            ('constexpr Word kTimer{timer, "Timer"};', ["Timer"]),
            ('return qim::fail("Import storage unavailable");', []),
            ('qim::log::warn(kTarget, "Could not load app preferences");', []),
            ('if (value == "Success") return;', []),
            ('// "Close" is drawn by the dialog\nint x;', []),
            ('headers = {{"accept", "*/*"}, {"x-key", "id_token"}};', []),
            ('path = "%s/%02d.pdf";', []),
            ('return {std::nullopt, "Unit (optional)"};', ["Unit (optional)"]),
            ('return {std::nullopt, "Checklist: one item per line"};', ["Checklist: one item per line"]),
            ('constexpr const char* kStatus = "Loading reminders\\xE2\\x80\\xA6";', ["Loading reminders\\xE2\\x80\\xA6"]),
            ('key = "Content-Type: text/plain";', []),
            # A digit separator is no character literal: what follows it is still read.
            ("constexpr int kMax = 604'800;\nlabel = \"Delete event\";", ["Delete event"]),
        ]
        for source, expected in cases:
            with self.subTest(source=source):
                self.assertEqual(flagged(source), expected)


if __name__ == "__main__":
    unittest.main()
