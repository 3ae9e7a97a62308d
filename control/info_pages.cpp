/*
 * Draws fixed screens of text and pages through them by key. The texts are UTF-8 rows that
 * drawText turns into code page 437, while the footer is built in that code page from the start.
 * show_info_pages keeps a page index, redraws the whole screen through drawPage when it changes,
 * and ends on the closing screen. show_welcome_page uses the same helpers but lays its second text
 * over the first instead of clearing.
 */
#include "control/info_pages.h"

#include <string>

#include "output/printer.h"
#include "screen/console.h"
#include "screen/cp437.h"

namespace qn {

namespace {

constexpr int FOOTER_ROW = 25;
constexpr int FOOTER_COLUMN = 2;
// Length of the footer with a one-digit page number: 2 marks, 70 characters of text, 1 digit and 2
// marks make 75. Change it together with the footer's wording, or if a set reaches ten pages.
constexpr int FOOTER_WIDTH = 75;
constexpr int PRESS_ENTER_ROW = 20;
constexpr int PRESS_ENTER_COLUMN = 5;
constexpr std::string_view PRESS_ENTER = " Press [Enter] to continue";

constexpr char FULL_BLOCK = '\xDB';
constexpr char RIGHT_TRIANGLE = '\x10';
constexpr char LEFT_TRIANGLE = '\x11';

// Grey on blue in colour, grey on black otherwise; titles and the footer stand out.
int textForeground(const Console& c) {
    return c.pick(role::info::TEXT);
}
int textBackground(const Console& c) {
    return c.pickBackground(role::FULL_SCREEN_BACKGROUND);
}

void clearAll(Console& console) {
    const std::string blanks(SCREEN_COLUMNS, ' ');
    for (int row = 1; row <= SCREEN_ROWS; ++row)
        console.paint(blanks, row, 1, textBackground(console), textForeground(console),
                      RowBase::Screen);
}

// Rows of fixed text from `firstRow`; every page and the welcome page have their title at row 2.
constexpr int TITLE_ROW = 2;

void drawText(Console& console, PageText text, int firstRow) {
    int row = firstRow;
    for (std::string_view line : text) {
        // The title is told by its screen row, not its place in the text, so text drawn from row
        // 20 gets no title colour.
        const int foreground =
            row == TITLE_ROW ? console.pick(role::TITLE_TEXT) : textForeground(console);
        console.paint(utf8_to_cp437(line).value_or(std::string(line)), row++, 1,
                      textBackground(console), foreground, RowBase::Screen);
    }
}

void drawFooter(Console& console, int pageNumber) {
    console.paint(info_page_footer(pageNumber), FOOTER_ROW, FOOTER_COLUMN,
                  console.pickBackground(role::info::FOOTER_BACKGROUND),
                  console.pick(role::info::FOOTER_TEXT), RowBase::Screen);
}

// Clearing comes first so that no row of a longer previous page stays behind, and the footer last
// so that it wins on row 25.
void drawPage(Console& console, PageText page, int pageNumber) {
    clearAll(console);
    drawText(console, page, 1);
    drawFooter(console, pageNumber);
}

char capital(std::uint8_t c) {
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

}  // namespace

bool same_word_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (capital(static_cast<std::uint8_t>(a[i])) != capital(static_cast<std::uint8_t>(b[i])))
            return false;
    return true;
}

std::optional<InfoPageSet> info_page_set_for_word(std::string_view word) {
    if (same_word_ignoring_case(word, "DESC")) return InfoPageSet::Desc;
    if (same_word_ignoring_case(word, "COMMAND")) return InfoPageSet::Command;
    if (same_word_ignoring_case(word, "DEMO")) return InfoPageSet::Demo;
    return std::nullopt;
}

std::string info_page_footer(int pageNumber) {
    // The braces make a string of these two characters; with parentheses the first would be taken
    // as a repeat count.
    std::string s{FULL_BLOCK, RIGHT_TRIANGLE};
    s += "Press [up/down] arrow to scroll; [Esc] to escape; [P] to print.  PAGE-";
    s += std::to_string(pageNumber);
    s += {LEFT_TRIANGLE, FULL_BLOCK};
    return s;
}

// The set must have at least one page, since the first is drawn without a check. `page` counts
// from 0, the footer from 1.
void show_info_pages(Console& console, Printer& printer, InfoPageSet set) {
    const auto pages = info_page_texts(set);
    std::size_t page = 0;
    console.showCursor(false);
    drawPage(console, pages[page], 1);
    for (;;) {
        const KeyEvent k = console.readKey();
        if (k.ch == 27) break;
        if (k.extended()) {
            if (k.code == key::DOWN && page + 1 < pages.size()) {
                ++page;
            } else if (k.code == key::UP && page > 0) {
                --page;
            } else {
                continue;
            }
            drawPage(console, pages[page], static_cast<int>(page) + 1);
        } else if (capital(k.ch) == 'P') {
            // The printer is given the console's grid, so the footer has to be blanked there
            // before the call.
            console.paint(std::string(FOOTER_WIDTH, ' '), FOOTER_ROW, FOOTER_COLUMN,
                          textBackground(console), textForeground(console), RowBase::Screen);
            printer.printScreen(console.grid());
            // The whole page again, not just the footer: a printer question may have painted
            // over the message row.
            drawPage(console, pages[page], static_cast<int>(page) + 1);
        }
    }
    clearAll(console);
    drawText(console, info_closing_text(set), 1);
    console.flush();
}

void show_welcome_page(Console& console) {
    console.showCursor(false);
    clearAll(console);
    drawText(console, welcome_text(), 1);
    console.paint(PRESS_ENTER, PRESS_ENTER_ROW, PRESS_ENTER_COLUMN, textBackground(console),
                  console.pick(role::info::PRESS_ENTER_TEXT), RowBase::Screen);
    console.readKey();  // any key; an extended key arrives whole
    // The whole row goes blank, not just the prompt, as the second text starts on this row; the
    // rows above keep the first text.
    console.paint(std::string(SCREEN_COLUMNS, ' '), PRESS_ENTER_ROW, 1, textBackground(console),
                  textForeground(console), RowBase::Screen);
    drawText(console, welcome_second_half_text(), PRESS_ENTER_ROW);
    console.flush();
}

// Decodes one character per pass. For the bytes C3 A9 the length is 2, the lead gives 3, and 3 <<
// 6 | 0x29 makes 0xE9, which is looked up in the code page. One failure gives up the whole text;
// an empty text yields an empty string, not nothing.
std::optional<std::string> utf8_to_cp437(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) return std::nullopt;
        // The mask strips the length bits: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. For one byte it
        // would be 0x3F and turn 'A' (0x41) into 1, so that case goes unmasked.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        i += static_cast<std::size_t>(length);
        // Plain ASCII stands for itself; everything else must be a character of the code page.
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        const auto byte = unicode_to_cp437(c);
        if (!byte) return std::nullopt;
        out.push_back(static_cast<char>(*byte));
    }
    return out;
}

}  // namespace qn
