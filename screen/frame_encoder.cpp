#include "screen/frame_encoder.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "screen/cp437.h"

namespace qn {
namespace {

constexpr int ANSI_OF_PC[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// A shifted tail shorter than this costs more to move (two moves, two edits) than to rewrite.
constexpr int MIN_SHIFTED_CELLS = 24;
constexpr int MAX_SHIFT = 8;
// What a scroll costs beyond its rows: the region, the scroll and the reset.
constexpr int SCROLL_OVERHEAD = 16;
constexpr int MAX_MOVED_ROW_CHANGES = 8;

void append_number(std::string& out, int n) {
    out += std::to_string(n);
}
int digits(int n) {
    return n >= 10 ? 2 : 1;
}
int foreground_sgr(std::uint8_t attr) {
    const int fg = attr & 0x0F;
    return (fg < 8 ? 30 : 90) + ANSI_OF_PC[fg & 7];
}
int background_sgr(std::uint8_t attr) {
    return 40 + ANSI_OF_PC[(attr >> 4) & 0x07];
}
int differing_cells(const CellGrid& a, const CellGrid& b, int row) {
    int n = 0;
    for (int c = 1; c <= SCREEN_COLUMNS; ++c) n += a.at(row, c) == b.at(row, c) ? 0 : 1;
    return n;
}
// A cell that differs from `c`: what the model holds where the terminal shows blanks of its own
// making, so that the cell is drawn again.
Cell unlike(Cell c) {
    return Cell{static_cast<std::uint8_t>(c.ch ^ 1), c.attr};
}
int utf8_length(std::uint8_t ch) {
    const char32_t u = cp437_to_unicode(ch);
    return u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
}

}  // namespace

std::string sgr_of(std::uint8_t attr) {
    std::string s = "\x1b[0;";
    append_number(s, foreground_sgr(attr));
    s += ';';
    append_number(s, background_sgr(attr));
    if (attr & 0x80) s += ";5";
    s += 'm';
    return s;
}

std::string sgr_change(std::uint8_t from, std::uint8_t to) {
    std::string params;
    const auto add = [&params](int n) {
        if (!params.empty()) params += ';';
        append_number(params, n);
    };
    if ((from & 0x0F) != (to & 0x0F)) add(foreground_sgr(to));
    if ((from & 0x70) != (to & 0x70)) add(background_sgr(to));
    if ((from & 0x80) != (to & 0x80)) add(to & 0x80 ? 5 : 25);
    if (params.empty()) return {};
    return "\x1b[" + params + "m";
}

// Rows [top, bottom] move `lines` up (negative: down) inside a scroll region.
struct FrameEncoder::Scroll {
    int top = 0;
    int bottom = 0;
    int lines = 0;
};

void FrameEncoder::invalidate() {
    known_ = false;
    attr_ = -1;
    row_ = column_ = 0;
    cursorVisible_ = -1;
    cursorShape_ = 0;
}

void FrameEncoder::moveTo(std::string& out, int row, int column) {
    if (row == row_ && column == column_) return;
    std::string best = "\x1b[";
    append_number(best, row);
    if (column != 1) {
        best += ';';
        append_number(best, column);
    }
    best += 'H';
    const auto consider = [&best](std::string candidate) {
        if (candidate.size() < best.size()) best = std::move(candidate);
    };
    if (row_ != 0 && column_ != 0) {
        if (row == row_) {
            const int n = column - column_;
            if (n > 0) consider("\x1b[" + (n > 1 ? std::to_string(n) : "") + "C");
            if (n < 0 && n >= -3) consider(std::string(static_cast<std::size_t>(-n), '\b'));
            if (n < 0) consider("\x1b[" + (n < -1 ? std::to_string(-n) : "") + "D");
            consider("\x1b[" + std::to_string(column) + "G");
        } else if (column == column_) {
            const int n = row - row_;
            const std::string count = n > 1 || n < -1 ? std::to_string(n > 0 ? n : -n) : "";
            consider("\x1b[" + count + (n > 0 ? "B" : "A"));
        }
        if (row == row_ + 1 && column == 1) consider("\r\n");
    }
    out += best;
    row_ = row;
    column_ = column;
}

void FrameEncoder::setAttr(std::string& out, std::uint8_t attr) {
    if (attr == attr_) return;
    out += attr_ < 0 ? sgr_of(attr) : sgr_change(static_cast<std::uint8_t>(attr_), attr);
    attr_ = attr;
}

void FrameEncoder::writeCell(std::string& out, int row, int column, Cell cell) {
    moveTo(out, row, column);
    setAttr(out, cell.attr);
    append_cp437_utf8(out, cell.ch);
    shown_.at(row, column) = cell;
    // Past column 80 the terminal's cursor may stay or move on (wider terminals).
    column_ = column < SCREEN_COLUMNS ? column + 1 : 0;
    if (column_ == 0) row_ = 0;
}

FrameEncoder::Scroll FrameEncoder::findScroll(const CellGrid& grid) const {
    std::array<int, SCREEN_ROWS + 2> cost{};  // prefix sums of each row's changed cells
    for (int r = 1; r <= SCREEN_ROWS; ++r) cost[r] = cost[r - 1] + differing_cells(grid, shown_, r);
    const int total = cost[SCREEN_ROWS];
    const auto outside = [&](int top, int bottom) {
        return total - (cost[bottom] - cost[top - 1]);
    };
    Scroll best;
    int bestCost = total;
    if (total < SCREEN_COLUMNS) return best;  // less than a row changed: nothing moved
    // A moved row may differ in a few cells of its own (a scroll bar, a marker): those are
    // drawn after the move.
    const auto moved = [&](int r, int source) {
        if (source < 1 || source > SCREEN_ROWS) return -1;
        int n = 0;
        for (int c = 1; c <= SCREEN_COLUMNS && n <= MAX_MOVED_ROW_CHANGES; ++c)
            n += grid.at(r, c) == shown_.at(source, c) ? 0 : 1;
        return n <= MAX_MOVED_ROW_CHANGES ? n : -1;
    };
    for (int lines = 1; lines < SCREEN_ROWS; ++lines) {
        for (int direction : {1, -1}) {
            const int shift = lines * direction;
            int r = 1;
            while (r <= SCREEN_ROWS) {
                int patch = moved(r, r + shift);
                if (patch < 0) {
                    ++r;
                    continue;
                }
                const int first = r;
                int patches = 0;
                while (r <= SCREEN_ROWS && patch >= 0) {
                    patches += patch;
                    ++r;
                    patch = r <= SCREEN_ROWS ? moved(r, r + shift) : -1;
                }
                const int last = r - 1;
                // Up: the region runs on below the rows that moved; down: it starts above them.
                const int top = direction > 0 ? first : first - lines;
                const int bottom = direction > 0 ? last + lines : last;
                const int regionCost =
                    SCROLL_OVERHEAD + outside(top, bottom) + patches + lines * SCREEN_COLUMNS;
                if (regionCost < bestCost) {
                    bestCost = regionCost;
                    best = Scroll{top, bottom, shift};
                }
            }
        }
    }
    return best;
}

void FrameEncoder::scroll(std::string& out, const Scroll& s) {
    const int lines = s.lines > 0 ? s.lines : -s.lines;
    out += "\x1b[";
    append_number(out, s.top);
    out += ';';
    append_number(out, s.bottom);
    out += "r\x1b[";
    if (lines > 1) append_number(out, lines);
    out += s.lines > 0 ? 'S' : 'T';
    out += "\x1b[r";  // setting and resetting the region both home the cursor
    row_ = column_ = 1;
    if (s.lines > 0) {
        for (int r = s.top; r <= s.bottom - lines; ++r)
            for (int c = 1; c <= SCREEN_COLUMNS; ++c) shown_.at(r, c) = shown_.at(r + lines, c);
    } else {
        for (int r = s.bottom; r >= s.top + lines; --r)
            for (int c = 1; c <= SCREEN_COLUMNS; ++c) shown_.at(r, c) = shown_.at(r - lines, c);
    }
    const int blankFirst = s.lines > 0 ? s.bottom - lines + 1 : s.top;
    for (int r = blankFirst; r < blankFirst + lines; ++r)
        for (int c = 1; c <= SCREEN_COLUMNS; ++c) shown_.at(r, c) = unlike(Cell{});
}

// A tail that moved right (typing) or left (deleting) inside the row is moved by the terminal:
// an insert and a delete of the same count, so that the cells after the tail, and past column
// 80 on a wider terminal, end up where they were.
void FrameEncoder::shiftCells(std::string& out, const CellGrid& grid, int row) {
    int first = 1;
    while (first <= SCREEN_COLUMNS && grid.at(row, first) == shown_.at(row, first)) ++first;
    if (SCREEN_COLUMNS - first < MIN_SHIFTED_CELLS) return;
    for (int n = 1; n <= MAX_SHIFT; ++n) {
        for (bool insert : {true, false}) {
            int kept = 0;   // cells of the tail that only moved
            int saved = 0;  // of them, those that would otherwise be written again
            while (true) {
                const int to = insert ? first + n + kept : first + kept;
                const int from = insert ? first + kept : first + n + kept;
                if (to > SCREEN_COLUMNS || from > SCREEN_COLUMNS) break;
                if (!(grid.at(row, to) == shown_.at(row, from))) break;
                if (!(grid.at(row, to) == shown_.at(row, to))) ++saved;
                ++kept;
            }
            if (saved < MIN_SHIFTED_CELLS) continue;
            const std::string count = n > 1 ? std::to_string(n) : "";
            const int deleteAt = insert ? first + kept : first;
            const int insertAt = insert ? first : first + kept;
            moveTo(out, row, deleteAt);
            out += "\x1b[" + count + "P";
            moveTo(out, row, insertAt);
            out += "\x1b[" + count + "@";
            std::array<Cell, SCREEN_COLUMNS + 1> was;
            for (int c = 1; c <= SCREEN_COLUMNS; ++c) was[c] = shown_.at(row, c);
            for (int i = 0; i < kept; ++i)
                shown_.at(row, insert ? first + n + i : first + i) =
                    was[insert ? first + i : first + n + i];
            const int blankFrom = insert ? first : first + kept;
            for (int c = blankFrom; c < blankFrom + n; ++c)
                shown_.at(row, c) = unlike(grid.at(row, c));
            return;
        }
    }
}

void FrameEncoder::drawRow(std::string& out, const CellGrid& grid, int row, bool full) {
    int c = 1;
    while (c <= SCREEN_COLUMNS) {
        if (!full && grid.at(row, c) == shown_.at(row, c)) {
            ++c;
            continue;
        }
        writeCell(out, row, c, grid.at(row, c));
        ++c;
        // Unchanged cells up to the next change are written again when that is shorter than
        // moving over them.
        int next = c;
        while (next <= SCREEN_COLUMNS && grid.at(row, next) == shown_.at(row, next)) ++next;
        if (full || next > SCREEN_COLUMNS || next == c) continue;
        int rewrite = 0;
        int attr = attr_;
        for (int g = c; g < next; ++g) {
            const Cell cell = grid.at(row, g);
            if (cell.attr != attr) {
                rewrite += attr < 0 ? 12 : static_cast<int>(sgr_change(attr, cell.attr).size());
                attr = cell.attr;
            }
            rewrite += utf8_length(cell.ch);
        }
        const int gap = next - c;
        const int move = gap == 1 ? 3 : 3 + digits(gap);
        if (rewrite <= move)
            for (; c < next; ++c) writeCell(out, row, c, grid.at(row, c));
    }
}

std::string FrameEncoder::encode(const CellGrid& grid, const CursorView& cursor) {
    std::string cells;
    const bool full = !known_;
    if (full) {
        cells += "\x1b[0m\x1b[H\x1b[2J";  // the rest of a larger terminal is blank
        attr_ = -1;
        row_ = column_ = 1;
    } else {
        const Scroll s = findScroll(grid);
        if (s.lines != 0) scroll(cells, s);
        for (int r = 1; r <= SCREEN_ROWS; ++r) shiftCells(cells, grid, r);
    }
    for (int r = 1; r <= SCREEN_ROWS; ++r) drawRow(cells, grid, r, full);
    shown_ = grid;
    known_ = true;

    std::string out;
    const bool drawing = !cells.empty();
    if (drawing && cursorVisible_ != 0) {
        out += "\x1b[?25l";
        cursorVisible_ = 0;
    }
    out += cells;
    if (cursor.visible) {
        moveTo(out, cursor.row, cursor.column);
        if (cursor.shape != cursorShape_) {
            out += cursor.shape == -1 ? "\x1b[2 q" : "\x1b[4 q";
            cursorShape_ = cursor.shape;
        }
        if (cursorVisible_ != 1) {
            out += "\x1b[?25h";
            cursorVisible_ = 1;
        }
    } else if (cursorVisible_ != 0) {
        out += "\x1b[?25l";
        cursorVisible_ = 0;
    }
    if (synchronized_ && drawing) out = "\x1b[?2026h" + out + "\x1b[?2026l";
    return out;
}

std::string FrameEncoder::tooSmallNotice(int rows, int columns) {
    invalidate();
    std::string_view text = "Quillnest needs an 80x25 terminal";
    if (columns < static_cast<int>(text.size())) text = text.substr(0, std::max(columns, 0));
    const int row = std::max(1, (rows + 1) / 2);
    const int column = std::max(1, (columns - static_cast<int>(text.size())) / 2 + 1);
    std::string out = "\x1b[?25l\x1b[0m\x1b[H\x1b[2J";
    moveTo(out, row, column);
    out += text;
    row_ = column_ = 0;
    return out;
}

}  // namespace qn
