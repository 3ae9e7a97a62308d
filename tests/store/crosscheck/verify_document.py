#!/usr/bin/env python3
"""verify_document.py [--foreign] NAME...: every rule of the layout (layout.py) that the
documents' two files break, one line each. Documents the programs made must also have a data
file of 4097 + k * 4096 bytes and texts exactly in the record text's grammar; --foreign leaves
that out, for documents first written elsewhere.
Status 1 when any breaks one or cannot be read, 0 when all keep the layout."""

import sys

sys.dont_write_bytecode = True  # the modules beside this script stay as they are in the tree

from layout import verify


def main(names):
    foreign = names[:1] == ["--foreign"]
    names = names[1:] if foreign else names
    if not names:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    status = 0
    for name in names:
        try:
            with open(name + ".idx", "rb") as f:
                idx = f.read()
            with open(name + ".dat", "rb") as f:
                dat = f.read()
        except OSError as e:
            problems = [str(e)]
        else:
            problems = verify(idx, dat, fresh_growth=not foreign, strict_texts=not foreign)
        for line in problems:
            print("%s: %s" % (name, line))
        status = status or (1 if problems else 0)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
