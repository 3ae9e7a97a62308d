/*
 * Creates a sample document of six linked records through a RecordStore of its own and returns 0
 * or an error code. It works in two stages: first the root and five child records are made, then
 * their texts are written, since the texts contain record numbers that are known only once the
 * records exist. A text consists of link entries, the body mark and the wrapped paragraphs, in
 * which glyphs stand for the entries. Nothing is created when a file of the document is already
 * there, and after creation has succeeded each way out closes the document.
 */
#include "control/demo_document.h"

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/file_system.h"
#include "store/record_store.h"
#include "text/record_text.h"

namespace qn {

namespace {

// As plain char these bytes can be joined to a std::string with + and +=.
constexpr char CHILD = static_cast<char>(CHILD_GLYPH);
constexpr char XREF = static_cast<char>(XREF_GLYPH);
constexpr char PROGRAM = static_cast<char>(PROGRAM_GLYPH);
constexpr char BODY = static_cast<char>(BODY_MARK);
constexpr char LINE = static_cast<char>(HARD_BREAK);
constexpr char WRAP = static_cast<char>(SOFT_BREAK);
constexpr char KEY_END_BYTE = static_cast<char>(KEY_END);
constexpr char CHILD_END = static_cast<char>(CHILD_ENTRY_END);
constexpr char LINK_END = static_cast<char>(LINK_ENTRY_END);
constexpr char PROGRAM_START = static_cast<char>(PROGRAM_ENTRY_START);

// Record 12 becomes the digits 1 and 2, KEY_END and CHILD_ENTRY_END, with nothing between the two
// end bytes. The string has to come first in the sum, because adding two chars would give an int.
std::string child_entry(RecordNumber n) {
    return std::to_string(n.value) + KEY_END_BYTE + CHILD_END;
}
// Has no KEY_END, unlike a child entry: record 12 is the two digits and LINK_ENTRY_END.
std::string xref_entry(RecordNumber n) {
    return std::to_string(n.value) + LINK_END;
}
// Holds the command's text instead of a record number, between its own start byte and the same end
// byte as a cross-reference.
std::string program_entry(std::string_view command) {
    return std::string(1, PROGRAM_START) + std::string(command) + LINK_END;
}

// A paragraph as the editor's word wrap leaves it: lines of at most LINE_CHARACTERS, each
// wrap a SOFT_BREAK where the space stood, so that the paragraph flows again when it is edited.
std::string wrapped(std::string_view paragraph) {
    std::string text;
    std::size_t lineStart = 0;
    for (std::size_t at = 0; at < paragraph.size();) {
        std::size_t end = paragraph.find(' ', at);
        // The last word has no space after it and runs to the end of the paragraph.
        if (end == std::string_view::npos) end = paragraph.size();
        const std::string_view word = paragraph.substr(at, end - at);
        // The 1 counts the space before the word. If the limit were 10, "one two three" would take
        // "two" at 3 + 1 + 3 = 7, but "three" would need 7 + 1 + 5 = 13, so a soft break replaces
        // that space and the new line starts at offset 8.
        if (!text.empty() && text.size() - lineStart + 1 + word.size() > LINE_CHARACTERS) {
            text += WRAP;
            lineStart = text.size();
        } else if (!text.empty()) {
            text += ' ';
        }
        text += word;
        // Skips the space. After the last word this lies one past the paragraph's size, which ends
        // the loop. An empty paragraph never enters the loop and gives an empty string.
        at = end + 1;
    }
    return text;
}

// Paragraphs joined with hard breaks (an empty one is a blank line); the last has none.
std::string body(std::initializer_list<std::string_view> paragraphs) {
    std::string text;
    // Testing text.empty() instead would lose the break after an empty first paragraph. "A", "",
    // "B" gives A, two hard breaks and B.
    bool first = true;
    for (std::string_view paragraph : paragraphs) {
        if (!first) text += LINE;
        first = false;
        text += wrapped(paragraph);
    }
    return text;
}

// To wrapped() the glyph is a one-character word. Each call's result is passed to body() as a
// paragraph of its own, so every link starts a line.
std::string glyph(char g, std::string_view label) {
    return std::string(1, g) + " " + std::string(label);
}

// 0, or the store's error.
int save_text(RecordStore& store, RecordNumber number, const std::string& text) {
    auto buffer = std::make_unique<RecordBuffer>();
    // The record is loaded before its text is replaced because save_record takes no record number:
    // the buffer itself must already stand for the right record. A failed load returns before
    // anything is saved.
    if (int error = store.load_record(OPEN_SLOT, number, *buffer)) return error;
    buffer->setText(text);
    return store.save_record(OPEN_SLOT, *buffer);
}

// The new record, or NO_RECORD.
RecordNumber add_child(RecordStore& store, RecordNumber parent, int ordinal) {
    // The parent is handed over as a loaded buffer, not as a number, so it is read again for each
    // child. The ordinal is no argument of new_child_record either and has to be set in the store
    // just before the call.
    auto buffer = std::make_unique<RecordBuffer>();
    if (store.load_record(OPEN_SLOT, parent, *buffer) != 0) return NO_RECORD;
    store.set_wanted_child_ordinal(ordinal);
    return store.new_child_record(OPEN_SLOT, *buffer);
}

// Whether a file of that name is there; a name that cannot even be looked at counts as there,
// so that nothing is created beside it.
bool present(FileSystem& files, const std::string& path) {
    const int fd = files.open(path, OpenMode::READ_ONLY);
    if (fd >= 0) {
        files.close(fd);
        return true;
    }
    // errno must be read before another call can change it. Only ENOENT means absent; a file
    // refused with EACCES, for instance, counts as present.
    return errno != ENOENT;
}

}  // namespace

int make_demo_document(FileSystem& files, const std::string& baseName) {
    // One of the two files is enough to refuse, and the test comes before the store is set up.
    if (present(files, baseName + ".idx") || present(files, baseName + ".dat")) return EEXIST;
    RecordStore store(files);
    store.init_store();
    // create_document is given only the slot, so the slot must have its base name by then.
    store.set_base_name(OPEN_SLOT, baseName);
    auto root = std::make_unique<RecordBuffer>();
    if (int error = store.create_document(OPEN_SLOT, *root)) return error;

    const RecordNumber rootNumber = ROOT_RECORD;
    // Parents come before their children, whose creation needs the parent's number. The ordinals
    // 1, 2 and 3 under the root follow the order of the child entries in the root's text.
    const RecordNumber started = add_child(store, rootNumber, 1);
    const RecordNumber paths = add_child(store, rootNumber, 2);
    const RecordNumber menu = add_child(store, rootNumber, 3);
    // With started these two form a chain, which puts deepest three links below the root. The
    // texts rely on that: they speak of level 3 and of going back three times.
    const RecordNumber deeper = add_child(store, started, 1);
    const RecordNumber deepest = add_child(store, deeper, 1);
    for (RecordNumber made : {started, paths, menu, deeper, deepest}) {
        if (made == NO_RECORD) {
            // The document has been open since create_document, so it is closed here too.
            // NO_RECORD does not tell the cause, and ENOSPC is returned for any failed addition.
            store.close_document(OPEN_SLOT);
            return ENOSPC;
        }
    }

    // In each text the glyphs after BODY match the entries before it in number and, kind by kind,
    // in order. The root lists three children and then a program, while its glyphs run child,
    // child, program, child; the third child glyph still belongs to menu, the third child entry.
    // Whoever adds or moves a link must change both places. The array is complete before the first
    // record is saved.
    const std::pair<RecordNumber, std::string> texts[] = {
        {rootNumber,
         child_entry(started) + child_entry(paths) + child_entry(menu) +
             program_entry(DEMO_PROGRAM_COMMAND) + BODY +
             body({"Welcome to Quillnest. A document is a tree of records; this is its root. A "
                   "link is one glyph in the text: a smiling face leads to a record one level "
                   "down, a bold dash (a cross-reference) to any other record, and an arrowhead "
                   "runs a program and then comes back.",
                   "",
                   "Try it: Shift+Down moves the cursor to the next link and Shift+Up to the one "
                   "before. Shift+Right follows the link under the cursor; Shift+Left goes back "
                   "up the path, onto the link you followed. The window then starts at that "
                   "link's line: Up or PgUp shows the lines above it.",
                   "", glyph(CHILD, "Getting started: typing and saving"),
                   glyph(CHILD, "Two paths through the tree"),
                   glyph(PROGRAM, "A program link: it greets you and brings you back here"),
                   glyph(CHILD, "The menu, the help, the map and the spelling check"), "",
                   "Esc opens the menu. In FILE, LOAD goes back to the list of documents and "
                   "EXIT ends the editor; the record you are in is saved on the way."})},
        {started,
         child_entry(deeper) + xref_entry(paths) + BODY +
             body({"Getting started", "",
                   "Type anywhere: text goes in at the cursor and wraps by itself; Enter ends a "
                   "paragraph and Tab moves to the next tab stop. Ins switches between insert "
                   "and overwrite (the status line then shows OVERWRITE); Backspace and Del "
                   "delete, but never a link glyph. Ctrl+Left and Ctrl+Right move by words and "
                   "Shift+Del deletes the word at the cursor. F10 goes to the start of the "
                   "record, Shift+End to its end.",
                   "",
                   "Alt+S saves the record; it is saved too when you follow a link, go back, or "
                   "leave the editor.",
                   "", glyph(CHILD, "One level deeper"),
                   glyph(XREF, "A cross-reference to the record about paths")})},
        {paths,
         std::string(1, BODY) +
             body({"Two paths through the tree", "",
                   "The editor keeps two paths: the one you walk, and another one, which starts "
                   "at the root. F1 (OTHER PATH) switches to the other path and shows PATH B on "
                   "the status line; F1 again brings you back here, to the same place. F2 "
                   "(EQUATE PATHS) makes the other path a copy of this one once you answer Y: "
                   "go somewhere else, and F1 brings you back here.",
                   "",
                   "F3 hides and shows the status lines, F4 switches to half screen with the "
                   "records above this one, and F8 toggles colour and black and white."})},
        {menu,
         std::string(1, BODY) +
             body({"The menu and the help", "",
                   "Esc opens the ring menu and closes it again. Left and Right go along the "
                   "headings, Up and Down along the items, and Enter carries out the item; the "
                   "box below says what it does. Ctrl+F, Ctrl+S, Ctrl+N, Ctrl+T and Ctrl+R open "
                   "the menu at FILE, SEARCH, NAVIGATE, TEXT and TREE, and Alt+H at HELP. "
                   "Ctrl+M (MODE) and Ctrl+H (HELP) work only where the terminal tells them "
                   "from Enter and Backspace.",
                   "",
                   "HELP explains every key and menu item; its KEYS AT A GLANCE lists the "
                   "shortcuts.",
                   "",
                   "MODE, MAP shows this record with its parent and its children; F6 checks "
                   "the spelling of this record, F5 from the cursor on, and F7 offers words "
                   "for the one at the cursor. Alt+I on "
                   "an arrowhead shows the program link's command on line 2 to be changed, "
                   "and Enter keeps it."})},
        {deeper, child_entry(deepest) + xref_entry(rootNumber) + BODY +
                     body({"One level deeper", "",
                           "The status line shows the Level of this record, its depth in the "
                           "tree, and the Path Length, how many links you followed to come "
                           "here. Follow the cross-reference below: at the root the Level is "
                           "ROOT but the Path Length is 3, and Shift+Left brings you back.",
                           "", glyph(CHILD, "Deeper still"),
                           glyph(XREF, "Back to the root by a cross-reference")})},
        {deepest, program_entry(DEMO_DEEP_PROGRAM_COMMAND) + xref_entry(rootNumber) + BODY +
                      body({"Deeper still: level 3", "",
                            "The program link below runs its command in the terminal; then the "
                            "editor starts again on this record, on the link, with the whole "
                            "path as it was: Shift+Left three times goes back to the root.",
                            "", glyph(PROGRAM, "A program link three levels down"),
                            glyph(XREF, "Back to the root by a cross-reference")})},
    };
    int error = 0;
    for (const auto& [number, text] : texts) {
        // After the first error the remaining texts are skipped, so that error is the one
        // returned, and the loop still runs on to close_document.
        if (error == 0) error = save_text(store, number, text);
    }
    store.close_document(OPEN_SLOT);
    return error;
}

}  // namespace qn
