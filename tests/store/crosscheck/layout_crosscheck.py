#!/usr/bin/env python3
"""The record store against its file layout, from outside.

1. Documents written here from the layout alone, in the freedoms a correct writer has (blocks in
   any order and place, free blocks anywhere, a longer data file, an index with or without
   slack, entries deleted but not compacted), must open in the store, load every record as
   written, pass `qndoc check`, and take changes that leave them as the layout wants them.
2. A document the store makes (create, children, saves that grow and shrink, branch deletion
   with compaction, branch moves, branches made at once as branch copies make them) must equal, byte for byte after every step, what the layout
   and the operations' rules give (store_model.py), and obey every rule of the layout.
3. Both then take a seeded random walk of the same steps, checked the same way after each.

usage: layout_crosscheck.py --driver STORE_DRIVER --qndoc QNDOC
"""

import argparse
import os
import random
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # the modules beside this script stay as they are in the tree

from layout import (NEW_DATA, NEW_INDEX, NO_BLOCK, Document, capacity, child_entries_end,
                    child_numbers, record_text, verify, write_document)
from store_model import BRANCH_END, Model


class Failure(Exception):
    pass


def expect(condition, what):
    if not condition:
        raise Failure(what)


class Session:
    """One store_driver on one document, the model beside it."""

    def __init__(self, driver, qndoc, base, model):
        self.qndoc, self.base, self.model = qndoc, base, model
        self.proc = subprocess.Popen([driver, base], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True)
        self.texts = {}  # number -> the text the document should hold

    def ask(self, line):
        """The driver's answer: one line, or the lines of "records" before its "end"."""
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        lines = []
        while True:
            answer = self.proc.stdout.readline()
            expect(answer, "the driver ended at: " + line)
            answer = answer.rstrip("\n")
            expect(not answer.startswith(("fatal", "absent", "unknown")), line + ": " + answer)
            if line != "records":
                return answer
            if answer == "end":
                return lines
            lines.append(answer)

    def close(self):
        self.proc.stdin.close()
        self.proc.wait()

    def files(self):
        with open(self.base + ".idx", "rb") as f:
            idx = f.read()
        with open(self.base + ".dat", "rb") as f:
            dat = f.read()
        return idx, dat

    def check(self, step, fresh_growth):
        """The files equal the model's, obey the layout, load as the model says, and qndoc
        finds nothing."""
        idx, dat = self.files()
        for name, got, want in (("idx", idx, self.model.idx), ("dat", dat, self.model.dat)):
            if got != bytes(want):
                first = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b),
                             min(len(got), len(want)))
                raise Failure("%s: .%s differs from the layout's at byte %d (store %d bytes, "
                              "layout %d)" % (step, name, first, len(got), len(want)))
        problems = verify(idx, dat, fresh_growth)
        expect(not problems, "%s: %s" % (step, problems))
        self.check_loads(step)
        out = subprocess.run([self.qndoc, "check", self.base], capture_output=True, text=True)
        expect(out.returncode == 0, "%s: qndoc check: %s" % (step, out.stdout + out.stderr))

    def check_loads(self, step):
        """Every record loads through the store as the layout reads it; lookups, the page-key
        table and the levels agree."""
        doc = Document(self.model.idx, self.model.dat)
        want = []
        for number, depth, blocks in doc.items[:-1]:
            _, (_, parent, first) = doc.entry_of(number)
            _, text, _ = doc.chain(first)
            expect(text == self.texts.get(number, text),
                   "%s: record %d holds %r" % (step, number, text[:40]))
            want.append("%d %d %d %d %d %s" % (number, parent, depth, blocks, first,
                                               text.hex() or "-"))
        got = self.ask("records")
        expect(got == want, "%s: the store loads %s, the layout says %s" % (step, got, want))
        keys = " ".join(str(k) for k in self.model.page_keys())
        expect(self.ask("keys") == keys, "%s: page keys %s, not %s" % (step, self.ask("keys"),
                                                                      keys))
        entries = doc.entries
        for e, (number, _, first) in enumerate(entries):
            expect(self.ask("find %d" % number) == "%d %d" % (e, first),
                   "%s: find %d" % (step, number))
        for absent in (0, doc.highest + 1, doc.highest + 1000):
            expect(self.ask("find %d" % absent).startswith("-1"), "%s: find %d" % (step, absent))
        for number, depth, _ in doc.items[:-1]:
            expect(self.ask("level %d" % number) == str(depth + 1),
                   "%s: level of %d" % (step, number))

    # Steps, each done by the store and by the model, then checked ----------------------------
    def child(self, parent, ordinal, body=b""):
        number = int(self.ask("child %d %d" % (parent, ordinal)))
        expect(number == self.model.child(parent, ordinal), "child of %d: %d" % (parent, number))
        kids = self.kids(parent)
        kids.insert(ordinal - 1, number)
        self.texts[number] = record_text([], body)
        self.save(number, self.texts[number])
        self.save(parent, self.relink(parent, kids))
        return number

    def kids(self, number):
        return child_numbers(self.texts[number])

    def relink(self, number, kids):
        """The record's text with `kids` as its child entries; the rest of the link list and the
        body stay."""
        text = self.texts[number]
        return b"".join(b"%d\x03\x04" % k for k in kids) + text[child_entries_end(text):]

    def save(self, number, text):
        answer = self.ask("save %d %s" % (number, text.hex() or "-"))
        full = self.model.save(number, text)
        expect(answer == "0 %d" % full, "save %d: %s" % (number, answer))
        self.texts[number] = text

    def set_body(self, number, body):
        text = self.texts[number]
        self.save(number, text[:text.index(b"\x08") + 1] + body)

    def delete(self, number, parent):
        answer = self.ask("delete %d" % number)
        expect(answer == str(self.model.delete_branch(number)), "delete %d: %s" % (number, answer))
        kids = self.kids(parent)
        kids.remove(number)
        self.save(parent, self.relink(parent, kids))

    def graft(self, parent, bodies):
        """A new last child of `parent` with one child of its own per further body, all made at
        once as a branch copy makes them, then linked from `parent`."""
        top = self.model.header()[0] + 1
        kids = list(range(top + 1, top + len(bodies)))
        p, depth = self.model.position(parent, BRANCH_END)
        records = [(parent, depth + 1, record_text(kids, bodies[0]))]
        records += [(top, depth + 2, record_text([], b)) for b in bodies[1:]]
        answer = self.ask("append %d %s" % (p, " ".join("%d %d %s" % (q, d, t.hex())
                                                          for q, d, t in records)))
        expect(answer == "0", "append under %d: %s" % (parent, answer))
        self.model.append(p, records)
        for k, (_, _, text) in enumerate(records):
            self.texts[top + k] = text
        self.save(parent, self.relink(parent, self.kids(parent) + [top]))
        return top

    def move(self, moved, old_parent, new_parent, k):
        answer = int(self.ask("move %d %d %d" % (moved, new_parent, k)))
        want = self.model.move(moved, new_parent, k, self.texts[new_parent])
        expect(answer == want, "move %d under %d: %d, not %d" % (moved, new_parent, answer, want))
        if answer != 2:
            return answer
        self.ask("reparent %d %d" % (moved, new_parent))
        self.model.reparent(moved, new_parent, self.texts[moved])
        old = self.kids(old_parent)
        at = old.index(moved)
        old.remove(moved)
        self.save(old_parent, self.relink(old_parent, old))
        new = self.kids(new_parent)
        # Within one record, k counted the moved link itself when it stood before the place.
        new.insert(k - 1 if new_parent == old_parent and at < k else k, moved)
        self.save(new_parent, self.relink(new_parent, new))
        return answer


def body(tag, length):
    text = b"%s: " % tag
    return (text + b"abcdefghij klmnopqrs tuvwxyz " * (length // 29 + 1))[:length]


def random_walk(s, seed, steps, fresh_growth):
    """Children, saves across the block boundaries, branch deletions and moves in a seeded random
    order, each checked: the orders of steps that no scripted case thought of."""
    rnd = random.Random(seed)
    lengths = (0, 443, 444, 445, 954, 955, 956, 1466, 1467, 5000, 14500)  # texts stay whole
    for step in range(steps):
        doc = Document(s.model.idx, s.model.dat)
        parents = {n: p for n, p, first in doc.entries if first < NO_BLOCK}
        live = sorted(parents)
        op = rnd.random()
        if op < 0.35:
            p = rnd.choice(live)
            if s.model.level(p) < 20:  # a new record may reach depth 19, no deeper
                s.child(p, rnd.randint(1, len(s.kids(p)) + 1), body(b"w", rnd.choice(lengths)))
        elif op < 0.65:
            s.set_body(rnd.choice(live), body(b"s", rnd.choice(lengths)))
        elif op < 0.72 and len(live) > 1:
            n = rnd.choice(live[1:])
            s.delete(n, parents[n])
        elif op < 0.8:
            p = rnd.choice(live)
            if s.model.level(p) < 19:  # the graft's children land one level deeper
                s.graft(p, [body(b"g", rnd.choice(lengths)) for _ in range(rnd.randint(1, 4))])
        elif len(live) > 1:
            moved, to = rnd.choice(live[1:]), rnd.choice(live)
            s.move(moved, parents[moved], to, rnd.randint(0, len(s.kids(to))))
        s.check("walk %d step %d" % (seed, step), fresh_growth)


def store_made(driver, qndoc, tmp):
    """The store's own document against the layout, step by step."""
    s = Session(driver, qndoc, os.path.join(tmp, "made"), Model.new_document())
    expect(s.ask("create") == "0", "create")
    s.texts[1] = b"\x08"
    s.check("new document", True)
    idx, dat = s.files()
    expect(len(idx) == NEW_INDEX and len(dat) == NEW_DATA, "new document lengths")

    a = s.child(1, 1, body(b"a", 100))
    b = s.child(1, 1, b"b" * 445)  # two blocks, the NUL alone in the second
    c = s.child(1, 2, body(b"c", 1200))  # the root's children: b, c, a
    s.check("three children", True)
    doc = Document(*s.files())
    expect(len(doc.chain(doc.entry_of(b)[1][2])[0]) == 2, "445 bytes take two blocks")
    s.set_body(c, body(b"c", 20))  # three blocks to one
    s.set_body(1, body(b"root", 5000))  # grows the data file
    s.check("shrunk and grown", True)

    fan = [s.child(b, i + 1, body(b"fan", 30 * i)) for i in range(44)]  # three index pages
    deep = [a]
    for i in range(6):
        deep.append(s.child(deep[-1], 1, body(b"deep", 700)))
    s.check("a fan over three pages and a chain", True)

    expect(s.move(b, 1, c, 0) == 2, "b's 45 items forward under c")
    expect(s.move(fan[3], b, deep[2], 1) == 2, "a record after a deep record's first child")
    expect(s.move(a, 1, deep[4], 0) == 1, "a branch into itself")
    # Branches that keep their place in pre-order and only change depth.
    expect(s.move(fan[3], deep[2], deep[3], 1) == 2, "under the sibling just before it")
    expect(s.move(deep[6], deep[5], deep[4], 1) == 2, "out of the end of its parent's branch")
    expect(s.move(a, 1, 1, 0) == 2, "to the front among its own parent's children")
    s.check("moves", True)
    s.delete(deep[1], a)  # holds the highest numbers issued
    s.check("deleted a branch", True)
    idx, _ = s.files()
    doc = Document(*s.files())
    expect(len(idx) == doc.entries_at + 10 * (doc.last + 2), "index ends after its terminator")
    expect(s.child(fan[0], 1) == doc.highest + 1, "numbers are never issued twice")
    s.delete(fan[20], b)
    s.delete(fan[0], b)
    s.set_body(fan[1], body(b"fan", 1400))
    s.check("more deletions and a new child", True)
    s.graft(c, [body(b"g", 14500), b"", body(b"g", 956), body(b"g", 445)])
    s.graft(fan[1], [body(b"g", 10)] + [body(b"g", 30)] * 30)  # over page boundaries
    s.check("branches made at once", True)
    random_walk(s, 1, 80, True)
    s.close()


def opened(driver, qndoc, tmp, name, records, texts, idx, dat):
    """A session on a document written from the layout, opened and checked as written."""
    base = os.path.join(tmp, name)
    for ext, data in ((".idx", idx), (".dat", dat)):
        with open(base + ext, "wb") as f:
            f.write(data)
    expect(not verify(idx, dat), "%s: the writer breaks the layout: %s" % (name, verify(idx, dat)))
    s = Session(driver, qndoc, base, Model(idx, dat))
    s.texts = dict(texts)
    expect(s.ask("open") == "0", name + ": open")
    s.check(name + ": as written", False)
    got = {}
    for line in s.ask("records"):
        fields = line.split()
        got[int(fields[0])] = b"" if fields[5] == "-" else bytes.fromhex(fields[5])
    expect(got == texts, name + ": loaded texts differ from the written ones")
    return s


def foreign(driver, qndoc, tmp, layout, seed):
    """A document written from the layout must load as written and pass the check."""
    records, texts = [], {}

    def add(number, parent, kids, tag, length, xrefs=(), programs=()):
        texts[number] = record_text(kids, body(tag, length), xrefs, programs)
        records.append((number, parent, texts[number]))

    # Pre-order; numbers with gaps and not in link order.
    add(1, 0, [9, 3, 12], b"root", 300, xrefs=[12], programs=[b"ls -l"])
    add(9, 1, [14, 15], b"nine", 2000)
    add(14, 9, [], b"fourteen", 445)
    add(15, 9, [20], b"fifteen", 10)
    add(20, 15, [], b"twenty", 960)
    add(3, 1, [], b"three", 0)
    add(12, 1, [], b"twelve", 4000, xrefs=[3])
    idx, dat = write_document(records, layout, seed)
    s = opened(driver, qndoc, tmp, layout, records, texts, idx, dat)

    # Changes the store makes to it keep it as the layout wants.
    s.set_body(14, body(b"fourteen", 1500))  # grows into free blocks, never block 0
    n = s.child(15, 1, body(b"new", 50))  # may take block 0 as its first block
    s.set_body(12, body(b"twelve", 100))  # shrinks
    s.check(layout + ": changed", False)
    expect(s.move(20, 15, 3, 0) == 2, layout + ": move")
    s.delete(9, 1)
    s.check(layout + ": branch deleted", False)
    expect(s.child(1, 1) > max(n, Document(idx, dat).highest), layout + ": a number not issued")
    s.check(layout + ": a child after the deletion", False)
    random_walk(s, seed, 40, False)
    s.close()


def tight(driver, qndoc, tmp, seed):
    """A document with nothing to spare and the rarer states the layout allows: records down to
    depth 20 (where a branch move may put them), a text of the most a record holds, one cut by a
    full file (no NUL), link lists the reading tolerates (a key with a leading zero, a child
    entry without its entry end, an empty program entry, cross-references to records that are
    gone), body bytes of the PC character set, and deleted entries not yet compacted where they
    test the lookup most: the first entry of a page, a whole page of them, the last entry."""
    records, texts = [], {}
    chain = list(range(50, 69))  # depths 2 to 20 under record 2

    def add(number, parent, text):
        texts[number] = text
        records.append((number, parent, text))

    root = b"02\x03\x045\x037\x03\x049\x03\x04" + record_text([], b"\x01 \x01 \x01 \x01")
    add(1, 0, root)
    add(2, 1, record_text([50], body(b"two", 30) + b" \x01"))
    for depth, number in enumerate(chain):
        kids = [number + 1] if number != chain[-1] else []
        add(number, chain[depth - 1] if depth else 2, record_text(kids, body(b"deep", 20 * depth)))
    big = record_text([], body(b"big", 15000))
    add(5, 1, big + b"x" * (15098 - len(big)))
    cut = record_text([], body(b"cut", 800))
    add(7, 1, cut + b"y" * (capacity(2) - len(cut)))  # one block short of its three
    add(9, 1, record_text([], b"caf\x82 \x16\x10\x10", xrefs=[3, 4000000000], programs=[b""]))
    deleted = [3, 4, 6, 8] + list(range(10, 50)) + [70]
    idx, dat = write_document(records, "tight", seed, cut=[7], deleted=deleted)
    s = opened(driver, qndoc, tmp, "tight", records, texts, idx, dat)

    s.set_body(7, body(b"cut", 900))  # takes its NUL back: the data file grows past its end
    s.set_body(5, body(b"big", 3000))
    n = s.child(9, 1, body(b"new", 10))
    expect(n == 71, "tight: the child takes the number after the deleted highest")
    expect(s.move(chain[10], chain[9], 9, 1) == 2, "tight: a deep branch moved up")
    s.check("tight: changed", False)
    s.delete(2, 1)  # the compaction drops every deleted entry
    s.check("tight: branch deleted", False)
    random_walk(s, seed, 30, False)
    s.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True)
    parser.add_argument("--qndoc", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="qn-layout-") as tmp:
        try:
            store_made(args.driver, args.qndoc, tmp)
            for layout, seed in (("plain", 1), ("scattered", 2), ("scattered", 3)):
                foreign(args.driver, args.qndoc, tmp, layout, seed)
            tight(args.driver, args.qndoc, tmp, 4)
        except Failure as f:
            print("FAILED:", f)
            return 1
    print("the store and the layout agree")
    return 0


if __name__ == "__main__":
    sys.exit(main())
