/*
 * Shows one section of the help file on the full screen until the user presses Esc. show_help
 * reads the whole file into memory and hides the cursor, then the viewer scans the section once
 * for the offsets of its index and topics. A key either loads another page from one of those
 * offsets or scrolls the current one, and the page rows are repainted before the next key is read.
 * The screen underneath is not saved.
 */
#include "menu/help_viewer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "menu/help_file.h"
#include "screen/message_line.h"

namespace qn {

namespace {

constexpr std::string_view INDEX_PROMPT =
    "  Press key in front of option to select, and press [0] to get to index.      ";
constexpr int PAGE_FIRST_COLUMN = 2;

struct SectionTitle {
    std::string_view title;
    int titleColumn;
    std::string_view instruction;
    int instructionColumn;
};

// Indexed by section number - 1.
constexpr std::array<SectionTitle, 6> SECTION_TITLES = {{
    {"  TREE EDITING HELP:", 1, "To scroll use [PgUp]/[PgDn], to escape press [Esc]. ", 27},
    {"      TEXT EDITING HELP:", 1, "To scroll use [PgUp]/[PgDn], to escape hit [Esc].  ", 28},
    {"       FILES HELP:", 1, "To scroll use [PgUp]/[PgDn], to escape hit [Esc]. ", 29},
    {"QUILLNEST'S NAVIGATE HELP:", 3, "To scroll use [PgUp]/[PgDn], to escape hit [Esc]. ", 31},
    {"QUILLNEST OVERVIEW:", 1, "To scroll use [PgUp]/[PgDn], to escape hit [Esc]. ", 29},
    {"    MODES & SEARCH HELP:", 1, "To scroll use [PgUp]/[PgDn], to escape hit [Esc]. ", 29},
}};

// One page of help with the line shown on the first page row.
class HelpPage {
  public:
    // Records where each line starts, so line() needs no search. The list has one entry more than
    // the text has line feeds: "a\nb" gives 0 and 2, and an empty text still gives one empty line.
    // pageDown relies on it never being empty.
    void load(std::string text) {
        text_ = std::move(text);
        lineStarts_.assign(1, 0);
        for (std::size_t i = 0; i < text_.size(); ++i)
            if (text_[i] == '\n') lineStarts_.push_back(i + 1);
        top_ = 0;
    }
    // Down only while a whole step of lines follows, so the last screen never runs short.
    void pageDown() {
        // This cannot wrap below zero, because top_ stays within the list. With 31 line starts the
        // first press sees 30 feeds and moves top_ to 19; the second sees 11 and does nothing. A
        // step of 19 on 22 page rows keeps three lines in view.
        const std::size_t feedsAfterTop = lineStarts_.size() - 1 - top_;
        if (feedsAfterTop >= HELP_SCROLL_LINES) top_ += HELP_SCROLL_LINES;
    }
    // top_ is unsigned, so the step is limited to the lines left above.
    void pageUp() { top_ -= std::min<std::size_t>(top_, HELP_SCROLL_LINES); }
    std::string_view line(std::size_t fromTop) const {
        const std::size_t n = top_ + fromTop;
        if (n >= lineStarts_.size()) return {};
        const std::size_t start = lineStarts_[n];
        // The - 1 leaves out the line feed; the last line has none and runs to the end of the
        // text.
        const std::size_t end = n + 1 < lineStarts_.size() ? lineStarts_[n + 1] - 1 : text_.size();
        return std::string_view(text_).substr(start, end - start);
    }

  private:
    std::string text_;
    std::vector<std::size_t> lineStarts_{0};
    std::size_t top_ = 0;
};

class HelpViewer {
  public:
    HelpViewer(Console& con, std::string file, int section)
        : con_(con), file_(std::move(file)), section_(section) {}

    void run();

  private:
    void fillRows(int first, int last, std::uint8_t attr);
    void drawTitleRows();
    void drawPage();
    // A missing topic changes nothing: the page and its scroll position stay. When the section
    // itself is missing, entry 0 is too, and page_ keeps its initial empty text.
    void loadEntry(int entry) {
        if (entries_.has(entry))
            page_.load(load_help_page(file_, entries_.offset[static_cast<std::size_t>(entry)]));
    }

    Console& con_;
    std::string file_;
    int section_;
    HelpEntries entries_;
    HelpPage page_;
};

void HelpViewer::fillRows(int first, int last, std::uint8_t attr) {
    for (int r = first; r <= last; ++r)
        for (int c = 1; c <= SCREEN_COLUMNS; ++c) con_.grid().at(r, c) = Cell{' ', attr};
}

void HelpViewer::drawTitleRows() {
    const int fg = con_.pick(role::help::TITLE_TEXT);
    const int bg = con_.pickBackground(role::help::TITLE_BACKGROUND);
    fillRows(1, 2, cellAttribute(fg, bg));
    if (section_ >= 1 && section_ <= static_cast<int>(SECTION_TITLES.size())) {
        const SectionTitle& t = SECTION_TITLES[static_cast<std::size_t>(section_ - 1)];
        con_.paint(t.title, 1, t.titleColumn, bg, fg, RowBase::Screen);
        con_.paint(t.instruction, 1, t.instructionColumn, bg, fg, RowBase::Screen);
    }
    con_.paint(INDEX_PROMPT, 2, 1, bg, fg, RowBase::Screen);
}

void HelpViewer::drawPage() {
    const int fg = con_.pick(role::help::PAGE_TEXT);
    const int bg = con_.pickBackground(role::help::PAGE_BACKGROUND);
    fillRows(HELP_FIRST_PAGE_ROW, HELP_LAST_PAGE_ROW, cellAttribute(fg, bg));
    for (int r = HELP_FIRST_PAGE_ROW; r <= HELP_LAST_PAGE_ROW; ++r) {
        const std::string_view text = page_.line(static_cast<std::size_t>(r - HELP_FIRST_PAGE_ROW));
        // Longer lines are cut at the right edge, not wrapped.
        const std::size_t room = SCREEN_COLUMNS - PAGE_FIRST_COLUMN + 1;
        con_.paint(text.substr(0, std::min(text.size(), room)), r, PAGE_FIRST_COLUMN, bg, fg,
                   RowBase::Screen);
    }
}

void HelpViewer::run() {
    showBanner(con_, LOADING_BANNER);
    entries_ = scan_help_section(file_, section_);
    // Wipes the banner, and must precede the title rows or it would erase them. Rows outside the
    // title and page ranges are painted only here.
    fillRows(1, SCREEN_ROWS,
             cellAttribute(con_.pick(role::help::PAGE_TEXT),
                           con_.pickBackground(role::help::PAGE_BACKGROUND)));
    drawTitleRows();
    loadEntry(0);
    for (;;) {
        drawPage();
        const KeyEvent key = con_.readKey();
        if (key.code == key::ESC || key.ch == 27) return;
        if (key.code == key::PGDN) {
            page_.pageDown();
        } else if (key.code == key::PGUP) {
            page_.pageUp();
        } else if (key.ch == '0') {
            loadEntry(0);
        } else if (!key.extended()) {
            // Either case works: 'a' gives entry 1 and 'S' entry 19, while 'T' is out of range and
            // ignored.
            const int letter = std::toupper(key.ch);
            if (letter >= 'A' && letter < 'A' + HELP_TOPIC_COUNT) loadEntry(letter - 'A' + 1);
        }
    }
}

}  // namespace

bool show_help(Console& con, FileSystem& files, int section,
               const std::vector<std::filesystem::path>& searchDirs) {
    std::optional<std::string> file = read_help_file(files, searchDirs);
    if (!file) {
        showMessage(con, MISSING_FILE_MESSAGE, MESSAGE_ENTER);
        return false;
    }
    // Remembered so that a cursor already hidden by the caller stays hidden afterwards.
    const bool cursorWasVisible = con.cursor().visible;
    con.showCursor(false);
    HelpViewer viewer(con, std::move(*file), section);
    viewer.run();
    con.showCursor(cursorWasVisible);
    return true;
}

}  // namespace qn
