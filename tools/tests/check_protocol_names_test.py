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


def findings_with(root, **pending):
    """The check's findings over `root`, every list of what still waits to move
    empty but those given."""
    lists = {"PENDING": (), "COLUMNS_PENDING": (), "ENVELOPE_PENDING": (), "DECODE_ROW_PENDING": (),
             "ROW_TYPES_PENDING": ()}
    lists.update(pending)
    with mock.patch.multiple(check, **lists):
        return check.findings(root)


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
            ('auto reply = na::identity_jwt_for_scope(std::move(request), op, "EAAPI_CompleteAccountIdentity");',
             ['"EAAPI_CompleteAccountIdentity']),
            ('if (message.req == "SAPI_ProfilePicDelete") {}', ['"SAPI_ProfilePicDelete']),
            ('constexpr const char* kOperation = "ZUNAPI_Event";', ['"ZUNAPI_Event']),
            ('request.p3 = {first, last};', [".p3 ="]),
            ('reply->p1 = "Success";', ["->p1 ="]),
            ('envelope . p2= url;', [". p2="]),
            ('const Point u{q.p1.x - q.p0.x}; if (r.p1 == "Success" && r.p2 != "") {}', []),
            ('label = "Sapi_lower"; x = "my SAPI_name";', []),
            ('auto r = call(c, R"(HAPI_ListEvents)");', ['"HAPI_ListEvents']),
            ('auto r = call(c, R"op(HAPI_ListEvents)op");', ['"HAPI_ListEvents']),
            ('const char* sql = R"(SELECT id FROM events)"; // R"(HAPI_x)"', []),
        ]
        for source, expected in cases:
            with self.subTest(source=source):
                self.assertEqual([what for _, what in check.file_findings(source)], expected)

    def test_a_reply_row_type_named_above_core_fails(self):
        cases = [
            ("using Texts = std::vector<std::string>;", ["Texts"]),
            ("std::string subject_value(const Texts& columns);", ["Texts"]),
            ("std::vector<core::horlane::TextRow> rows; Texts more;", ["TextRow", "Texts"]),
            ("void open(const core::horlane::CalendarRow& row);", ["CalendarRow"]),
            ("std::optional<db::CalendarRow> found; std::vector<CalendarRow> all;", ["CalendarRow", "CalendarRow"]),
            ("FakeTexts a; AvatarTexts b; Texts_of(c); my_TextRow d; // Texts\nlog(\"TextRow\");", []),
            ("ExternalCalendarRow a; CalendarRows b; CalendarRowContext c; // a CalendarRow\nlog(\"CalendarRow\");",
             []),
        ]
        for source, expected in cases:
            with self.subTest(source=source):
                self.assertEqual([what for _, what in check.row_type_findings(source)], expected)

    def test_the_envelope_type_and_the_event_row_reader_named_above_core_fail(self):
        cases = [
            ("ks::RObj request;", check.envelope_findings, ["RObj"]),
            ("std::optional<core::kd_sockets::RObj> basic;", check.envelope_findings, ["RObj"]),
            ("using RObj = int;\nRObjects r; int my_RObj; // an RObj\nlog(\"RObj\");", check.envelope_findings,
             ["RObj"]),
            ("const hl::Event e = hl::decode_event(row);", check.decode_row_findings, ["decode_event("]),
            ("auto e = decode_event (row);", check.decode_row_findings, ["decode_event("]),
            ("auto e = my_decode_event(row); // decode_event(row)", check.decode_row_findings, []),
            ("const hl::Calendar c = hl::decode_calendar(row);", check.decode_row_findings, ["decode_calendar("]),
            ("auto all = decode_calendars(rows); auto c = re_decode_calendar(r); // decode_calendar(r)",
             check.decode_row_findings, []),
        ]
        for source, rule, expected in cases:
            with self.subTest(source=source):
                self.assertEqual([what for _, what in rule(source)], expected)

    def test_each_form_is_refused_in_a_file_above_core(self):
        planted = {
            "operation": 'auto r = call(c, "EAAPI_RecordDesktopAnalytics");',
            "slot written": "request.p3 = {a, b};",
            "envelope": "std::vector<ks::RObj> frames;",
            "row reader": "auto e = hl::decode_event(row);",
            "calendar row reader": "auto c = hl::decode_calendar(row);",
            "row type": "const Texts& names = row;",
            "calendar row type": "void share(const core::horlane::CalendarRow& row);",
            "column header": '#include "core/calendar_store/row_columns.h"',
            "flag word": 'row.value = on ? "1" : "0";',
            "wire value": '#include "core/horlane/event_save/event_write.h"\nw.availability = "transparent";',
        }
        files = {f"shared/src/host/{name.replace(' ', '_')}.cpp": text + "\n" for name, text in planted.items()}
        files["shared/src/core/kdCore/same.cpp"] = "\n".join(planted.values())
        files["shared/src/languages/ui_text_table.cpp"] = (
            '// Generated by tools/ui_texts.py from texts/*.tsv; edit those and regenerate.\n'
            '"HOAPI_Directory_RemoveGroupMember.",\n')
        # Opening as a generated table does, elsewhere, spares nothing.
        files["shared/src/host/looks_generated.h"] = (
            '// Generated by tools/ui_texts.py from texts/*.tsv; edit those and regenerate.\n'
            'auto r = call(c, "HAPI_ListEvents");\n')
        root = tree(files)
        found, stale = findings_with(root)
        self.assertEqual(found, ["shared/src/host/calendar_row_reader.cpp:1: decode_calendar(",
                                 "shared/src/host/calendar_row_type.cpp:1: CalendarRow",
                                 'shared/src/host/column_header.cpp:1: #include "core/calendar_store/row_columns.h"',
                                 "shared/src/host/envelope.cpp:1: RObj",
                                 'shared/src/host/flag_word.cpp:1: ? "1" : "0"',
                                 'shared/src/host/looks_generated.h:2: "HAPI_ListEvents',
                                 'shared/src/host/operation.cpp:1: "EAAPI_RecordDesktopAnalytics',
                                 "shared/src/host/row_reader.cpp:1: decode_event(",
                                 "shared/src/host/row_type.cpp:1: Texts",
                                 "shared/src/host/slot_written.cpp:1: .p3 =",
                                 'shared/src/host/wire_value.cpp:2: "transparent"'])
        self.assertEqual(stale, [])

    def test_a_write_value_spelled_as_the_services_word_above_core_fails(self):
        page = "shared/src/pages/event_editor/save.cpp"
        elsewhere = "shared/src/calendar_ics/ics_export.cpp"
        cases = [
            # A flag spelled as the service's pair, anywhere above core.
            (elsewhere, 'row.value = flag ? "1" : "0";', ['? "1" : "0"']),
            (elsewhere, 'e.cancelled = gone ?\n    "0"  :  "1";', ['? "0" : "1"']),
            (elsewhere, 'const std::string v = found.empty() ? "0" : found;', []),
            (elsewhere, 'label = n == 1 ? "1" : "many"; pick(a ? "x" : "1", "0");', []),
            (elsewhere, '// sent as on ? "1" : "0"\nint x;', []),
            # The availability and patch-mode words, in the pages.
            (page, 'p.mode = "stop";', ['"stop"']),
            (page, 'p.mode = series ? "shift" : "";', ['"shift"']),
            (page, 'pick({{busy, "opaque"}, {free, "transparent"}});', ['"opaque"', '"transparent"']),
            (page, 'd.free = value == R"(transparent)";', ['"transparent"']),
            (page, 'label = "stop it"; p.mode = PatchMode::Stop; // "shift"', []),
            # And in a file that includes a header of core's writes.
            ("shared/src/shell/save.cpp", '#include "core/horlane/event_save/event_write.h"\ns.stop = "stop";',
             ['"stop"']),
            ("shared/src/shell/save.cpp", '#include "core/usersettings/client/user_settings_client.h"\n'
             'v = "opaque";', ['"opaque"']),
            # Other formats keep their own words.
            (elsewhere, 'r.transparency = free ? "transparent" : "opaque";', []),
            ("qim/src/css/css_values.cpp", '{"transparent", rgba(0, 0, 0, 0)}, {"stop", 1};', []),
            ("shared/src/shell/save.cpp", '// #include "core/horlane/event_save/event_write.h"\nv = "stop";', []),
        ]
        for rel, source, expected in cases:
            with self.subTest(rel=rel, source=source):
                self.assertEqual([what for _, what in check.wire_value_findings(rel, source)], expected)

    def test_the_files_still_naming_the_envelope_or_the_row_reader_only_shrink(self):
        root = tree({
            "shared/src/pages/a.cpp": "ks::RObj kept;\nauto e = decode_event(row);\n",
            "shared/src/pages/b.cpp": "auto e = event_of(row);\n",
        })
        found, stale = findings_with(root, ENVELOPE_PENDING=("shared/src/pages/a.cpp", "shared/src/pages/b.cpp"))
        # Spared the envelope rule only: its event-row read is still refused.
        self.assertEqual(found, ["shared/src/pages/a.cpp:2: decode_event("])
        self.assertEqual(stale, ["shared/src/pages/b.cpp"])

    def test_only_code_above_core_is_checked(self):
        planted = 'auto r = call(client, "HAPI_PatchEvent", {}, {}, {});\n'
        root = tree({
            "shared/src/pages/notifications/planted.cpp": "int a;\n" + planted,
            "shared/src/core/horlane/save.cpp": planted,
            "shared/src/pages/notifications/tests/planted_test.cpp": planted,
            "qim/src/base/slot.h": "int f(const R& r) { return r.p4[2]; }\n",
        })
        found, stale = findings_with(root)
        self.assertEqual(found, ["qim/src/base/slot.h:1: p4[", 'shared/src/pages/notifications/planted.cpp:2: "HAPI_PatchEvent'])
        self.assertEqual(stale, [])

    def test_a_test_above_core_may_drive_the_wire_but_not_build_the_envelope(self):
        # Operation names, slots and rows stay allowed in tests; the envelope
        # type is core's and the fakes' alone.
        wire = 'auto r = call(c, "HAPI_PatchEvent"); request.p3 = {a}; const Texts& t = r->p3;\n'
        root = tree({
            "shared/src/host/tests/frame_test.cpp": wire + "core::kd_sockets::RObj frame;\n",
            "shared/src/pages/posts/tests/posts_fixture.h": "int a;\nstd::vector<ks::RObj> frames;\n",
            "shared/src/pages/posts/card_test.cpp": "using core::kd_sockets::RObj;\n",
            "shared/src/pages/posts/tests/wire_test.cpp": wire + "auto frame = wire_frame({.req = op}); // not an RObj\n",
            "shared/src/core/kdSockets/tests/robj_test.cpp": "RObj envelope;\n",
            "testing/client_fixtures/wire_frame.h": "RObj wire_frame(const FakeEnvelope& e);\n",
        })
        found, stale = findings_with(root)
        self.assertEqual(found, ["shared/src/host/tests/frame_test.cpp:2: RObj",
                                 "shared/src/pages/posts/card_test.cpp:1: RObj",
                                 "shared/src/pages/posts/tests/posts_fixture.h:2: RObj"])
        self.assertEqual(stale, [])
        spared, stale = findings_with(root, ENVELOPE_PENDING=("shared/src/host/tests/frame_test.cpp",
                                                              "shared/src/pages/posts/tests/wire_test.cpp"))
        self.assertEqual(spared, ["shared/src/pages/posts/card_test.cpp:1: RObj",
                                  "shared/src/pages/posts/tests/posts_fixture.h:2: RObj"])
        self.assertEqual(stale, ["shared/src/pages/posts/tests/wire_test.cpp"])

    def test_a_row_column_named_or_its_header_included_above_core_fails(self):
        cases = [
            ("const auto& t = row[event_column::title];", ["event_column"]),
            ("if (row[db::calendar_column::role] == r) {}", ["calendar_column"]),
            ("namespace column = qim::vantrel_widgets::vantrel_calendar_db::event_column;", ["event_column"]),
            ('#include "vantrel_widgets/vantrelCalendar/row_columns/row_columns.h"\nint x;',
             ['#include "vantrel_widgets/vantrelCalendar/row_columns/row_columns.h"']),
            ('#include "core/calendar_store/row_columns/row_columns.h"',
             ['#include "core/calendar_store/row_columns/row_columns.h"']),
            ('#include "core/horlane/row_columns/row_columns.h"', ['#include "core/horlane/row_columns/row_columns.h"']),
            ('#include "core/calendar_store/row_columns.h"', ['#include "core/calendar_store/row_columns.h"']),
            ('#include "row_columns.h"', ['#include "row_columns.h"']),
            ('#include "testing/fake_calendar/fake_row_columns.h"', []),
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
        found, stale = findings_with(root)
        self.assertEqual(found, ['app/src/main.cpp:1: #include "vantrel_widgets/vantrelCalendar/row_columns/row_columns.h"',
                                 "shared/src/pages/reminders/planted.cpp:2: event_column"])
        self.assertEqual(stale, [])

    def test_the_folders_still_to_move_into_core_only_shrink(self):
        root = tree({
            "qim/src/store/rows.cpp": "auto t = row[event_column::title];\n",
            "qim/src/moved/rows.cpp": "auto t = title_of(row);\n",
        })
        found, stale = findings_with(root, COLUMNS_PENDING=("qim/src/store/", "qim/src/moved/"))
        self.assertEqual(found, [])
        self.assertEqual(stale, ["qim/src/moved/"])

    def test_the_list_of_files_still_to_move_only_shrinks(self):
        root = tree({
            "shared/src/pages/a.cpp": 'auto r = call(c, "HAPI_A");\n',
            "shared/src/pages/b.cpp": "auto r = core::a(c);\n",
        })
        found, stale = findings_with(root, PENDING=("shared/src/pages/a.cpp", "shared/src/pages/b.cpp"))
        self.assertEqual(found, [])
        self.assertEqual(stale, ["shared/src/pages/b.cpp"])


if __name__ == "__main__":
    unittest.main()
