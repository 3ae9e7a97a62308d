#include "control/run_ending.h"

#include <cstring>
#include <string>

#include "control/editor_context.h"
#include "control/editor_tools.h"
#include "control/rescue_file.h"
#include "screen/console.h"
#include "screen/message_line.h"
#include "store/store_error.h"
#include "text/edit_buffer.h"

namespace qn {

namespace {

constexpr std::string_view ENTER_KEY = "  Press [Enter]";
constexpr int FIRST_COLUMN = 2;

// The message, and where in it the file name stands as shown (empty when there is none).
struct Telling {
    std::string text;
    std::size_t nameAt = 0;
    std::string name;
};

// The longest telling that fits the line: with the reason, without it, then with the path cut
// at its front.
Telling rescue_message(const std::string& reason, const std::string& path) {
    const std::string enter(ENTER_KEY);
    if (path.empty()) {
        const std::string full = " Record not saved (" + reason + "), and no file took its text";
        if (full.size() + enter.size() <= MESSAGE_WIDTH) return {full + enter, 0, ""};
        return {" Record not saved, and no file took its text" + enter, 0, ""};
    }
    const std::string full = " Not saved: " + reason + ". Text in ";
    if (full.size() + path.size() + enter.size() <= MESSAGE_WIDTH)
        return {full + path + enter, full.size(), path};
    const std::string lead = " Record not saved. Its text is in ";
    const std::size_t room = MESSAGE_WIDTH - lead.size() - enter.size();
    const std::string shown =
        path.size() <= room ? path : "..." + path.substr(path.size() - (room - 3));
    return {lead + shown + enter, lead.size(), shown};
}

// The message line in its capitals, but the file name as it is spelt: Linux tells case apart.
void tell(Console& console, const Telling& telling) {
    showMessage(console, telling.text, MESSAGE_SHOW);
    if (!telling.name.empty()) {
        console.paint(telling.name, 2, FIRST_COLUMN + static_cast<int>(telling.nameAt),
                      console.pickBackground(role::MESSAGE_BACKGROUND),
                      console.pick(role::MESSAGE_TEXT), RowBase::Screen);
    }
    try {
        for (;;) {
            const int c = console.readChar();
            if (c == 13 || c == 27) return;
        }
    } catch (const ConsoleClosed&) {
        // Nobody is left to read it; standard error says it again.
    }
}

}  // namespace

void save_before_ending(EditorContext& context, bool& dirty) {
    try {
        save_if_dirty(context, dirty);
    } catch (const StoreFatalError& e) {
        rescue_record(context, e, false);
        throw;
    }
}

void rescue_record(EditorContext& context, const StoreFatalError& failure, bool userPresent) {
    const std::string text = rescue_text(context.buffer().text(), context.printCharacters());
    std::vector<std::string> otherFolders{""};
    if (!context.homeDirectory.empty()) {
        std::string home = context.homeDirectory;
        if (home.back() != '/') home.push_back('/');
        otherFolders.push_back(home);
    }
    const std::string path =
        write_rescue_file(context.files(), context.documentName, text, otherFolders);
    context.endNote = path.empty() ? "qnmain: no file took the record's text; here it is:\n" + text
                                   : "qnmain: the record's text is kept in " + path + "\n";
    if (userPresent) tell(context.console(), rescue_message(std::strerror(failure.error()), path));
}

}  // namespace qn
