#!/usr/bin/env python3
"""Checks that every relative link and picture in the project's Markdown
documents points at a file that is there and, with #anchor, at a heading of
that file (anchors as the usual Markdown renderers make them from headings).
Web addresses are not followed. Prints each broken link; exit status 1 if any.
Usage: scripts/check-doc-links.py [FILE.md ...]  (default: README.md, docs/, bench/)
"""
import pathlib
import re
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^\s*(```|~~~)")


def prose_lines(path):
    """The lines of a Markdown file outside fenced code blocks."""
    fenced = False
    for line in path.read_text(encoding="utf-8").splitlines():
        if FENCE.match(line):
            fenced = not fenced
        elif not fenced:
            yield line


def anchor_of(heading):
    text = re.sub(r"[^\w\- ]", "", heading.replace("`", "").strip().lower())
    return text.replace(" ", "-")


def anchors_of(path):
    return {anchor_of(m.group(1)) for line in prose_lines(path) if (m := HEADING.match(line))}


def broken_links(path):
    for line in prose_lines(path):
        for target in LINK.findall(re.sub(r"`[^`]*`", "", line)):
            if re.match(r"[a-z][a-z0-9+.-]*:", target):
                continue  # a web address or mailto:
            file_part, _, anchor = target.partition("#")
            linked = (path.parent / file_part).resolve() if file_part else path
            if not linked.exists():
                yield f"{path}: {target}: no such file"
            elif anchor and linked.suffix == ".md" and anchor not in anchors_of(linked):
                yield f"{path}: {target}: no such heading"


def main(arguments):
    root = pathlib.Path(__file__).resolve().parent.parent
    files = [pathlib.Path(a) for a in arguments] or [
        root / "README.md", *sorted((root / "docs").glob("*.md")), root / "bench" / "README.md"
    ]
    problems = [problem for path in files for problem in broken_links(path)]
    print("\n".join(problems) or f"{len(files)} documents: every link resolves")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
