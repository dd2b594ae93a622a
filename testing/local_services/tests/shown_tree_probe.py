#!/usr/bin/python3
"""Walks every page and dialog of the running tavik.cal window over AT-SPI
and checks that assistive technology and the keyboard reach exactly what
the window shows.

Run on the session bus the window is on, with DISPLAY set to its display.
Arguments: the sign-in button's name, the demo e-mail, the demo password and
the X window's id. It walks the sign-in page, signs in through the actions,
and walks the month page, the editor Add Event opens (each of its tabs), the
dialogs of the month page's bars and drawer, and every page and dialog the
app menu opens, each tab of each page's tab list in turn. In each it reads
the tree and then presses Tab round the focus order.

A fault is an object that is showing or focusable and lies wholly outside
the window, or wholly outside the tab list it is read under (a tab's page
that is not shown lies beside the shown one), or is a control or focusable
without a name; and a stop of the Tab order that is any of those or is not showing.
Prints one line per place walked and per fault; exits 1 when any fault was
found, 77 when pyatspi is missing. Every wait is for a condition, bounded.
"""

import pathlib
import subprocess
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import atspi_probe as probe  # noqa: E402  (exits 77 when pyatspi is missing)
from atspi_probe import Atspi, pyatspi  # noqa: E402

faults = []
# The app menu's entries that are no page or dialog to walk: signing out
# ends the walk, Close only closes the menu; the language and theme
# choosers are read as the menu is.
NOT_WALKED = {"0\t8", "0\t13", "0\t9", "1\t1"}
# A Tab walk stops after this many stops without coming round.
MOST_STOPS = 80


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    return box.x, box.y, box.width, box.height


def overlap(a, b):
    """Whether the boxes (x, y, width, height) share some of their area."""
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def tab_lists_above(node):
    out = []
    up = node.parent
    while up is not None and up.getRoleName() != "frame":
        if up.getRoleName() == "page tab list":
            out.append(up)
        up = up.parent
    return out


def faults_of(frame, node, window_box):
    """What is wrong with one object as the window shows it; empty when nothing."""
    got = probe.states(node)
    role = node.getRoleName()
    if "showing" not in got and "focusable" not in got:
        return []
    out = []
    box = extents(node)
    if box[2] <= 0 or box[3] <= 0:
        return []
    if not overlap(box, window_box):
        out.append(f"lies outside the {window_box[2]}x{window_box[3]} window at {box}")
    for tabs in tab_lists_above(node):
        if not overlap(box, extents(tabs)):
            out.append(f"lies outside the tab list {tabs.name!r} at {extents(tabs)}, in a tab not shown, at {box}")
    if (role in probe.CONTROL_ROLES or "focusable" in got) and not node.name.strip():
        out.append("has no name")
    return out


def walk(frame, where):
    """Reads the tree as it stands and notes each object's faults."""
    window_box = (0, 0) + tuple(extents(frame)[2:])
    everything = probe.wait_for(f"{where} read", probe.settled(lambda: (probe.nodes(frame),)))[0]
    found = 0
    for node in everything:
        try:
            wrong = faults_of(frame, node, window_box)
        except Exception:  # the node went while the walk read it
            continue
        for fault in wrong:
            faults.append(f"{where}: {probe.describe(node)} {fault}")
            found += 1
    print(f"walked {where}: {len(everything)} objects, {found} faults")


def stable(frame):
    """The tree once two reads a quarter second apart agree (a tab's slide over)."""
    def snapshot():
        out = []
        for node in probe.nodes(frame):
            out.append((node.getRoleName(), node.name, extents(node), "showing" in probe.states(node)))
        return out
    last = [None]

    def same():
        now = snapshot()
        agreed = now == last[0]
        last[0] = now
        if not agreed:
            probe.poll_for(lambda: False, 0.25)
        return agreed
    probe.wait_for("the window at rest", probe.settled(same), 30.0)


def tab_walk(frame, where, window):
    """Presses Tab until the focus comes round, noting each stop's faults."""
    window_box = (0, 0) + tuple(extents(frame)[2:])
    focused = []

    def on_focus(event):
        if event.detail1 == 1:
            focused.append(event.source)
    listener = Atspi.EventListener.new(on_focus)
    listener.register("object:state-changed:focused")
    seen = []
    try:
        for _ in range(MOST_STOPS):
            before = len(focused)
            subprocess.run(["xdotool", "key", "--window", window, "Tab"], check=True)
            if not probe.poll_for(lambda: len(focused) > before, 3.0):
                break
            stop = focused[-1]
            try:
                key = (probe.describe(stop), extents(stop))
                wrong = faults_of(frame, stop, window_box)
                if "showing" not in probe.states(stop):
                    wrong.append("is not showing")
            except Exception:
                continue
            for fault in wrong:
                faults.append(f"{where}, Tab order: {probe.describe(stop)} {fault}")
            if key in seen:
                break
            seen.append(key)
    finally:
        listener.deregister("object:state-changed:focused")
    print(f"Tab walked {where}: {len(seen)} stops")
    return [name for name, _ in seen]


def visit(frame, where, window):
    """Walks the place shown, and each tab of each of its tab lists in turn;
    returns the stops of the place's first Tab walk, in order."""
    stable(frame)
    walk(frame, where)
    stops = tab_walk(frame, where, window)
    # Beneath an open dialog the page takes no input: only the dialog's tabs are chosen.
    opened = probe.dialogs(frame)
    lists = [n for n in probe.nodes(opened[-1] if opened else frame) if n.getRoleName() == "page tab list"]
    for tabs in lists:
        names = [n.name for n in probe.nodes(tabs) if n.getRoleName() == "page tab"]
        for name in names[1:] + names[:1]:
            tab = probe.find(tabs, "page tab", name)
            if tab is None or not tab.queryAction().doAction(0):
                faults.append(f"{where}: the tab {name!r} refused its action")
                continue
            probe.wait_for(f"the tab {name!r} selected", probe.settled(lambda: "selected" in probe.states(tab)))
            stable(frame)
            walk(frame, f"{where}, tab {name!r}")
            tab_walk(frame, f"{where}, tab {name!r}", window)
    return stops


def check_eye(frame, stops, name):
    """The password field's eye: a named toggle button read inside the field,
    and the Tab stop right after it."""
    eye = probe.find(frame, "toggle button", name)
    secret = probe.find(frame, "password text")
    if eye is None or secret is None:
        faults.append(f"the sign-in page: no toggle button {name!r} beside the password field")
        return
    if eye.parent is None or probe.describe(eye.parent) != probe.describe(secret):
        faults.append(f"the sign-in page: {probe.describe(eye)} is read outside the password field")
    # The walk goes round once: the stop after the last is the first.
    at = stops.index(probe.describe(secret)) if probe.describe(secret) in stops else -1
    if at < 0 or stops[(at + 1) % len(stops)] != probe.describe(eye):
        faults.append(f"the sign-in page: Tab from the password field does not reach {probe.describe(eye)}: {stops}")
        return
    print(f"the sign-in page's eye: {probe.describe(eye)} in {probe.describe(secret)}, the Tab stop after it")


def sign_in(frame, sign_in_name, email, password, window):
    field = probe.wait_for("the e-mail field", lambda: probe.find(frame, "text"))
    secret = probe.find(frame, "password text")
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    for box, typed in ((field, email), (secret, password)):
        if not box.queryComponent().grabFocus():
            probe.fail(f"{probe.describe(box)} refused the focus")
        probe.wait_for(f"{probe.describe(box)} focused", lambda: "focused" in probe.states(box))
        subprocess.run(["xdotool", "type", "--delay", "30", typed], check=True)
        probe.wait_for(f"{probe.describe(box)} typed", lambda: box.queryText().characterCount == len(typed))
    button = probe.find(frame, "push button", sign_in_name)
    if button is None or not button.queryAction().doAction(0):
        probe.fail("the " + sign_in_name + " button refused its action")


def close_dialogs(frame, before):
    """Escape until no more dialogs are open than `before`."""
    for _ in range(4):
        if len(probe.dialogs(frame)) <= before:
            return
        subprocess.run(["xdotool", "key", "Escape"], check=True)
        probe.poll_for(probe.settled(lambda: len(probe.dialogs(frame)) <= before), 10.0)
    if len(probe.dialogs(frame)) > before:
        probe.fail("Escape left a dialog open")


def main():
    sign_in_name, email, password, window = sys.argv[1:5]
    text = probe.text_table("en")
    app = probe.wait_for("the application tavik.cal on the accessibility bus", probe.application, 60.0)
    frame = probe.wait_for("the window's frame", lambda: app.childCount > 0 and app.getChildAtIndex(0))
    probe.wait_for("the sign-in page", lambda: probe.find(frame, "push button", sign_in_name))
    stops = visit(frame, "the sign-in page", window)
    check_eye(frame, stops, text["21\t460"])
    sign_in(frame, sign_in_name, email, password, window)
    add_event = ("push button", text["8\t1"])
    probe.wait_for("the month page", probe.settled(lambda: probe.find(frame, *add_event)), 90.0)
    # The survey an account's first month page may open is a dialog like any.
    survey = probe.poll_for(probe.settled(lambda: probe.dialogs(frame)), 10.0)
    if survey:
        visit(frame, f"the dialog {survey[-1].name!r}", window)
        close_dialogs(frame, 0)
    visit(frame, "the month page", window)

    app_menu = ("push button", text["21\t357"])
    drawer = ("push button", text["21\t358"])
    dialog_paths = [
        [add_event],
        [("push button", text["17\t2"])],  # Export PDF
        [drawer, ("push button", text["18\t1"])],  # Import calendar
        [drawer, ("push button", text["9\t1"])],  # New Calendar
        [drawer, ("push button", text["15\t16"])],  # Add other calendar
    ]
    for path in dialog_paths:
        probe.tap_through(frame, path)
        opened = probe.wait_for(f"the dialog {path[-1][1]!r} opens", probe.settled(lambda: probe.dialogs(frame)))
        visit(frame, f"the dialog {opened[-1].name!r}", window)
        close_dialogs(frame, 0)
        if len(path) > 1 and probe.settled(lambda: probe.find(frame, *path[-1]))():
            subprocess.run(["xdotool", "key", "Escape"], check=True)
            probe.wait_for("the drawer closed", probe.settled(lambda: probe.find(frame, *path[-1]) is None))

    # Every entry of the app menu: the page or dialog it opens.
    def buttons():
        return {n.name for n in probe.nodes(frame) if n.getRoleName() == "push button"}
    before = probe.wait_for("the month page read", probe.settled(lambda: (buttons(),)))[0]
    probe.tap_through(frame, [app_menu])
    probe.wait_for("the app menu", probe.settled(lambda: probe.find(frame, "push button", text["0\t6"])))
    stable(frame)
    skipped = {text[k] for k in NOT_WALKED}
    in_menu = probe.wait_for("the app menu read", probe.settled(lambda: (buttons(),)))[0]
    # The month page's bar has its own Notifications button, beside the menu's.
    entries = sorted(((in_menu - before) | (in_menu & {text["0\t1"]})) - skipped)
    subprocess.run(["xdotool", "key", "Escape"], check=True)
    probe.wait_for("the app menu closed", probe.settled(lambda: probe.find(frame, "push button", text["0\t6"]) is None))
    print(f"the app menu's entries: {entries}")
    for entry in entries:
        probe.tap_through(frame, [app_menu, ("push button", entry)])
        probe.wait_for("the app menu closed", probe.settled(lambda: probe.find(frame, "push button", text["0\t6"]) is None))
        opened = probe.settled(lambda: probe.dialogs(frame))()
        visit(frame, f"the dialog {opened[-1].name!r}" if opened else f"the page {entry!r}", window)
        close_dialogs(frame, 0)

    for fault in faults:
        print("FAULT: " + fault)
    if faults:
        probe.fail(f"{len(faults)} faults")
    print("OK")


if __name__ == "__main__":
    main()
