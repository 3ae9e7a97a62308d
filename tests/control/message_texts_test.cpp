// Every message text of ours, in one table, as the message line shows it: each fits the 78
// columns whole, key names included. A new message goes into this table with the kind it is
// shown with.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "control/file_list.h"
#include "control/loop_run.h"
#include "control/navigation.h"
#include "control/read_only_guard.h"
#include "control/tree_exchange.h"
#include "menu/help_viewer.h"
#include "output/ascii_exchange.h"
#include "output/print_tree.h"
#include "output/printer.h"
#include "screen/input_line.h"
#include "screen/level_prompt.h"
#include "screen/message_line.h"
#include "text/find_replace.h"
#include "text/record_screen.h"
#include "text/spell_commands.h"
#include "text/text_block.h"
#include "tree/check_links.h"
#include "tree/duplication_screen.h"
#include "tree/link_commands.h"
#include "tree/pick_move_copy.h"

namespace qn {
namespace {

// Messages that carry a number or a name are built here with long values, so that the test
// measures a wide form. They are objects with static lifetime because the table keeps only views
// of their characters.
const std::string IMPORT_DONE_MOST_STAND_INS = import_done_with_stand_ins(15000);
const std::string PASTE_MOST_DROPPED = pasted_dropped_message(99999);
const std::string SPELL_COMPLETE_MOST = spelling_complete_message(9999);
// A name of 60 characters stands for a long dictionary name; the rest of the message has to fit
// beside it.
const std::string NAMED_DICTIONARY_LONG = named_dictionary_missing(std::string(60, 'x'));

// One row of the table. The text is a view and owns nothing, so whatever it points to must live as
// long as the table. The name serves only to identify the row in a failure.
struct MessageText {
    const char* name;
    std::string_view text;
    int kind;
    // Rows that leave this out get the full message width; the file list's notices pass 70
    // instead.
    int width = MESSAGE_WIDTH;  // the cells it is shown in
};

// Turns the constant's own identifier into the row's name, so the two can't drift apart. It sets
// no width, so a message shown in a narrower place, or one whose name should differ from its
// identifier, is written out as a braced row.
#define QN_MESSAGE(name, kind) \
    MessageText {              \
#name, name, kind      \
    }

// The table is built on the first call, when a test is already running, so the strings composed
// above exist before views of them are taken. Later calls return the same table.
const std::vector<MessageText>& message_texts() {
    static const std::vector<MessageText> table = {
        // The file list and its dialogs; the list's notices stand at column 9.
        {"NO_FILES", NO_FILES, MESSAGE_SHOW, 70},
        {"CANNOT_READ_KEYS", CANNOT_READ_KEYS, MESSAGE_SHOW, 70},
        QN_MESSAGE(MISSING_INDEX, MESSAGE_ENTER),
        QN_MESSAGE(DELETE_QUESTION, MESSAGE_YES_NO),
        QN_MESSAGE(ALREADY_EXISTS, MESSAGE_ENTER),
        QN_MESSAGE(OPEN_EXISTING, MESSAGE_YES_NO),
        QN_MESSAGE(COULD_NOT_OPEN, MESSAGE_ENTER),
        QN_MESSAGE(COULD_NOT_CREATE, MESSAGE_ENTER),
        // The command loop, navigation, read-only documents, tree export and import.
        QN_MESSAGE(NEGATIVE_LENGTH_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(PASTE_MOST_DROPPED, MESSAGE_ENTER),
        QN_MESSAGE(DEPTH_LIMIT_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(NONFUNCTIONAL_LINK_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(EQUATE_PATHS_QUESTION, MESSAGE_YES_NO),
        QN_MESSAGE(COMMAND_TOO_LONG_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(NAME_TOO_LONG_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(READ_ONLY_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(EXPORT_TREE_QUESTION, MESSAGE_YES_NO),
        QN_MESSAGE(IMPORT_TREE_QUESTION, MESSAGE_YES_NO),
        QN_MESSAGE(LOWEST_LEVEL_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(IMPORT_OPEN_FAILED_MESSAGE, MESSAGE_ENTER),
        // Spelling.
        QN_MESSAGE(NO_DICTIONARY_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(NAMED_DICTIONARY_LONG, MESSAGE_ENTER),
        QN_MESSAGE(SPELLED_CORRECTLY_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(NO_SUGGESTIONS_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(NO_WORD_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(WORD_NOT_ADDED_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(SPELL_COMPLETE_MOST, MESSAGE_ENTER),
        // Help.
        QN_MESSAGE(MISSING_FILE_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(LOADING_BANNER, MESSAGE_BANNER),
        // ASCII export and import.
        QN_MESSAGE(EXPORT_ASCII_QUESTION, MESSAGE_YES_NO),
        QN_MESSAGE(EXPORT_FILE_PROMPT, MESSAGE_SHOW),
        QN_MESSAGE(FILE_EXISTS_QUESTION, MESSAGE_APPEND_OVERWRITE),
        QN_MESSAGE(APPEND_OPEN_FAILED, MESSAGE_ENTER),
        QN_MESSAGE(APPEND_SEEK_FAILED, MESSAGE_ENTER),
        QN_MESSAGE(EXPORT_OPEN_FAILED, MESSAGE_ENTER),
        QN_MESSAGE(EXPORT_WRITE_FAILED, MESSAGE_ENTER),
        QN_MESSAGE(APPEND_DONE, MESSAGE_ENTER),
        QN_MESSAGE(EXPORT_DONE, MESSAGE_ENTER),
        QN_MESSAGE(IMPORT_ASCII_QUESTION, MESSAGE_YES_NO),
        QN_MESSAGE(IMPORT_RECORD_FULL, MESSAGE_ENTER),
        QN_MESSAGE(IMPORT_NO_FILE, MESSAGE_ENTER),
        QN_MESSAGE(IMPORT_OPEN_FAILED, MESSAGE_ENTER),
        QN_MESSAGE(IMPORT_BEYOND_END, MESSAGE_ENTER),
        QN_MESSAGE(IMPORT_DONE, MESSAGE_ENTER),
        QN_MESSAGE(IMPORT_READ_FAILED, MESSAGE_ENTER),
        {"import_done_with_stand_ins", IMPORT_DONE_MOST_STAND_INS, MESSAGE_ENTER},
        // Print-out and printer.
        QN_MESSAGE(COVER_QUESTION, MESSAGE_YES_NO),
        QN_MESSAGE(PRINTING_BANNER, MESSAGE_BANNER),
        QN_MESSAGE(COVER_NOTICE, MESSAGE_SHOW),
        QN_MESSAGE(CONTINUE_PRINTING_QUESTION, MESSAGE_YES_NO),
        QN_MESSAGE(PRINTING_GOES_ON, MESSAGE_SHOW),
        QN_MESSAGE(PRINTER_NOT_WORKING, MESSAGE_YES_NO),
        QN_MESSAGE(PRINTING_RETRY_BANNER, MESSAGE_BANNER),
        QN_MESSAGE(WORKING_BANNER, MESSAGE_BANNER),
        // Find and replace.
        QN_MESSAGE(CASE_QUESTION, MESSAGE_YES_NO),
        QN_MESSAGE(SCOPE_QUESTION, MESSAGE_CURRENT_BRANCH),
        QN_MESSAGE(ASK_EACH_QUESTION, MESSAGE_YES_NO),
        QN_MESSAGE(SEARCHING_BANNER, MESSAGE_BANNER),
        QN_MESSAGE(FULL_BRANCH_QUESTION, MESSAGE_YES_NO),
        QN_MESSAGE(FULL_RECORD_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(NO_MATCH_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(REPLACE_QUESTION, MESSAGE_YES_NO),
        QN_MESSAGE(FIND_QUESTION, MESSAGE_YES_NO),
        QN_MESSAGE(CONTINUE_SEARCH_QUESTION, MESSAGE_YES_NO),
        // The record view and the text block.
        QN_MESSAGE(XREF_GONE_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(CHILD_GONE_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(GET_BLOCK_NOTICE, MESSAGE_ROW1),
        QN_MESSAGE(BLOCK_WITH_LINKS_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(BLOCK_EMPTY_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(RECORD_TOO_FULL_MESSAGE, MESSAGE_ENTER),
        // Tree commands and branch duplication.
        QN_MESSAGE(ENOUGH_LINKS_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(LINKS_DO_NOT_FIT_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(BUILDING_TABLE_NOTICE, MESSAGE_SHOW),
        QN_MESSAGE(STOP_DUPLICATION_QUESTION, MESSAGE_YES_NO),
        QN_MESSAGE(STOPPING_DUPLICATION_NOTICE, MESSAGE_SHOW),
        QN_MESSAGE(NO_ROOM_FOR_COPY_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(COPY_TOO_LONG_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(LINK_DEPTH_LIMIT_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(FILE_FULL_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(DELETE_BRANCH_QUESTION, MESSAGE_YES_NO),
        QN_MESSAGE(DELETE_PROGRAM_QUESTION, MESSAGE_YES_NO),
        QN_MESSAGE(DELETE_XREF_QUESTION, MESSAGE_YES_NO),
        QN_MESSAGE(RESTORE_QUESTION, MESSAGE_YES_NO),
        QN_MESSAGE(DELETING_BANNER, MESSAGE_BANNER),
        QN_MESSAGE(STOP_QUESTION, MESSAGE_YES_NO),
        QN_MESSAGE(NOT_ON_LINK_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(LINK_PICKED_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(MOVE_QUESTION, MESSAGE_YES_NO),
        QN_MESSAGE(NOTHING_TO_MOVE_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(MOVING_BRANCH_BANNER, MESSAGE_BANNER),
        QN_MESSAGE(TOO_MANY_LEVELS_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(INTO_ITSELF_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(COPY_QUESTION, MESSAGE_YES_NO),
        QN_MESSAGE(NO_LINK_PICKED_MESSAGE, MESSAGE_ENTER),
        QN_MESSAGE(NO_ROOM_FOR_LINK_MESSAGE, MESSAGE_ENTER),
    };
    return table;
}

#undef QN_MESSAGE

// Changes only the letters a to z and leaves every other byte alone, whatever the locale. The
// length stays the same, so the result can be searched for in the painted line.
std::string capitals(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Trailing spaces are dropped in either case, leading ones only when keepLeading is false. For "
// ab " the result is "ab" without keepLeading (first 2, last 3) and "  ab" with it (first 0, last
// 3, so four characters).
std::string trimmed(std::string_view text, bool keepLeading) {
    const std::size_t first = keepLeading ? 0 : text.find_first_not_of(' ');
    // Reached only when leading spaces are being dropped and the text is empty or all blanks.
    if (first == std::string_view::npos) return {};
    // When leading spaces are kept and the text is all blanks, this is npos. The length below,
    // npos - 0 + 1, then wraps round to 0 and the result is empty, as in the other case.
    const std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// Each row is checked three ways: its length against its width, its presence in the line that
// messageLineText makes of it, and the closing of its key names.
TEST(MessageTexts, EveryMessageFitsItsLineWithItsKeyNamesWhole) {
    for (const MessageText& m : message_texts()) {
        // Names the row in each failure below, since all rows run through the same expectations.
        SCOPED_TRACE(m.name);
        // What counts is the text without the spaces the line adds or drops anyway.
        const std::string words = trimmed(m.text, m.kind == MESSAGE_SHOW);
        EXPECT_LE(static_cast<int>(words.size()), m.width) << m.text;
        const std::string line = messageLineText(m.text, m.kind);
        // The line shows the message in capitals, so the words are raised before the search. A
        // search rather than an equality lets the line add blanks or key names around them, while
        // a message cut at the edge is not found.
        EXPECT_NE(line.find(capitals(words)), std::string::npos) << line;
        // Every key name in the text has its closing bracket: none is cut or left open.
        for (std::size_t open = words.find('['); open != std::string::npos;
             open = words.find('[', open + 1))
            EXPECT_NE(words.find(']', open), std::string::npos) << words.substr(open);
    }
}

TEST(MessageTexts, EveryPromptEndsBeforeItsInputBoxOrFitsTheLine) {
    using U = InputLineUse;
    // The uses are listed by hand, so a new one is tested only once it is added here.
    for (const U use : {U::ProgramCommand, U::FindWord, U::ReplacementWord, U::Directory,
                        U::FileName, U::FileToImport, U::NewFileName}) {
        // A prompt of ten characters covers columns 2 to 11, and 1 + 10 = 11 must be less than the
        // box's column: a box at 12 passes, one at 11 would overwrite the last character.
        const std::string_view prompt = inputLinePrompt(use);
        SCOPED_TRACE(std::string(prompt));
        // The prompt is painted from column 2; the box starts at its own column.
        EXPECT_LT(1 + static_cast<int>(trimmed(prompt, true).size()), inputLineColumn(use));
    }
    using F = LevelForm;
    // These forms are listed by hand too, and are held to the width of the whole line rather than
    // to the column of a box.
    for (const F form : {F::Export, F::Import, F::Copy, F::Print, F::ImportStart, F::PrintRoot}) {
        const std::string_view text = levelPromptText(form);
        SCOPED_TRACE(std::string(text));
        // Leading spaces are kept, as they take up cells like any other character.
        EXPECT_LE(static_cast<int>(trimmed(text, true).size()), MESSAGE_WIDTH);
    }
}

}  // namespace
}  // namespace qn
