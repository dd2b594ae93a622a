#!/usr/bin/env python3
"""What the layer check refuses: a module cycle and an include from a lower
floor to a higher one; and what it lets through."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

TOOLS = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(TOOLS))
import check_layers as check  # noqa: E402


def run(files, modules):
    """Runs the check on a tree of `files` ({path: included header or None})
    whose modules are `modules` ([(name, folder, [deps])]); returns its exit
    code and what it printed."""
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        for path, header in files.items():
            f = root / path
            f.parent.mkdir(parents=True, exist_ok=True)
            f.write_text(f'#include "{header}"\n' if header else "#pragma once\n")
        graph = root / "module_graph.txt"
        graph.write_text("".join(f"{name}|{root / folder}|{','.join(deps)}|\n" for name, folder, deps in modules))
        done = subprocess.run([sys.executable, str(TOOLS / "check_layers.py"), str(root), str(graph)],
                              capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckLayers(unittest.TestCase):
    def test_floors(self):
        cases = [
            ("qim/src/base/error.h", "base"),
            ("qim/src/vantrel_theme/theme.h", "base"),
            ("qim/src/calendar_localization/plural_form.h", "calendar data"),
            ("qim/src/calendar_time/local_dates.h", "calendar data"),
            ("qim/src/day_items/day_item.h", "calendar data"),
            ("qim/src/platform/events/runtime_event.h", "platform"),
            ("qim/src/vantrel_controller/geometry.h", "renderer/controller"),
            ("qim/src/vantrel_renderer/interop/context.h", "renderer/controller"),
            ("qim/src/vantrel_widgets/vantrelText/text.h", "widgets"),
            ("qim/src/vantrel_overlay/dialog/dialog.h", "overlay"),
            ("qim/src/vantrel_app/runtime/application.h", "app"),
            ("shared/src/languages/language.h", "languages"),
            ("shared/src/core/kdSockets/robj.h", "core transport"),
            ("shared/src/core/kdCore/checkpoint.h", "core session"),
            ("shared/src/core/horlane/client.h", "core clients"),
            ("shared/src/local_settings/settings_store.h", "services"),
            ("shared/src/pages/login/login.h", "pages"),
            ("shared/src/shell/pages/page_views.h", "shell"),
            ("shared/src/host/host.h", "host"),
        ]
        for path, name in cases:
            with self.subTest(path=path):
                self.assertEqual(check.floor(path)[1], name)
        for root in ("qim/", "shared/"):
            ranks = [check.floor(path)[0] for path, _ in cases if path.startswith(root)]
            self.assertEqual(ranks, sorted(ranks))

    def test_a_module_cycle_fails_however_the_files_include(self):
        files = {"shared/src/pages/a/a.h": None, "shared/src/pages/b/b.h": None, "shared/src/pages/c/c.h": None}
        folders = {"a": "shared/src/pages/a", "b": "shared/src/pages/b", "c": "shared/src/pages/c"}
        acyclic = [("a", folders["a"], ["b"]), ("b", folders["b"], ["c"]), ("c", folders["c"], [])]
        self.assertEqual(run(files, acyclic), (0, ""))
        code, out = run(files, [("a", folders["a"], ["b"]), ("b", folders["b"], ["c"]), ("c", folders["c"], ["a"])])
        self.assertEqual(code, 1)
        self.assertIn("module cycle a -> b -> c -> a", out)

    def test_an_include_up_a_floor_fails_and_one_down_passes(self):
        cases = [
            # (including file, included file, whether it passes)
            ("qim/src/platform/window.h", "qim/src/vantrel_app/events/event.h", False),
            ("qim/src/vantrel_controller/scene.h", "qim/src/vantrel_widgets/widget/types.h", False),
            ("qim/src/calendar_localization/plural_form.h", "qim/src/vantrel_widgets/widget/types.h", False),
            ("qim/src/vantrel_widgets/vantrelText/text.h", "qim/src/calendar_localization/plural_form.h", True),
            ("qim/src/day_items/day_item.h", "qim/src/vantrel_widgets/vantrelCalendar/day_source/day_range_source.h",
             False),
            ("qim/src/vantrel_widgets/vantrelDropdown/dropdown.h", "qim/src/vantrel_overlay/menu/menu.h", False),
            ("qim/src/vantrel_app/runtime/run.h", "qim/src/vantrel_overlay/menu/menu.h", True),
            ("qim/src/vantrel_renderer/scene/scene.h", "qim/src/vantrel_controller/display_list/list.h", True),
            ("shared/src/core/kdSockets/request.h", "shared/src/core/kdCore/session.h", False),
            ("shared/src/core/horlane/client.h", "shared/src/analytics/ledger.h", False),
            ("shared/src/analytics/ledger.h", "shared/src/pages/login/login.h", False),
            ("shared/src/pages/login/login.h", "shared/src/shell/pages/views.h", False),
            ("shared/src/core/kdCore/session.h", "shared/src/core/kdSockets/request.h", True),
            ("shared/src/analytics/ledger.h", "shared/src/core/horlane/client.h", True),
            # A test may drive a lower floor through a higher one.
            ("shared/src/core/horlane/tests/client_test.cpp", "shared/src/pages/login/login.h", True),
        ]
        for including, included, passes in cases:
            with self.subTest(including=included):
                header = included.split("/src/", 1)[1]
                src, dst = str(pathlib.Path(including).parent), str(pathlib.Path(included).parent)
                if src.endswith("/tests"):
                    src = src[: -len("/tests")]
                files = {including: header, included: None}
                code, out = run(files, [("src", src, ["dst"]), ("dst", dst, [])])
                self.assertEqual(code == 0, passes, out)
                if not passes:
                    self.assertIn(f"{including}: includes {included} of the", out)

    def test_a_folder_kept_apart_fails_even_when_its_module_links_the_other(self):
        store = "shared/src/core/calendar_store/calendar_handle.h"
        cases = [
            # (including file, whether it passes)
            ("shared/src/core/horlane/event_delete/single_delete.h", False),
            ("shared/src/core/horlane/event_delete/tests/event_delete_test.cpp", False),
            ("shared/src/core/horlane/client.cpp", False),
            ("shared/src/core/horlane_other/reader.h", True),
            ("shared/src/pages/calendar_month/save_results.cpp", True),
        ]
        for including, passes in cases:
            with self.subTest(including=including):
                src = str(pathlib.Path(including).parent)
                if src.endswith("/tests"):
                    src = src[: -len("/tests")]
                files = {including: "core/calendar_store/calendar_handle.h", store: None}
                code, out = run(files, [("src", src, ["dst"]), ("dst", "shared/src/core/calendar_store", [])])
                self.assertEqual(code == 0, passes, out)
                if not passes:
                    self.assertIn(f"{including}: includes {store}, which shared/src/core/horlane/ keeps apart", out)
        self.assertIsNone(check.apart_problem("shared/src/core/calendar_store/rows.h", "shared/src/core/horlane/event.h"))

    def test_a_folder_kept_apart_fails_when_its_module_reaches_the_other_through_a_link(self):
        # Each include passes on its own: horlane's file includes a header of
        # the module it links, which includes the store that module links.
        files = {
            "shared/src/core/horlane/kept/kept.cpp": "core/copy/copy.h",
            "shared/src/core/copy/copy.h": "core/calendar_store/rows.h",
            "shared/src/core/calendar_store/rows.h": None,
        }
        two_steps = [("kept", "shared/src/core/horlane/kept", ["copy"]),
                     ("copy", "shared/src/core/copy", ["store"]),
                     ("store", "shared/src/core/calendar_store", [])]
        code, out = run(files, two_steps)
        self.assertEqual(code, 1, out)
        self.assertIn("shared/src/core/horlane/kept: links shared/src/core/calendar_store (kept -> copy -> store), "
                      "which shared/src/core/horlane/ keeps apart from", out)
        # The same modules without the store beneath the copy pass.
        files["shared/src/core/copy/copy.h"] = None
        code, out = run(files, [("kept", "shared/src/core/horlane/kept", ["copy"]),
                                ("copy", "shared/src/core/copy", []),
                                ("store", "shared/src/core/calendar_store", [])])
        self.assertEqual(code, 0, out)

    def test_the_architecture_notes_list_the_floors_the_check_enforces(self):
        notes = (TOOLS.parent / "docs" / "architecture.md").read_text(encoding="utf-8")
        for table, prefix in ((check.QIM_FLOORS, "qim/src"), (check.SHARED_FLOORS, "shared/src")):
            with self.subTest(prefix=prefix):
                self.assertIn(f"- {check.floor_line(table, prefix)}\n", notes)

    def test_a_framework_folder_on_no_floor_fails(self):
        files = {"qim/src/vantrel_new/new.h": "base/error.h", "qim/src/base/error.h": None}
        code, out = run(files, [("new", "qim/src/vantrel_new", ["base"]), ("base", "qim/src/base", [])])
        self.assertEqual(code, 1)
        self.assertIn("qim/src/vantrel_new/ stands on no floor", out)


if __name__ == "__main__":
    unittest.main()
