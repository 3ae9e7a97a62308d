// Typing, word wrap, Enter and Tab.
#include <algorithm>
#include <string>
#include <string_view>

#include "text/editing_engine.h"
#include "text/line_walk.h"
#include "text/record_text.h"

namespace qn {

namespace {

// A wrap inside a line looks at positions 75 down to 6: its last character is never the break,
// for a space there would end the line by itself and leave the old line end as an empty line.
constexpr int WRAP_LOWEST_INSIDE = 6;
constexpr int WRAP_LOWEST_EDGE = 5;  // one at the right edge looks from the typed character to 5
constexpr int TAB_STOP = 5;

// The position of the last space at positions `from` down to `lowest` of the cursor's line, the
// cursor standing at position `at`; 0 when there is none before the line's start.
int lastSpace(const EditBuffer& buffer, int at, int from, int lowest) {
    for (int q = from; q >= lowest && q - at >= -buffer.leftLength(); --q) {
        const std::uint8_t b = buffer.byteAt(q - at);
        if (b == ' ') return q;
        if (isLineStartBoundary(b)) return 0;
    }
    return 0;
}

bool holdsGlyph(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char ch) { return isLinkGlyph(static_cast<std::uint8_t>(ch)); });
}

}  // namespace

bool EditingEngine::insertSpaces(int count) {
    if (count <= 0) return true;
    if (buffer_.room() < count) return false;
    for (int i = 0; i < count; ++i) buffer_.insert(' ');
    return true;
}

void EditingEngine::padTo(CursorState& cursor, int n, std::uint8_t c) {
    if (buffer_.room() < std::max(n, 1)) return;
    insertSpaces(n - 1);
    buffer_.insert(c);
    view_.paintCharacter(cursor.row, cursor.column, c);
    ++cursor.column;
    cursor.pastEnd = 1;
}

void EditingEngine::reflow(CursorState& cursor, int startRow, ReflowMode mode) {
    const ReflowResult result = reflowParagraph(buffer_, lineStartOffset(buffer_), mode);
    settleCursor(buffer_, cursor);
    if (result.changed)
        view_.paintLinesThrough(startRow, lineStartOffset(buffer_), result.lastChanged,
                                result.lineChange != 0);
    else
        view_.paintRestOfLine(startRow, cursorPosition(buffer_));
}

void EditingEngine::typeChar(CursorState& cursor, std::uint8_t c) {
    if (cursor.column >= LINE_WIDTH) return typeAtRightEdge(cursor, c);
    if (cursor.mode == OVERWRITE_MODE && !buffer_.atLineEnd()) {
        if (isLinkGlyph(buffer_.byteAtCursor())) return;  // glyphs cannot be typed over
        return overwriteTyped(cursor, c);
    }
    if (buffer_.atLineEnd() && cursor.pastEnd > 1) return padTo(cursor, cursor.pastEnd, c);
    insertTyped(cursor, c);
}

void EditingEngine::insertTyped(CursorState& cursor, std::uint8_t c) {
    if (buffer_.room() < 2) return;  // a wrap may need a byte of its own
    buffer_.insert(c);
    ++cursor.column;
    if (lineLength(buffer_) >= LINE_WIDTH) return wrapInsideLine(cursor);
    view_.paintRestOfLine(cursor.row, cursor.column - 1, -1);
    cursor.pastEnd = buffer_.atLineEnd() ? 1 : 0;
}

void EditingEngine::overwriteTyped(CursorState& cursor, std::uint8_t c) {
    buffer_.replaceAt(0, c);
    view_.paintCharacter(cursor.row, cursor.column, c);
    buffer_.moveRight();
    ++cursor.column;
    cursor.pastEnd = buffer_.atLineEnd() ? 1 : 0;
}

ReflowResult EditingEngine::settleAfterWrap(CursorState& cursor, int breakAt, int position) {
    if (breakAt < position) {
        cursor.column = position - breakAt;
        ++cursor.lineNumber;
        stepRowDown(cursor);
    }
    // The carried word joins the next line if the paragraph goes on there.
    const ReflowResult result =
        reflowParagraph(buffer_, breakAt - position + 1, ReflowMode::WholeParagraph);
    settleCursor(buffer_, cursor);
    return result;
}

// The line has just grown to 76 characters with the cursor inside it.
void EditingEngine::wrapInsideLine(CursorState& cursor) {
    const int p = cursorPosition(buffer_);
    int breakAt = lastSpace(buffer_, p, LINE_CHARACTERS, WRAP_LOWEST_INSIDE);
    bool inserted = false;
    if (breakAt > 0) {
        buffer_.replaceAt(breakAt - p, SOFT_BREAK);
    } else if (buffer_.room() > 0) {
        // No space to break at: the break goes after the line's first five characters.
        breakAt = WRAP_LOWEST_INSIDE;
        buffer_.mark(Mark::SecondSaved);
        for (int i = p; i < breakAt; ++i) buffer_.moveRight();
        for (int i = breakAt; i < p; ++i) buffer_.moveLeft();
        buffer_.insert(SOFT_BREAK);
        buffer_.seek(Mark::SecondSaved);
        inserted = true;
    } else {
        view_.paintRestOfLine(cursor.row, cursor.column - 1, -1);
        return;
    }
    const int position = p + (inserted && p >= breakAt ? 1 : 0);
    const bool moved = breakAt < position;
    const ReflowResult result = settleAfterWrap(cursor, breakAt, position);
    const int originalStart = moved ? previousLineStart(buffer_) : lineStartOffset(buffer_);
    // The break added a line; unless a join took one away, the lines below moved down.
    view_.paintLinesThrough(moved ? cursor.row - 1 : cursor.row, originalStart,
                            std::max(result.lastChanged, breakAt - position + 1),
                            result.lineChange != -1);
}

// The cursor stands at position 76: on the line end of a full line or right of a shorter one.
void EditingEngine::typeAtRightEdge(CursorState& cursor, std::uint8_t c) {
    toLineEnd(buffer_);
    if (cursorPosition(buffer_) > LINE_WIDTH) return;  // a damaged overlong line
    if (cursor.mode == OVERWRITE_MODE) return overwriteAtRightEdge(cursor, c);
    const int pad = LINE_WIDTH - cursorPosition(buffer_);
    if (buffer_.room() < pad + 2) return;
    insertSpaces(pad);
    buffer_.insert(c);  // the 76th character; the cursor is on the line end at 77
    const int p = LINE_WIDTH + 1;
    int breakAt = lastSpace(buffer_, p, LINE_WIDTH, WRAP_LOWEST_EDGE);
    int position = p;
    if (breakAt == 0) {
        // No space: one goes in after the line's first four characters and breaks there.
        breakAt = WRAP_LOWEST_EDGE;
        for (int i = breakAt; i < p; ++i) buffer_.moveLeft();
        buffer_.insert(SOFT_BREAK);
        for (int i = breakAt; i < p; ++i) buffer_.moveRight();
        position = p + 1;
    } else {
        buffer_.replaceAt(breakAt - p, SOFT_BREAK);
    }
    // The break lies left of the cursor here, so the cursor always goes down with the word.
    const ReflowResult result = settleAfterWrap(cursor, breakAt, position);
    view_.paintLinesThrough(cursor.row - 1, previousLineStart(buffer_),
                            std::max(result.lastChanged, 0), result.lineChange != -1);
}

// Overwrite mode at position 76: the typing runs on over the next line. The word being typed
// moves down with the cursor and is written over the first characters of the next line; link
// glyphs there are stepped over, and what is left when that line ends is inserted. A line that
// fills up on the way breaks the same way, so the word can travel on down.
void EditingEngine::overwriteAtRightEdge(CursorState& cursor, std::uint8_t c) {
    const int pad = LINE_WIDTH - cursorPosition(buffer_);
    if (buffer_.room() < pad + LINE_WIDTH) return;
    insertSpaces(pad);  // the line holds 75 characters; the cursor is on its end at 76
    cursor.column = LINE_WIDTH;
    cursor.pastEnd = 1;
    std::string pending(1, static_cast<char>(c));  // still to be written, in text order
    while (!pending.empty()) {
        if (cursor.column >= LINE_WIDTH) {
            carryToNextLine(cursor, pending);
            continue;
        }
        const auto ch = static_cast<std::uint8_t>(pending.front());
        if (isLinkGlyph(buffer_.byteAtCursor())) {
            if (!holdsGlyph(pending)) {
                buffer_.moveRight();
                ++cursor.column;
                cursor.pastEnd = buffer_.atLineEnd() ? 1 : 0;
                continue;
            }
            // A carried glyph must not pass this one, or the two links would change places:
            // the rest goes in before it.
            pending.erase(0, 1);
            insertTyped(cursor, ch);
            continue;
        }
        pending.erase(0, 1);
        if (buffer_.atLineEnd())
            insertTyped(cursor, ch);
        else
            overwriteTyped(cursor, ch);
    }
}

// Overwrite mode, the cursor on the line end of a full line and the next character to write
// first in `pending`: the line breaks where typing at position 76 would break it, the word after
// the break goes to the front of `pending`, and the cursor moves to the next line's start. When
// the paragraph goes on there (a soft line end), the old line end goes and the typing runs on
// over that line. A hard line end or the end of the text stays: the word goes onto a new line
// before it, so the next paragraph keeps its break and every character. A typed space is the
// break itself.
void EditingEngine::carryToNextLine(CursorState& cursor, std::string& pending) {
    const bool continues = buffer_.byteAtCursor() == SOFT_BREAK;
    if (pending.front() == ' ') {
        pending.erase(0, 1);
        if (continues)
            buffer_.moveRight();
        else
            buffer_.insert(SOFT_BREAK);
    } else {
        const int space = lastSpace(buffer_, LINE_WIDTH, LINE_CHARACTERS, WRAP_LOWEST_EDGE);
        // Without a space the line keeps its first four characters.
        const int first = space > 0 ? space + 1 : WRAP_LOWEST_EDGE;
        std::string word;
        for (int q = first; q < LINE_WIDTH; ++q)
            word.push_back(static_cast<char>(buffer_.byteAt(q - LINE_WIDTH)));
        for (int q = first; q < LINE_WIDTH; ++q) buffer_.moveLeft();
        for (int q = first; q < LINE_WIDTH; ++q) buffer_.deleteAtCursor();
        if (space > 0)
            buffer_.replaceAt(-1, SOFT_BREAK);
        else
            buffer_.insert(SOFT_BREAK);
        if (continues) buffer_.deleteAtCursor();
        pending.insert(0, word);
    }
    ++cursor.lineNumber;
    cursor.column = 1;
    stepRowDown(cursor);
    settleCursor(buffer_, cursor);
    if (continues) {
        // The line count below is the same: two rows change.
        view_.paintLine(cursor.row - 1, previousLineStart(buffer_));
        view_.paintLine(cursor.row, lineStartOffset(buffer_));
    } else {
        // A line was added: the rows below move down.
        view_.paintLinesFrom(cursor.row - 1, previousLineStart(buffer_));
    }
}

void EditingEngine::enter(CursorState& cursor) {
    if (cursor.mode == OVERWRITE_MODE) {
        // The text is not split: on to the next line, or a new empty last line.
        if (onLastLine(buffer_)) {
            if (buffer_.room() < 1) return;
            toLineEnd(buffer_);
            buffer_.insert(HARD_BREAK);
        } else {
            toNextLineStart(buffer_);
        }
        ++cursor.lineNumber;
        cursor.column = 1;
        settleCursor(buffer_, cursor);
        stepRowDown(cursor);
        view_.paintLine(cursor.row, lineStartOffset(buffer_));
        return;
    }
    if (!buffer_.insert(HARD_BREAK)) return;
    // At the end of a wrapped line the soft break goes hard too, leaving an empty line between.
    if (buffer_.byteAtCursor() == SOFT_BREAK) buffer_.replaceAt(0, HARD_BREAK);
    ++cursor.lineNumber;
    cursor.column = 1;
    const bool scrolled = stepRowDown(cursor);
    view_.paintLine(cursor.row - 1, previousLineStart(buffer_));
    if (buffer_.atLineEnd()) {
        if (!scrolled) console_.scrollDown(cursor.row);
        view_.paintLine(cursor.row, 0);
    } else {
        reflowParagraph(buffer_, 0, ReflowMode::WholeParagraph);
        view_.paintLinesFrom(cursor.row, 0);
    }
    settleCursor(buffer_, cursor);
}

void EditingEngine::tab(CursorState& cursor) {
    int stop = (cursor.column / TAB_STOP + 1) * TAB_STOP;
    bool onlyMove = cursor.mode == OVERWRITE_MODE || buffer_.atLineEnd();
    // No stop is left on this line: back to its start, and the Tab only moves to position 5.
    if (stop >= LINE_CHARACTERS) {
        stop = TAB_STOP;
        onlyMove = true;
    }
    if (onlyMove) return toColumn(buffer_, cursor, stop);
    if (!insertSpaces(stop - cursor.column)) return;
    const int start = lineStartOffset(buffer_);
    const ReflowResult result = reflowParagraph(buffer_, start, ReflowMode::WholeParagraph);
    for (int i = start; i < 0; ++i) buffer_.moveLeft();
    toColumn(buffer_, cursor, stop);
    if (result.changed)
        view_.paintLinesThrough(cursor.row, lineStartOffset(buffer_), result.lastChanged,
                                result.lineChange != 0);
    else
        view_.paintLine(cursor.row, lineStartOffset(buffer_));
}

}  // namespace qn
