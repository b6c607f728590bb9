#!/usr/bin/env python3
"""Every behaviour kept on purpose is marked in the code and listed in docs/deliberate.md, and the
two agree: each comment that starts with the mark names a file that a row of the page names (a file
with more marks than rows has a mark without its row), and each row names a file that holds a mark.

  deliberate_marks_test.py PROJECT_DIR"""

import re
import sys
from collections import Counter
from pathlib import Path

# Spelled in two parts, so that this file holds no mark of its own.
MARK = "Deliberate" + ":"
COMMENT_MARK = re.compile(r"(//|#|/\*|\*)\s*.*\b" + re.escape(MARK))
SOURCES = {".cpp", ".h", ".c", ".py", ".sh", ".cmake", ".in"}
# Folders that hold no code of the project: builds, the pages, fuzzing seeds.
SKIPPED = {".git", "build", "docs", "corpus", "debian"}
PATH = re.compile(r"`([\w./-]+\.(?:cpp|h|c|py|sh|cmake|in))`")


def code_files(project):
    for path in sorted(project.rglob("*")):
        parts = path.relative_to(project).parts
        if any(part in SKIPPED or part.startswith("build") for part in parts[:-1]):
            continue
        if path.is_file() and (path.suffix in SOURCES or path.name == "CMakeLists.txt"):
            yield path


def marks(project):
    """How many marks each file holds, by its path from the project."""
    found = Counter()
    for path in code_files(project):
        for line in path.read_text(encoding="utf-8", errors="replace").splitlines():
            if COMMENT_MARK.search(line):
                found[path.relative_to(project).as_posix()] += 1
    return found


def rows(page):
    """The files the "where" column of each row names, with the row's first words."""
    listed = []
    for line in page.read_text(encoding="utf-8").splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if not line.startswith("|") or len(cells) < 3 or cells[0] in ("behaviour", "") or set(cells[0]) <= {"-", " "}:
            continue
        listed.append((" ".join(cells[0].split()[:8]), PATH.findall(cells[1])))
    return listed


def problems(project):
    found = marks(project)
    listed = rows(project / "docs" / "deliberate.md")
    rows_naming = Counter(path for _, paths in listed for path in set(paths))
    wrong = []
    for path, count in sorted(found.items()):
        if rows_naming[path] == 0:
            wrong.append(f"{path}: {count} mark(s), but no row of docs/deliberate.md names the file")
        elif count > rows_naming[path]:
            wrong.append(f"{path}: {count} marks, but only {rows_naming[path]} row(s) of docs/deliberate.md name the file")
    for behaviour, paths in listed:
        if not paths:
            wrong.append(f"docs/deliberate.md: the row \"{behaviour} ...\" names no file")
            continue
        for path in paths:
            if not (project / path).is_file():
                wrong.append(f"docs/deliberate.md: the row \"{behaviour} ...\" names {path}, which does not exist")
        if not any(found[path] for path in paths):
            wrong.append(f"docs/deliberate.md: the row \"{behaviour} ...\" names no file with a mark ({', '.join(paths)})")
    return wrong


def main(project):
    wrong = problems(project)
    for problem in wrong:
        print(problem, file=sys.stderr)
    if not marks(project):
        print("no mark found at all: is PROJECT_DIR the project?", file=sys.stderr)
        return 1
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(Path(sys.argv[1])))
