#include "control/file_list.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "control/document_names.h"
#include "control/editor_context.h"
#include "menu/command_codes.h"
#include "menu/ring_menu.h"
#include "platform/file_system.h"
#include "screen/console.h"
#include "screen/cp437.h"
#include "screen/message_line.h"
#include "state/handoff_block.h"
#include "store/journal.h"
#include "store/record_store.h"

namespace qn {

namespace {

constexpr std::string_view HELP_LINE_MENU =
    "Use the arrow keys to move around, [Enter] to select, and [Esc] to menu.  ";
constexpr std::string_view HELP_LINE_IMPORT =
    "Use the arrow keys to move around, [Enter] to select, and [Esc] to escape.  ";
constexpr std::string_view TITLE_LINE = "QUILLNEST!  Ver 1.0      Documents as trees of records";
constexpr int NAME_WIDTH = LIST_COLUMN_WIDTH - 2;  // longer names are shown cut, opened whole
constexpr int LAST_NAME_COLUMN = SCREEN_COLUMNS - 1;
constexpr int BAND_FIRST_ROW = 23;  // the band below the grid: rows 23-25, columns 1-78
constexpr int BAND_WIDTH = 78;
constexpr int FULL_NAME_ROW = 24;
constexpr int FULL_NAME_COLUMN = 7;
constexpr std::size_t PAGE_LABEL_WIDTH = 16;  // "page 999 of 999", right-aligned at the band's end

// A name as it fits `width` cells: cut names end in '~', so that they are not taken for whole
// ones.
std::string fitted(std::string_view name, int width) {
    if (static_cast<int>(name.size()) <= width) return std::string(name);
    return std::string(name.substr(0, static_cast<std::size_t>(width - 1))) + '~';
}

// The text in capitals, as the list's notices are shown, cut to `width`.
std::string capitals_cut(std::string text, std::size_t width) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (text.size() > width) text.resize(width);
    return text;
}

int page_of(int index) {
    return index / LIST_PAGE_NAMES;
}

// The list's screen: one page of 72 names at a time, in the colours of the display mode like
// every other screen. Names are drawn as file_name_for_screen shows them.
class ListScreen {
  public:
    ListScreen(Console& con, int mode, const std::vector<std::string>& names)
        : con_(con), mode_(mode), count_(static_cast<int>(names.size())) {
        for (const std::string& name : names) shown_.push_back(file_name_for_screen(name));
    }

    int background() const { return con_.pick(role::FULL_SCREEN_BACKGROUND); }
    int page() const { return page_; }
    int pageCount() const { return std::max(1, (count_ + LIST_PAGE_NAMES - 1) / LIST_PAGE_NAMES); }

    // `readError`: the directory could not be read (all of it, or past the names listed).
    void drawAll(const std::string& listDirectory, int readError) {
        con_.setWindow(1, 1, SCREEN_ROWS, SCREEN_COLUMNS);
        con_.setBackground(background());
        con_.setTextColour(con_.pick(role::file_list::TEXT));
        con_.clearScreen();
        drawTitle("QUILLNEST");
        drawHelpLine();
        paint("PATH = ", 3, 2, con_.pick(role::TITLE_TEXT));
        paint(listDirectory.empty() ? std::string("Default") : file_name_for_screen(listDirectory),
              3, 9, con_.pick(role::file_list::TEXT));
        const std::string blank(BAND_WIDTH, ' ');
        for (int row = BAND_FIRST_ROW; row <= SCREEN_ROWS; ++row) band(blank, row, 1);
        band(TITLE_LINE, BAND_FIRST_ROW, 7);
        // Why a directory could not be read, with the system's words for it: wholly (instead of
        // the names) or part of the way (below the names that were read).
        if (readError != 0 && count_ == 0) {
            paint(capitals_cut(std::string(CANNOT_READ) + std::strerror(readError), 70), 9, 9,
                  con_.pick(role::file_list::NOTICE_TEXT));
            paint(CANNOT_READ_KEYS, 10, 9, con_.pick(role::file_list::NOTICE_TEXT));
        } else if (readError != 0) {
            band(capitals_cut(std::string(NOT_ALL_READ) + std::strerror(readError), 72),
                 SCREEN_ROWS, 7);
        }
        if (count_ == 0) {
            if (readError == 0) paint(NO_FILES, 9, 9, con_.pick(role::file_list::NOTICE_TEXT));
            return;
        }
        drawPage(0);
    }

    // The names of page `page` and, when there is more than one, which page it is.
    void drawPage(int page) {
        page_ = page;
        const std::string blank(SCREEN_COLUMNS, ' ');
        for (int row = LIST_FIRST_ROW; row < LIST_FIRST_ROW + LIST_ROWS; ++row)
            paint(blank, row, 1, con_.pick(role::file_list::TEXT));
        const int first = page * LIST_PAGE_NAMES;
        for (int i = first; i < std::min(count_, first + LIST_PAGE_NAMES); ++i) drawName(i, false);
        if (pageCount() > 1) {
            std::string label =
                "page " + std::to_string(page + 1) + " of " + std::to_string(pageCount());
            if (label.size() < PAGE_LABEL_WIDTH)
                label.insert(0, PAGE_LABEL_WIDTH - label.size(), ' ');
            band(label, BAND_FIRST_ROW, BAND_WIDTH - static_cast<int>(label.size()) + 1);
        }
    }

    // Rows 1 and 2 again, after the menu or a message covered them.
    void redrawTop(std::string_view title) {
        const std::string blank(SCREEN_COLUMNS, ' ');
        for (int row = 1; row <= 2; ++row) paint(blank, row, 1, con_.pick(role::file_list::TEXT));
        drawTitle(title);
        drawHelpLine();
    }

    // `index` must be on the page shown.
    void drawName(int index, bool highlighted) {
        const std::string_view whole = shown_[index];
        const int slot = index % LIST_PAGE_NAMES;
        const int row = LIST_FIRST_ROW + slot % LIST_ROWS;
        const int column = LIST_FIRST_COLUMN + LIST_COLUMN_WIDTH * (slot / LIST_ROWS);
        const int width = std::min(NAME_WIDTH, LAST_NAME_COLUMN - column + 1);
        const std::string name = fitted(whole, width);
        if (!highlighted) {
            paint(name, row, column, con_.pick(role::file_list::TEXT));
            return;
        }
        con_.paint(name, row, column, con_.pick(role::file_list::HIGHLIGHT_BACKGROUND),
                   con_.pick(role::file_list::HIGHLIGHT_TEXT), RowBase::Screen);
        // Names cut alike would look the same: the highlighted one is also shown whole below the
        // grid, so that the user knows which document Enter or DELETE takes.
        const int fullWidth = BAND_WIDTH - FULL_NAME_COLUMN + 1;
        const std::string line = name.size() < whole.size() ? fitted(whole, fullWidth) : "";
        band(line + std::string(static_cast<std::size_t>(fullWidth) - line.size(), ' '),
             FULL_NAME_ROW, FULL_NAME_COLUMN);
    }

    void drawLoading(int index) {
        paint("LOADING", 3, 25, con_.pick(role::TITLE_TEXT));
        paint(fitted(shown_[index], LAST_NAME_COLUMN - 33) + "!", 3, 33,
              con_.pick(role::TITLE_TEXT));
        con_.flush();
    }

  private:
    void paint(std::string_view text, int row, int column, int foreground) {
        con_.paint(text, row, column, background(), foreground, RowBase::Screen);
    }
    void band(std::string_view text, int row, int column) {
        con_.paint(text, row, column, con_.pick(role::file_list::BAND_BACKGROUND),
                   con_.pick(role::file_list::BAND_TEXT), RowBase::Screen);
    }
    void drawTitle(std::string_view title) { paint(title, 1, 31, con_.pick(role::TITLE_TEXT)); }
    void drawHelpLine() {
        std::string_view line = mode_ == LIST_TO_IMPORT ? HELP_LINE_IMPORT : HELP_LINE_MENU;
        paint(line, 2, 3, con_.pick(role::file_list::TEXT));
        // Key names stand out as they do on the message line.
        for (std::size_t open = line.find('['); open != line.npos; open = line.find('[', open)) {
            std::size_t close = line.find(']', open);
            std::size_t end = close == line.npos ? line.size() : close + 1;
            paint(line.substr(open, end - open), 2, 3 + static_cast<int>(open),
                  con_.pick(role::TITLE_TEXT));
            open = end;
        }
    }

    Console& con_;
    int mode_;
    int count_;
    std::vector<std::string> shown_;
    int page_ = 0;
};

// The highlight's moves over the whole sorted list; each leaves the index unchanged when the
// move has nowhere to go. Up and Down run on over the page's edges, PgUp and PgDn go a page
// back or on (to the same place, or the last name of a shorter last page), Left and Right stay
// on the page.
int moved_highlight(int index, int count, std::uint16_t code) {
    const int column = index % LIST_PAGE_NAMES / LIST_ROWS;
    switch (code) {
        case key::DOWN:
            return index + 1 < count ? index + 1 : index;
        case key::UP:
            return index > 0 ? index - 1 : index;
        case key::RIGHT:
            return column < LIST_COLUMNS - 1 && index + LIST_ROWS < count ? index + LIST_ROWS
                                                                          : index;
        case key::LEFT:
            return column > 0 ? index - LIST_ROWS : index;
        case key::PGDN:
            if (page_of(index) == page_of(count - 1)) return index;
            return std::min(index + LIST_PAGE_NAMES, count - 1);
        case key::PGUP:
            return index >= LIST_PAGE_NAMES ? index - LIST_PAGE_NAMES : index;
        default:
            return index;
    }
}

bool file_exists(FileSystem& files, const std::string& path) {
    FileStatus status;
    return files.stat(path, status) == 0;
}

// F8 and COLOR/B&W: false on a monochrome adapter, where nothing changes.
bool toggle_colours(EditorContext& context) {
    const int mode = context.colourMode();
    if (mode == MODE_MONOCHROME) return false;
    context.setColourMode(mode == MODE_COLOUR ? MODE_BLACK_WHITE : MODE_COLOUR);
    return true;
}

// Two names of one document: their data files are one file. A file that cannot be looked at is
// taken for another one.
bool same_document(FileSystem& files, const std::string& a, const std::string& b) {
    if (a == b) return true;
    FileStatus first, second;
    return files.stat(a + ".dat", first) == 0 && files.stat(b + ".dat", second) == 0 &&
           first.device == second.device && first.inode == second.inode;
}

// DELETE: the data file first, so that an interrupted delete leaves no listed document without
// its index, then the index file and the journal. The open document is closed first so that no
// slot keeps descriptors of files that are gone. A data file that stays (a read-only file
// system, a directory without write permission) is reported: the document is still there.
void delete_document(EditorContext& context, const std::string& name) {
    const std::string base = context.listDirectory + name;
    RecordStore& store = context.store();
    DocumentSlot& slot = store.slot(OPEN_SLOT);
    if (slot.isOpen() && same_document(context.files(), slot.baseName, base))
        store.close_document(OPEN_SLOT);
    const int error = delete_document_files(context.files(), base);
    if (error != 0 && error != ENOENT)
        showMessage(context.console(),
                    std::string(COULD_NOT_DELETE) + file_name_for_screen(name) + ": " +
                        std::strerror(error) + "   Press [Enter]",
                    MESSAGE_ENTER);
}

bool is_menu_key(const KeyEvent& k) {
    return k.code == key::ESC || k.kind == KIND_CTRL ||
           (k.kind == KIND_ALT && k.code == key::ALT_H);
}

}  // namespace

int show_file_list(EditorContext& context, int mode, std::string& chosenName) {
    Console& con = context.console();
    int readError = 0;
    const std::vector<std::string> names =
        list_document_names(context.files(), context.listDirectory, &readError);
    const int count = static_cast<int>(names.size());
    ListScreen screen(con, mode, names);
    screen.drawAll(context.listDirectory, readError);
    con.showCursor(false);
    int highlight = 0;
    if (count > 0) screen.drawName(highlight, true);

    MenuMemory memory;  // the reduced menu's memory lasts while the list is shown
    int lastHeading = 0;
    std::string_view title = "QUILLNEST";
    for (;;) {
        const KeyEvent k = con.readKey();
        if (is_menu_key(k)) {
            if (mode == LIST_TO_IMPORT) return LIST_ESCAPED;
            lastHeading = opening_heading(MenuKind::Reduced, k, lastHeading);
            const ListCommandCode code = run_ring_menu(con, MenuKind::Reduced, lastHeading, memory,
                                                       context.block().statusLineShown() != 0)
                                             .list();
            title = "QUILLNEST:";
            screen.redrawTop(title);
            switch (code) {
                case LIST_CMD_EXIT:
                    return LIST_EXIT;
                case LIST_CMD_BACK_TO:
                    if (mode == LIST_FROM_EDITOR) return LIST_BACK_TO;
                    break;
                case LIST_CMD_DELETE:
                    if (count == 0) break;
                    if (showMessage(con, DELETE_QUESTION, MESSAGE_YES_NO) == 'Y') {
                        delete_document(context, names[highlight]);
                        return LIST_DELETED;
                    }
                    screen.redrawTop(title);
                    break;
                case LIST_CMD_CREATE:
                    return LIST_CREATE;
                case LIST_CMD_CHANGE_DIRECTORY:
                    change_list_directory(context);
                    return LIST_CHANGED;
                case LIST_CMD_COLOR_BW:
                    if (toggle_colours(context)) return LIST_CHANGED;
                    break;
                default:
                    if (help_section_for_code(code) != 0) return static_cast<int>(code);
                    break;
            }
            continue;
        }
        if (k.kind == KIND_ALT) continue;
        if (k.code == key::F8) {
            if (toggle_colours(context)) return LIST_CHANGED;
            continue;
        }
        if (count == 0) continue;
        if (k.ch == '\r') {
            const std::string& name = names[highlight];
            if (!file_exists(context.files(), context.listDirectory + name + ".idx")) {
                showMessage(con, MISSING_INDEX, MESSAGE_ENTER);
                screen.redrawTop(title);
                continue;
            }
            screen.drawLoading(highlight);
            chosenName = name;
            return LIST_CHOSEN;
        }
        const int next = moved_highlight(highlight, count, k.code);
        if (next == highlight) continue;
        if (page_of(next) != screen.page())
            screen.drawPage(page_of(next));
        else
            screen.drawName(highlight, false);
        highlight = next;
        screen.drawName(highlight, true);
    }
}

}  // namespace qn
