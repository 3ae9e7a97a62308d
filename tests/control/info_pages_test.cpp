/*
 * Checks the information pages, their viewer and the welcome page. The text tests confirm that
 * pages fit an 80-column screen, convert to code page 437, draw closed boxes and name their topics
 * in order. The viewer tests queue keys in a ScriptedBackend, run the viewer until it returns or
 * throws ScriptExhausted for want of a key, and compare the last frame with the page texts. Screen
 * rows and page numbers count from 1 but the text containers from 0, hence the "- 1" in the
 * lookups.
 */
#include "control/info_pages.h"

#include <gtest/gtest.h>

#include "output/printer.h"
#include "screen/console.h"
#include "screen/cp437.h"
#include "screen/scripted_backend.h"
#include "tests/output/support/capturing_print_device.h"

namespace qn {
namespace {

TEST(InfoPageWords, MatchWithoutRegardToCase) {
    struct Case {
        const char* word;
        std::optional<InfoPageSet> set;
    };
    // The whole word has to match: "des" is too short and "descx" too long. "QN" is named by the
    // last closing screen as the next word, yet it selects no page set.
    const Case cases[] = {
        {"DESC", InfoPageSet::Desc}, {"desc", InfoPageSet::Desc}, {"Command", InfoPageSet::Command},
        {"dEmO", InfoPageSet::Demo}, {"QN", std::nullopt},        {"descx", std::nullopt},
        {"des", std::nullopt},       {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(info_page_set_for_word(c.word), c.set) << c.word;
}

TEST(InfoPageTexts, EveryScreenFitsAndUsesTheCodePage) {
    // A failed ASSERT_TRUE leaves just this lambda, so the empty optional is not dereferenced and
    // the remaining texts are still checked.
    auto fits = [](PageText text, std::size_t rows, const std::string& name) {
        EXPECT_LE(text.size(), rows) << name;
        for (std::string_view line : text) {
            auto bytes = utf8_to_cp437(line);
            ASSERT_TRUE(bytes) << name << ": " << line;
            // The width is measured after conversion, where one byte is one cell. A '─' takes
            // three bytes in UTF-8, so measuring the source line would overcount.
            EXPECT_LE(bytes->size(), 80u) << name << ": " << line;
        }
    };
    const std::pair<InfoPageSet, std::size_t> sets[] = {
        {InfoPageSet::Desc, 6}, {InfoPageSet::Command, 2}, {InfoPageSet::Demo, 4}};
    for (auto [set, count] : sets) {
        auto pages = info_page_texts(set);
        EXPECT_EQ(pages.size(), count);
        for (std::size_t i = 0; i < pages.size(); ++i)
            fits(pages[i], 24, "page " + std::to_string(i + 1));  // row 25 is the footer's
        // A closing screen may use all 25 rows because it has no footer.
        fits(info_closing_text(set), 25, "closing screen");
    }
    fits(welcome_text(), 19, "welcome");  // row 20 is " Press [Enter] to continue"
    // The second half starts at row 20, over the prompt, so six rows reach exactly to row 25.
    fits(welcome_second_half_text(), 6, "welcome, second half");
}

// The arms of a box-drawing character: up, down, left, right; 1 single line, 2 double line.
struct Arms {
    // The zero defaults make Arms{} mean "no line here", which is how blanks, letters and
    // positions off the screen are treated.
    int up = 0, down = 0, left = 0, right = 0;
};

// A character missing from the table counts as a letter. A new joint such as '╬' has to be added
// here before a page draws it, or its neighbours' arms are reported as loose.
std::optional<Arms> box_arms(char32_t c) {
    // Single lines, double lines, and the double verticals with a single arm of the frame.
    static const std::pair<char32_t, Arms> table[] = {
        {U'─', {0, 0, 1, 1}}, {U'│', {1, 1, 0, 0}}, {U'┌', {0, 1, 0, 1}}, {U'┐', {0, 1, 1, 0}},
        {U'└', {1, 0, 0, 1}}, {U'┘', {1, 0, 1, 0}}, {U'├', {1, 1, 0, 1}}, {U'┤', {1, 1, 1, 0}},
        {U'┬', {0, 1, 1, 1}}, {U'┴', {1, 0, 1, 1}}, {U'┼', {1, 1, 1, 1}}, {U'═', {0, 0, 2, 2}},
        {U'║', {2, 2, 0, 0}}, {U'╔', {0, 2, 0, 2}}, {U'╗', {0, 2, 2, 0}}, {U'╚', {2, 0, 0, 2}},
        {U'╝', {2, 0, 2, 0}}, {U'╟', {2, 2, 0, 1}}, {U'╢', {2, 2, 1, 0}},
    };
    for (const auto& [character, arms] : table)
        if (character == c) return arms;
    return std::nullopt;
}

// Every line of a drawing meets a line of the same weight in the next cell: no arm runs into a
// blank, a letter or a line of the other kind, so boxes are closed and joints line up.
std::vector<std::string> loose_box_ends(PageText text) {
    std::vector<std::u32string> rows;
    for (std::string_view line : text) {
        std::u32string row;
        for (char byte : utf8_to_cp437(line).value_or(""))
            row.push_back(cp437_to_unicode(static_cast<std::uint8_t>(byte)));
        // Padding to 80 cells keeps the column index in arms_at valid for short lines.
        row.resize(80, U' ');
        rows.push_back(row);
    }
    // Positions off the screen have no arms, so a line running out at the right edge or below the
    // last row is reported as loose.
    auto arms_at = [&](int r, int c) {
        if (r < 0 || r >= static_cast<int>(rows.size()) || c < 0 || c >= 80) return Arms{};
        return box_arms(rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])
            .value_or(Arms{});
    };
    std::vector<std::string> problems;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < 80; ++c) {
            const Arms a = arms_at(r, c);
            const std::string at = "row " + std::to_string(r + 1) + " col " + std::to_string(c + 1);
            // Comparing right and down covers every pair of neighbours once and catches a missing
            // arm on either side. '─' followed by '║' gives 1 against 0, and so does a blank
            // followed by '─' with the sides swapped.
            if (a.right != arms_at(r, c + 1).left) problems.push_back(at + " right");
            if (a.down != arms_at(r + 1, c).up) problems.push_back(at + " down");
            // Nothing lies before the first column or above the first row to be compared with
            // them, so arms pointing out there need their own checks.
            if (c == 0 && a.left != 0) problems.push_back(at + " left");
            if (r == 0 && a.up != 0) problems.push_back(at + " up");
        }
    }
    return problems;
}

TEST(InfoPageTexts, DrawingsAreClosedAndTheirJointsLineUp) {
    for (InfoPageSet set : {InfoPageSet::Desc, InfoPageSet::Command, InfoPageSet::Demo}) {
        const auto pages = info_page_texts(set);
        for (std::size_t i = 0; i < pages.size(); ++i)
            EXPECT_EQ(loose_box_ends(pages[i]), std::vector<std::string>{})
                << "page " << i + 1 << " of set " << static_cast<int>(set);
    }
    const std::u32string boxes = U"┌┐└┘╔╗╚╝";
    // Counts single and double corners together; a plain closed box adds four.
    auto corners = [&](PageText page) {
        int n = 0;
        for (std::string_view line : page)
            for (char byte : utf8_to_cp437(line).value_or(""))
                n += boxes.find(cp437_to_unicode(static_cast<std::uint8_t>(byte))) !=
                     std::u32string::npos;
        return n;
    };
    const auto desc = info_page_texts(InfoPageSet::Desc);
    // At least five boxes of four corners are expected, so further boxes may be added to this page
    // without breaking the test.
    EXPECT_GE(corners(desc[1]), 5 * 4) << "page 2 draws boxes for the records";
    EXPECT_EQ(corners(desc[2]), 4) << "page 3 is one double frame";
}

// Each page holds its listed topics, in the listed order.
TEST(InfoPageTexts, PagesNameTheirTopicsInOrder) {
    struct Case {
        InfoPageSet set;
        int page;
        std::vector<std::string_view> topics;
    };
    const Case cases[] = {
        {InfoPageSet::Desc, 4, {"Notes", "Outlines", "Letters", "Books", "Manuals", "Programs"}},
        {InfoPageSet::Desc, 5, {"Records as menus", "condensed summary", "Cross-references"}},
        {InfoPageSet::Desc,
         6,
         {"Spelling checker", "Find and replace", "ASCII export", "Program links", "The map",
          "Text blocks"}},
        {InfoPageSet::Command,
         1,
         {"\u263A", "\u25AC", "\u25BA", "square brackets", "ring menu", "[Ctrl+F]"}},
        {InfoPageSet::Command,
         2,
         {"[Shift+Right]", "[Shift+Left]", "[Shift+Down]", "[Shift+Up]", "[F1]", "[F2]", "[Alt+M]",
          "[Alt+X]", "ADD PROGRAM", "[Alt+I]"}},
        {InfoPageSet::Demo, 2, {"[Alt+M]", "[Shift+Right]", "[Shift+Left]"}},
        {InfoPageSet::Demo, 3, {"ring menu", "quick keys", "[F4]", "[F8]"}},
    };
    for (const Case& c : cases) {
        std::string text;
        // The added space keeps the last word of one line from running into the first word of the
        // next.
        for (std::string_view line : info_page_texts(c.set)[static_cast<std::size_t>(c.page - 1)])
            text.append(line).push_back(' ');
        std::size_t at = 0;
        for (std::string_view topic : c.topics) {
            const std::size_t found = text.find(topic, at);
            ASSERT_NE(found, std::string::npos) << "page " << c.page << ": " << topic;
            // The search resumes behind the topic just found, so a topic standing before its
            // predecessor is not found and the order is enforced.
            at = found + topic.size();
        }
    }
}

TEST(InfoPageTexts, Cp437ConversionOfGlyphsAndBoxes) {
    // Pictorial glyphs map to codes below 0x20, such as ☺ to 0x01, while box characters map to the
    // upper half, such as ╔ to 0xC9.
    EXPECT_EQ(utf8_to_cp437("a☺▬►╔═╗│"), std::string("a\x01\x16\x10\xC9\xCD\xBB\xB3"));
    // One character without a code page equivalent makes the whole conversion fail; no substitute
    // is put in its place.
    EXPECT_EQ(utf8_to_cp437("€"), std::nullopt);
    EXPECT_EQ(utf8_to_cp437("\xE2\x96"), std::nullopt) << "cut UTF-8";
}

// The viewer is run until it waits for a key the script does not have: the last frame is then
// what the user sees at that moment.
struct InfoViewer : ::testing::Test {
    // Push the keys before calling this. A script containing Esc would let the viewer return
    // normally, and the expected exception would be missing.
    const CellGrid& screenAfter(InfoPageSet set) {
        EXPECT_THROW(show_info_pages(console, printer, set), ScriptExhausted);
        return backend.lastGrid();
    }
    // Both column bounds are inclusive: 2 to 76 is 75 cells, the full length of the footer.
    std::string footerOf(const CellGrid& g) { return g.rowText(25, 2, 76); }
    std::string rowOf(PageText page, int row) {
        // The row must exist in the page and its line must convert, since the optional is
        // dereferenced unchecked. Padding to 80 matches the full-width text read from the grid.
        std::string line = *utf8_to_cp437(page[static_cast<std::size_t>(row - 1)]);
        line.resize(80, ' ');
        return line;
    }

    // The order of these members matters: the console is built on the backend, and the printer on
    // the console and the device.
    ScriptedBackend backend;
    Console console{backend};
    test::CapturingPrintDevice device;
    Printer printer{console, device};
};

TEST_F(InfoViewer, FirstPageWithItsFooter) {
    const CellGrid& g = screenAfter(InfoPageSet::Desc);
    EXPECT_EQ(footerOf(g),
              "\xDB\x10Press [up/down] arrow to scroll; [Esc] to escape; [P] to print.  "
              "PAGE-1\x11\xDB");
    EXPECT_EQ(g.at(25, 1).ch, ' ');
    auto page = info_page_texts(InfoPageSet::Desc)[0];
    for (int row = 1; row <= static_cast<int>(page.size()); ++row)
        EXPECT_EQ(g.rowText(row), rowOf(page, row)) << "row " << row;
}

TEST_F(InfoViewer, PagingStopsAtBothEnds) {
    struct Case {
        InfoPageSet set;
        std::vector<std::uint16_t> keys;
        int page;
    };
    // The third Demo case goes from page 1 to 2, 3 and back to 2, and F1 changes nothing. The last
    // one presses Down five times but stops at page 4.
    const Case cases[] = {
        {InfoPageSet::Desc, {key::DOWN}, 2},
        {InfoPageSet::Desc, {key::UP}, 1},                  // Up on the first page stays
        {InfoPageSet::Command, {key::DOWN, key::DOWN}, 2},  // Down on the last page stays
        {InfoPageSet::Demo, {key::DOWN, key::DOWN, key::UP, key::F1}, 2},
        {InfoPageSet::Demo, {key::DOWN, key::DOWN, key::DOWN, key::DOWN, key::DOWN}, 4},
    };
    for (const auto& c : cases) {
        // A fresh backend for each case starts with an empty script and hides the fixture's member
        // of the same name.
        ScriptedBackend backend;
        Console console(backend);
        Printer printer(console, device);
        for (auto k : c.keys) backend.pushCode(k);
        EXPECT_THROW(show_info_pages(console, printer, c.set), ScriptExhausted);
        const CellGrid& g = backend.lastGrid();
        const std::string number = "PAGE-" + std::to_string(c.page);
        // The footer number and a row of the page text are both compared, so the viewer cannot
        // show one page under another's number.
        EXPECT_EQ(g.rowText(25, 2, 76), info_page_footer(c.page));
        auto page = info_page_texts(c.set)[static_cast<std::size_t>(c.page - 1)];
        EXPECT_EQ(g.rowText(2), rowOf(page, 2)) << number;
    }
}

TEST_F(InfoViewer, EscShowsTheClosingScreenNamingTheNextWord) {
    const std::pair<InfoPageSet, const char*> cases[] = {{InfoPageSet::Desc, "qnstart command"},
                                                         {InfoPageSet::Command, "qnstart demo"},
                                                         {InfoPageSet::Demo, "qnstart qn"}};
    for (auto [set, word] : cases) {
        ScriptedBackend backend;
        Console console(backend);
        Printer printer(console, device);
        // Esc is pressed on page 2, which for Desc and Demo is not the last page, so leaving early
        // also leads to the closing screen.
        backend.pushCode(key::DOWN).pushCode(key::ESC);
        show_info_pages(console, printer, set);
        std::string screen;
        for (int row = 1; row <= 25; ++row) screen += backend.lastGrid().rowText(row);
        EXPECT_NE(screen.find(word), std::string::npos) << word;
        EXPECT_EQ(screen.find("PAGE-"), std::string::npos) << "the page is gone";
    }
}

TEST_F(InfoViewer, PPrintsThePageWithoutItsFooter) {
    // Lower and upper case both print: 'p' on page 1, then 'P' on page 2 after Down.
    backend.pushChar('p').pushCode(key::DOWN).pushChar('P');
    const CellGrid& g = screenAfter(InfoPageSet::Command);
    EXPECT_EQ(footerOf(g), info_page_footer(2)) << "the footer is back after printing";

    // Two print-outs of 25 lines each; the footer row of both is empty.
    std::vector<std::string> lines;
    // Splits the output at CR LF and skips both characters. Text after the last line end would not
    // be counted.
    for (std::size_t at = 0, end; (end = device.printed.find("\r\n", at)) != std::string::npos;
         at = end + 2)
        lines.push_back(device.printed.substr(at, end - at));
    ASSERT_EQ(lines.size(), 50u);
    // Index 24 is row 25 of the first print-out, the footer's row; index 49 is the same row of the
    // second.
    EXPECT_EQ(lines[24], "");
    EXPECT_EQ(lines[49], "");
    EXPECT_NE(lines[1].find("LINKS, KEYS AND THE MENU"), std::string::npos);
    EXPECT_NE(lines[4].find("\u263A  CHILD LINK"), std::string::npos) << "glyphs print in UTF-8";
    // The second print-out begins at index 25, so index 26 is row 2 of page 2, just as index 1
    // above is row 2 of page 1.
    EXPECT_NE(lines[26].find("MOVING AROUND"), std::string::npos);
}

TEST(WelcomePage, TwoHalvesAroundOneKey) {
    ScriptedBackend backend;
    Console console(backend);
    // With no keys queued, the page stops at its prompt and the last frame holds the first half.
    EXPECT_THROW(show_welcome_page(console), ScriptExhausted);
    const CellGrid& first = backend.lastGrid();
    EXPECT_EQ(first.rowText(20, 5, 30), " Press [Enter] to continue");
    std::string screen;
    for (int row = 1; row <= 19; ++row) screen += first.rowText(row);
    for (const char* line : {"qnstart desc", "qnstart command", "qnstart demo"})
        EXPECT_NE(screen.find(line), std::string::npos) << line;
    // Each page word: a line saying what it shows, then a line with the command to type.
    const std::pair<const char*, const char*> words[] = {{"DESC", "Type:  qnstart desc"},
                                                         {"COMMAND", "Type:  qnstart command"},
                                                         {"DEMO", "Type:  qnstart demo"}};
    for (auto [word, command] : words) {
        // rfind with position 0 tests whether the row begins with the word. The loop gives up at
        // row 19, which the assertion below treats as not found, so the following command line
        // still lies within the first half.
        int row = 1;
        while (row < 19 && first.rowText(row).rfind("  " + std::string(word) + " ", 0) != 0) ++row;
        ASSERT_LT(row, 19) << word;
        EXPECT_EQ(first.rowText(row).find("qnstart"), std::string::npos) << word;
        EXPECT_NE(first.rowText(row + 1).find(command), std::string::npos) << word;
    }
    // Nothing else: one title line and the pairs of the three page words.
    std::vector<std::string> written;
    for (int row = 1; row <= 19; ++row)
        if (first.rowText(row) != std::string(80, ' ')) written.push_back(first.rowText(row));
    // One title line plus three pairs of lines makes seven.
    ASSERT_EQ(written.size(), 7u);
    EXPECT_NE(written[0].find("WELCOME TO QUILLNEST"), std::string::npos);

    // A separate backend leaves the first frame untouched for the comparison at the end.
    ScriptedBackend again;
    Console console2(again);
    again.pushCode(key::F1).pushChar('x');  // an extended key is one key
    show_welcome_page(console2);
    // F1 alone ends the wait, so the 'x' must still be queued. If the extended key were read as
    // two keys, the 'x' might be swallowed or the count differ.
    EXPECT_EQ(again.keysLeft(), 1u);
    const CellGrid& second = again.lastGrid();
    // The second half has to overwrite the prompt in row 20, or the user would be asked for a key
    // that is no longer awaited.
    EXPECT_EQ(second.rowText(20, 1, 40).find("Press [Enter]"), std::string::npos);
    std::string advice = second.rowText(20) + second.rowText(21) + second.rowText(22);
    for (const char* word : {"desc", "command", "demo"})
        EXPECT_NE(advice.find(word), std::string::npos) << word;
    EXPECT_EQ(second.rowText(2), first.rowText(2)) << "the first half stays above";
}

}  // namespace
}  // namespace qn
