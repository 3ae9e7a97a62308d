#!/usr/bin/env python3
"""The layer checker on small planted trees: each case is one file with one include, and whether
the checker must refuse it. Usage: check_layers_test.py PATH_TO_check_layers.py"""
import os
import subprocess
import sys
import tempfile

LEVELS = ["platform", "store", "text", "tree,output", "control"]

# (file, include, refused)
CASES = [
    ("text/engine.cpp", "control/loop.h", True),           # upward
    ("text/sub/deep.h", "tree/walk.h", True),              # upward from a subfolder
    ("tree/walk.cpp", "output/print.h", True),             # a peer on the same level
    ("tests/store/io_test.cpp", "text/engine.h", True),    # a test above its layer
    ("tests/store/io_test.cpp", "tests/tree/support/doc.h", True),  # a higher layer's helper
    ("control/loop.cpp", "platform/files.h", False),       # downward
    ("tests/tree/walk_test.cpp", "tests/store/support/fixture.h", False),  # a lower one's
    ("text/engine.cpp", "text/other.h", False),            # its own layer
    ("tests/text/engine_test.cpp", "support/fixture.h", False),  # not a layer
    ("store/io.cpp", "gtest/gtest.h", False),              # not a layer
]


def run(checker, root):
    return subprocess.run([sys.executable, checker, root] + LEVELS, capture_output=True,
                          text=True)


def main():
    checker = sys.argv[1]
    failures = 0
    for path, include, refused in CASES:
        with tempfile.TemporaryDirectory() as root:
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full))
            with open(full, "w") as f:
                f.write(f'#pragma once\n#include <vector>\n#include "{include}"\n')
            result = run(checker, root)
            expected = 1 if refused else 0
            named = f"{path}:3: includes {include}" in result.stdout
            if result.returncode != expected or named != refused:
                print(f"FAIL {path} -> {include}: status {result.returncode}, "
                      f"output {result.stdout!r}")
                failures += 1
    if failures:
        return 1
    print("the checker refused and passed the planted includes as it should")
    return 0


if __name__ == "__main__":
    sys.exit(main())
