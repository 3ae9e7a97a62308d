/*
 * Paints body lines from the EditBuffer into the text window, addressing bytes by their offset
 * from the cursor. The line methods find a line's end with lineEndOffset and hand the bytes to
 * paintRun; the methods for several lines step from one line end to the next start. drawWindowFrom
 * and redrawLineRest move the buffer's cursor, so offsets taken before calling them no longer fit
 * afterwards.
 */
#include "text/record_view.h"

#include <algorithm>
#include <string>

#include "text/line_walk.h"
#include "text/record_text.h"

namespace qn {

namespace {

constexpr int FIRST_TEXT_COLUMN = 3;  // position 1 of a line
constexpr int LAST_TEXT_COLUMN = 78;  // position 76

}  // namespace

void RecordView::paintRun(int windowRow, int column, int from, int count, bool highlight) {
    std::string s;
    // A negative count must not reach reserve, where it would become a huge unsigned size; the
    // loop below then adds nothing.
    s.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int k = from; k < from + count; ++k) s.push_back(static_cast<char>(buffer_.byteAt(k)));
    const int fg = highlight ? 0 : textForeground();
    const int bg = highlight ? console_.pick(role::SELECTION_BACKGROUND) : textBackground();
    console_.paint(s, windowRow, column, bg, fg, RowBase::Window);
    // The blank part uses the normal colours even for a highlighted run, so the highlight ends
    // with the text.
    console_.fillRow(windowRow, column + static_cast<int>(s.size()), textBackground(),
                     textForeground());
}

int RecordView::paintLine(int windowRow, int startOffset, bool highlight) {
    const int end = lineEndOffset(buffer_, startOffset);
    // The end is returned for a row outside the window too, so a caller can still step to the next
    // line.
    if (windowRow < 1 || windowRow > windowRows()) return end;
    paintRun(windowRow, FIRST_TEXT_COLUMN, startOffset, std::min(end - startOffset, LINE_WIDTH),
             highlight);
    return end;
}

void RecordView::paintLinesFrom(int windowRow, int startOffset) {
    const int last = buffer_.rightLength() - 1;
    // With windowRow -1, the lines for rows -1 and 0 are stepped over and painting begins with the
    // third line at row 1.
    int row = std::max(windowRow, 1);
    int start = startOffset;
    // Lines above the window are skipped, not painted.
    for (int r = windowRow; r < row && start <= last; ++r) {
        const int end = lineEndOffset(buffer_, start);
        start = end == last ? last + 1 : end + 1;
    }
    for (; row <= windowRows(); ++row) {
        if (start > last) {
            clearRows(row, windowRows());
            return;
        }
        const int end = paintLine(row, start);
        start = end == last ? last + 1 : end + 1;
    }
}

void RecordView::paintLinesThrough(int windowRow, int startOffset, int lastOffset, bool toBottom) {
    if (toBottom) return paintLinesFrom(windowRow, startOffset);
    const int last = buffer_.rightLength() - 1;
    int start = startOffset;
    for (int row = windowRow; start <= last; ++row) {
        const int end = row >= 1 ? paintLine(row, start) : lineEndOffset(buffer_, start);
        // The test is > and not >=: with line ends at offsets 10 and 20, a lastOffset of 10 paints
        // both lines, a lastOffset of 9 just the first.
        if (end > lastOffset || end == last || row >= windowRows()) return;
        start = end + 1;
    }
}

void RecordView::paintRestOfLine(int windowRow, int position, int fromOffset) {
    if (windowRow < 1 || windowRow > windowRows() || position < 1 || position > LINE_WIDTH) return;
    const int end = lineEndOffset(buffer_, fromOffset);
    // Position 70 is column 72 and leaves room for 7 characters, up to column 78.
    paintRun(windowRow, position + FIRST_TEXT_COLUMN - 1, fromOffset,
             std::min(end - fromOffset, LINE_WIDTH - position + 1), false);
}

void RecordView::paintCharacter(int windowRow, int position, std::uint8_t ch) {
    if (windowRow < 1 || windowRow > windowRows() || position < 1 || position > LINE_WIDTH) return;
    const char c = static_cast<char>(ch);
    console_.paint(std::string_view(&c, 1), windowRow, position + FIRST_TEXT_COLUMN - 1,
                   textBackground(), textForeground(), RowBase::Window);
}

void RecordView::redrawFrom(int windowRow) {
    paintLinesFrom(windowRow, lineStartOffset(buffer_));
}

// Each line is painted at offset 0 because the cursor stands on its start. Three lines drawn from
// row 1 in a taller window give 2 crossings, with the cursor on the third line's start.
int RecordView::drawWindowFrom(int windowRow) {
    toLineStart(buffer_);
    int crossed = 0;
    for (int row = windowRow; row <= windowRows(); ++row) {
        paintLine(row, 0);
        if (row == windowRows() || onLastLine(buffer_)) {
            clearRows(row + 1, windowRows());
            break;
        }
        toNextLineStart(buffer_);
        ++crossed;
    }
    return crossed;
}

void RecordView::redrawLineRest(int windowRow, int column, bool highlight) {
    const int end = lineEndOffset(buffer_, 0);
    if (windowRow >= 1 && windowRow <= windowRows() && column <= LAST_TEXT_COLUMN)
        paintRun(windowRow, column, 0, std::min(end, LAST_TEXT_COLUMN - column + 1), highlight);
    // The moves come after painting, since paintRun reads from the cursor, and outside the row
    // test, since the cursor must reach the line end even when nothing is painted.
    for (int k = 0; k < end; ++k) buffer_.moveRight();
}

void RecordView::clearRows(int first, int last) {
    first = std::max(first, 1);
    last = std::min(last, windowRows());
    if (first > last) return;
    // clearWindowRows is given no colours, so they are set on the console first.
    console_.setTextColour(textForeground());
    console_.setBackground(textBackground());
    console_.clearWindowRows(first, last);
}

int RecordView::paintWindowAround(int cursorRow) {
    int reached = 0;
    // lineStartAbove reports in reached how many lines it went up. For cursorRow 5 with two lines
    // above, reached is 2 and the cursor's line gets row 3.
    const int top = lineStartAbove(buffer_, std::max(cursorRow, 1) - 1, reached);
    paintLinesFrom(1, top);
    return reached + 1;
}

}  // namespace qn
