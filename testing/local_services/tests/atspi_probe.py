#!/usr/bin/python3
"""Reads the running tavik.cal window through AT-SPI as a screen reader would.

Run on the session bus the window is on, with DISPLAY set to its display.
Arguments: the sign-in button's name, the demo e-mail, the demo password and
the X window's id (keys typed with xdotool go to it), the name of the
month page's Add Event button, the editor's Special day choice, the Discard
button of the question that closing a changed editor asks, and the app menu
button with an entry of the menu, and the survey an account's first month
page may open with its close button. After those, the dialogs the month
page's bars, the calendar drawer, the app menu, the settings page and the
contacts page open are each opened, read and closed through the actions,
the settings and posts pages' tab lists are read under their pages' titles
and a contact's More options menu under the button's name, and the app
menu's language chooser puts the window in German, named by the UI text
table.
Prints one line per finding; exits 1 at the first failed check, 77 when
pyatspi is missing. Every wait is for a condition, bounded.
"""

import pathlib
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
# What a reader names before it reads the items inside.
NAMED_GROUPS = {"menu", "page tab list", "dialog", "alert"}
# The UI text table, one file a language.
TEXTS = pathlib.Path(__file__).resolve().parents[3] / "shared" / "src" / "languages" / "texts"


def text_table(code):
    """A language's UI texts by "section<TAB>id", as its table file holds them."""
    table = {}
    for line in (TEXTS / f"{code}.tsv").read_text(encoding="utf-8").splitlines():
        fields = line.split("\t", 2)
        if line.startswith("#") or len(fields) < 3 or not fields[0].isdigit():
            continue
        table[fields[0] + "\t" + fields[1]] = fields[2]
    return table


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
        try:
            value = condition()
        except GLib.GError:
            # A control went away while the walk read it (a dialog closing):
            # the next walk reads the tree as it is then.
            value = None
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
        # A child the page dropped while the walk was on its parent comes back as none.
        children = [node.getChildAtIndex(i) for i in range(node.childCount)]
        stack.extend(reversed([child for child in children if child is not None]))
    return out


def states(node):
    return {pyatspi.stateToString(s) for s in node.getState().getStates()}


def describe(node):
    return f"{node.getRoleName()} {node.name!r}"


def check_controls(frame):
    everything = nodes(frame)
    controls = [n for n in everything if n.getRoleName() in CONTROL_ROLES]
    if not controls:
        fail("the window shows no control to assistive technology")
    for group in everything:
        if group.getRoleName() in NAMED_GROUPS and not group.name.strip():
            fail(f"a {group.getRoleName()} has no name; it holds {[describe(n) for n in nodes(group)[1:6]]}")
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
        # A field is edited; a document is read, and says so.
        if node.getRoleName() in TEXT_ROLES and not ("focusable" in got and len({"editable", "read only"} & got) == 1
                                                     and len({"single line", "multi line"} & got) == 1):
            fail(f"{describe(node)} is not a focusable field, editable or read-only, of one or many lines: "
                 f"{sorted(got)}")
        interfaces = set(node.get_interfaces())
        if "Action" not in interfaces or "Component" not in interfaces:
            fail(f"{describe(node)} lacks Action or Component: {sorted(interfaces)}")
        extents = node.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        if extents.width <= 0 or extents.height <= 0:
            fail(f"{describe(node)} has no extent on the window")
        print(f"control: {describe(node)} {sorted(got)}")
    return controls


def find(frame, role, name=None):
    """The first object of the role (none: any control's) and name."""
    for node in nodes(frame):
        if (node.getRoleName() == role if role else node.getRoleName() in CONTROL_ROLES) and (
                name is None or node.name == name):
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
    # The dialog is told as it opens, its pages' tabs when they are built.
    def tab_list():
        tabs = find(dialog, "page tab list")
        return tabs if tabs is not None and len([n for n in nodes(tabs) if n.getRoleName() == "page tab"]) >= 2 else None
    tabs = poll_for(settled(tab_list), 30.0)
    if tabs is None:
        fail("the editor shows no tab list of its pages: " + ", ".join(describe(n) for n in nodes(dialog)))
    controls = check_controls(dialog)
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


def dialogs(frame):
    return [n for n in nodes(frame) if n.getRoleName() in {"dialog", "alert"}]


def settled(condition):
    """`condition`, false while the window drops nodes the walk is on."""
    def holds():
        try:
            return condition()
        except GLib.Error:
            return None
    return holds


def check_dialog(frame, path, close_names, on_page=False):
    """Opens a dialog through the actions of the controls on `path`, one
    (role, name) after another, as a person would tap them: the dialog is a
    dialog or alert with a name, its controls are read as every control is,
    and its close button's action closes it. What the path opened on the way
    (a drawer, the app menu) Escape closes after, unless the dialog's opener
    is `on_page`, a control of the page the path went to."""
    before = len(wait_for("the window read", settled(lambda: (dialogs(frame),)))[0])
    tap_through(frame, path)
    opened = wait_for(f"the dialog {path[-1][1]!r} opens",
                      settled(lambda: len(dialogs(frame)) > before and dialogs(frame)))
    dialog = opened[-1]
    if not dialog.name.strip():
        fail(f"the dialog {path[-1][1]!r} opens has no name")
    controls = check_controls(dialog)
    read = describe(dialog)
    for document in (n for n in controls if "read only" in states(n)):
        if document.queryText().characterCount == 0:
            fail(f"the document {describe(document)} of {read} reads as empty")
    close = next((b for b in (find(dialog, "push button", n) for n in close_names) if b is not None), None)
    if close is None:
        fail(f"the dialog {read} has no button among {close_names}")
    closer = close.name
    if "enabled" not in states(close):
        # A document's Close waits for it to be read to its end; Escape
        # closes it as from the keyboard.
        subprocess.run(["xdotool", "key", "Escape"], check=True)
        closer = "Escape"
    elif not close.queryAction().doAction(0):
        fail(f"the {closer!r} button of {read} refused its action")
    wait_for(f"{read} closed by {closer!r}", settled(lambda: len(dialogs(frame)) == before))
    print(f"dialog: {read}, {len(controls)} controls read, closed by {closer!r}")
    role, name = path[-1]
    opener_gone = settled(lambda: find(frame, role, name) is None)
    if len(path) > 1 and not on_page and not opener_gone():
        subprocess.run(["xdotool", "key", "Escape"], check=True)
        wait_for(f"what opened {name!r} closed", opener_gone)


def check_dialogs(frame, text):
    """Every dialog the month page's bars, the calendar drawer, the app menu
    and the settings page open, read and closed through the actions alone;
    `text` is the English table."""
    close_names = [text["1\t1"], text["1\t2"], text["1\t22"]]  # Close, Cancel, OK
    app_menu = ("push button", text["21\t357"])
    drawer = ("push button", text["21\t358"])
    paths = [
        [("push button", text["17\t2"])],  # Export PDF
        [drawer, ("push button", text["18\t1"])],  # Import calendar
        [drawer, ("push button", text["9\t1"])],  # New Calendar
        [drawer, ("push button", text["15\t16"])],  # Add other calendar
        [app_menu, ("push button", text["0\t20"])],  # Terms and Conditions
        [app_menu, ("push button", text["0\t21"])],  # Privacy Policy
        [app_menu, ("push button", text["0\t22"])],  # About
        [app_menu, ("push button", text["21\t281"])],  # Keyboard Shortcuts
        [app_menu, ("push button", text["12\t1"])],  # Feedback
    ]
    for path in paths:
        check_dialog(frame, path, close_names)
    settings, delete_account = ("push button", text["0\t6"]), ("push button", text["5\t11"])
    check_dialog(frame, [app_menu, settings, delete_account], close_names, on_page=True)
    # A page's tabs are read under the page's title.
    check_tab_list(frame, "the settings page", text["5\t2"], text["5\t1"])  # Account, Settings
    back_to_month(frame, text)
    tap_through(frame, [app_menu, ("push button", text["21\t225"])])  # Posts
    check_tab_list(frame, "the posts page", text["21\t63"], text["21\t225"])  # All Posts, Posts
    back_to_month(frame, text)
    # A contact's More options: its menu is read under the button's name, its
    # entries in order, and the first opens its question, which Cancel closes.
    more = ("push button", text["19\t165"])
    tap_through(frame, [app_menu, ("push button", text["0\t4"]), more])
    entries = [text["6\t27"], text["6\t28"], text["6\t29"]]  # Remove, Block, Mute Contact
    menu = wait_for(f"a menu with the menu item {entries[0]!r}",
                    settled(lambda: holder(frame, "menu", "menu item", entries[0])))
    if menu.name != more[1]:
        fail(f"the contact's menu is named {menu.name!r}, not {more[1]!r}")
    items = [n.name for n in nodes(menu) if n.getRoleName() == "menu item"]
    if items != entries:
        fail(f"the contact's menu reads the menu items {items}, not {entries}")
    read = wait_for("the contacts page read", settled(lambda: check_controls(frame)))
    print(f"the contact's menu: {describe(menu)}, menu items {items}, {len(read)} controls of the page read")
    check_dialog(frame, [("menu item", entries[0])], close_names, on_page=True)
    back_to_month(frame, text)


def holder(frame, role, inner_role, inner_name):
    """The first object of `role` holding an object of `inner_role` and `inner_name`."""
    for node in nodes(frame):
        if node.getRoleName() == role and find(node, inner_role, inner_name) is not None:
            return node
    return None


def check_tab_list(frame, page, tab, title):
    """The tab list that holds the page tab `tab` is named `title`."""
    tabs = wait_for(f"{page}'s tab list", settled(lambda: holder(frame, "page tab list", "page tab", tab)))
    if tabs.name != title:
        fail(f"{page}'s tab list is named {tabs.name!r}, not {title!r}")
    shown_tabs = [n for n in nodes(tabs) if n.getRoleName() == "page tab"]
    print(f"tab list: {describe(tabs)}, {len(shown_tabs)} tabs")


def tap_through(frame, path):
    """Runs the action of each control on `path`, one (role, name) after another."""
    for role, name in path:
        control = wait_for(f"the {role} {name!r}", settled(lambda: find(frame, role, name)))
        if not control.queryAction().doAction(0):
            fail(f"the {role} {name!r} refused its action")


def back_to_month(frame, text):
    """From a page the app menu opened back to the month, through the actions."""
    tap_through(frame, [("push button", text["21\t357"]), ("push button", text["0\t2"])])
    wait_for("the month page again", settled(lambda: find(frame, "push button", text["8\t1"])), 30.0)


def names_read(frame):
    """Every object's name, read as a screen reader reads the window."""
    return [(n.getRoleName(), n.name) for n in nodes(frame)]


def cell_names(frame):
    """The names of every table's cells, which a reader reaches through the
    table (by row and column) rather than among its children."""
    names = set()
    for node in nodes(frame):
        if node.getRoleName() != "table":
            continue
        grid = node.queryTable()
        for row in range(grid.nRows):
            for column in range(grid.nColumns):
                cell = grid.getAccessibleAt(row, column)
                if cell is not None:
                    names.add(cell.name)
    return names


def check_language_switch(frame, menu_name, english, other):
    """The app menu's language chooser, driven through the actions alone,
    puts the window in another language: every object is then named in it,
    none keeps the English name of a text the language says its own way, and
    the names a reader read before say that they changed."""
    key = {"add event": "8\t1", "app menu": "21\t357", "own name": "0\t29", "english": "0\t14",
           "language": "0\t13"}
    changed = []
    # What a reader holding the window's children hears of them: (remove or add, index, child).
    window_children = []

    def on_name(event):
        changed.append((event.source.getRoleName(), event.any_data))

    def on_children(event):
        if event.source.getRoleName() == "frame":
            window_children.append((event.type.split(":")[-1], event.detail1, event.any_data))
    listener = Atspi.EventListener.new(on_name)
    listener.register("object:property-change:accessible-name")
    children_listener = Atspi.EventListener.new(on_children)
    children_listener.register("object:children-changed")
    # Read as a reader reads the window: the names it keeps are the ones to be told of.
    wait_for("the window read whole", settled(lambda: names_read(frame)))
    # The window says which language its texts are in.
    if frame.get_object_locale() != "en_GB":
        fail(f"the window's locale in English is {frame.get_object_locale()!r}")

    menu = find(frame, "push button", menu_name)
    if menu is None or not menu.queryAction().doAction(0):
        fail("the " + menu_name + " button refused its action")
    chooser = wait_for("the language chooser", lambda: find(frame, "combo box", english[key["english"]]))
    if not chooser.queryAction().doAction(0):
        fail("the language chooser refused its action")
    wanted = other[key["own name"]]
    # The list is read under the chooser's title.
    title = english[key["language"]]
    def menus():
        return [n.name for n in nodes(frame) if n.getRoleName() == "menu"]
    if not poll_for(settled(lambda: title in menus()), 30.0):
        fail(f"no menu named {title!r} opened from the language chooser; the menus: {menus()}")
    print(f"the language list: menu {title!r}")
    # The chooser's menu names each language in that language.
    choice = wait_for(f"{wanted!r} among the languages", lambda: find(frame, "menu item", wanted))
    if not choice.queryAction().doAction(0):
        fail(f"{wanted!r} refused its action")
    # The old build's objects go while the walk is on them.
    wait_for("the month page in the new language", settled(lambda: find(frame, "push button", other[key["add event"]])),
             60.0)
    # A round trip to the window: the events it sent before answering have
    # arrived. The new build's own events can come after the page it built
    # shows (a loaded machine, the sanitizers): they are waited for.
    frame.get_name()
    def build_told():
        kinds = [kind for kind, _, _ in window_children]
        return "remove" in kinds and kinds[-1] == "add"
    poll_for(build_told, 30.0)
    read_after = wait_for("the window read whole", settled(lambda: names_read(frame)))
    unnamed = [f"{role} at {i}" for i, (role, name) in enumerate(read_after) if role in CONTROL_ROLES and not name.strip()]
    if unnamed:
        fail("controls without a name in the new language: " + ", ".join(unnamed))
    # English texts the language says its own way, and that are none of its own texts.
    own_texts = set(other.values())
    english_only = {text for k, text in english.items() if k in other and other[k] != text} - own_texts
    english_only.discard("Personal")  # the demo account's calendar, named by its owner
    left = sorted({f"{role} {name!r}" for role, name in read_after if name in english_only})
    if left:
        fail("names left in English after the switch: " + ", ".join(left))
    for what in ("add event", "app menu"):
        if not any(name == other[key[what]] for _, name in read_after):
            fail(f"no object is named {other[key[what]]!r} after the switch")
    # A control built in the new language (a reader keeps the locale it read of an object).
    locale = find(frame, "push button", other[key["add event"]]).get_object_locale()
    if locale != "de_DE":
        fail(f"the window's locale in German is {locale!r}")
    print(f"the window's locale: en_GB, then {locale}")
    listener.deregister("object:property-change:accessible-name")
    children_listener.deregister("object:children-changed")
    check_window_children_told(frame, window_children)
    told = {name for _, name in changed}
    # A month cell a reader asked the table for is told of when it is renamed
    # before the old grid goes: its new name is a cell of the grid shown.
    shown = {name for _, name in read_after} | cell_names(frame)
    if not told <= shown:
        fail(f"name-change events told names not shown: {sorted(told - shown)}")
    # The controls built where the ones read before stood say their new names.
    if not any(role in CONTROL_ROLES for role, _ in changed):
        fail(f"no name-change event told a control's new name; the events told: {sorted(told)}")
    print(f"the language switched through the actions: {len(read_after)} objects read, "
          f"{len(changed)} name changes told")
    # The app menu stays open in the new language, until Escape closes it.
    settings = other["0\t6"]
    subprocess.run(["xdotool", "key", "Escape"], check=True)
    wait_for("the app menu closed", settled(lambda: find(frame, "push button", settings) is None), 30.0)


def check_window_children_told(frame, told):
    """A reader holding the old build's objects heard them leave the window,
    each at the place it held, and heard the new build's children come, in
    their order: what it holds then is the window as it stands."""
    kinds = [kind for kind, _, _ in told]
    if "remove" not in kinds:
        fail(f"the window told no child gone after the new build: {kinds}")
    # The build's events: its children gone, then the new ones come (an
    # overlay opening before or after tells of itself apart).
    first = kinds.index("remove")
    end = first
    while end < len(told) and told[end][0] == "remove":
        end += 1
    removed = [(index, child) for _, index, child in told[first:end]]
    added = []
    while end < len(told) and told[end][0] == "add":
        added.append(told[end][1:])
        end += 1
    # The last goes first: each index is where the child stood until then.
    if [index for index, _ in removed] != list(range(len(removed) - 1, -1, -1)):
        fail(f"the old children left out of order: {[index for index, _ in removed]}")
    now = [frame.getChildAtIndex(i) for i in range(frame.childCount)]
    if not added or [index for index, _ in added] != list(range(len(added))) or len(added) > len(now):
        fail(f"the new children came at {[index for index, _ in added]}, the window holds {len(now)}")
    for (index, child), shown in zip(added, now):
        if child is None or shown is None or child.getRoleName() != shown.getRoleName() or child.name != shown.name:
            fail(f"the child told come at {index} is not the window's child there")
    print(f"the window told {len(removed)} children gone and {len(added)} come")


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
    english = text_table("en")
    check_dialogs(frame, english)
    check_language_switch(frame, menu_name, english, text_table("de"))
    print("OK")


if __name__ == "__main__":
    main()
