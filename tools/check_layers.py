#!/usr/bin/env python3
"""Checks that no source file includes a header of a folder that stands above
its own, so that the lower floors of the game never depend on the higher ones.

The floors, from the bottom:
  console   the platform: the text console, keys, files, clock, chance
  state     the program-wide variables of the game
  screen    the screen routines
  records   data files, records, lists, saving, the score list, the journal
  rules     the effects, the battle, the world's commands and the stages of a
            character's life (they call each other)
  visit     one player's run of the program
  top       the program's entry, the tools, the fuzz harnesses, the bench

A test folder stands on the floor of what it tests; tests/support (the
headless harness) on the console's, tests/window (the whole game in a
window), tests/tools and tests/balance at the top.

Usage: check_layers.py [SOURCE_DIR]. Prints every include that runs up and
exits 1 when there is one.
"""
import os
import re
import sys

FLOORS = ["console", "state", "screen", "records", "rules", "visit", "top"]

# The floor of each folder, by its path from the source tree's root.
FOLDERS = {
    "src/console": "console",
    "src/state": "state",
    "src/screen": "screen",
    "src/records": "records",
    "src/effects": "rules",
    "src/combat": "rules",
    "src/world": "rules",
    "src/stages": "rules",
    "src/visit": "visit",
    "src/main.cpp": "top",
    "tools": "top",
    "fuzz": "top",
    "bench": "top",
    "tests/support": "console",
    "tests/console": "console",
    "tests/screen": "screen",
    "tests/art": "screen",
    "tests/docs": "screen",
    "tests/records": "records",
    "tests/effects": "rules",
    "tests/combat": "rules",
    "tests/world": "rules",
    "tests/visit": "visit",
    "tests/window": "top",
    "tests/tools": "top",
    "tests/balance": "top",
}

# Where an include "X/name.h" is looked for: the game's folders under src/,
# the tests' own under tests/, a tool's under tools/.
INCLUDE_ROOTS = ["src", "tests", "tools", ""]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def floor_of(path):
    best = None
    for folder, floor in FOLDERS.items():
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return FOLDERS[best] if best else None


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    root = os.path.abspath(root)
    faults = []
    unplaced = set()
    for top in ["src", "tests", "tools", "fuzz", "bench"]:
        for folder, _, files in os.walk(os.path.join(root, top)):
            relative_folder = os.path.relpath(folder, root)
            if relative_folder.startswith("tests/fixtures"):
                continue
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(relative_folder, name)
                own = floor_of(path)
                if own is None:
                    unplaced.add(relative_folder)
                    continue
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        included = match.group(1)
                        target = None
                        for include_root in [relative_folder] + INCLUDE_ROOTS:
                            candidate = os.path.normpath(os.path.join(include_root, included))
                            if os.path.isfile(os.path.join(root, candidate)):
                                target = candidate
                                break
                        if target is None:
                            faults.append(f"{path}:{number}: includes {included}, which is nowhere")
                            continue
                        theirs = floor_of(target)
                        if theirs is None:
                            unplaced.add(os.path.dirname(target))
                            continue
                        if FLOORS.index(theirs) > FLOORS.index(own):
                            faults.append(f"{path}:{number}: includes {target} ({theirs}) from the {own} floor")
    for folder in sorted(unplaced):
        faults.append(f"{folder}: a folder on no floor; give it one in tools/check_layers.py")
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_layers: {len(faults)} includes run up", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
