#!/usr/bin/env python3
"""Writes the package's machine-readable copyright file from the components
the program lists in its licences:

    copyright_file.py COMPONENTS NPM_DIR OUTPUT

The program's own files come first; then each part compiled into the
program (a Debian package marked leaf, an npm package), with its copyright
and licence as its own copyright file or licence file gives them. Each
licence's text is given once, in a paragraph of its own; a licence Debian
keeps in /usr/share/common-licenses is referred to there. The libraries the
program loads stay in their own packages, with their own copyright files.
"""

import json
import pathlib
import re
import subprocess
import sys
import textwrap

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tools/licences"))
from make_licence_index import component_lines, copyright_text, query  # noqa: E402

FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
COMMON = {"Apache-2.0", "CC0-1.0", "GPL-2", "GPL-3", "LGPL-2.1", "LGPL-3", "MPL-1.1", "MPL-2.0"}
# The files of a Debian package that the build reads into the program.
EMBEDDED_ROOTS = ("usr/include/", "usr/share/fonts/")


def paragraphs(text):
    return [p for p in re.split(r"\n[ \t]*\n", text.strip()) if p.strip()]


def field(paragraph, name):
    """A field's value: its first line and its continuation lines, as written."""
    match = re.search(rf"^{name}:[ \t]*(.*(?:\n[ \t]+.*)*)", paragraph, re.M | re.I)
    return match.group(1) if match else None


def first_line(value):
    return value.split("\n", 1)[0].strip()


def body(value):
    """The continuation lines of a field, each starting with one space."""
    lines = value.split("\n")[1:]
    return "\n".join(" " + line.strip() if line.strip() else " ." for line in lines)


def as_body(text):
    return "\n".join(" " + line.rstrip() if line.strip() else " ." for line in text.strip().split("\n"))


def wrapped(text, first=""):
    """A field's value of running text: its lines within 79 characters."""
    return textwrap.fill(text, width=79, initial_indent=first, subsequent_indent=" ",
                         break_on_hyphens=False)[len(first):]


def licence_names(expression):
    return [n for n in re.split(r"\s+(?:and|or|AND|OR)\s+|,\s*", expression) if n and n != "with"]


def dep5_expression(spdx):
    return re.sub(r"\s+AND\s+", " and ", re.sub(r"\s+OR\s+", " or ", spdx))


def continuation(value):
    lines = [line.strip() for line in value.strip().split("\n") if line.strip()]
    return lines[0] + "".join("\n " + line for line in lines[1:])


class Texts:
    """Each licence's full text, by short name, the first found kept."""

    def __init__(self):
        self.texts = {}

    def offer(self, name, text):
        if name not in self.texts and text.strip():
            self.texts[name] = text

    def offer_dep5(self, copyright):
        for paragraph in paragraphs(copyright)[1:]:
            value = field(paragraph, "License")
            if value and "\n" in value:
                self.offer(first_line(value), body(value))


def embedded_files(package):
    out = subprocess.run(["dpkg-query", "-L", package], capture_output=True, text=True, check=True).stdout
    files = [p.lstrip("/") for p in out.split("\n") if p.startswith("/") and pathlib.Path(p).is_file()]
    files = [f for f in files if f.startswith(EMBEDDED_ROOTS)]
    if not files:
        raise SystemExit(f"{package} has no headers or fonts to carry")
    if len(files) == 1:
        return files[0]
    common = pathlib.PurePosixPath(*[parts[0] for parts in zip(*(f.split("/") for f in files)) if len(set(parts)) == 1])
    return f"{common}/*"


def main(argv):
    components, npm_dir, output = pathlib.Path(argv[1]), pathlib.Path(argv[2]), pathlib.Path(argv[3])
    lock = json.loads((npm_dir / "package-lock.json").read_text())["packages"]
    texts = Texts()
    own, carried, loaded = [], [], []

    for kind, rest in component_lines(components):
        if kind == "deb":
            parts = rest.split()
            if "leaf" not in parts[1:]:
                loaded.append(parts[0])
                continue
            package = parts[0]
            source, version = (query(package, "${source:Package}\t${Version}") or "\t").split("\t")
            if not source:
                raise SystemExit(f"{package} is not installed")
            text = copyright_text(package, source)
            texts.offer_dep5(text)
            files = next((p for p in paragraphs(text)[1:] if field(p, "Files") and "*" in field(p, "Files").split()),
                         None)
            if files is None or not field(files, "Copyright") or not field(files, "License"):
                raise SystemExit(f"the copyright file of {package} has no paragraph for all its files")
            carried.append({"files": embedded_files(package), "copyright": continuation(field(files, "Copyright")),
                            "licence": first_line(field(files, "License")),
                            "comment": f"Compiled into the program from the Debian package {package} {version}."})
        elif kind == "npm":
            name, licence_file = rest.split()
            text = (npm_dir / "node_modules" / name / licence_file).read_text(encoding="utf-8")
            holders = re.findall(r"^\s*Copyright\s+(?:\(c\)\s*|©\s*)?(\d{4}.*)$", text, re.M)
            expression = dep5_expression(lock[f"node_modules/{name}"].get("license", ""))
            if not expression:
                raise SystemExit(f"{name} names no licence")
            # The licence file holds the text of the package's first licence.
            texts.offer(licence_names(expression)[0], as_body(text))
            carried.append({"files": f"third_party/npm/node_modules/{name}/*",
                            "copyright": "\n ".join(holders) or f"the authors of {name}",
                            "licence": expression,
                            "comment": f"Compiled into the program from the npm package {name} "
                                       f"{lock[f'node_modules/{name}']['version']}."})
        elif kind == "own":
            name, licence, notice = rest.split("|")
            own.append(licence)
            texts.offer(licence, " " + wrapped(notice, " "))
        else:
            raise SystemExit(f"unknown component line: {kind} {rest}")
    if len(set(own)) != 1:
        raise SystemExit("the program's own parts must name one licence")

    out = [f"Format: {FORMAT}\nUpstream-Name: tavik.cal\nSource: https://tavik.cal\nComment: " + wrapped(
        "The libraries tavik.cal loads stay in their own Debian packages, each with its copyright file in "
        "/usr/share/doc; the program's Licences list shows them all with their notices. They are: "
        + ", ".join(loaded) + ".", "Comment: ")]
    out.append(f"Files: *\nCopyright: tavik\nLicense: {own[0]}")
    for part in carried:
        out.append(f"Files: {part['files']}\nCopyright: {part['copyright']}\nLicense: {part['licence']}\n"
                   "Comment: " + wrapped(part["comment"], "Comment: "))
    used = []
    for name in [own[0]] + [n for part in carried for n in licence_names(part["licence"])]:
        if name not in used:
            used.append(name)
    for name in used:
        if name in COMMON:
            text = f" On Debian systems, the full text of this licence is in\n /usr/share/common-licenses/{name}."
        elif name in texts.texts:
            text = texts.texts[name]
        else:
            raise SystemExit(f"no text for the licence {name}")
        out.append(f"License: {name}\n{text}")
    output.write_text("\n\n".join(out) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main(sys.argv)
