/*
 * Lets the user edit one line of text in a box on screen row 2. editLine clears the left end of
 * row 1, runs the box on a copy of the text, shapes what Enter submits according to the use, and
 * puts the cursor shape back. Inside the box, each pass redraws, waits for a key and then changes
 * the text, the cursor or the sideways scroll. These changes keep first_ <= cursor_ <= the text's
 * length, on which the unsigned subtractions rely.
 */
#include "screen/input_line.h"

#include <algorithm>

#include "screen/message_line.h"

namespace qn {

namespace {

constexpr std::string_view OVERWRITE_INDICATOR = "OVERWRITE";

// The text with the cursor and the first visible character. The cursor's screen column is
// column + (cursor - first) and never passes column 79.
class InputBox {
  public:
    InputBox(Console& console, int column, std::string text)
        : console_(console), column_(column), text_(std::move(text)) {
        if (text_.size() > INPUT_LINE_CAPACITY) text_.resize(INPUT_LINE_CAPACITY);
        cursor_ = text_.size();
        // One cell stays free for the cursor behind the last character. From column 19 the box has
        // 61 cells, so a text of 70 characters starts with first_ at 10 and the cursor on column
        // 79.
        const std::size_t room = width() - 1;
        first_ = cursor_ > room ? cursor_ - room : 0;
    }

    const std::string& text() const { return text_; }

    // Returns 13 or 27 once the user has finished.
    int run() {
        console_.setCursorShape(1);
        console_.showCursor(true);
        for (;;) {
            show();
            const KeyEvent k = console_.readKey();
            if (k.code == key::ENTER) return 13;
            if (k.code == key::ESC) return 27;
            if (k.kind == KIND_CTRL || k.kind == KIND_ALT) continue;
            handle(k);
        }
    }

  private:
    std::size_t width() const {
        return static_cast<std::size_t>(INPUT_LINE_LAST_COLUMN - column_ + 1);
    }
    bool atFirstColumn() const { return cursor_ == first_; }

    void handle(const KeyEvent& k) {
        switch (k.code) {
            case key::BACKSPACE:
                return backspace();
            case key::DEL:
                if (cursor_ < text_.size()) text_.erase(cursor_, 1);
                return refill();
            case key::LEFT:
                return left();
            case key::RIGHT:
                if (cursor_ < text_.size()) right();
                return;
            case key::INS:
                return toggleMode();
            default:
                // Other extended keys and control characters (Tab among them) are not text.
                if (!k.extended() && (k.code & 0xFF) >= 0x20)
                    type(static_cast<char>(k.code & 0xFF));
        }
    }

    void backspace() {
        // Past this test, a cursor at the box's edge means that first_ is above 0 too, so neither
        // index can wrap below zero.
        if (cursor_ == 0) return;
        // At the box's edge the hidden text scrolls in first, as Left does, so what is deleted
        // is seen and nothing hidden is left behind in a box that looks empty.
        if (atFirstColumn()) --first_;
        // In overwrite mode the text keeps its length: the character becomes a space and those
        // after it stay in place.
        --cursor_;
        if (insert_)
            text_.erase(cursor_, 1);
        else
            text_[cursor_] = ' ';
        refill();
    }

    // While text is hidden on the left, a deletion that leaves room at the box's right end
    // scrolls one character in: the box shows all it can of what Enter submits.
    void refill() {
        // With 61 cells, 70 characters and first_ at 10, 60 characters show. Deleting one leaves
        // 59, so first_ drops to 9 and 60 show again.
        if (first_ > 0 && text_.size() - first_ < width() - 1) --first_;
    }

    void left() {
        if (cursor_ == 0) return;
        if (atFirstColumn()) --first_;
        --cursor_;
    }

    void right() {
        ++cursor_;
        // The cursor moved by one, so one step of scrolling is enough to keep it off column 80.
        if (cursor_ - first_ >= width()) ++first_;
    }

    // Overwriting at the end of the text appends. An insertion into a full text pushes out its
    // last character; with the cursor behind character 128, the new character takes that one's
    // place and the cursor ends at 128 again.
    void type(char c) {
        if (insert_ || cursor_ == text_.size()) {
            if (text_.size() >= INPUT_LINE_CAPACITY) {
                text_.pop_back();
                cursor_ = std::min(cursor_, text_.size());
            }
            text_.insert(cursor_, 1, c);
        } else {
            text_[cursor_] = c;
        }
        right();
    }

    void toggleMode() {
        insert_ = !insert_;
        // Nine spaces wipe the indicator when insert mode returns.
        const std::string indicator = insert_ ? std::string(OVERWRITE_INDICATOR.size(), ' ')
                                              : std::string(OVERWRITE_INDICATOR);
        console_.paint(indicator, 1, 2, 7, 0, RowBase::Screen);
        console_.setCursorShape(insert_ ? 1 : -1);
    }

    void show() {
        // One trailing space is enough, because no key shortens the visible part by more than one
        // cell.
        const std::size_t shown = std::min(width(), text_.size() - first_);
        std::string visible = text_.substr(first_, shown);
        if (shown < width()) visible.push_back(' ');  // wipes a character just deleted
        console_.paint(visible, 2, column_, console_.pickBackground(role::MESSAGE_BACKGROUND),
                       console_.pick(role::INPUT_TEXT), RowBase::Screen);
        console_.placeCursor(2, column_ + static_cast<int>(cursor_ - first_));
    }

    Console& console_;
    int column_;
    std::string text_;
    std::size_t cursor_ = 0;
    std::size_t first_ = 0;
    bool insert_ = true;
};

std::string resultFor(InputLineUse use, std::string typed) {
    switch (use) {
        case InputLineUse::FindWord:
        case InputLineUse::ReplacementWord:
            if (typed.size() > SEARCH_WORD_CAPACITY) typed.resize(SEARCH_WORD_CAPACITY);
            return typed;
        case InputLineUse::Directory:
            return directoryFromInput(typed);
        default:
            return typed;
    }
}

}  // namespace

// The columns go with the prompts' lengths, so a reworded prompt may need a new column: 14
// characters for FindWord go with 17, 18 for ReplacementWord with 21.
int inputLineColumn(InputLineUse use) {
    switch (use) {
        case InputLineUse::ProgramCommand:
            return 3;
        case InputLineUse::FindWord:
            return 17;
        case InputLineUse::ReplacementWord:
            return 21;
        case InputLineUse::Directory:
            return 19;
        case InputLineUse::FileName:
            return 19;
        case InputLineUse::FileToImport:
            return 23;
        case InputLineUse::NewFileName:
            return 24;
    }
    return 3;
}

std::string_view inputLinePrompt(InputLineUse use) {
    switch (use) {
        case InputLineUse::ProgramCommand:
            return "";
        case InputLineUse::FindWord:
            return " Word to find?";
        case InputLineUse::ReplacementWord:
            return " Replacement word?";
        case InputLineUse::Directory:
            return "Type directory:";
        case InputLineUse::FileName:
            return "Type file name:";
        case InputLineUse::FileToImport:
            return " Type file to input:";
        case InputLineUse::NewFileName:
            return " Enter new file name: ";
    }
    return "";
}

std::string directoryFromInput(std::string_view typed) {
    // The cut comes before the trim, so leading spaces use up part of the 77 characters.
    std::string dir(typed.substr(0, DIRECTORY_CAPACITY));
    // For input of spaces alone the search finds nothing, and the minimum turns that into erasing
    // everything. The empty result then gets no "/", which would name the root directory.
    dir.erase(0, std::min(dir.find_first_not_of(' '), dir.size()));
    if (!dir.empty() && dir.back() != '/' && dir.size() < 79) dir.push_back('/');
    return dir;
}

int editLine(Console& console, InputLineUse use, std::string& text,
             const ShowDocumentName& showDocumentName) {
    // Saved because the box starts with the insert shape and Ins changes it.
    const int editorCursorShape = console.cursor().shape;
    if (use == InputLineUse::NewFileName) showMessage(console, inputLinePrompt(use), MESSAGE_SHOW);
    // Row 1's left end is where the OVERWRITE indicator appears.
    const std::string blanks(16, ' ');
    console.paint(blanks, 1, 2, 7, console.pick(role::STATUS_TEXT), RowBase::Screen);

    InputBox box(console, inputLineColumn(use), text);
    const int result = box.run();
    if (result == 13) text = resultFor(use, box.text());

    if (use != InputLineUse::NewFileName) {
        // Also wipes an OVERWRITE still showing when the user finished in that mode.
        console.paint(blanks, 1, 2, 7, console.pick(role::STATUS_TEXT), RowBase::Screen);
        console.paint("File: ", 1, 2, 7, console.pick(role::STATUS_TEXT), RowBase::Screen);
        if (showDocumentName) showDocumentName(console);
    }
    console.showCursor(false);
    console.setCursorShape(editorCursorShape);
    return result;
}

}  // namespace qn
