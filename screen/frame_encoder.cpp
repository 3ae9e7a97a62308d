#include "screen/frame_encoder.h"

#include <algorithm>
#include <string_view>

#include "screen/cp437.h"

namespace qn {
namespace {

constexpr int ANSI_OF_PC[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void append_number(std::string& out, int n) {
    out += std::to_string(n);
}

}  // namespace

std::string sgr_of(std::uint8_t attr) {
    const int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 0x07;
    std::string s = "\x1b[0;";
    append_number(s, (fg < 8 ? 30 : 90) + ANSI_OF_PC[fg & 7]);
    s += ';';
    append_number(s, 40 + ANSI_OF_PC[bg]);
    if (attr & 0x80) s += ";5";
    s += 'm';
    return s;
}

void FrameEncoder::invalidate() {
    known_ = false;
    attr_ = -1;
    row_ = column_ = 0;
    cursorVisible_ = -1;
    cursorShape_ = 0;
}

void FrameEncoder::moveTo(std::string& out, int row, int column) {
    if (row == row_ && column == column_) return;
    if (row == row_ && row_ != 0 && column > column_) {
        out += "\x1b[";
        if (column - column_ > 1) append_number(out, column - column_);
        out += 'C';
    } else {
        out += "\x1b[";
        append_number(out, row);
        if (column != 1) {
            out += ';';
            append_number(out, column);
        }
        out += 'H';
    }
    row_ = row;
    column_ = column;
}

std::string FrameEncoder::encode(const CellGrid& grid, const CursorView& cursor) {
    std::string cells;
    const bool full = !known_;
    if (full) {
        cells += "\x1b[0m\x1b[H\x1b[2J";  // the rest of a larger terminal is blank
        attr_ = -1;
        row_ = column_ = 1;
    }
    for (int r = 1; r <= SCREEN_ROWS; ++r) {
        int c = 1;
        while (c <= SCREEN_COLUMNS) {
            if (!full && grid.at(r, c) == shown_.at(r, c)) {
                ++c;
                continue;
            }
            moveTo(cells, r, c);
            for (; c <= SCREEN_COLUMNS && (full || !(grid.at(r, c) == shown_.at(r, c))); ++c) {
                const Cell cell = grid.at(r, c);
                if (cell.attr != attr_) {
                    cells += sgr_of(cell.attr);
                    attr_ = cell.attr;
                }
                append_cp437_utf8(cells, cell.ch);
                // Past column 80 the terminal's cursor may stay or move on (wider terminals).
                column_ = c < SCREEN_COLUMNS ? c + 1 : 0;
                if (column_ == 0) row_ = 0;
            }
        }
    }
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
