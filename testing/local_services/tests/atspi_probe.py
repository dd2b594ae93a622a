#!/usr/bin/python3
"""Reads the running tavik.cal window through AT-SPI as a screen reader would.

Run on the session bus the window is on, with DISPLAY set to its display.
Arguments: the sign-in button's name, the demo e-mail, the demo password and
the X window's id (keys typed with xdotool go to it) and the name of the
month page's Add Event button.
Prints one line per finding; exits 1 at the first failed check, 77 when
pyatspi is missing. Every wait is for a condition, bounded.
"""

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


def wait_for(what, condition, seconds=30.0):
    """Iterates the main context (events arrive through it) until `condition` holds."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    fail(f"timed out waiting for {what}")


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
        for wanted in ("enabled", "sensitive", "showing", "visible"):
            if wanted not in got:
                fail(f"{describe(node)} lacks the state {wanted}: {sorted(got)}")
        if node.getRoleName() in TEXT_ROLES and not {"editable", "single line", "focusable"} <= got:
            fail(f"{describe(node)} is not a focusable, editable single-line field: {sorted(got)}")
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


def main():
    sign_in_name, email, password, window, add_event_name = sys.argv[1:6]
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
    print("OK")


main()
