// The EditBuffer: the current record's text while it is edited, held as a gap buffer in two
// arrays.
//
//   left array  (the record buffer's text area)      right array (15100 bytes, owned here)
//   +---------------------------+-------------+      +-----------+--------------------------+
//   | text before the cursor    |  free       |      |  free     | cursor ... text  END_MARK|
//   +---------------------------+-------------+      +-----------+--------------------------+
//   0                     gap start                  0        cursor                   15099
//
// The text before the cursor lies at the front of the left array, the text from the cursor on
// lies flush against the end of the right array, so the END_MARK is always the right array's
// last byte. Moving the cursor copies one byte between the arrays; inserting writes at the gap
// start; deleting drops the byte under the cursor. Nothing is ever re-allocated. Storing moves
// the whole text into the left array, which is why the left array is the record buffer's text
// area: the record store then writes it as it stands.
//
// A mark is a remembered place, kept as a position in the right array (taken by copying the
// cursor). Counted from the array's end, a right-array position names the same text byte however
// far the cursor moves, so marks survive moves unchanged. Inserting or deleting at the cursor
// shifts the text after the cursor and leaves the text before it alone, so only the marks that
// lie before the cursor must move to keep naming their byte: one towards the start on an insert,
// one towards the end on a delete (a mark on the deleted byte then names the byte that follows).
// Seeking to a mark moves the cursor until it equals the mark.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace qn {

inline constexpr int EDIT_RIGHT_SIZE = 15100;
// The whole text with its terminator must fit the record buffer's text area when it is stored.
inline constexpr int EDIT_TEXT_LIMIT = 15099;

// The six mark slots, each owned by one use.
enum class Mark : int {
    SavedCursor = 0,  // where a wandering operation returns to
    SecondSaved,      // an inner save inside those operations
    ReflowStart,      // the line where word wrap began
    MatchStart,       // find and replace; link commands use it and the next slot too
    SearchRestart,
    LinkListPlace,  // the link-list entry a link command works on
};
inline constexpr int MARK_COUNT = 6;

class EditBuffer {
  public:
    // `leftArray` is the record buffer's text area (at least EDIT_RIGHT_SIZE bytes); it must
    // outlive the buffer.
    explicit EditBuffer(std::span<std::uint8_t> leftArray);
    EditBuffer(const EditBuffer&) = delete;
    EditBuffer& operator=(const EditBuffer&) = delete;

    // Builds the buffer from the NUL-terminated text in the left array; the cursor ends on the
    // BODY_MARK (on the first byte when the text has none). Every mark is set to the cursor.
    void load();

    // Cursor moves; false when nothing happened (start or end of the text, a full array).
    bool moveLeft();
    bool moveRight();
    // The byte goes before the cursor; the cursor stays on its byte. Refused when full.
    bool insert(std::uint8_t b);
    // Removes the byte under the cursor; refused at the end of the text.
    bool deleteAtCursor();
    // Writes over the byte `offset` places from the cursor (see byteAt); never the END_MARK.
    bool replaceAt(int offset, std::uint8_t b);

    std::uint8_t byteAtCursor() const { return right_[cursor_]; }
    // The byte `offset` places from the cursor: 0 is under the cursor, -1 the one before it.
    // Valid for -leftLength() <= offset < rightLength().
    std::uint8_t byteAt(int offset) const {
        return offset < 0 ? left_[gapStart_ + offset] : right_[cursor_ + offset];
    }
    bool atStart() const { return gapStart_ == 0; }
    bool atEnd() const { return cursor_ == EDIT_RIGHT_SIZE - 1; }
    bool atLineEnd() const;

    int leftLength() const { return gapStart_; }
    int rightLength() const { return EDIT_RIGHT_SIZE - cursor_; }
    // Bytes of the text, the END_MARK included.
    int textLength() const { return gapStart_ + rightLength(); }
    // Bytes that may still be inserted.
    int room() const { return EDIT_TEXT_LIMIT - textLength(); }

    // Marks. A position is a place in the right array.
    int cursor() const { return cursor_; }
    void mark(Mark slot) { marks_[index(slot)] = cursor_; }
    int markOf(Mark slot) const { return marks_[index(slot)]; }
    void seek(Mark slot) { seek(markOf(slot)); }
    // Moves until the cursor equals the position, stopping early at either end.
    void seek(int position);

    // Stop at once when the byte under the cursor already is one of them.
    void moveLeftUntil(std::initializer_list<std::uint8_t> bytes);
    void moveRightUntil(std::initializer_list<std::uint8_t> bytes);

    // Puts the whole text, NUL-terminated, into the left array, runs `write`, and puts the
    // buffer back as it was, cursor included, even when `write` throws.
    template <typename Write>
    auto withTextInLeftArray(Write&& write) {
        struct Restore {
            EditBuffer& b;
            int saved;
            ~Restore() { b.endStore(saved); }
        } restore{*this, beginStore()};
        return write();
    }

    // The text without its END_MARK, for tests and tools.
    std::string text() const;
    // The text's offset of the cursor (bytes before it).
    int offset() const { return gapStart_; }

  private:
    static int index(Mark slot) { return static_cast<int>(slot); }
    void adjustMarksForInsert();
    void adjustMarksForDelete();
    int beginStore();
    void endStore(int savedCursor);

    std::span<std::uint8_t> left_;
    std::vector<std::uint8_t> right_;
    int gapStart_ = 0;
    int cursor_ = EDIT_RIGHT_SIZE - 1;
    std::array<int, MARK_COUNT> marks_{};
};

}  // namespace qn
