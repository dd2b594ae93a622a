#!/usr/bin/python3
"""Reads the running tavik.cal window through AT-SPI as a screen reader would.

Run on the session bus the window is on, with DISPLAY set to its display.
Arguments: the sign-in button's name, the demo e-mail, the demo password and
the X window's id (keys typed with xdotool go to it), the name of the
month page's Add Event button, the editor's Special day choice, the Discard
button of the question that closing a changed editor asks, and the app menu
button with an entry of the menu, and the survey an account's first month
page may open with its close button.
Prints one line per finding; exits 1 at the first failed check, 77 when
pyatspi is missing. Every wait is for a condition, bounded.
"""

import re
import subprocess
import sys
import time

try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib
    import pyatspi
except (ImportError, ValueError) as missing:
    print(f"pyatspi is missing: {missing}")
    sys.exit(77)

# The roles a person operates, and the states each must show.
CONTROL_ROLES = {
    "push button", "toggle button", "check box", "radio button", "combo box", "text", "password text",
    "list item", "table cell", "page tab", "menu item",
}
TEXT_ROLES = {"text", "password text"}


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def poll_for(condition, seconds):
    """Iterates the main context (events arrive through it) until `condition`
    holds; its value, or None when it did not hold in time."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    return None


def wait_for(what, condition, seconds=30.0):
    value = poll_for(condition, seconds)
    if not value:
        fail(f"timed out waiting for {what}")
    return value


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "tavik.cal":
            return app
    return None


def nodes(root):
    out = []
    stack = [root]
    while stack:
        node = stack.pop()
        out.append(node)
        stack.extend(reversed([node.getChildAtIndex(i) for i in range(node.childCount)]))
    return out


def states(node):
    return {pyatspi.stateToString(s) for s in node.getState().getStates()}


def describe(node):
    return f"{node.getRoleName()} {node.name!r}"


def check_controls(frame):
    controls = [n for n in nodes(frame) if n.getRoleName() in CONTROL_ROLES]
    if not controls:
        fail("the window shows no control to assistive technology")
    for node in controls:
        got = states(node)
        if not node.name.strip():
            fail(f"a {node.getRoleName()} has no name")
        for wanted in ("showing", "visible"):
            if wanted not in got:
                fail(f"{describe(node)} lacks the state {wanted}: {sorted(got)}")
        if ("enabled" in got) != ("sensitive" in got):
            fail(f"{describe(node)} is enabled but not sensitive, or the other way: {sorted(got)}")
        if node.getRoleName() in {"check box", "radio button", "toggle button"} and "checkable" not in got:
            fail(f"{describe(node)} cannot be checked: {sorted(got)}")
        if node.getRoleName() in TEXT_ROLES and not ({"editable", "focusable"} <= got and
                                                     len({"single line", "multi line"} & got) == 1):
            fail(f"{describe(node)} is not a focusable, editable field of one or many lines: {sorted(got)}")
        interfaces = set(node.get_interfaces())
        if "Action" not in interfaces or "Component" not in interfaces:
            fail(f"{describe(node)} lacks Action or Component: {sorted(interfaces)}")
        extents = node.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        if extents.width <= 0 or extents.height <= 0:
            fail(f"{describe(node)} has no extent on the window")
        print(f"control: {describe(node)} {sorted(got)}")
    return controls


def find(frame, role, name=None):
    for node in nodes(frame):
        if node.getRoleName() == role and (name is None or node.name == name):
            return node
    return None


def check_month_table(frame):
    """The month grid is a table of days: seven columns, each cell named by
    its date, and a cell's action selects its day."""
    table = wait_for("the month grid as a table", lambda: find(frame, "table"))
    grid = table.queryTable()
    if grid.nColumns != 7 or grid.nRows < 4:
        fail(f"the month table has {grid.nRows} rows and {grid.nColumns} columns")
    cell = grid.getAccessibleAt(1, 2)
    if cell is None or cell.getRoleName() != "table cell":
        fail("the month table has no cell in its second row's third column")
    if not re.match(r"^\w+, \d{1,2} \w+ \d{4}", cell.name):
        fail(f"a month cell is not named by its date: {cell.name!r}")
    if not cell.queryAction().doAction(0):
        fail(f"the cell {cell.name!r} refused its action")
    wait_for("the cell's day selected", lambda: grid.isSelected(1, 2))
    selection = table.querySelection()
    if selection.nSelectedChildren != 1 or selection.getSelectedChild(0).name != grid.getAccessibleAt(1, 2).name:
        fail("the month table's selection is not the day its action chose")
    print(f"month cell: {cell.name!r}, selected by its action")


def check_survey(frame, survey_name, close_name):
    """The survey an account's first month page may open: read, then closed."""
    survey = poll_for(lambda: find(frame, "dialog", survey_name), 10.0)
    if survey is None:
        return
    check_controls(survey)
    close = find(survey, "push button", close_name)
    if close is None or not close.queryAction().doAction(0):
        fail("the survey's " + close_name + " button refused its action")
    wait_for("the survey closed", lambda: find(frame, "dialog", survey_name) is None)
    print("the survey's controls read, the survey closed")


def check_editor(frame, add_event_name, special_day_name, discard_name):
    """Add Event's dialog and the question closing it asks: every control
    read, and choosing a chip tells so in a handful of events."""
    add = find(frame, "push button", add_event_name)
    if add is None or not add.queryAction().doAction(0):
        fail("the " + add_event_name + " button refused its action")
    dialog = wait_for("the editor's dialog", lambda: find(frame, "dialog"))
    controls = check_controls(dialog)
    tabs = find(dialog, "page tab list")
    if tabs is None or len([n for n in nodes(tabs) if n.getRoleName() == "page tab"]) < 2:
        fail("the editor shows no tab list of its pages: " + ", ".join(describe(n) for n in nodes(dialog)))
    special = find(dialog, "radio button", special_day_name)
    if special is None or "checked" in states(special):
        fail(f"the editor shows no unchosen {special_day_name!r} radio button")
    print(f"the editor: {len(controls)} controls read")

    told = []
    listener = Atspi.EventListener.new(lambda e: told.append(e.type))
    for kind in ("object:", "focus:", "window:"):
        listener.register(kind)
    if not special.queryAction().doAction(0):
        fail(f"{special_day_name!r} refused its action")
    # The form may build the choice afresh: it is found again by its name.
    def chosen():
        try:
            now = find(frame, "radio button", special_day_name)
            return now is not None and "checked" in states(now)
        except Exception:
            return False
    wait_for(f"{special_day_name!r} checked", chosen)
    telling = {"object:state-changed:checked", "object:selection-changed"}
    if not poll_for(lambda: telling & set(told), 30.0):
        fail(f"no event told the chip's change; the events: {told}")
    # A round trip to the window: what it sent before answering has arrived.
    find(frame, "radio button", special_day_name).getState()
    poll_for(lambda: True, 1.0)
    for kind in ("object:", "focus:", "window:"):
        listener.deregister(kind)
    if len(told) > 6:
        fail(f"choosing a chip sent {len(told)} events: {told}")
    print(f"choosing a chip sent {len(told)} events: {told}")

    subprocess.run(["xdotool", "key", "Escape"], check=True)
    question = wait_for("the question closing a changed editor asks",
                        lambda: find(frame, "push button", discard_name))
    check_controls(frame)
    if not question.queryAction().doAction(0):
        fail("the " + discard_name + " button refused its action")
    wait_for("the editor gone", lambda: find(frame, "dialog") is None, 30.0)
    print("the question's controls read, the editor discarded")


def check_app_menu(frame, menu_name, entry_name):
    menu = find(frame, "push button", menu_name)
    if menu is None or not menu.queryAction().doAction(0):
        fail("the " + menu_name + " button refused its action")
    wait_for("the app menu", lambda: any(n.name == entry_name for n in nodes(frame)))
    controls = check_controls(frame)
    subprocess.run(["xdotool", "key", "Escape"], check=True)
    def closed():
        try:
            return not any(n.name == entry_name for n in nodes(frame))
        except Exception:  # a node went while the walk was on it
            return False
    wait_for("the app menu closed", closed, 30.0)
    print(f"the app menu: {len(controls)} controls read")


def main():
    sign_in_name, email, password, window, add_event_name = sys.argv[1:6]
    special_day_name, discard_name, menu_name, menu_entry, survey_name, close_name = sys.argv[6:12]
    app = wait_for("the application tavik.cal on the accessibility bus", application, 60.0)
    print(f"application: {app.name} ({app.get_toolkit_name()})")
    frame = wait_for("the window's frame", lambda: app.childCount > 0 and app.getChildAtIndex(0))
    if frame.getRoleName() != "frame":
        fail(f"the application's child is a {frame.getRoleName()}, not a frame")
    email_field = wait_for("the e-mail field", lambda: find(frame, "text"))
    password_field = find(frame, "password text")
    sign_in = find(frame, "push button", sign_in_name)
    if password_field is None or sign_in is None:
        fail("the sign-in page shows no password field or no " + sign_in_name + " button")
    check_controls(frame)

    events = []
    def on_event(event):
        events.append((event.type, describe(event.source), event.any_data, event.detail1))
    listener = Atspi.EventListener.new(on_event)
    for kind in ("object:state-changed:focused", "object:text-changed:insert"):
        listener.register(kind)

    # The window has the keyboard, as when a person works in it; the field
    # takes the focus the way a screen reader gives it.
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    if not email_field.queryComponent().grabFocus():
        fail("the e-mail field refused the focus")
    wait_for("the e-mail field focused", lambda: "focused" in states(email_field))
    wait_for("a focus event on the e-mail field", lambda: any(
        e[0] == "object:state-changed:focused" and e[3] == 1 and e[1] == describe(email_field) for e in events))

    typed = email
    subprocess.run(["xdotool", "type", "--delay", "30", typed], check=True)
    def inserted():
        text = "".join(e[2] for e in events
                       if e[0] == "object:text-changed:insert" and e[1] == describe(email_field))
        return text == typed
    wait_for(f"text-changed events spelling {typed!r}", inserted)
    print(f"typed into the e-mail field: {typed!r}, events told it")
    if email_field.queryText().getText(0, -1) != typed:
        fail("the e-mail field's text is " + repr(email_field.queryText().getText(0, -1)))

    del events[:]
    subprocess.run(["xdotool", "key", "Tab"], check=True)
    wait_for("a focus event on the password field after Tab", lambda: any(
        e[0] == "object:state-changed:focused" and e[3] == 1 and e[1] == describe(password_field) for e in events))
    print("Tab moved the focus to the password field, an event told it")
    subprocess.run(["xdotool", "type", "--delay", "30", password], check=True)
    wait_for("the password typed", lambda: password_field.queryText().characterCount == len(password))

    # The button's action is its click: the sign-in page gives way.
    if not sign_in.queryAction().doAction(0):
        fail("the " + sign_in_name + " button refused its action")
    def signed_in():
        try:
            return find(frame, "password text") is None
        except Exception:
            return False
    wait_for("the sign-in page to give way after the action", signed_in, 60.0)
    print("the action signed in: the sign-in page is gone")
    wait_for("the month page", lambda: find(frame, "push button", add_event_name), 60.0)
    unnamed = [describe(n) + f" at {n.queryComponent().getExtents(pyatspi.WINDOW_COORDS)}"
               for n in nodes(frame) if n.getRoleName() in CONTROL_ROLES and not n.name.strip()]
    if unnamed:
        fail("controls of the month page without a name: " + ", ".join(unnamed))
    print("every control of the month page has a name")
    listener.deregister("object:state-changed:focused")
    listener.deregister("object:text-changed:insert")
    check_survey(frame, survey_name, close_name)
    check_month_table(frame)
    check_editor(frame, add_event_name, special_day_name, discard_name)
    check_app_menu(frame, menu_name, menu_entry)
    print("OK")


main()
