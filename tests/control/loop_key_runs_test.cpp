// Seeded runs of keys through the command loop over a small tree: typing, the word keys, the
// function keys and every move along the paths. Whenever the loop waits for a key, the window
// shows the lines of the record being edited from the cursor's line and row, the position
// display matches the cursor, and at the end every record is sound with one link-list entry per
// glyph.
#include <random>
#include <vector>

#include "support/loop_fixture.h"
#include "text/cursor_state.h"
#include "text/edit_buffer.h"
#include "text/record_text.h"
#include "text/view_state.h"

namespace qn::test {
namespace {

// One seed per instance. The fixture builds the tree and queues the keys; the test runs them
// through the loop, and the other helpers compare the screen and the stored records with what the
// text says they must be.
class LoopKeyRuns : public LoopFixture, public ::testing::WithParamInterface<unsigned> {
  protected:
    // The links form loops: the root leads to a and b and refers to c, a holds c and refers to b,
    // and b refers back to the root. A random walk can therefore go on past the depth of the child
    // links. Each text starts with as many glyphs as entries of each kind, which the final count
    // relies on.
    void SetUp() override {
        a = add_record(ROOT_RECORD);
        b = add_record(ROOT_RECORD);
        c = add_record(a);
        set_text(ROOT_RECORD,
                 record_text(child_entry(a) + child_entry(b) + xref_entry(c),
                             std::string("Root ") + CHILD + " first line with words\nsecond " +
                                 XREF + " line  spaced   out\n" + CHILD + " third end"));
        set_text(a, record_text(child_entry(c) + xref_entry(b),
                                std::string("A rec ") + CHILD + " and " + XREF + "\nmore text"));
        set_text(b, record_text(xref_entry(ROOT_RECORD), std::string("B ") + XREF + " to root"));
        // Longer than the window, so that moves scroll it.
        std::string leaf = "C leaf text\n";
        // With the first line and the one appended below, c has 31 lines.
        for (int line = 2; line <= 30; ++line) leaf += "line " + std::to_string(line) + " of c\n";
        set_text(c, record_text("", leaf + "after the last line"));
    }

    // Of ten draws three type a character, two press a plain key, three a shifted one and one a
    // word key. The last is split evenly between Alt+S, F2, Alt+V and a double Esc. F2 is queued
    // together with its answer, so a run holds more keys than `count`.
    void push_random_keys(int count) {
        static constexpr std::uint16_t PLAIN[] = {
            key::LEFT, key::RIGHT,     key::UP,  key::DOWN, key::HOME, key::END,
            key::DEL,  key::BACKSPACE, key::TAB, key::INS,  key::PGUP, key::PGDN,
            key::F1,   key::F3,        key::F4,  key::F8,   key::F10,  key::ENTER};
        static constexpr std::uint16_t SHIFTED[] = {key::LEFT, key::RIGHT,    key::UP,
                                                    key::DOWN, key::HOME,     key::END,
                                                    key::DEL,  key::SHIFT_F10};
        // The standard fixes the output of mt19937 for a seed, and the plain remainder keeps it
        // so, where a library distribution could differ between platforms. A failing seed thus
        // repeats the same keys.
        std::mt19937 rng(GetParam());
        // Gives 0 to n - 1, so n must be above zero; pick(7) on the typed characters reaches the
        // last letter but not the terminating null.
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        for (int i = 0; i < count; ++i) {
            const int r = pick(10);
            if (r < 3)
                keys.pushChar("abc xyz"[pick(7)]);
            else if (r < 5)
                keys.pushCode(PLAIN[pick(std::size(PLAIN))]);
            else if (r < 8)
                keys.pushShift(SHIFTED[pick(std::size(SHIFTED))]);
            else if (r < 9)
                keys.pushCtrl(pick(2) ? key::CTRL_LEFT : key::CTRL_RIGHT);
            else if (const int q = pick(4); q == 0)
                keys.pushAltLetter('s');
            else if (q == 1)
                keys.pushCode(key::F2).pushChar(pick(2) ? 'y' : 'n');
            else if (q == 2)
                keys.pushAltLetter('v');
            else
                keys.pushCode(key::ESC).pushCode(key::ESC);
        }
    }

    // The body lines of the record in the edit buffer, line ends and the end mark left out.
    std::vector<std::string> body_lines() const {
        // The buffer is indexed around its split point: bytes to the left have negative indexes,
        // so the loop runs from -leftLength() to take the whole record in order.
        const EditBuffer& buffer = context->buffer();
        // Starting with one empty line makes an empty body count as one line, and a break at the
        // very end leaves an empty last line.
        std::vector<std::string> lines(1);
        bool inBody = false;
        for (int i = -buffer.leftLength(); i < buffer.rightLength(); ++i) {
            const auto b = buffer.byteAt(i);
            if (!inBody) {
                inBody = b == BODY_MARK;
            } else if (b == END_MARK) {
                break;
            } else if (b == HARD_BREAK || b == SOFT_BREAK) {
                lines.emplace_back();
            } else {
                lines.back() += static_cast<char>(b);
            }
        }
        return lines;
    }

    // What the window must show while the loop waits for a key; empty when it does.
    std::string screen_fault() const {
        const CellGrid& grid = keys.lastGrid();
        const ViewState& view = context->view();
        // A menu or a question covers the window or the position display.
        if (!view.statusLineShown || grid.rowText(1).starts_with("Headings") ||
            grid.rowText(2).find("EQUATE") != std::string::npos)
            return {};
        const CursorState& cursor = context->cursor();
        const std::string position =
            std::to_string(cursor.lineNumber) + ":" + std::to_string(cursor.column);
        if (grid.rowText(2, 2, 1 + static_cast<int>(position.size())) != position)
            return "position display " + grid.rowText(2, 1, 10) + ", cursor at " + position;
        const std::vector<std::string> lines = body_lines();
        const int offset = view.halfScreen() ? HALF_WINDOW_OFFSET : FULL_WINDOW_OFFSET;
        const int rows = view.halfScreen() ? HALF_WINDOW_ROWS : FULL_WINDOW_ROWS;
        for (int row = 1; row <= rows; ++row) {
            const int line = cursor.lineNumber - cursor.row + row - 1;
            std::string expected = line >= 0 && line < static_cast<int>(lines.size())
                                       ? lines[static_cast<std::size_t>(line)]
                                       : "";
            // Pads short lines and rows beyond the text with blanks, so leftovers of an earlier
            // screen count as a fault.
            expected.resize(LINE_WIDTH, ' ');
            const std::string shown = grid.rowText(row + offset, 3, 78);
            if (shown != expected)
                return "window row " + std::to_string(row) + " shows \"" + shown +
                       "\", the text holds \"" + expected + "\"";
        }
        return {};
    }

    // Compares totals only, not which glyph belongs to which entry. The root starts with two child
    // glyphs and one other, and the same numbers of entries.
    void expect_one_entry_per_glyph() {
        for (RecordNumber number : {ROOT_RECORD, a, b, c}) {
            const std::string text = text_of(number);
            const std::size_t mark = text.find(static_cast<char>(BODY_MARK));
            ASSERT_NE(mark, std::string::npos) << number.value;
            int childGlyphs = 0, otherGlyphs = 0, childEntries = 0, otherEntries = 0;
            for (std::size_t i = 0; i < text.size(); ++i) {
                // Unsigned, so that byte values above 127 compare correctly with the constants.
                const auto ch = static_cast<std::uint8_t>(text[i]);
                if (i > mark) {
                    childGlyphs += ch == CHILD_GLYPH;
                    otherGlyphs += isCrossOrProgramGlyph(ch);
                } else {
                    childEntries += ch == CHILD_ENTRY_END;
                    otherEntries += ch == LINK_ENTRY_END;
                }
            }
            EXPECT_EQ(childGlyphs, childEntries) << number.value;
            EXPECT_EQ(otherGlyphs, otherEntries) << number.value;
        }
    }

    RecordNumber a, b, c;
};

TEST_P(LoopKeyRuns, TheWindowFollowsTheTextAndTheTreeStaysSound) {
    push_random_keys(1500);
    push_exit();
    std::string firstFault;
    backend.beforeKey = [&](int k) {
        // Only the first fault is kept, with its key index, because later ones may merely follow
        // from it.
        if (!firstFault.empty()) return;
        const std::string fault = screen_fault();
        if (!fault.empty()) firstFault = "before key " + std::to_string(k) + ": " + fault;
    };
    EXPECT_EQ(run_loop(), LOOP_LEAVE_PROGRAM);
    EXPECT_EQ(firstFault, "");
    expect_sound();
    expect_one_entry_per_glyph();
}

// Range leaves out its end, so the seeds are 1 to 8.
INSTANTIATE_TEST_SUITE_P(Seeds, LoopKeyRuns, ::testing::Range(1u, 9u));

}  // namespace
}  // namespace qn::test
