#!/usr/bin/env python3
"""Writes the licence index and the notices text the program carries.

    make_licence_index.py COMPONENTS NPM_DIR INDEX_OUT NOTICES_OUT

Debian packages are described from the installed package database and
their copyright files (/usr/share/doc/<package>/copyright); npm packages
from package-lock.json and their licence file. Each distinct notice text is
stored once; the index refers to it by byte offset and length.
"""

import hashlib
import json
import pathlib
import re
import subprocess
import sys

SKIP_DEPENDS = {"debconf", "adduser", "dpkg", "install-info", "lsb-base", "sensible-utils", "ucf"}


def query(package, fmt):
    out = subprocess.run(["dpkg-query", "-W", "-f", fmt, package], capture_output=True, text=True)
    return out.stdout if out.returncode == 0 else None


def installed(package):
    status = query(package, "${Status}")
    return bool(status) and status.endswith("installed") and "not-installed" not in status


def depends_of(package):
    text = query(package, "${Depends}, ${Pre-Depends}") or ""
    names = []
    for group in text.split(","):
        group = group.strip()
        if not group:
            continue
        for alternative in group.split("|"):
            name = re.split(r"[\s(:]", alternative.strip(), maxsplit=1)[0]
            if name and installed(name):
                names.append(name)
                break
    return names


def copyright_text(package, source):
    for candidate in (package, source):
        path = pathlib.Path("/usr/share/doc") / candidate / "copyright"
        if path.is_file():
            return path.read_text(encoding="utf-8", errors="replace")
    raise SystemExit(f"no copyright file for {package}")


def short_licence(text):
    """The licence of the first files paragraph of a machine-readable copyright file."""
    paragraphs = re.split(r"\n\s*\n", text)
    if not paragraphs or "Format:" not in paragraphs[0]:
        return None
    for paragraph in paragraphs[1:]:
        files = re.search(r"^Files:\s*(.*)$", paragraph, re.M)
        licence = re.search(r"^License:\s*(.+)$", paragraph, re.M)
        if files and licence and "*" in files.group(1).split():
            return licence.group(1).strip()
    for paragraph in paragraphs[1:]:
        licence = re.search(r"^License:\s*(.+)$", paragraph, re.M)
        if licence and re.search(r"^Files:", paragraph, re.M):
            return licence.group(1).strip()
    return None


def component_lines(components):
    """Each line of the components file as its kind and the rest."""
    for line in components.read_text().splitlines():
        line = line.strip()
        if line and not line.startswith("#"):
            kind, _, rest = line.partition(" ")
            yield kind, rest


class Notices:
    def __init__(self):
        self.text = bytearray()
        self.spans = {}

    def add(self, text):
        data = text.encode("utf-8")
        key = hashlib.sha256(data).hexdigest()
        if key not in self.spans:
            if self.text:
                self.text += b"\n\n"
            self.spans[key] = [len(self.text), len(data)]
            self.text += data
        return self.spans[key]


def main(argv):
    components, npm_dir, index_out, notices_out = map(pathlib.Path, argv[1:5])
    lock = json.loads((npm_dir / "package-lock.json").read_text())["packages"]
    notices = Notices()
    rows, seen = [], set()

    def add_deb(package, follow):
        if package in seen or package in SKIP_DEPENDS:
            return
        seen.add(package)
        fields = query(package, "${source:Package}\t${Version}")
        if not fields:
            raise SystemExit(f"{package} is not installed")
        source, version = fields.split("\t")
        text = copyright_text(package, source)
        rows.append({"name": f"{package} {version}",
                     "licence": short_licence(text) or "see the notice",
                     "source": f"https://sources.debian.org/src/{source}/{version.split(':')[-1]}/",
                     "notices": [notices.add(text)]})
        if follow:
            for dep in depends_of(package):
                if dep.startswith("lib"):
                    add_deb(dep, True)

    for kind, rest in component_lines(components):
        if kind == "deb":
            parts = rest.split()
            add_deb(parts[0], "leaf" not in parts[1:])
        elif kind == "npm":
            name, licence_file = rest.split()
            entry = lock[f"node_modules/{name}"]
            text = (npm_dir / "node_modules" / name / licence_file).read_text(encoding="utf-8")
            rows.append({"name": f"{name} {entry['version']}", "licence": entry.get("license", "see the notice"),
                         "source": entry.get("resolved", "package-lock.json"), "notices": [notices.add(text)]})
        elif kind == "own":
            name, licence, notice = rest.split("|")
            rows.append({"name": name, "licence": licence, "source": "this program", "notices": [notices.add(notice)]})
        else:
            raise SystemExit(f"unknown component line: {kind} {rest}")

    index_out.write_text(json.dumps(rows, ensure_ascii=False, separators=(",", ":")), encoding="utf-8")
    notices_out.write_bytes(bytes(notices.text))
    print(f"{len(rows)} components, {sum(len(r['notices']) for r in rows)} spans, "
          f"{len(notices.spans)} distinct, {len(notices.text)} bytes of notices")


if __name__ == "__main__":
    main(sys.argv)
