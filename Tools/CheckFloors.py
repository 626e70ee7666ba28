#!/usr/bin/env python3
"""Holds the includes of a source tree to its Floors.txt.

Usage: CheckFloors.py [ROOT]
"""

import graphlib
import re
import sys
from pathlib import Path, PurePath

ENGINE_FOLDERS = ("Runtime", "Platform")
INCLUDE = re.compile(r'\s*#\s*include\s*"([^"]+)"')


def read_floors(root):
    """Maps each folder to the number of its floor."""
    rows = (line.split() for line in (root / "Floors.txt").read_text().splitlines() if line[:1].isdigit())
    return {folder: int(number) for number, *folders in rows for folder in folders}


def folder_of(path, floors):
    """The innermost folder of the plan that holds the path, or None."""
    return next((str(parent) for parent in PurePath(path).parents if str(parent) in floors), None)


def engine_files(root):
    for top in ENGINE_FOLDERS:
        yield from sorted(path.relative_to(root) for path in (root / top).rglob("*") if path.suffix in (".h", ".cpp"))


def includes_of(path):
    for number, line in enumerate(path.read_text().splitlines(), 1):
        if match := INCLUDE.match(line):
            yield number, match[1]


def find_faults(root):
    floors = read_floors(root)
    uses = {folder: set() for folder in floors}
    for file in engine_files(root):
        folder = folder_of(file, floors)
        if folder is None:
            yield f"{file}: its folder stands on no floor"
            continue
        for line, header in includes_of(root / file):
            target = folder_of(header, floors)
            if target is None:
                yield f"{file}:{line}: {header} is on no floor (includes are written from the root)"
            elif floors[target] > floors[folder]:
                yield f"{file}:{line}: {header} points up, from floor {floors[folder]} to {floors[target]}"
            elif target != folder:
                uses[folder].add(target)
    try:
        graphlib.TopologicalSorter(uses).prepare()
    except graphlib.CycleError as error:
        yield "a circle of includes: " + " -> ".join(reversed(error.args[1]))


if __name__ == "__main__":
    faults = list(find_faults(Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent))
    sys.exit("\n".join(faults) if faults else 0)
