#include "control/file_list.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "control/document_names.h"
#include "control/editor_context.h"
#include "menu/command_codes.h"
#include "menu/ring_menu.h"
#include "platform/file_system.h"
#include "screen/console.h"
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
constexpr std::string_view NO_FILES =
    "THERE ARE NO FILES ON THIS DIRECTORY PRESS [ESC] TO CONTINUE. ";
constexpr std::string_view MISSING_INDEX =
    "Missing a .idx file, one must be rebuilt using IDX_MEND.    Press [Enter]";
constexpr std::string_view DELETE_QUESTION =
    " Do you want to Delete the highlighted file [Y]es or [N]o?";
constexpr int NAME_WIDTH = LIST_COLUMN_WIDTH - 2;  // longer names are shown cut, opened whole
constexpr int LAST_NAME_COLUMN = SCREEN_COLUMNS - 1;
constexpr int BAND_FIRST_ROW = 23;  // the band below the grid: rows 23-25, columns 1-78
constexpr int BAND_WIDTH = 78;
constexpr int FULL_NAME_ROW = 24;
constexpr int FULL_NAME_COLUMN = 7;

// A name as it fits `width` cells: cut names end in '~', so that they are not taken for whole
// ones.
std::string fitted(std::string_view name, int width) {
    if (static_cast<int>(name.size()) <= width) return std::string(name);
    return std::string(name.substr(0, static_cast<std::size_t>(width - 1))) + '~';
}

// The list's screen: its colours follow the display mode like every other screen.
class ListScreen {
  public:
    ListScreen(Console& con, int mode, const std::vector<std::string>& names)
        : con_(con), mode_(mode), names_(names) {}

    int background() const { return con_.pick(1, 0); }

    void drawAll(const std::string& listDirectory) {
        con_.setWindow(1, 1, SCREEN_ROWS, SCREEN_COLUMNS);
        con_.setBackground(background());
        con_.setTextColour(con_.pick(15, 7));
        con_.clearScreen();
        drawTitle("QUILLNEST");
        drawHelpLine();
        paint("PATH = ", 3, 2, con_.pick(14, 15));
        paint(listDirectory.empty() ? std::string_view("Default") : listDirectory, 3, 9,
              con_.pick(15, 7));
        const std::string blank(BAND_WIDTH, ' ');
        for (int row = BAND_FIRST_ROW; row <= SCREEN_ROWS; ++row)
            con_.paint(blank, row, 1, con_.pick(3, 7), con_.pick(0, 0), RowBase::Screen);
        con_.paint(TITLE_LINE, BAND_FIRST_ROW, 7, con_.pick(3, 7), con_.pick(0, 0),
                   RowBase::Screen);
        if (names_.empty()) {
            paint(NO_FILES, 9, 9, con_.pick(15, 15));
            return;
        }
        for (int i = 0; i < static_cast<int>(names_.size()); ++i) drawName(i, false);
    }

    // Rows 1 and 2 again, after the menu or a message covered them.
    void redrawTop(std::string_view title) {
        const std::string blank(SCREEN_COLUMNS, ' ');
        for (int row = 1; row <= 2; ++row) paint(blank, row, 1, con_.pick(15, 7));
        drawTitle(title);
        drawHelpLine();
    }

    void drawName(int index, bool highlighted) {
        const std::string_view whole = names_[index];
        const int row = LIST_FIRST_ROW + index % LIST_ROWS;
        const int column = LIST_FIRST_COLUMN + LIST_COLUMN_WIDTH * (index / LIST_ROWS);
        const int width = std::min(NAME_WIDTH, LAST_NAME_COLUMN - column + 1);
        const std::string name = fitted(whole, width);
        if (!highlighted) {
            paint(name, row, column, con_.pick(15, 7));
            return;
        }
        con_.paint(name, row, column, con_.pick(7, 7), con_.pick(0, 0), RowBase::Screen);
        // Names cut alike would look the same: the highlighted one is also shown whole below the
        // grid, so that the user knows which document Enter or DELETE takes.
        const int fullWidth = BAND_WIDTH - FULL_NAME_COLUMN + 1;
        const std::string line = name.size() < whole.size() ? fitted(whole, fullWidth) : "";
        con_.paint(line + std::string(static_cast<std::size_t>(fullWidth) - line.size(), ' '),
                   FULL_NAME_ROW, FULL_NAME_COLUMN, con_.pick(3, 7), con_.pick(0, 0),
                   RowBase::Screen);
    }

    void drawLoading(std::string_view name) {
        paint("LOADING", 3, 25, con_.pick(14, 15));
        paint(fitted(name, LAST_NAME_COLUMN - 33) + "!", 3, 33, con_.pick(14, 15));
        con_.flush();
    }

  private:
    void paint(std::string_view text, int row, int column, int foreground) {
        con_.paint(text, row, column, background(), foreground, RowBase::Screen);
    }
    void drawTitle(std::string_view title) { paint(title, 1, 31, con_.pick(14, 15)); }
    void drawHelpLine() {
        std::string_view line = mode_ == LIST_TO_IMPORT ? HELP_LINE_IMPORT : HELP_LINE_MENU;
        paint(line, 2, 3, con_.pick(15, 7));
        // Key names stand out as they do on the message line.
        for (std::size_t open = line.find('['); open != line.npos; open = line.find('[', open)) {
            std::size_t close = line.find(']', open);
            std::size_t end = close == line.npos ? line.size() : close + 1;
            paint(line.substr(open, end - open), 2, 3 + static_cast<int>(open), con_.pick(14, 15));
            open = end;
        }
    }

    Console& con_;
    int mode_;
    const std::vector<std::string>& names_;
};

// The highlight's moves; each leaves the index unchanged when the move has nowhere to go.
int moved_highlight(int index, int count, std::uint16_t code) {
    const int column = index / LIST_ROWS;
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
// its index, then the index file and the journal; failures are not reported. The open document
// is closed first so that no slot keeps descriptors of files that are gone.
void delete_document(EditorContext& context, const std::string& name) {
    const std::string base = context.listDirectory + name;
    RecordStore& store = context.store();
    DocumentSlot& slot = store.slot(OPEN_SLOT);
    if (slot.isOpen() && same_document(context.files(), slot.baseName, base))
        store.close_document(OPEN_SLOT);
    delete_document_files(context.files(), base);
}

bool is_menu_key(const KeyEvent& k) {
    return k.code == key::ESC || k.kind == KIND_CTRL || (k.kind == KIND_ALT && k.code == 0x2300);
}

}  // namespace

int show_file_list(EditorContext& context, int mode, std::string& chosenName) {
    Console& con = context.console();
    const std::vector<std::string> names =
        list_document_names(context.files(), context.listDirectory);
    const int count = static_cast<int>(names.size());
    ListScreen screen(con, mode, names);
    screen.drawAll(context.listDirectory);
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
            const MenuCommandCode code = run_ring_menu(con, MenuKind::Reduced, lastHeading, memory,
                                                       context.block().statusLineShown() != 0);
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
                    if (help_section_for_code(code) != 0) return code;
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
            screen.drawLoading(name);
            chosenName = name;
            return LIST_CHOSEN;
        }
        const int next = moved_highlight(highlight, count, k.code);
        if (next != highlight) {
            screen.drawName(highlight, false);
            highlight = next;
            screen.drawName(highlight, true);
        }
    }
}

}  // namespace qn
