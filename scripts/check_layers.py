#!/usr/bin/env python3
"""Fails when an include runs upward (or sideways) in the layer order.

Usage: check_layers.py ROOT LEVEL...

Each LEVEL is one layer folder, or several peers joined by commas, lowest level first, e.g.
    check_layers.py . platform store state screen text tree,output,menu control,launcher
A file in a layer folder (at any depth) and its tests (tests/LAYER/...) may include headers of
its own layer and of the levels below; never one of a higher level, nor of a peer on its own level.
A test helper of a layer ("tests/LAYER/...") counts as that layer. Includes that name no layer
folder (the standard library, "support/...", "tests/support/...") are not looked at. Prints one line per bad include and exits 1 when there is any.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"(?:tests/)?([^"/]+)/[^"]*"')
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc")


def levels_of(groups):
    level = {}
    for rank, group in enumerate(groups):
        for layer in group.split(","):
            if layer:
                level[layer] = rank
    return level


def bad_includes(root, level):
    """Yields (path, line number, included path, why) for every include against the order."""
    for top in sorted(level):
        for base in (os.path.join(root, top), os.path.join(root, "tests", top)):
            for folder, _, names in sorted(os.walk(base)):
                for name in sorted(names):
                    if not name.endswith(SOURCE_ENDINGS):
                        continue
                    path = os.path.join(folder, name)
                    with open(path, encoding="utf-8", errors="replace") as f:
                        for number, line in enumerate(f, 1):
                            m = INCLUDE.match(line)
                            if not m or m.group(1) not in level or m.group(1) == top:
                                continue
                            target = m.group(1)
                            if level[target] > level[top]:
                                why = "a higher layer"
                            elif level[target] == level[top]:
                                why = "a peer layer"
                            else:
                                continue
                            included = line.split('"')[1]
                            yield os.path.relpath(path, root), number, included, why


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root, groups = argv[1], argv[2:]
    found = 0
    for path, number, included, why in bad_includes(root, levels_of(groups)):
        print(f"{path}:{number}: includes {included}, {why}")
        found += 1
    if found:
        print(f"{found} include(s) against the layer order: {' < '.join(groups)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
