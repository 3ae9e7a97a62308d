"""The two document files, NAME.idx and NAME.dat, read, checked and written from their layout
alone. Nothing here comes from the store's code: every offset, width and rule is typed in again
from the layout table, so that the store and this reader disagree when either is wrong.

Data file: 512-byte blocks. First block of a record: 0 marker (0x53 live, 0x00 deleted), 1 the
continuation list (29 big-endian 16-bit block numbers, ended by the first 0, zeros after),
59 record number (32 bit), 63 parent (32 bit), 67 the first 445 bytes of the text. Continuation
block: 0 the byte 0x00, 1 the next 511 bytes. The text is followed by one NUL.

Index file: 0 the block map (2048 bytes, block b is bit 0x80 >> b % 8 of byte b // 8), 2048 the
header (highest number 32 bit, last entry index 16 bit, tree-map item count M 16 bit), 2056 the
tree map (M items of 6 bytes: number 32 bit, depth 8 bit, blocks 8 bit; the last is all zero),
then the record index (entries of 10 bytes: number 32, parent 32, first block 16; 30000 and above
is a deleted record; a zero entry ends it), then zero slack. Bytes past the end read as zero.
"""

BLOCK = 512
MAX_BLOCKS = 16384
NO_BLOCK = 30000
MAP_BYTES = 2048
HEADER_AT = 2048
ITEMS_AT = 2056
ITEM = 6
ENTRY = 10
PAGE_ENTRIES = 20
LIVE = 0x53
DELETED = 0x00
LIST_AT = 1
LIST_ENTRIES = 29
NUMBER_AT = 59
PARENT_AT = 63
TEXT_AT = 67
FIRST_TEXT = 445
NEXT_TEXT = 511
MAX_TEXT = 15098
NEW_INDEX = 4096
NEW_DATA = 4097
GROWTH = 4096

BODY_MARK = 0x08
KEY_END = 0x03
CHILD_ENTRY_END = 0x04
LINK_ENTRY_END = 0x06
PROGRAM_ENTRY_START = 0x09
CHILD_GLYPH = 0x01


def get(data, at, width):
    """`width` bytes at `at`, zero past the end."""
    part = bytes(data[at:at + width])
    return part + bytes(width - len(part))


def u16(data, at):
    b = get(data, at, 2)
    return b[0] << 8 | b[1]


def u32(data, at):
    b = get(data, at, 4)
    return b[0] << 24 | b[1] << 16 | b[2] << 8 | b[3]


def be16(v):
    return bytes([v >> 8 & 0xFF, v & 0xFF])


def be32(v):
    return bytes([v >> 24 & 0xFF, v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF])


def blocks_for(length):
    """Blocks a text of `length` bytes (without its NUL) occupies."""
    return (length + 66) // 511 + 1


def capacity(blocks):
    return FIRST_TEXT + NEXT_TEXT * (blocks - 1)


def bit_set(idx, block):
    return get(idx, block // 8, 1)[0] & (0x80 >> block % 8) != 0


def child_numbers(text):
    """Numbers of the child entries of a text's link list (before its body mark; none without
    one). Each entry runs to its end byte; a program entry (starting with PROGRAM_ENTRY_START)
    to its LINK_ENTRY_END. A child key that is not all digits of at most 32 bits names no
    record: 0."""
    text = text.split(b"\0", 1)[0]
    if BODY_MARK not in text:
        return []
    links = text[:text.index(BODY_MARK)]
    numbers, start, i = [], 0, 0
    while i < len(links):
        b = links[i]
        if i == start and b == PROGRAM_ENTRY_START:
            end = links.find(bytes([LINK_ENTRY_END]), i + 1)
            i = len(links) if end < 0 else end
            start = i + 1
        elif b == KEY_END:
            key = links[start:i]
            ok = key.isdigit() and int(key) <= 0xFFFFFFFF
            numbers.append(int(key) if ok else 0)
            if i + 1 < len(links) and links[i + 1] == CHILD_ENTRY_END:
                i += 1
            start = i + 1
        elif b in (LINK_ENTRY_END, CHILD_ENTRY_END):
            start = i + 1
        i += 1
    return numbers


def child_entries_end(text):
    """Where the child entries of a text end: after the KEY_END of the last one and the
    CHILD_ENTRY_END that should follow it (a damaged entry may lack it)."""
    links = text[:text.index(BODY_MARK)]
    end, i = 0, 0
    for _ in child_numbers(text):
        i = links.index(KEY_END, i) + 1
        if i < len(links) and links[i] == CHILD_ENTRY_END:
            i += 1
        end = i
    return end


def record_text(children, body, xrefs=(), programs=()):
    """A text as the record text model lays it out: child entries, then cross-reference and
    program entries, the body mark and the body."""
    t = b"".join(b"%d\x03\x04" % c for c in children)
    t += b"".join(b"%d\x06" % x for x in xrefs)
    t += b"".join(b"\x09" + p + b"\x06" for p in programs)
    return t + bytes([BODY_MARK]) + body


class Document:
    """Both files decoded."""

    def __init__(self, idx, dat):
        self.idx, self.dat = bytes(idx), bytes(dat)
        self.highest = u32(idx, HEADER_AT)
        self.last = u16(idx, HEADER_AT + 4)
        self.m = u16(idx, HEADER_AT + 6)
        self.items = [(u32(idx, ITEMS_AT + ITEM * i), get(idx, ITEMS_AT + ITEM * i + 4, 1)[0],
                       get(idx, ITEMS_AT + ITEM * i + 5, 1)[0]) for i in range(self.m)]
        self.entries_at = ITEMS_AT + ITEM * self.m
        self.entries = [self.entry(e) for e in range(self.last + 1)]
        self.data_blocks = len(dat) // BLOCK

    def entry(self, e):
        at = self.entries_at + ENTRY * e
        return (u32(self.idx, at), u32(self.idx, at + 4), u16(self.idx, at + 8))

    def entry_of(self, number):
        for e, entry in enumerate(self.entries):
            if entry[0] == number:
                return e, entry
        return None, None

    def continuation_list(self, first):
        at = first * BLOCK + LIST_AT
        out = []
        for i in range(LIST_ENTRIES):
            b = u16(self.dat, at + 2 * i)
            if b == 0:
                break
            out.append(b)
        return out

    def chain(self, first):
        """(blocks, text, ended): the record's blocks and its text up to the NUL."""
        blocks = [first] + self.continuation_list(first)
        stream = get(self.dat, first * BLOCK + TEXT_AT, FIRST_TEXT)
        for b in blocks[1:]:
            stream += get(self.dat, b * BLOCK + 1, NEXT_TEXT)
        nul = stream.find(b"\0")
        return blocks, stream[:nul] if nul >= 0 else stream[:MAX_TEXT], nul >= 0

    def tree_parents(self):
        """number -> (parent, depth) from the tree map's depths."""
        out, stack = {}, []
        for number, depth, _ in self.items[:-1]:
            del stack[depth:]
            out[number] = (stack[-1] if stack else 0, depth)
            stack.append(number)
        return out


def text_problems(text):
    """What in a text breaks the record text model as our programs must write it: the link list
    exactly its grammar (child entries first, digits without leading zeros), one body mark, and a
    body of printable bytes, glyphs and line ends in lines of at most 75 characters. (A reader
    tolerates more; a writer may not.)"""
    import re
    if text.count(bytes([BODY_MARK])) != 1:
        return ["%d body marks" % text.count(bytes([BODY_MARK]))]
    links, body = text.split(bytes([BODY_MARK]))
    number, plain = rb"[1-9][0-9]*", rb"[\x20-\x7e\x80-\xff]*"
    grammar = rb"(?:%s\x03\x04)*(?:%s\x06|\x09%s\x06)*" % (number, number, plain)
    bad = []
    if not re.fullmatch(grammar, links):
        bad.append("link list %r breaks its grammar" % links[:60])
    if not re.fullmatch(rb"[\x20-\x7e\x80-\xff\x01\x16\x10\x09\x0a]*", body):
        bad.append("body holds bytes it may not")
    if any(len(line) > 75 for line in re.split(rb"[\x09\x0a]", body)):
        bad.append("a body line longer than 75 characters")
    return bad


def verify(idx, dat, fresh_growth=False, strict_texts=False):
    """Every rule of the layout the two files break, as text lines. `fresh_growth`: the data file
    must have the length a new file and its 4096-byte growths give. `strict_texts`: every text
    keeps text_problems' rules, as texts our programs write must."""
    d, bad = Document(idx, dat), []
    if len(idx) < ITEMS_AT:
        return ["index shorter than its header"]
    if d.m < 2:
        return ["fewer than two tree-map items"]
    if len(idx) < d.entries_at + ENTRY * (d.last + 1):
        return ["index ends inside its entries"]
    if d.items[-1] != (0, 0, 0):
        bad.append("last tree-map item not zero")
    if d.entry(d.last + 1) != (0, 0, 0):
        bad.append("no zero terminator entry")
    if any(b != 0 for b in idx[d.entries_at + ENTRY * (d.last + 2):]):
        bad.append("slack after the terminator is not zero")
    numbers = [e[0] for e in d.entries]
    if numbers != sorted(set(numbers)) or 0 in numbers:
        bad.append("record index not strictly ascending")
    if d.entries[0][:2] != (1, 0) or d.entries[0][2] >= NO_BLOCK:
        bad.append("entry 0 is not the live root")
    if max(numbers) > d.highest:
        bad.append("highest number below an entry")
    if fresh_growth and (len(dat) < NEW_DATA or (len(dat) - NEW_DATA) % GROWTH):
        bad.append("data file length %d is not 4097 + k * 4096" % len(dat))

    live = {e[0]: e for e in d.entries if e[2] < NO_BLOCK}
    mapped = [i[0] for i in d.items[:-1]]
    if sorted(mapped) != sorted(live):
        bad.append("tree map %s and live entries %s differ" % (sorted(mapped), sorted(live)))
    if d.items[0][:2] != (1, 0):
        bad.append("tree map does not start with the root at depth 0")
    previous = -1
    for i, (number, depth, _) in enumerate(d.items[:-1]):
        if number == 0 or depth > previous + 1 or (i > 0 and depth == 0):
            bad.append("tree map not in pre-order at item %d" % i)
        previous = depth
    parents = d.tree_parents()
    children = {}
    for number in mapped:
        children.setdefault(parents[number][0], []).append(number)

    used = {}
    for number, (_, parent, first) in live.items():
        who = "record %d" % number
        if first >= d.data_blocks or first >= MAX_BLOCKS:
            bad.append(who + ": first block outside the data file")
            continue
        base = first * BLOCK
        if d.dat[base] != LIVE or u32(d.dat, base + NUMBER_AT) != number or \
                u32(d.dat, base + PARENT_AT) != parent:
            bad.append(who + ": first block header does not name it")
        blocks, text, ended = d.chain(first)
        tail = d.dat[base + LIST_AT + 2 * len(blocks) - 2:base + LIST_AT + 2 * LIST_ENTRIES]
        if any(tail):
            bad.append(who + ": continuation list has entries after its end")
        for b in blocks[1:]:
            if b >= d.data_blocks or d.dat[b * BLOCK] != 0:
                bad.append(who + ": continuation block %d bad" % b)
        for b in blocks:
            if b in used:
                bad.append("block %d used by %d and %d" % (b, used[b], number))
            used[b] = number
        if ended and blocks_for(len(text)) != len(blocks):
            bad.append(who + ": %d text bytes in %d blocks" % (len(text), len(blocks)))
        if ended and len(text) > MAX_TEXT:
            bad(who + ": %d text bytes, more than a record holds" % len(text))
        if not ended and len(text) < min(capacity(len(blocks)), MAX_TEXT):
            bad.append(who + ": text without NUL shorter than its blocks")
        if BODY_MARK not in text:
            bad.append(who + ": no body mark")
        elif strict_texts:
            bad += [who + ": " + p for p in text_problems(text)]
        item = d.items[mapped.index(number)] if number in mapped else None
        if item and item[2] != len(blocks):
            bad.append(who + ": tree map counts %d blocks, chain has %d" % (item[2], len(blocks)))
        if number in parents and parents[number][0] != parent:
            bad.append(who + ": parent %d in the index, %d in the tree map" %
                       (parent, parents[number][0]))
        if number in parents and child_numbers(text) != children.get(number, []):
            bad.append(who + ": child entries %s, tree-map children %s" %
                       (child_numbers(text), children.get(number, [])))
    marked = {b for b in range(MAX_BLOCKS) if bit_set(idx, b)}
    if marked != set(used):
        bad.append("block map and records disagree on blocks %s" % sorted(marked ^ set(used)))
    return bad


def write_document(records, layout, seed, cut=(), deleted=()):
    """The two files of a document that a correct writer other than the store may make.

    `records`: (number, parent, text) in tree pre-order, the root first; the tree map's order
    and depths come from it. Records in `cut` were saved on a full file: one block fewer than
    their text needs, filled with it and without its NUL. `deleted`: numbers of records deleted
    but not yet compacted, in the index with any parent and any first block from 30000 up.
    `layout` picks the freedoms the layout leaves:
      "plain": blocks in order from 0, the index padded to 4096 bytes, a 4097-byte data file.
      "scattered": blocks in random places (the root not in block 0, block 0 free, lists out of
        order), free blocks between them, a data file longer than needed and not of a growth
        length, an index that ends right after its terminator, deleted entries not yet
        compacted, numbers with gaps and a highest number above them all, and random bytes
        wherever the layout leaves the content open.
      "tight": nothing to spare: another record than the root in block 0, the root last, each
        chain's blocks in falling order, no free block, a data file of exactly its blocks (fewer
        than a new file's eight when the records fit), an index that ends with its last entry
        (the terminator is the zeros read past the end).
    """
    import random
    rnd = random.Random(seed)
    scattered, tight = layout == "scattered", layout == "tight"
    sizes = {n: blocks_for(len(t)) - (n in cut) for n, _, t in records}
    need = sum(sizes.values())
    total = need * 3 + 11 if scattered else need if tight else max(need, 8)
    order = list(range(total))
    if scattered:
        rnd.shuffle(order)
        order.remove(0)  # block 0 stays free
    placed = {}
    if tight:  # the root takes the last blocks, every chain runs downwards
        for number, _, _ in reversed(records):
            placed[number] = [order.pop(0) for _ in range(sizes[number])][::-1]
    else:
        for number, _, _ in records:
            placed[number] = [order.pop(0) for _ in range(sizes[number])]

    dat = bytearray(total * BLOCK + (5 * BLOCK + 77 if scattered else 0 if tight else 1))
    if scattered:  # what free blocks and the bytes past a text's NUL hold is no one's business
        dat = bytearray(rnd.randrange(256) for _ in range(len(dat)))
    idx = bytearray(MAP_BYTES + 8)
    depth = {0: -1}
    items = b""
    for number, parent, text in records:
        depth[number] = depth[parent] + 1
        blocks = placed[number]
        items += be32(number) + bytes([depth[number], len(blocks)])
        for b in blocks:
            idx[b // 8] |= 0x80 >> b % 8
        head = bytes([LIVE]) + b"".join(be16(b) for b in blocks[1:])
        head += bytes(NUMBER_AT - len(head))
        head += be32(number) + be32(parent)
        stream = text if number in cut else text + b"\0"
        dat[blocks[0] * BLOCK:blocks[0] * BLOCK + TEXT_AT] = head
        part = stream[:FIRST_TEXT]
        dat[blocks[0] * BLOCK + TEXT_AT:blocks[0] * BLOCK + TEXT_AT + len(part)] = part
        for k, b in enumerate(blocks[1:]):
            part = stream[FIRST_TEXT + NEXT_TEXT * k:FIRST_TEXT + NEXT_TEXT * (k + 1)]
            dat[b * BLOCK] = 0
            dat[b * BLOCK + 1:b * BLOCK + 1 + len(part)] = part
    items += bytes(ITEM)
    entries = [(n, p, placed[n][0]) for n, p, _ in records]
    highest = max(n for n, _, _ in records)
    if scattered:
        # Records deleted but not yet compacted: in the index, not in the tree map.
        gone = [n for n in range(2, highest) if n not in placed][:2]
        entries += [(n, 1, NO_BLOCK if k == 0 else 0xFFFF) for k, n in enumerate(gone)]
        highest += 5
    # Records deleted but not yet compacted, their parent fields anything.
    entries += [(n, rnd.randrange(1 << 32), NO_BLOCK + rnd.randrange(65536 - NO_BLOCK))
                for n in deleted]
    highest = max([highest] + list(deleted))
    entries.sort()
    index = b"".join(be32(n) + be32(p) + be16(b) for n, p, b in entries)
    if not tight:
        index += bytes(ENTRY)
    idx[HEADER_AT:HEADER_AT + 8] = be32(highest) + be16(len(entries) - 1) + be16(len(items) // 6)
    idx += items + index
    if not scattered and not tight and len(idx) < NEW_INDEX:
        idx += bytes(NEW_INDEX - len(idx))
    return bytes(idx), bytes(dat)
