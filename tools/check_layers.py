#!/usr/bin/env python3
"""Checks that every source file includes only headers it may use.

A file belongs to the module whose folder holds it most closely. It may include
its own module's headers and those of the modules its module links, directly or
through their dependencies (for test files, the test dependencies count too).
Beyond that, the framework (qim/) never includes the application, product code
never includes the fakes (testing/), and the application's layers only include
downwards: host above shell above pages above everything else, and the service
clients (core/) beneath the application services that use them.

usage: check_layers.py SOURCE_ROOT MODULE_GRAPH
MODULE_GRAPH holds one module a line: name|folder|deps,...|test_deps,...
tools/layer_exceptions.txt lists includes still waiting to be moved, one
"file: included file" a line; an exception that no longer occurs fails too,
so the list only shrinks.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

# The application's layers, top first: a file may include its own layer and
# those below it. Folders not named are the bottom layer.
LAYER_RANK = {"host": 3, "shell": 2, "pages": 1}
# Services built on the service clients; core/ never reaches up to them.
ABOVE_CORE = {"analytics", "local_settings", "media_cdn"}


def shared_folder(rel):
    parts = rel.split("/")
    return parts[2] if len(parts) > 3 and parts[0] == "shared" and parts[1] == "src" else None


def layer_problem(rel, trel):
    src, dst = shared_folder(rel), shared_folder(trel)
    if src is None or dst is None or src == dst:
        return None
    if LAYER_RANK.get(dst, 0) > LAYER_RANK.get(src, 0):
        return f"{rel}: {src}/ includes {trel} of the layer above it"
    if src == "core" and dst in ABOVE_CORE:
        return f"{rel}: core/ includes {trel} of a service built on it"
    return None


def is_test_file(rel):
    return ("/tests/" in "/" + rel or rel.endswith("_test.cpp")
            or (not rel.startswith("testing/") and "/testing/" in rel))


def found_include(root, exception):
    file, header = exception.split(": ", 1)
    try:
        text = open(os.path.join(root, file), encoding="utf-8", errors="replace").read()
    except OSError:
        return False
    return any(header.endswith(h) for h in INCLUDE.findall(text))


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
                    # Tests may drive a lower layer through the one above it.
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
    problems = [p for p in problems if key(p) not in exceptions]
    seen = {key(p) for p in problems}
    stale = sorted(e for e in exceptions if e not in seen and not found_include(root, e))
    for e in stale:
        problems.append(f"{e}: listed in tools/layer_exceptions.txt but no longer included; remove it")
    if problems:
        for p in sorted(problems):
            print(p)
        print(f"layer check: {len(problems)} include(s) cross a module boundary the build does not link",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
