#include "text/current_record.h"

#include <algorithm>
#include <cassert>

#include "text/record_text.h"

namespace qn {

namespace {

// Breaks the body lines longer than 75 characters at their last space within reach, or after
// their 75th character when they have none.
std::string breakLongLines(std::string_view body) {
    std::string out;
    out.reserve(body.size());
    std::size_t lineStart = 0;
    for (char ch : body) {
        const auto b = static_cast<std::uint8_t>(ch);
        if (b == SOFT_BREAK || b == HARD_BREAK) {
            out.push_back(ch);
            lineStart = out.size();
            continue;
        }
        if (out.size() - lineStart == static_cast<std::size_t>(LINE_CHARACTERS)) {
            if (ch == ' ') {  // the space itself can end the full line
                out.push_back(static_cast<char>(SOFT_BREAK));
                lineStart = out.size();
                continue;
            }
            const std::size_t space = out.find_last_of(' ');
            if (space != std::string::npos && space >= lineStart) {
                out[space] = static_cast<char>(SOFT_BREAK);
                lineStart = space + 1;
            } else {
                out.push_back(static_cast<char>(SOFT_BREAK));
                lineStart = out.size();
            }
        }
        out.push_back(ch);
    }
    return out;
}

// What mendRecordText would change, found in one pass without building anything: most texts the
// editor reads are the ones it wrote, and a walk over a whole branch loads thousands of them.
bool needsMending(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(EDIT_TEXT_LIMIT - 1)) return true;
    const std::size_t mark = text.find(static_cast<char>(BODY_MARK));
    if (mark == std::string_view::npos || (mark > 0 && text.front() == ' ')) return true;
    if (text.substr(0, mark).find(static_cast<char>(END_MARK)) != std::string_view::npos)
        return true;
    int lineLength = 0;
    for (const char ch : text.substr(mark + 1)) {
        const auto b = static_cast<std::uint8_t>(ch);
        if (b == BODY_MARK || b == END_MARK) return true;
        lineLength = b == SOFT_BREAK || b == HARD_BREAK ? 0 : lineLength + 1;
        if (lineLength > LINE_CHARACTERS) return true;
    }
    return false;
}

}  // namespace

std::string mendRecordText(std::string_view text) {
    RecordTextParts parts = splitRecordText(text);
    std::string_view list = parts.linkList;
    while (!list.empty() && list.front() == ' ') list.remove_prefix(1);
    std::string body(parts.body);
    for (char& c : body) {
        const auto b = static_cast<std::uint8_t>(c);
        if (b == BODY_MARK || b == END_MARK) c = ' ';
    }
    std::string out(list);
    for (char& c : out)
        if (static_cast<std::uint8_t>(c) == END_MARK) c = ' ';
    out.push_back(static_cast<char>(BODY_MARK));
    out += breakLongLines(body);
    if (out.size() > static_cast<std::size_t>(EDIT_TEXT_LIMIT - 1))
        out.resize(static_cast<std::size_t>(EDIT_TEXT_LIMIT - 1));
    return out;
}

void loadForEditing(EditBuffer& buffer, RecordBuffer& record) {
    const std::string_view stored = record.textView();
    if (needsMending(stored)) {
        const std::string mended = mendRecordText(stored);
        if (mended != stored) record.setText(mended);
    }
    buffer.load();
    buffer.moveRight();  // past the BODY_MARK
}

int storeRecord(EditBuffer& buffer, RecordStore& store, SlotId slot, RecordBuffer& record) {
    // The commands that change a read-only document are refused before they start, so its
    // record is as stored; its files are never written.
    if (store.slot(slot).readOnly) return 0;
    return buffer.withTextInLeftArray([&] { return store.save_record(slot, record); });
}

RecordBufferLoan::RecordBufferLoan(EditBuffer& buffer, RecordBuffer& record)
    : buffer_(buffer),
      record_(record),
      number_(record.number),
      parent_(record.parent),
      firstBlock_(record.firstBlock),
      continuation_(record.continuation),
      cursor_(buffer.cursor()) {
    while (buffer_.moveLeft()) {
    }
}

RecordBufferLoan::~RecordBufferLoan() {
    record_.number = number_;
    record_.parent = parent_;
    record_.firstBlock = firstBlock_;
    record_.continuation = continuation_;
    buffer_.seek(cursor_);
}

}  // namespace qn
