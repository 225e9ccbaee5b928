#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: MIT
"""debian/copyright says what REUSE says, file by file.

REUSE (SPDX headers, .reuse/dep5, LICENSES/) is where a file's licence is
stated; debian/copyright is what Debian reads. For every file `reuse spdx`
lists, the licence debian/copyright gives it (its last matching Files
paragraph) must be the one REUSE finds, and the text debian/copyright holds
for each licence must be the text in LICENSES/.

usage: copyright_test.py <source folder> [<reuse spdx output>]
"""

import re
import subprocess
import sys
from pathlib import Path


def paragraphs(text):
    """The deb822 paragraphs of text, each a dict of field to value."""
    result = []
    for block in re.split(r"\n\s*\n", text.strip()):
        fields = {}
        name = None
        for line in block.splitlines():
            if line.startswith((" ", "\t")) and name:
                fields[name] += "\n" + line
            else:
                name, _, value = line.partition(":")
                fields[name] = value.strip()
        result.append(fields)
    return result


def glob_regex(pattern):
    """A Files pattern of the copyright format: * is any text (slashes too), ? one character."""
    out = ""
    for c in pattern:
        out += ".*" if c == "*" else "." if c == "?" else re.escape(c)
    return re.compile(out + r"\Z")


def licence_text(value):
    """The body of a License field: the lines after the first, '.' for an empty line."""
    lines = value.split("\n")[1:]
    lines = ["" if line.strip() == "." else line.strip() for line in lines]
    return normalised("\n".join(lines))


def normalised(text):
    return re.sub(r"\s+", " ", text).strip()


def reuse_licences(spdx):
    """File (relative, no ./) -> the set of licences REUSE finds in it."""
    files = {}
    current = None
    for line in spdx.splitlines():
        if line.startswith("FileName: "):
            current = line[len("FileName: "):].removeprefix("./")
            files[current] = set()
        elif line.startswith("LicenseInfoInFile: ") and current is not None:
            files[current].add(line[len("LicenseInfoInFile: "):].strip())
    return files


def main():
    source = Path(sys.argv[1])
    if len(sys.argv) > 2:
        spdx = Path(sys.argv[2]).read_text(encoding="utf-8")
    else:
        spdx = subprocess.run(["reuse", "--root", str(source), "spdx"], check=True,
                              capture_output=True, text=True).stdout
    copyright_file = source / "debian" / "copyright"
    paras = paragraphs(copyright_file.read_text(encoding="utf-8"))
    problems = []

    header = paras[0]
    if not header.get("Format", "").startswith("https://www.debian.org/doc/packaging-manuals/copyright-format/1.0"):
        problems.append("debian/copyright is not in the machine-readable format")

    rules = []  # (regexes, licence) in file order; the last match wins
    texts = {}
    for para in paras[1:]:
        licence = para.get("License", "").split("\n")[0].strip()
        if "Files" in para:
            patterns = para["Files"].split()
            rules.append(([glob_regex(p) for p in patterns], licence))
            if "\n" in para["License"]:
                texts[licence] = licence_text(para["License"])
        elif licence:
            texts[licence] = licence_text(para["License"])

    files = reuse_licences(spdx)
    if not files:
        problems.append("reuse spdx lists no files")
    for name, found in sorted(files.items()):
        given = None
        for regexes, licence in rules:
            if any(r.match(name) for r in regexes):
                given = licence
        if given is None:
            problems.append(f"{name}: no Files paragraph of debian/copyright covers it")
        elif found != {given}:
            problems.append(f"{name}: REUSE says {' AND '.join(sorted(found)) or 'nothing'}, "
                            f"debian/copyright says {given}")

    used = {licence for _, licence in rules}
    for licence in sorted(used):
        if licence not in texts:
            problems.append(f"debian/copyright has no License paragraph for {licence}")
    for path in sorted((source / "LICENSES").glob("*.txt")):
        licence = path.stem
        if licence not in used:
            problems.append(f"LICENSES/{path.name} is used by no file of debian/copyright")
            continue
        text = texts.get(licence, "")
        common = f"/usr/share/common-licenses/{licence}"
        if common in text:
            continue  # Debian ships this text; the paragraph points at it.
        wanted = normalised(path.read_text(encoding="utf-8"))
        # LICENSES/MIT.txt opens with the template's own copyright line, which
        # the Copyright fields state instead.
        wanted = re.sub(r"^MIT License Copyright \(c\) <year> <copyright holders> ", "", wanted)
        if text != wanted:
            problems.append(f"the {licence} text in debian/copyright is not LICENSES/{path.name}")

    for problem in problems:
        print(f"FAIL: {problem}")
    if problems:
        return 1
    print(f"PASS: debian/copyright agrees with REUSE on {len(files)} files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
