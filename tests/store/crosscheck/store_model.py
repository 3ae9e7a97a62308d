"""What each record-store operation does to the bytes of the two files, worked out from the
document layout and the operations' algorithms alone (layout.py), so that the store's files can
be compared with it byte for byte after every step. It starts from any document's bytes.

Rules it follows: blocks are taken lowest first, a continuation block never block 0 (a 0 entry
ends the list); the data file grows by 4096 zero bytes until a written block lies inside it; a
tree-map insertion moves everything behind it, record index and slack, up by 6 bytes an item and
a removal moves it down and shortens the file; a compaction keeps the live entries in order and
cuts the index right after its terminator; bytes no step writes keep what they held.
"""

from layout import (BLOCK, BODY_MARK, DELETED, ENTRY, FIRST_TEXT, GROWTH, HEADER_AT, ITEM,
                    ITEMS_AT, KEY_END, LIST_ENTRIES, LIVE, MAX_BLOCKS, MAX_TEXT, NEW_DATA,
                    NEW_INDEX, NEXT_TEXT, NO_BLOCK, PAGE_ENTRIES, TEXT_AT, CHILD_ENTRY_END, be16,
                    be32, blocks_for, u16, u32)

SELF, CHILD, BRANCH_END = 0, 1, 2
MAX_NEW_DEPTH = 19


def put(buf, at, data):
    if len(buf) < at:
        buf.extend(bytes(at - len(buf)))
    buf[at:at + len(data)] = data


class Model:
    def __init__(self, idx, dat):
        self.idx, self.dat = bytearray(idx), bytearray(dat)

    @classmethod
    def new_document(cls):
        m = cls(bytes(NEW_INDEX), bytes(NEW_DATA))
        m.idx[0] = 0x80
        m.set_header(1, 0, 2)
        put(m.idx, ITEMS_AT, be32(1) + bytes([0, 1]) + bytes(ITEM))
        put(m.idx, ITEMS_AT + 2 * ITEM, be32(1) + be32(0) + be16(0))
        m.first_block_header(0, 1, 0, LIVE)
        return m

    # Index ------------------------------------------------------------------------------------
    def header(self):
        return u32(self.idx, HEADER_AT), u16(self.idx, HEADER_AT + 4), u16(self.idx, HEADER_AT + 6)

    def set_header(self, highest, last, m):
        put(self.idx, HEADER_AT, be32(highest) + be16(last) + be16(m))

    def entries_at(self):
        return ITEMS_AT + ITEM * self.header()[2]

    def entries(self):
        at, last = self.entries_at(), self.header()[1]
        return [(u32(self.idx, at + ENTRY * e), u32(self.idx, at + ENTRY * e + 4),
                 u16(self.idx, at + ENTRY * e + 8)) for e in range(last + 1)]

    def entry_index(self, number):
        for e, entry in enumerate(self.entries()):
            if entry[0] == number:
                return e, entry
        return -1, None

    def write_entry(self, e, entry):
        data = be32(entry[0]) + be32(entry[1]) + be16(entry[2])
        if e >= self.header()[1]:
            data += bytes(ENTRY)  # the terminator after the last entry
        put(self.idx, self.entries_at() + ENTRY * e, data)

    def page_keys(self):
        entries = self.entries()
        pages = (len(entries) + PAGE_ENTRIES - 1) // PAGE_ENTRIES
        return [pages] + [entries[PAGE_ENTRIES * p][0] for p in range(pages)] + [0]

    # Block map --------------------------------------------------------------------------------
    def used(self, b):
        return self.idx[b // 8] & (0x80 >> b % 8) != 0

    def mark(self, b, on):
        if on:
            self.idx[b // 8] |= 0x80 >> b % 8
        elif b < MAX_BLOCKS:
            self.idx[b // 8] &= ~(0x80 >> b % 8) & 0xFF

    def take_block(self, lowest):
        for b in range(lowest, MAX_BLOCKS):
            if not self.used(b):
                self.mark(b, True)
                return b
        return None

    # Data file --------------------------------------------------------------------------------
    def grow_to(self, b):
        while b >= len(self.dat) // BLOCK and len(self.dat) // BLOCK < MAX_BLOCKS:
            self.dat.extend(bytes(GROWTH))

    def first_block_header(self, b, number, parent, marker):
        self.grow_to(b)
        put(self.dat, b * BLOCK, bytes([marker]) + bytes(58) + be32(number) + be32(parent) +
            bytes([BODY_MARK, 0]))

    def continuation_list(self, first):
        out = []
        for i in range(LIST_ENTRIES):
            b = u16(self.dat, first * BLOCK + 1 + 2 * i)
            if b == 0:
                break
            out.append(b)
        return out

    # Tree map ---------------------------------------------------------------------------------
    def items(self):
        m = self.header()[2]
        return [(u32(self.idx, ITEMS_AT + ITEM * i), self.idx[ITEMS_AT + ITEM * i + 4],
                 self.idx[ITEMS_AT + ITEM * i + 5]) for i in range(m)]

    def write_item(self, i, item):
        put(self.idx, ITEMS_AT + ITEM * i, be32(item[0]) + bytes([item[1], item[2]]))

    def position(self, number, mode, ordinal=0):
        """(position, depth of the record found)."""
        items, found, count = self.items(), None, 0
        for i, (n, d, _) in enumerate(items):
            end = i == len(items) - 1 or n == 0
            if found is None:
                if end:
                    return i, 0
                if n == number:
                    if mode == SELF:
                        return i, d
                    found = d
                continue
            if end or d <= found:
                return i, found
            if d == found + 1 and mode == CHILD:
                count += 1
                if count == ordinal:
                    return i, found
        return len(items) - 1, 0

    def insert_items(self, p, items):
        highest, last, m = self.header()
        self.set_header(highest, last, m + len(items))
        at = ITEMS_AT + ITEM * p
        self.idx[at:at] = b"".join(be32(n) + bytes([d, b]) for n, d, b in items)

    def remove_items(self, p, count):
        highest, last, m = self.header()
        self.set_header(highest, last, m - count)
        at = ITEMS_AT + ITEM * p
        del self.idx[at:at + ITEM * count]

    # Operations -------------------------------------------------------------------------------
    def child(self, parent, ordinal):
        p, depth = self.position(parent, CHILD, ordinal)
        b = self.take_block(0)
        if b is None:
            return 0
        highest, last, m = self.header()
        number = highest + 1
        self.set_header(number, last + 1, m)
        self.write_entry(last + 1, (number, parent, b))
        self.grow_to(b)
        self.insert_items(p, [(number, depth + 1, 1)])
        self.first_block_header(b, number, parent, LIVE)
        return number

    def save(self, number, text, parent=None):
        """True when the file was full."""
        text = text[:MAX_TEXT]
        _, (number, old_parent, first) = self.entry_index(number)
        parent = old_parent if parent is None else parent
        chain = self.continuation_list(first)
        had, needed, full = len(chain) + 1, blocks_for(len(text)), False
        if needed < had:
            for b in chain[needed - 1:]:
                self.mark(b, False)
            chain = chain[:needed - 1]
        while len(chain) + 1 < needed:
            b = self.take_block(1)
            if b is None:
                full = True
                break
            chain.append(b)
        stream = (text + b"\0")[:FIRST_TEXT + NEXT_TEXT * len(chain)]
        self.grow_to(first)
        listed = b"".join(be16(b) for b in chain) + bytes(2 * (LIST_ENTRIES - len(chain)))
        put(self.dat, first * BLOCK, bytes([LIVE]) + listed + be32(number) + be32(parent))
        put(self.dat, first * BLOCK + TEXT_AT, stream[:FIRST_TEXT])
        for k, b in enumerate(chain):
            part = stream[FIRST_TEXT + NEXT_TEXT * k:FIRST_TEXT + NEXT_TEXT * (k + 1)]
            if not part:
                break
            self.grow_to(b)
            put(self.dat, b * BLOCK, b"\0" + part)
        if len(chain) + 1 != had:
            p, depth = self.position(number, SELF)
            self.write_item(p, (number, depth, len(chain) + 1))
        return full

    def append(self, p, records):
        """Records (parent, depth, text) made at once at tree-map place p, numbered after the
        highest: each takes its first block and then its continuation blocks lowest first, and
        its blocks are written whole, zeros after the text's NUL."""
        highest, last, m = self.header()
        items, entries = [], []
        for k, (parent, depth, text) in enumerate(records):
            text, number = text[:MAX_TEXT], highest + 1 + k
            first = self.take_block(0)
            chain = [self.take_block(1) for _ in range(blocks_for(len(text)) - 1)]
            self.grow_to(max([first] + chain))
            stream = text + b"\0"
            listed = b"".join(be16(b) for b in chain) + bytes(2 * (LIST_ENTRIES - len(chain)))
            head = bytes([LIVE]) + listed + be32(number) + be32(parent) + stream[:FIRST_TEXT]
            put(self.dat, first * BLOCK, head.ljust(BLOCK, b"\0"))
            for i, b in enumerate(chain):
                part = stream[FIRST_TEXT + NEXT_TEXT * i:FIRST_TEXT + NEXT_TEXT * (i + 1)]
                put(self.dat, b * BLOCK, (b"\0" + part).ljust(BLOCK, b"\0"))
            items.append((number, depth, 1 + len(chain)))
            entries.append(be32(number) + be32(parent) + be16(first))
        self.insert_items(p, items)
        put(self.idx, self.entries_at() + ENTRY * (last + 1), b"".join(entries) + bytes(ENTRY))
        self.set_header(highest + len(records), last + len(records), m + len(records))

    def reparent(self, number, parent, text):
        self.save(number, text, parent)
        e, (_, _, first) = self.entry_index(number)
        self.write_entry(e, (number, parent, first))

    def delete_branch(self, number):
        start, _ = self.position(number, SELF)
        end, _ = self.position(number, BRANCH_END)
        doomed = [n for n, _, _ in self.items()[start:end]]
        for n in doomed:
            e, (_, parent, first) = self.entry_index(n)
            if first >= NO_BLOCK:
                continue
            self.write_entry(e, (n, parent, NO_BLOCK))
            if first < len(self.dat) // BLOCK and first < MAX_BLOCKS:
                for b in [first] + self.continuation_list(first):
                    self.mark(b, False)
                self.first_block_header(first, n, parent, DELETED)
        self.remove_items(start, end - start)
        self.compact()
        return len(doomed)

    def compact(self):
        highest, _, m = self.header()
        kept = [e for e in self.entries() if e[2] < NO_BLOCK]
        at = self.entries_at()
        del self.idx[at:]
        self.idx += b"".join(be32(n) + be32(p) + be16(b) for n, p, b in kept) + bytes(ENTRY)
        self.set_header(highest, len(kept) - 1, m)

    def move(self, moved, new_parent, k, parent_text):
        """2 moved, 1 refused (into itself), 0 refused (too deep)."""
        at, parent_depth = self.position(new_parent, SELF)
        if self.items()[at][0] != new_parent:
            return 1
        if k >= 1:
            target, _ = self.position(kth_child(parent_text, k), BRANCH_END)
        else:
            target = at + 1
        source, root = self.position(moved, SELF)
        items = self.items()
        count = 0
        for n, d, _ in items[source:-1]:
            if count and d <= root:
                break
            if n == new_parent:
                return 1
            if d - root + parent_depth > MAX_NEW_DEPTH:
                return 0
            count += 1
        change = parent_depth - root + 1
        run = [(n, d + change, b) for n, d, b in items[source:source + count]]
        rest = items[:source] + items[source + count:]
        if target > source:
            target -= count
        items = rest[:target] + run + rest[target:]
        for i, item in enumerate(items):
            self.write_item(i, item)
        return 2

    def level(self, number):
        return self.position(number, SELF)[1] + 1


def kth_child(text, k):
    """The k-th child entry's number: its digits run from after the previous CHILD_ENTRY_END (or
    the start of the text) up to its KEY_END."""
    start = 0
    for _ in range(k - 1):
        start = text.index(bytes([CHILD_ENTRY_END]), start) + 1
    return int(text[start:text.index(bytes([KEY_END]), start)])
