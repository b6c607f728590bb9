#!/usr/bin/env python3
"""Every relative link and picture in README.md, HACKING.md and docs/*.md leads somewhere: the file exists and,
where the link names a heading (#...), the file has that heading.

  doc_links_test.py PROJECT_DIR"""

import re
import sys
from pathlib import Path

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")


def prose(text):
    """The text outside fenced code blocks and inline code, where a link is a link."""
    text = re.sub(r"^```.*?^```", "", text, flags=re.S | re.M)
    text = re.sub(r"^    .*$", "", text, flags=re.M)
    return re.sub(r"`[^`\n]*`", "", text)


def anchor(heading):
    """The anchor a heading gets, as GitHub and most renderers make it."""
    heading = heading.strip().lower().replace("`", "")
    heading = re.sub(r"[^\w\- ]", "", heading)
    return heading.replace(" ", "-")


def anchors(path):
    return {anchor(line.lstrip("#")) for line in prose(path.read_text(encoding="utf-8")).splitlines()
            if re.match(r"#{1,6} ", line)}


def broken_links(page):
    broken = []
    for target in LINK.findall(prose(page.read_text(encoding="utf-8"))):
        if re.match(r"[a-z]+:", target):
            continue
        file_part, _, fragment = target.partition("#")
        linked = (page.parent / file_part).resolve() if file_part else page
        if not linked.exists():
            broken.append(f"{page.name}: {target}: no such file")
        elif fragment and (linked.is_dir() or fragment not in anchors(linked)):
            broken.append(f"{page.name}: {target}: no heading #{fragment} in {linked.name}")
    return broken


def main(project):
    pages = [project / "README.md"]
    # HACKING.md is in the sources only; the packages' README and docs/ do without it.
    if (project / "HACKING.md").exists():
        pages.append(project / "HACKING.md")
    pages += sorted((project / "docs").glob("*.md"))
    broken = [problem for page in pages for problem in broken_links(page)]
    for problem in broken:
        print(problem, file=sys.stderr)
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main(Path(sys.argv[1])))
