#!/usr/bin/env python3
"""Checks that every section README.md refers to by its title ("The wiring
rules" below, see "Installing") is there: a heading, or a paragraph that
starts with its title in bold (**The heater question.**), on the side the
reference says. A title names a heading also by its part before a colon
("Tubes from the library" for "Tubes from the library: --tube, ...").

Usage: section_references.py README.md
"""

import re
import sys

REFERENCE = re.compile(r'(?:\(see\s+"([^"]+)"\))|(?:"([^"]+)"\s+(below|above)\b)')
HEADING = re.compile(r"^#+\s+(.*?)\s*$")
BOLD_TITLE = re.compile(r"^\*\*(.+?)\.?\*\*")


def titles(lines):
    """(line index, title) of each heading and bold paragraph title."""
    found = []
    in_fence = False
    for number, line in enumerate(lines):
        if line.startswith("```"):
            in_fence = not in_fence
            continue
        if in_fence:
            continue
        heading = HEADING.match(line)
        bold = BOLD_TITLE.match(line)
        if heading:
            found.append((number, heading.group(1)))
        elif bold:
            found.append((number, bold.group(1).rstrip(".")))
    return found


def faults(text):
    lines = text.split("\n")
    known = titles(lines)
    starts = [0]
    for line in lines:
        starts.append(starts[-1] + len(line) + 1)
    problems = []
    # References may wrap across lines.
    flat = text.replace("\n", " ")
    for match in REFERENCE.finditer(flat):
        title = re.sub(r"\s+", " ", match.group(1) or match.group(2))
        side = match.group(3)
        line = next(i for i in range(len(starts)) if starts[i + 1] > match.start())
        places = [number for number, known_title in known if title in (known_title, known_title.split(":")[0])]
        if side == "below":
            places = [number for number in places if number > line]
        elif side == "above":
            places = [number for number in places if number < line]
        if not places:
            where = f" {side}" if side else ""
            problems.append(f'line {line + 1}: no section "{title}"{where}')
    return problems


def main():
    with open(sys.argv[1], encoding="utf-8") as readme:
        problems = faults(readme.read())
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
