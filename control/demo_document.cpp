#include "control/demo_document.h"

#include <memory>
#include <string>
#include <string_view>

#include "store/record_store.h"
#include "text/record_text.h"

namespace qn {

namespace {

constexpr char CHILD = static_cast<char>(CHILD_GLYPH);
constexpr char XREF = static_cast<char>(XREF_GLYPH);
constexpr char PROGRAM = static_cast<char>(PROGRAM_GLYPH);
constexpr char BODY = static_cast<char>(BODY_MARK);
constexpr char LINE = static_cast<char>(HARD_BREAK);
constexpr char KEY_END_BYTE = static_cast<char>(KEY_END);
constexpr char CHILD_END = static_cast<char>(CHILD_ENTRY_END);
constexpr char LINK_END = static_cast<char>(LINK_ENTRY_END);
constexpr char PROGRAM_START = static_cast<char>(PROGRAM_ENTRY_START);

std::string child_entry(RecordNumber n) {
    return std::to_string(n.value) + KEY_END_BYTE + CHILD_END;
}
std::string xref_entry(RecordNumber n) {
    return std::to_string(n.value) + LINK_END;
}
std::string program_entry(std::string_view command) {
    return std::string(1, PROGRAM_START) + std::string(command) + LINK_END;
}

// Body lines joined with hard breaks; the last line has none.
std::string body(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (std::string_view line : lines) {
        if (!text.empty()) text += LINE;
        text += line;
    }
    return text;
}

std::string glyph(char g, std::string_view label) {
    return std::string(1, g) + " " + std::string(label);
}

void save_text(RecordStore& store, RecordNumber number, const std::string& text) {
    auto buffer = std::make_unique<RecordBuffer>();
    store.load_record(OPEN_SLOT, number, *buffer);
    buffer->setText(text);
    store.save_record(OPEN_SLOT, *buffer);
}

RecordNumber add_child(RecordStore& store, RecordNumber parent, int ordinal) {
    auto buffer = std::make_unique<RecordBuffer>();
    store.load_record(OPEN_SLOT, parent, *buffer);
    store.set_wanted_child_ordinal(ordinal);
    return store.new_child_record(OPEN_SLOT, *buffer);
}

}  // namespace

int make_demo_document(FileSystem& files, const std::string& baseName) {
    RecordStore store(files);
    store.init_store();
    store.set_base_name(OPEN_SLOT, baseName);
    auto root = std::make_unique<RecordBuffer>();
    if (int error = store.create_document(OPEN_SLOT, *root)) return error;

    const RecordNumber rootNumber = ROOT_RECORD;
    const RecordNumber started = add_child(store, rootNumber, 1);
    const RecordNumber ideas = add_child(store, rootNumber, 2);
    const RecordNumber deeper = add_child(store, started, 1);

    save_text(store, rootNumber,
              child_entry(started) + child_entry(ideas) + program_entry(DEMO_PROGRAM_COMMAND) +
                  BODY +
                  body({"Welcome to Quillnest. This document is a tree of records.", "",
                        "Put the cursor on a link and press Shift+Right to follow it;",
                        "Shift+Left comes back. Esc opens the menu.", "",
                        glyph(CHILD, "Getting started"), glyph(CHILD, "Ideas"),
                        glyph(PROGRAM, "A program link: it runs a command and comes back")}));
    save_text(store, started,
              child_entry(deeper) + xref_entry(ideas) + BODY +
                  body({"Getting started", "", "Type anywhere; Alt+S saves the record.",
                        glyph(CHILD, "One level deeper"),
                        glyph(XREF, "A cross-reference to the Ideas record")}));
    save_text(store, ideas,
              std::string(1, BODY) +
                  body({"Ideas", "", "A record of its own, one level below the root."}));
    save_text(
        store, deeper,
        xref_entry(rootNumber) + BODY +
            body({"One level deeper", "", glyph(XREF, "Back to the root by a cross-reference")}));
    store.close_document(OPEN_SLOT);
    return 0;
}

}  // namespace qn
