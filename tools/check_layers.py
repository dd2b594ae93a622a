#!/usr/bin/env python3
"""Checks that every source file includes only headers it may use.

A file belongs to the module whose folder holds it most closely. It may include
its own module's headers and those of the modules its module links, directly or
through their dependencies (for test files, the test dependencies count too).
Beyond that, the framework (qim/) never includes the application, product code
never includes the fakes (testing/), no module links itself back through the
modules it links (a module cycle), and folders stand on floors: a file only
includes its own floor and those beneath it (QIM_FLOORS and SHARED_FLOORS
below). Tests may drive a lower floor through a higher one. Some folders
are kept apart from others (APART below), tests included.

usage: check_layers.py SOURCE_ROOT MODULE_GRAPH
MODULE_GRAPH holds one module a line: name|folder|deps,...|test_deps,...
tools/layer_exceptions.txt lists includes still waiting to be moved, one
"file: included file" a line; an exception that is no longer a problem fails
too, so the list only shrinks. A module cycle has no exception.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

# The floors, bottom first: a folder stands on the floor of the longest
# prefix listed here, and includes only from its own floor and those below.
# The framework: plain types, images, themes and colours; the calendar's
# dates, zones and clock, its locale texts and plural rules and the items its
# days show, which the views draw and the application's data fills in; the
# window and its events; the GPU; the renderer and the widget controller
# beside it; the widgets; the overlays and templates built of widgets; the
# application run.
QIM_FLOORS = [
    ("base", ["base", "vantrel_image", "vantrel_image_colour", "vantrel_image_processing", "vantrel_icon",
              "vantrel_lottie", "vantrel_theme", "vantrel_colour"]),
    ("calendar data", ["calendar_localization", "calendar_time", "day_items"]),
    ("platform", ["platform"]),
    ("gpu", ["gpu"]),
    ("renderer/controller", ["vantrel_renderer", "vantrelGlyph", "vantrel_controller"]),
    ("widgets", ["vantrel_widgets"]),
    ("overlay", ["vantrel_overlay", "vantrel_templates"]),
    ("app", ["vantrel_app"]),
]
# The application: the text table; the service clients (core/), transport
# first, then the session, then the clients of each service; the services
# built on them (every folder not named here); the pages; the shell around
# them; the host that wires it all.
SERVICES = "services"
SHARED_FLOORS = [
    ("languages", ["languages"]),
    ("core transport", ["core/kdSockets"]),
    ("core session", ["core/kdCore", "core/user_profile"]),
    ("core clients", ["core"]),
    (SERVICES, []),
    ("pages", ["pages"]),
    ("shell", ["shell"]),
    ("host", ["host"]),
]


def floors(table, prefix):
    return {f"{prefix}/{folder}": (rank, name) for rank, (name, folders) in enumerate(table) for folder in folders}


FLOOR_OF = {**floors(QIM_FLOORS, "qim/src"), **floors(SHARED_FLOORS, "shared/src")}

# Folders kept apart on the same floor: no file under the first, its tests
# too, includes a header under the second, whatever its module links; nor
# does a module under the first link one under the second, directly or
# through the modules it links (a header can reach the other folder in two
# steps that each pass on their own). The calendar-service client answers
# what the calendar store applies; the pages apply it, so the client never
# reads or writes the store itself.
APART = [
    ("shared/src/core/horlane", "shared/src/core/calendar_store"),
]


def under(rel, folder):
    return rel == folder or rel.startswith(folder + "/")


def apart_problem(rel, trel):
    for folder, other in APART:
        if under(rel, folder) and under(trel, other):
            return f"{rel}: includes {trel}, which {folder}/ keeps apart from"
    return None


def floor_line(table, prefix):
    """The floors of `table` as docs/architecture.md lists them, bottom first."""
    def folders(name, names):
        return " (" + ", ".join(f"`{n}`" for n in names) + ")" if names else " (every folder named nowhere else)"
    return f"`{prefix}/`: " + " < ".join(name + folders(name, names) for name, names in table) + "."


def apart_link_problems(modules):
    """A problem for each module under a kept-apart folder whose product
    links reach a module under the folder it is kept from, with the way."""
    problems = []
    for folder, other in APART:
        for name in sorted(modules):
            if not under(modules[name]["rel"], folder):
                continue
            back, queue = {name: None}, [name]
            while queue:
                n = queue.pop(0)
                for d in modules[n]["deps"]:
                    if d in modules and d not in back:
                        back[d] = n
                        queue.append(d)
            for reached in sorted(back):
                if reached == name or not under(modules[reached]["rel"], other):
                    continue
                way = [reached]
                while back[way[-1]] is not None:
                    way.append(back[way[-1]])
                problems.append(f"{modules[name]['rel']}: links {modules[reached]['rel']} "
                                f"({' -> '.join(reversed(way))}), which {folder}/ keeps apart from")
    return problems


SERVICES_RANK = next(rank for rank, (name, _) in enumerate(SHARED_FLOORS) if name == SERVICES)


def floor(rel):
    """(rank, name) of the floor a file under qim/src or shared/src stands on; None elsewhere.
    A qim/src folder on no floor is (None, folder)."""
    parts = rel.split("/")
    if len(parts) < 4 or parts[1] != "src" or parts[0] not in ("qim", "shared"):
        return None
    for n in range(len(parts) - 1, 2, -1):
        hit = FLOOR_OF.get("/".join(parts[:n]))
        if hit:
            return hit
    if parts[0] == "qim":
        return (None, "/".join(parts[:3]))
    return (SERVICES_RANK, SERVICES)


def layer_problem(rel, trel):
    src, dst = floor(rel), floor(trel)
    if src is None or dst is None or rel.split("/")[0] != trel.split("/")[0]:
        return None
    for f in (src, dst):
        if f[0] is None:
            return f"{rel}: {f[1]}/ stands on no floor of tools/check_layers.py; give it one"
    if dst[0] > src[0]:
        return f"{rel}: includes {trel} of the {dst[1]} floor, above its own {src[1]} floor"
    return None


def module_cycles(modules):
    """Each set of modules that link one another round in a loop, as one loop through it."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(start):
        # Tarjan's strongly connected components, iteratively.
        work = [(start, iter(modules[start]["deps"]))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            node, edges = work[-1]
            for d in edges:
                if d not in modules:
                    continue
                if d not in index:
                    index[d] = low[d] = len(index)
                    stack.append(d)
                    on_stack.add(d)
                    work.append((d, iter(modules[d]["deps"])))
                    break
                if d in on_stack:
                    low[node] = min(low[node], index[d])
            else:
                work.pop()
                if work:
                    low[work[-1][0]] = min(low[work[-1][0]], low[node])
                if low[node] == index[node]:
                    part = set()
                    while True:
                        n = stack.pop()
                        on_stack.discard(n)
                        part.add(n)
                        if n == node:
                            break
                    if len(part) > 1 or node in modules[node]["deps"]:
                        found.append(part)

    for name in sorted(modules):
        if name not in index:
            visit(name)
    loops = []
    for part in found:
        first = min(part)
        # The shortest way from the first module back to itself inside the set.
        back, queue = {first: None}, [first]
        while queue:
            n = queue.pop(0)
            for d in sorted(modules[n]["deps"]):
                if d == first:
                    path = [n]
                    while back[path[-1]] is not None:
                        path.append(back[path[-1]])
                    loops.append(list(reversed(path)) + [first])
                    queue = []
                    break
                if d in part and d not in back:
                    back[d] = n
                    queue.append(d)
    return sorted(loops)


def is_test_file(rel):
    return ("/tests/" in "/" + rel or rel.endswith("_test.cpp")
            or (not rel.startswith("testing/") and "/testing/" in rel))


def main():
    root = os.path.realpath(sys.argv[1])
    modules = {}
    for line in open(sys.argv[2], encoding="utf-8"):
        line = line.strip()
        if not line:
            continue
        name, folder, deps, test_deps = line.split("|")
        modules[name] = {
            "folder": os.path.realpath(folder),
            "rel": os.path.relpath(os.path.realpath(folder), root),
            "deps": [d for d in deps.split(",") if d],
            "test_deps": [d for d in test_deps.split(",") if d],
        }
    by_folder = {m["folder"]: n for n, m in modules.items()}

    def owner(path):
        d = os.path.dirname(path)
        while d.startswith(root) and d != root:
            if d in by_folder:
                return by_folder[d]
            d = os.path.dirname(d)
        return None

    closures = {}

    def closure(names):
        key = tuple(sorted(names))
        if key in closures:
            return closures[key]
        seen, stack = set(), list(names)
        while stack:
            n = stack.pop()
            if n in seen or n not in modules:
                continue
            seen.add(n)
            stack.extend(modules[n]["deps"])
        closures[key] = seen
        return seen

    roots = [os.path.join(root, "qim", "src"), os.path.join(root, "shared", "src"), root]

    def resolve(including, header):
        for base in [os.path.dirname(including)] + roots:
            p = os.path.normpath(os.path.join(base, header))
            if os.path.isfile(p):
                return p
        return None

    problems = []
    for top in ("qim", "shared", "testing", "app"):
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for f in files:
                if not f.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, f)
                rel = os.path.relpath(path, root)
                test = is_test_file(rel)
                mod = owner(path)
                if mod is None and top != "app":
                    continue
                text = open(path, encoding="utf-8", errors="replace").read()
                for header in INCLUDE.findall(text):
                    target = resolve(path, header)
                    if target is None:
                        continue  # a system or generated header
                    trel = os.path.relpath(target, root)
                    if top == "qim" and not trel.startswith("qim/") and not (test and trel.startswith("testing/")):
                        problems.append(f"{rel}: the framework includes {trel}")
                        continue
                    if not test and top != "testing" and trel.startswith("testing/"):
                        problems.append(f"{rel}: product code includes the fake {trel}")
                        continue
                    if top == "app":
                        continue  # the entry point links everything
                    kept_apart = apart_problem(rel, trel)
                    if kept_apart:
                        problems.append(kept_apart)
                        continue
                    # Tests may drive a lower floor through the one above it.
                    layered = None if test else layer_problem(rel, trel)
                    if layered:
                        problems.append(layered)
                        continue
                    tmod = owner(target)
                    if tmod is None or tmod == mod:
                        continue
                    if test and rel.endswith(".h"):
                        continue  # a test header is checked where a test includes it
                    m = modules[mod]
                    allowed = closure(m["deps"] + (m["test_deps"] if test else []))
                    if tmod not in allowed:
                        problems.append(f"{rel}: includes {trel} of module {tmod}, which {mod} does not link")
    problems += apart_link_problems(modules)
    exceptions_path = os.path.join(root, "tools", "layer_exceptions.txt")
    exceptions = set()
    if os.path.exists(exceptions_path):
        for line in open(exceptions_path, encoding="utf-8"):
            line = line.strip()
            if line and not line.startswith("#"):
                exceptions.add(line)
    def key(problem):
        file, rest = problem.split(": ", 1)
        return f"{file}: {next(w for w in rest.split() if '/' in w)}"
    # An exception stays only while its include is still a problem: one that
    # was moved away, or now includes downwards, has to leave the list.
    seen = {key(p) for p in problems}
    problems = [p for p in problems if key(p) not in exceptions]
    stale = sorted(e for e in exceptions if e not in seen)
    for e in stale:
        problems.append(f"{e}: listed in tools/layer_exceptions.txt but no longer a problem; remove it")
    for loop in module_cycles(modules):
        problems.append(f"{modules[loop[0]]['rel']}: module cycle {' -> '.join(loop)}; a module links only beneath it")
    if problems:
        for p in sorted(set(problems)):
            print(p)
        print(f"layer check: {len(set(problems))} problem(s): an include the module does not link, an include from "
              "a floor above, or a module cycle", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
