/*
 * Keeps a text split at the cursor across two arrays, so an edit there touches one byte instead of
 * shifting the rest. Loading places the text flush right with its end mark last, moves carry bytes
 * across the gap, and inserts and deletes also adjust the marks. Storing joins both halves in the
 * left array for the length of one write, then splits them again at the same cursor.
 */
#include "text/edit_buffer.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "text/record_text.h"

namespace qn {

EditBuffer::EditBuffer(std::span<std::uint8_t> leftArray)
    : left_(leftArray), right_(EDIT_RIGHT_SIZE, 0) {
    assert(left_.size() >= static_cast<std::size_t>(EDIT_RIGHT_SIZE));
    right_.back() = END_MARK;
    marks_.fill(cursor_);
}

void EditBuffer::load() {
    int n = 0;
    while (n < EDIT_TEXT_LIMIT - 1 && left_[n] != 0) ++n;
    left_[n] = END_MARK;
    // A 10-byte text gives 15100 - 11 = 15089, which puts its END_MARK at 15099.
    cursor_ = EDIT_RIGHT_SIZE - (n + 1);
    std::memcpy(right_.data() + cursor_, left_.data(), static_cast<std::size_t>(n) + 1);
    left_[n] = 0;  // the record buffer keeps its text as read until the cursor moves
    gapStart_ = 0;
    // Onto the body mark; a text without one keeps the cursor on its first byte.
    int bodyMark = 0;
    while (bodyMark < n && right_[cursor_ + bodyMark] != BODY_MARK) ++bodyMark;
    if (bodyMark < n)
        for (int i = 0; i < bodyMark; ++i) moveRight();
    marks_.fill(cursor_);
}

bool EditBuffer::moveLeft() {
    if (gapStart_ == 0) return false;
    right_[--cursor_] = left_[--gapStart_];
    return true;
}

bool EditBuffer::moveRight() {
    // Refusing at the end keeps the END_MARK from ever crossing into the left array.
    if (atEnd() || gapStart_ >= EDIT_TEXT_LIMIT) return false;
    left_[gapStart_++] = right_[cursor_++];
    return true;
}

bool EditBuffer::insert(std::uint8_t b) {
    if (room() <= 0) return false;
    left_[gapStart_++] = b;
    adjustMarksForInsert();
    return true;
}

bool EditBuffer::deleteAtCursor() {
    if (atEnd()) return false;
    ++cursor_;
    adjustMarksForDelete();
    return true;
}

bool EditBuffer::replaceAt(int offset, std::uint8_t b) {
    // The END_MARK sits at offset rightLength() - 1, so that offset is already out of range.
    if (offset < -gapStart_ || offset >= rightLength() - 1) return false;
    if (offset < 0)
        left_[gapStart_ + offset] = b;
    else
        right_[cursor_ + offset] = b;
    return true;
}

bool EditBuffer::atLineEnd() const {
    return atEnd() || isLineEnd(byteAtCursor());
}

void EditBuffer::adjustMarksForInsert() {
    // With the cursor at 15090, a mark at 15088 names the byte two before it; after the insert
    // that byte is three before, hence 15087. A mark equal to the cursor stays.
    for (int& m : marks_)
        if (m < cursor_) --m;
}

void EditBuffer::adjustMarksForDelete() {
    // cursor_ has already moved past the deleted byte, so a mark on that byte is included.
    for (int& m : marks_)
        if (m < cursor_) ++m;
}

void EditBuffer::seek(int position) {
    while (cursor_ > position && moveLeft()) {
    }
    while (cursor_ < position && moveRight()) {
    }
}

void EditBuffer::moveLeftUntil(std::initializer_list<std::uint8_t> bytes) {
    while (std::find(bytes.begin(), bytes.end(), byteAtCursor()) == bytes.end() && moveLeft()) {
    }
}

void EditBuffer::moveRightUntil(std::initializer_list<std::uint8_t> bytes) {
    while (std::find(bytes.begin(), bytes.end(), byteAtCursor()) == bytes.end() && moveRight()) {
    }
}

int EditBuffer::beginStore() {
    const int saved = cursor_;
    const int length = rightLength();
    std::memcpy(left_.data() + gapStart_, right_.data() + cursor_,
                static_cast<std::size_t>(length));
    gapStart_ += length;
    left_[gapStart_ - 1] = 0;  // the END_MARK becomes the record's NUL
    // One past the array: the right half counts as empty, so byteAtCursor() must not be called
    // until endStore.
    cursor_ = EDIT_RIGHT_SIZE;
    return saved;
}

void EditBuffer::endStore(int savedCursor) {
    left_[gapStart_ - 1] = END_MARK;
    // The saved cursor alone tells how many bytes, END_MARK included, go back to the right.
    const int length = EDIT_RIGHT_SIZE - savedCursor;
    gapStart_ -= length;
    cursor_ = savedCursor;
    std::memcpy(right_.data() + cursor_, left_.data() + gapStart_,
                static_cast<std::size_t>(length));
}

std::string EditBuffer::text() const {
    std::string s(reinterpret_cast<const char*>(left_.data()), static_cast<std::size_t>(gapStart_));
    s.append(reinterpret_cast<const char*>(right_.data()) + cursor_,
             static_cast<std::size_t>(rightLength() - 1));
    return s;
}

}  // namespace qn
