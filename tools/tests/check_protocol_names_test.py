#!/usr/bin/env python3
"""What the protocol check refuses above core/, and what it leaves."""

import pathlib
import sys
import tempfile
import unittest
from unittest import mock

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
import check_protocol_names as check  # noqa: E402


def tree(files):
    """A source folder holding `files` (path to text)."""
    root = pathlib.Path(tempfile.mkdtemp())
    for rel, text in files.items():
        (root / rel).parent.mkdir(parents=True, exist_ok=True)
        (root / rel).write_text(text, encoding="utf-8")
    return root


class CheckProtocolNames(unittest.TestCase):
    def test_a_page_naming_an_operation_or_a_slot_fails(self):
        cases = [
            ('auto r = call(client, "HAPI_SyncHorlane", {}, {}, {});', ['"HAPI_SyncHorlane']),
            ('req.op = "API_Directory_AddGroupMember";', ['"API_Directory_AddGroupMember']),
            ('const auto& id = reply->p3[0];', ["p3["]),
            ('for (const auto& row : reply.p5[1]) use(row);', ["p5["]),
            ('// sends "HAPI_SyncHorlane" and reads p3[0]\nint x;', []),
            ('auto step3[2] = {}; label = "Sync HAPI_ later";', []),
            ('auto r = core::horlane::sync_changes(client, token);', []),
        ]
        for source, expected in cases:
            with self.subTest(source=source):
                self.assertEqual([what for _, what in check.file_findings(source)], expected)

    def test_only_code_above_core_is_checked(self):
        planted = 'auto r = call(client, "HAPI_PatchEvent", {}, {}, {});\n'
        root = tree({
            "shared/src/pages/notifications/planted.cpp": "int a;\n" + planted,
            "shared/src/core/horlane/save.cpp": planted,
            "shared/src/pages/notifications/tests/planted_test.cpp": planted,
            "qim/src/base/slot.h": "int f(const R& r) { return r.p4[2]; }\n",
        })
        with mock.patch.object(check, "PENDING", ()), mock.patch.object(check, "COLUMNS_PENDING", ()):
            found, stale = check.findings(root)
        self.assertEqual(found, ["qim/src/base/slot.h:1: p4[", 'shared/src/pages/notifications/planted.cpp:2: "HAPI_PatchEvent'])
        self.assertEqual(stale, [])

    def test_a_row_column_named_or_its_header_included_above_core_fails(self):
        cases = [
            ("const auto& t = row[event_column::title];", ["event_column"]),
            ("if (row[db::calendar_column::role] == r) {}", ["calendar_column"]),
            ("namespace column = qim::vantrel_widgets::vantrel_calendar_db::event_column;", ["event_column"]),
            ('#include "vantrel_widgets/vantrelCalendar/row_columns/row_columns.h"\nint x;',
             ['#include "vantrel_widgets/vantrelCalendar/row_columns/row_columns.h"']),
            ('#include "core/calendar_store/row_columns/row_columns.h"',
             ['#include "core/calendar_store/row_columns/row_columns.h"']),
            ("// reads event_column::title\nconst auto e = core::horlane::decode_event(row);", []),
            ('log("row_columns/row_columns.h"); auto t = calendar_column_text(row, i); int my_event_column = 0;', []),
        ]
        for source, expected in cases:
            with self.subTest(source=source):
                self.assertEqual([what for _, what in check.column_findings(source)], expected)

    def test_only_core_reads_rows_by_column(self):
        planted = "const auto& t = row[event_column::title];\n"
        root = tree({
            "shared/src/pages/reminders/planted.cpp": "int a;\n" + planted,
            "shared/src/core/horlane/event.cpp": planted,
            "shared/src/pages/reminders/tests/planted_test.cpp": planted,
            "app/src/main.cpp": '#include "vantrel_widgets/vantrelCalendar/row_columns/row_columns.h"\n',
        })
        with mock.patch.object(check, "PENDING", ()), mock.patch.object(check, "COLUMNS_PENDING", ()):
            found, stale = check.findings(root)
        self.assertEqual(found, ['app/src/main.cpp:1: #include "vantrel_widgets/vantrelCalendar/row_columns/row_columns.h"',
                                 "shared/src/pages/reminders/planted.cpp:2: event_column"])
        self.assertEqual(stale, [])

    def test_the_folders_still_to_move_into_core_only_shrink(self):
        root = tree({
            "qim/src/store/rows.cpp": "auto t = row[event_column::title];\n",
            "qim/src/moved/rows.cpp": "auto t = title_of(row);\n",
        })
        with mock.patch.object(check, "PENDING", ()), \
                mock.patch.object(check, "COLUMNS_PENDING", ("qim/src/store/", "qim/src/moved/")):
            found, stale = check.findings(root)
        self.assertEqual(found, [])
        self.assertEqual(stale, ["qim/src/moved/"])

    def test_the_list_of_files_still_to_move_only_shrinks(self):
        root = tree({
            "shared/src/pages/a.cpp": 'auto r = call(c, "HAPI_A");\n',
            "shared/src/pages/b.cpp": "auto r = core::a(c);\n",
        })
        with mock.patch.object(check, "PENDING", ("shared/src/pages/a.cpp", "shared/src/pages/b.cpp")), \
                mock.patch.object(check, "COLUMNS_PENDING", ()):
            found, stale = check.findings(root)
        self.assertEqual(found, [])
        self.assertEqual(stale, ["shared/src/pages/b.cpp"])


if __name__ == "__main__":
    unittest.main()
