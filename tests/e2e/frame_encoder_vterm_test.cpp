// The frame encoder against a real terminal emulator: whatever shortcuts it takes (scroll
// regions, inserted and deleted cells, rewritten gaps, partial SGR), the terminal must end up
// showing every frame exactly, on an 80x25 terminal and on a larger one whose extra cells stay
// blank.
#include <gtest/gtest.h>

#include <random>

#include "screen/cp437.h"
#include "screen/frame_encoder.h"
#include "virtual_terminal.h"

namespace qn::e2e {
namespace {

constexpr int ANSI_OF_PC[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void expect_shows(const VirtualTerminal& vt, const CellGrid& grid, int frame) {
    for (int r = 1; r <= vt.rows(); ++r) {
        for (int c = 1; c <= vt.columns(); ++c) {
            const ScreenCell got = vt.cell(r, c);
            if (r > SCREEN_ROWS || c > SCREEN_COLUMNS) {
                ASSERT_EQ(got.ch, U' ')
                    << "frame " << frame << " outside the grid at " << r << "," << c;
                continue;
            }
            const Cell want = grid.at(r, c);
            const char32_t ch = want.ch == 0 ? U' ' : cp437_to_unicode(want.ch);
            const int fg = ANSI_OF_PC[want.attr & 7] + ((want.attr & 0x08) ? 8 : 0);
            const int bg = ANSI_OF_PC[(want.attr >> 4) & 7];
            ASSERT_EQ(got.ch, ch) << "frame " << frame << " at " << r << "," << c;
            ASSERT_EQ(got.fg, fg) << "frame " << frame << " at " << r << "," << c;
            ASSERT_EQ(got.bg, bg) << "frame " << frame << " at " << r << "," << c;
            ASSERT_EQ(got.blink, (want.attr & 0x80) != 0) << "frame " << frame;
        }
    }
}

// Edits of the kinds an editor makes: rows moved up or down inside a band (scrolling), a cell
// inserted or removed mid-row with the tail moving, scattered cells, a colour band, glyphs.
void edit(CellGrid& grid, std::mt19937& rng) {
    const auto pick = [&rng](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    const auto randomCell = [&] {
        static constexpr std::uint8_t chars[] = {'a',  'b',  'Z',  ' ',  '.',  0x01, 0x16, 0x10,
                                                 0xC9, 0xB0, 0xDB, 0x82, 0x00, 0x7F, 0xFF};
        static constexpr std::uint8_t attrs[] = {0x1F, 0x17, 0x70, 0x4E, 0x9E, 0x07, 0x0F};
        return Cell{chars[pick(0, sizeof chars - 1)], attrs[pick(0, sizeof attrs - 1)]};
    };
    switch (pick(0, 4)) {
        case 0: {  // a band scrolls
            const int top = pick(1, 20), bottom = pick(top + 1, SCREEN_ROWS);
            const int lines = pick(1, bottom - top);
            const bool up = pick(0, 1) == 1;
            CellGrid before = grid;
            for (int r = top; r <= bottom; ++r) {
                const int from = up ? r + lines : r - lines;
                for (int c = 1; c <= SCREEN_COLUMNS; ++c)
                    grid.at(r, c) =
                        from >= top && from <= bottom ? before.at(from, c) : randomCell();
            }
            break;
        }
        case 1: {  // typing or deleting mid-row: the tail up to a border moves
            const int r = pick(1, SCREEN_ROWS), at = pick(1, 40), end = pick(60, 79);
            const int n = pick(1, 3);
            if (pick(0, 1)) {
                for (int c = end; c >= at + n; --c) grid.at(r, c) = grid.at(r, c - n);
                for (int c = at; c < at + n; ++c) grid.at(r, c) = randomCell();
            } else {
                for (int c = at; c <= end - n; ++c) grid.at(r, c) = grid.at(r, c + n);
                for (int c = end - n + 1; c <= end; ++c) grid.at(r, c) = randomCell();
            }
            break;
        }
        case 2:
            for (int i = pick(1, 30); i > 0; --i)
                grid.at(pick(1, SCREEN_ROWS), pick(1, SCREEN_COLUMNS)) = randomCell();
            break;
        case 3: {
            const std::uint8_t attr = randomCell().attr;
            const int r = pick(1, SCREEN_ROWS);
            for (int c = pick(1, 40); c <= pick(41, 80); ++c) grid.at(r, c).attr = attr;
            break;
        }
        default:
            break;  // an unchanged frame
    }
}

TEST(FrameEncoderOnATerminal, EveryFrameIsShownExactly) {
    for (const auto& [rows, columns] : {std::pair{25, 80}, std::pair{28, 90}}) {
        VirtualTerminal vt(rows, columns);
        FrameEncoder encoder;
        CellGrid grid;
        for (int r = 1; r <= SCREEN_ROWS; ++r)
            for (int c = 1; c <= SCREEN_COLUMNS; ++c)
                grid.at(r, c) = Cell{static_cast<std::uint8_t>('A' + (r * 7 + c) % 26), 0x1F};
        std::mt19937 rng(20261221);
        std::string replies;
        for (int frame = 0; frame < 3000; ++frame) {
            if (frame > 0) edit(grid, rng);
            vt.write(encoder.encode(grid, CursorView{1 + frame % 25, 1 + frame % 80, true, 1}),
                     replies);
            expect_shows(vt, grid, frame);
            if (HasFatalFailure()) return;
        }
    }
}

}  // namespace
}  // namespace qn::e2e
