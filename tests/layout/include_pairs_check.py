#!/usr/bin/env python3
"""The folders of src/ are the layers of the build: no two folders include each other, no two
files of a folder lean on each other, and a tool is a front end of its own.

Every #include "a/b.h" in a file of folder F is the pair (F, a), where a tool's folder is
tools/NAME; a pair that appears both ways means two folders that lean on each other, which the
layers never allow. Within a folder, a file's unit is its name without the ending (outlook.h and
outlook.cpp are the unit outlook): two units that each include the other's header are one unit
split in two. Nothing outside src/tools/ includes a tool, and no tool includes another. The build
itself already refuses an include that runs up (each layer sees only the headers of the layers
below it); this check keeps the folders telling the same story as the libraries.
"""
import pathlib
import re
import sys

source = pathlib.Path(sys.argv[1]) / "src"
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(relative):
    parts = pathlib.PurePosixPath(relative).parts
    return "/".join(parts[:2]) if parts[0] == "tools" and len(parts) > 2 else parts[0]


faults = []
pairs = {}
units = {}
for path in sorted(source.rglob("*")):
    if path.suffix not in (".h", ".cpp") or path.parent == source:
        continue
    relative = path.relative_to(source).as_posix()
    folder = folder_of(relative)
    unit = relative.rsplit(".", 1)[0]
    for used in include.findall(path.read_text(encoding="utf-8", errors="replace")):
        if "/" not in used or not (source / used).is_file():
            continue
        used_folder = folder_of(used)
        if used_folder.startswith("tools/") and used_folder != folder:
            faults.append(f"{relative} includes {used}: only the tool itself includes its files")
        if used_folder != folder:
            pairs.setdefault((folder, used_folder), relative)
        elif used.rsplit(".", 1)[0] != unit:
            units.setdefault((unit, used.rsplit(".", 1)[0]), relative)

for a, b in sorted((a, b) for (a, b) in pairs if (b, a) in pairs and a < b):
    faults.append(f"{a} and {b} include each other: {pairs[(a, b)]} includes {b}/, {pairs[(b, a)]} includes {a}/")
for a, b in sorted((a, b) for (a, b) in units if (b, a) in units and a < b):
    faults.append(f"{a} and {b} include each other: {units[(a, b)]} and {units[(b, a)]}")
for fault in faults:
    print(fault)
if faults:
    sys.exit(1)
print(f"{len(pairs)} folder pairs, none both ways; {len(units)} file pairs, none both ways")
