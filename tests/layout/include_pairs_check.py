#!/usr/bin/env python3
"""The folders of src/ are the layers of the build: no two folders include each other.

Every #include "a/b.h" in a file of folder F is the pair (F, a); a pair that appears both ways
means two folders that lean on each other, which the layers never allow. The build itself already
refuses an include that runs up (each layer sees only the headers of the layers below it); this
check keeps the folders telling the same story as the libraries.
"""
import pathlib
import re
import sys

source = pathlib.Path(sys.argv[1]) / "src"
include = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]+"', re.M)
pairs = {}
for path in sorted(source.rglob("*")):
    if path.suffix not in (".h", ".cpp") or path.parent == source:
        continue
    folder = path.relative_to(source).parts[0]
    for used in include.findall(path.read_text(encoding="utf-8", errors="replace")):
        if used != folder and (source / used).is_dir():
            pairs.setdefault((folder, used), str(path.relative_to(source)))

both_ways = sorted((a, b) for (a, b) in pairs if (b, a) in pairs and a < b)
for a, b in both_ways:
    print(f"{a} and {b} include each other: {pairs[(a, b)]} includes {b}/, {pairs[(b, a)]} includes {a}/")
if both_ways:
    sys.exit(1)
print(f"{len(pairs)} folder pairs, none both ways")
