#!/usr/bin/env python3
"""The neutral headers of the form library say what a backend defines: each member a backend
defines is declared in its class's header (platform/vcl/NAME.h) on a line that ends in
"// backend" after the declaration, constructors and destructors included. This holds the marks to the code both ways: every marked
member is defined in every backend (platform/vcl/qt/, platform/vcl/win32/), and every member of a
neutral class that a backend defines is marked.

  backend_contract_test.py PROJECT_DIR"""

import re
import sys
from pathlib import Path

BACKENDS = ("qt", "win32")
MARKED = re.compile(r"[ ~&*](~?\w+)\(.*;\s*// backend\b")
# A definition starts at the line's start, its return type (if any) before the qualified name.
DEFINED = re.compile(r"^(?![\s/#])(?:[^\n(]*?[\s*&])?(T\w+)::(~?\w+)\(", re.M)


def marked_members(library):
    return {(header.stem, match.group(1))
            for header in library.glob("*.h")
            for line in header.read_text(encoding="utf-8").splitlines()
            if (match := MARKED.search(line))}


def defined_members(backend, neutral_classes):
    return {(cls, member)
            for source in backend.glob("*.cpp")
            for cls, member in DEFINED.findall(source.read_text(encoding="utf-8"))
            if cls in neutral_classes}


def problems(project):
    library = project / "platform" / "vcl"
    neutral_classes = {header.stem for header in library.glob("T*.h")}
    marked = marked_members(library)
    wrong = []
    if not marked:
        wrong.append("no member of platform/vcl/*.h is marked \"// backend\"")
    for name in BACKENDS:
        defined = defined_members(library / name, neutral_classes)
        for cls, member in sorted(marked - defined):
            wrong.append(f"{cls}.h: {cls}::{member} is marked \"// backend\" but {name}/ does not define it")
        for cls, member in sorted(defined - marked):
            wrong.append(f"{name}/{cls}.cpp: defines {cls}::{member}, which {cls}.h does not mark \"// backend\"")
    return wrong


def main(project):
    wrong = problems(project)
    for problem in wrong:
        print(problem, file=sys.stderr)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(Path(sys.argv[1])))
