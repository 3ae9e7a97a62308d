#!/usr/bin/env python3
"""write_document.py NAME: writes NAME.idx and NAME.dat from the layout alone (layout.py), with
the choices a correct writer other than the store may make ("tight": another record than the
root in block 0, chains running downwards, no free block, a data file of exactly its blocks, an
index ending with its last entry, deleted entries not yet compacted over two index pages), for
the end-to-end tests that open such a document in the editor. The records:

  1  the root: "Written elsewhere", a child glyph for record 5, a cross-reference glyph for 9
  5  "Fifth record", with a child 9 of its own: "Ninth record"
"""

import sys

sys.dont_write_bytecode = True  # the modules beside this script stay as they are in the tree

from layout import record_text, write_document

RECORDS = [
    (1, 0, record_text([5], b"Written elsewhere \x01 and \x16", xrefs=[9])),
    (5, 1, record_text([9], b"Fifth record \x01")),
    (9, 5, record_text([], b"Ninth record")),
]


def main(args):
    if len(args) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    idx, dat = write_document(RECORDS, "tight", 7, deleted=[2, 3, 4, 6, 7, 8] + list(range(10, 40)))
    for ext, data in ((".idx", idx), (".dat", dat)):
        with open(args[0] + ext, "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
