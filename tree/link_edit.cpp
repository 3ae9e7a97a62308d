/*
 * Keeps a record's link list in step with the glyphs in its body when one link is put in or taken
 * out. Two functions edit an EditBuffer, walking the cursor to the entry and back to a mark; those
 * for stored strings change the glyph first, then run the same two on a temporary buffer.
 * LinkChange works out how the ordinals of the remaining links shift. Ordinal 0 names no link.
 */
#include "tree/link_edit.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "store/stored_text.h"
#include "text/link_entries.h"

namespace qn {

namespace {

// The link-list walks of the EditBuffer, run on a stored text: the text goes into a buffer of
// its own with the cursor on its BODY_MARK.
class DetachedText {
  public:
    explicit DetachedText(const std::string& text)
        : left_(EDIT_RIGHT_SIZE, 0), buffer_(std::make_unique<EditBuffer>(left_)) {
        const std::size_t n = std::min<std::size_t>(text.size(), EDIT_TEXT_LIMIT - 1);
        std::copy_n(text.begin(), n, left_.begin());
        buffer_->load();
    }
    EditBuffer& buffer() { return *buffer_; }

  private:
    // Declared before buffer_, because members are built in this order and the EditBuffer is made
    // from this vector.
    std::vector<std::uint8_t> left_;
    std::unique_ptr<EditBuffer> buffer_;
};

// The entry bytes from the cursor through the entry's last byte, which are deleted.
std::string takeEntryBytes(EditBuffer& buffer) {
    std::string bytes;
    // Deleting brings the next byte under the cursor, so the loop needs no move. An entry without
    // its end byte stops at BODY_MARK, which stays in the text.
    while (!buffer.atEnd()) {
        const std::uint8_t b = buffer.byteAtCursor();
        if (b == BODY_MARK) break;
        buffer.deleteAtCursor();
        bytes.push_back(static_cast<char>(b));
        if (b == CHILD_ENTRY_END || b == LINK_ENTRY_END) break;
    }
    return bytes;
}

LinkEntry entryFromBytes(const std::string& bytes, int ordinal) {
    const LinkList parsed = parseLinkList(bytes);
    if (!parsed.empty()) return parsed.front();
    // Bytes that parse to nothing still give an entry, so the caller can tell a removal from an
    // entry not found. The sign cannot tell a program from a cross-reference, so a negative
    // ordinal gives CrossReference.
    LinkEntry e;
    e.kind = ordinal > 0 ? LinkKind::Child : LinkKind::CrossReference;
    return e;
}

}  // namespace

int new_link_ordinal(const EditBuffer& buffer, LinkKind kind) {
    return ordinalAtCursor(buffer, ordinal_sign(kind));
}

bool insert_link_entry(EditBuffer& buffer, int ordinal, const LinkEntry& entry) {
    const std::string bytes = formatEntry(entry);
    // Checked before any edit, so a false return leaves text and cursor as they were.
    if (ordinal == 0 || buffer.room() < static_cast<int>(bytes.size())) return false;
    buffer.mark(Mark::MatchStart);
    const LinkEntryPlace place = findLinkEntry(buffer, ordinal);
    if (ordinal < 0 && place.found) toEntryStart(buffer);
    for (char c : bytes) buffer.insert(static_cast<std::uint8_t>(c));
    buffer.seek(Mark::MatchStart);
    return true;
}

std::optional<LinkEntry> remove_link_entry(EditBuffer& buffer, int ordinal) {
    if (ordinal == 0) return std::nullopt;
    buffer.mark(Mark::MatchStart);
    const LinkEntryPlace place = findLinkEntry(buffer, ordinal);
    std::optional<LinkEntry> removed;
    if (place.found) {
        if (ordinal < 0) toEntryStart(buffer);
        removed = entryFromBytes(takeEntryBytes(buffer), ordinal);
    }
    buffer.seek(Mark::MatchStart);
    return removed;
}

int insert_link(std::string& text, std::size_t bodyOffset, const LinkEntry& entry) {
    const std::size_t mark = text.find(static_cast<char>(BODY_MARK));
    if (mark == std::string::npos) return 0;
    const std::string bytes = formatEntry(entry);
    if (text.size() + 1 + bytes.size() + 1 > static_cast<std::size_t>(RECORD_TEXT_CAPACITY))
        return 0;
    // With 20 bytes of text and the mark at 5, the body has 14 bytes; an offset of 30 is cut to 14
    // and the glyph goes in at 20, the end.
    const std::size_t at = mark + 1 + std::min(bodyOffset, text.size() - mark - 1);
    text.insert(at, 1, static_cast<char>(glyph_of(entry.kind)));
    DetachedText detached(text);
    EditBuffer& buffer = detached.buffer();
    while (buffer.offset() < static_cast<int>(at)) buffer.moveRight();
    const int ordinal = new_link_ordinal(buffer, entry.kind);
    insert_link_entry(buffer, ordinal, entry);
    text = buffer.text();
    return ordinal;
}

std::optional<LinkEntry> remove_link(std::string& text, int ordinal) {
    const std::size_t mark = text.find(static_cast<char>(BODY_MARK));
    if (mark == std::string::npos || ordinal == 0) return std::nullopt;
    const std::optional<std::size_t> glyph =
        glyphOffset(std::string_view(text).substr(mark + 1), ordinal);
    if (!glyph) return std::nullopt;
    // Read before the erase: when the list has no entry for the glyph, only this byte tells the
    // kind.
    const auto kind = static_cast<std::uint8_t>(text[mark + 1 + *glyph]);
    text.erase(mark + 1 + *glyph, 1);
    DetachedText detached(text);
    std::optional<LinkEntry> removed = remove_link_entry(detached.buffer(), ordinal);
    text = detached.buffer().text();
    if (removed) return removed;
    LinkEntry bare;
    bare.kind = kind == CHILD_GLYPH  ? LinkKind::Child
                : kind == XREF_GLYPH ? LinkKind::CrossReference
                                     : LinkKind::Program;
    return bare;
}

int remove_child_link(std::string& text, RecordNumber child) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                              text.size());
    const std::vector<RecordNumber> children = stored_text::child_numbers(bytes);
    const auto at = std::find(children.begin(), children.end(), child);
    if (at == children.end()) return 0;
    // Children 12, 7, 30 and child 7 give index 1, so ordinal 2. A number listed twice counts by
    // its first entry.
    const int ordinal = static_cast<int>(at - children.begin()) + 1;
    if (remove_link(text, ordinal)) return ordinal;
    // A glyph that is gone already: the entry alone.
    DetachedText detached(text);
    remove_link_entry(detached.buffer(), ordinal);
    text = detached.buffer().text();
    return ordinal;
}

// Putting in child 2 keeps 1 and turns 2 into 3; taking out -2 turns -3 into -2 and -2 into 0. A
// value already 0 stays 0.
int LinkChange::renumber(RecordNumber record, int value) const {
    if (record != holder || value == 0 || ordinal == 0) return value;
    if ((value > 0) != (ordinal > 0)) return value;
    const int k = std::abs(ordinal);
    const int n = std::abs(value);
    const int sign = value > 0 ? 1 : -1;
    if (!removed) return n >= k ? sign * (n + 1) : value;
    if (n == k) return 0;
    return n > k ? sign * (n - 1) : value;
}

}  // namespace qn
