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
        with mock.patch.object(check, "PENDING", ()):
            found, stale = check.findings(root)
        self.assertEqual(found, ["qim/src/base/slot.h:1: p4[", 'shared/src/pages/notifications/planted.cpp:2: "HAPI_PatchEvent'])
        self.assertEqual(stale, [])

    def test_the_list_of_files_still_to_move_only_shrinks(self):
        root = tree({
            "shared/src/pages/a.cpp": 'auto r = call(c, "HAPI_A");\n',
            "shared/src/pages/b.cpp": "auto r = core::a(c);\n",
        })
        with mock.patch.object(check, "PENDING", ("shared/src/pages/a.cpp", "shared/src/pages/b.cpp")):
            found, stale = check.findings(root)
        self.assertEqual(found, [])
        self.assertEqual(stale, ["shared/src/pages/b.cpp"])


if __name__ == "__main__":
    unittest.main()
