/*
 * Runs the two spelling commands on the record's EditBuffer. spell_check goes forward from unknown
 * word to unknown word and asks about each on the prompt line; spell_correct takes the one word at
 * the cursor and offers its suggestions in a box. Both get the Speller through speller_or_message
 * and change text through replace_at_cursor, which leaves CursorState and window to be brought up
 * to date by show_cursor_line at the end. Word offsets count from the start of the bytes that were
 * copied out, so the cursor must still be where it was at the copy when they are used.
 */
#include "text/spell_commands.h"

#include <vector>

#include "screen/dialogs.h"
#include "text/block_reflow.h"
#include "text/find_replace.h"
#include "text/line_walk.h"
#include "text/record_text.h"
#include "text/spell_words.h"

namespace qn {

namespace {

// The box of SPELL CORRECT, over the right part of the text window.
constexpr int BOX_LEFT = 46;
constexpr int BOX_RIGHT = 78;
constexpr int BOX_TOP = 2;  // window row

// The bytes from the cursor to the end of the text.
std::vector<std::uint8_t> rest_of_text(const EditBuffer& buffer) {
    std::vector<std::uint8_t> rest;
    // The END_MARK ends the loop and is not copied. Index i in the result is also the offset from
    // the cursor, which lets a word's offset be passed straight to moveBy.
    for (int i = 0; buffer.byteAt(i) != END_MARK; ++i) rest.push_back(buffer.byteAt(i));
    return rest;
}

std::string word_at(const std::vector<std::uint8_t>& bytes, SpellWord w) {
    return std::string(bytes.begin() + w.offset, bytes.begin() + w.offset + w.length);
}

// Puts `replacement` in place of the `length` bytes at the cursor and reflows the paragraph;
// the cursor ends on the replacement's first byte. False, with the record-full message, when the
// record would pass its capacity.
bool replace_at_cursor(CommandContext& ctx, int length, std::string_view replacement,
                       bool repaint) {
    const int growth = static_cast<int>(replacement.size()) - length;
    // Just growth is tested, so a replacement of equal or smaller length goes through even in a
    // full record. The test stands before the first deletion: on false the text is untouched.
    if (growth > 0 && ctx.buffer.textLength() + growth > RECORD_TEXT_CAPACITY) {
        showMessage(ctx.console, FULL_RECORD_MESSAGE, MESSAGE_ENTER);
        return false;
    }
    for (int i = 0; i < length; ++i) ctx.buffer.deleteAtCursor();
    for (char ch : replacement) ctx.buffer.insert(static_cast<std::uint8_t>(ch));
    // The inserts leave the cursor behind the new word; this brings it back to the first byte,
    // where callers expect it.
    moveBy(ctx.buffer, -static_cast<int>(replacement.size()));
    ctx.cursor.lineNumber = countLineNumber(ctx.buffer);
    reflowAfterChange(ctx.engine, ctx.recordView, ctx.cursor, repaint);
    return true;
}

// The prompt of one unknown word: as many numbered suggestions as fit before the choices.
std::string spell_prompt(const std::vector<std::string>& suggestions, std::string_view choices,
                         int& shown) {
    std::string line;
    shown = 0;
    for (const std::string& s : suggestions) {
        std::string item = " [" + std::to_string(shown + 1) + "]" + s;
        // The 2 stands for the spaces put before the choices. Stopping at the first suggestion
        // that does not fit keeps the shown numbers running from 1 to shown without a gap.
        if (line.size() + item.size() + 2 + choices.size() > MESSAGE_WIDTH) break;
        line += item;
        ++shown;
    }
    if (shown == 0) line = " No suggestions.";
    line += "  ";
    line += choices;
    return line;
}

// The cursor's line at window row `row` and the window painted around it, the CursorState true
// to where the cursor stands.
void show_cursor_line(CommandContext& ctx, int row) {
    ctx.cursor.lineNumber = countLineNumber(ctx.buffer);
    settleCursor(ctx.buffer, ctx.cursor);
    // The row is taken from the result because the line may land higher than asked when few lines
    // lie above it.
    ctx.cursor.row = ctx.recordView.paintWindowAround(row);
}

// Next means the word stayed as it was, whether ignored, added or refused for lack of room;
// Changed is what spell_check counts; Stop leaves the cursor on the word.
enum class Answer { Next, Changed, Stop };

// One unknown word under the cursor: shown, asked about, dealt with. The cursor ends after it.
Answer ask_about(CommandContext& ctx, Speller& speller, const std::string& word) {
    const bool readOnly = ctx.store.slot(OPEN_SLOT).readOnly;
    const std::vector<std::string> suggestions = speller.suggest(word);
    int shown = 0;
    const std::string prompt = spell_prompt(
        suggestions, readOnly ? SPELL_CHOICES_READ_ONLY : SPELL_CHOICES_WRITABLE, shown);
    const int length = static_cast<int>(word.size());
    for (;;) {
        showMatchAtCursor(ctx.recordView, ctx.cursor, length, true);
        showPrompt(ctx.console, prompt);
        const KeyEvent key = ctx.console.readKey();
        // The highlight is taken off right after the key, before any branch, so that Esc too
        // leaves the line in normal colours and no text changes under a highlight.
        showMatchAtCursor(ctx.recordView, ctx.cursor, length, false);
        std::string replacement;
        const char c = static_cast<char>(key.ch);
        if (key.code == key::ESC) return Answer::Stop;
        if (c == 'i' || c == 'I') {
            speller.ignore(word);
        } else if (c == 'a' || c == 'A') {
            // A failed add is reported, but the word is still passed over like an added one.
            if (!speller.add(word)) showMessage(ctx.console, WORD_NOT_ADDED_MESSAGE, MESSAGE_ENTER);
        } else if (!readOnly && c >= '1' && c < '1' + shown) {
            // Key 2 takes suggestions[1]. Numbers beyond those shown on the prompt fall through
            // and the question is asked again.
            replacement = suggestions[static_cast<std::size_t>(c - '1')];
        } else if (!readOnly && (c == 'e' || c == 'E')) {
            replacement = word;
            showMessage(ctx.console, inputLinePrompt(InputLineUse::ReplacementWord), MESSAGE_SHOW);
            // The input line starts out with the word itself. A result other than 13, an empty
            // line or an unchanged word counts as no answer, and the prompt comes back.
            if (editLine(ctx.console, InputLineUse::ReplacementWord, replacement,
                         [&ctx](Console&) { ctx.showDocumentName(); }) != 13 ||
                replacement.empty() || replacement == word)
                continue;
        } else {
            continue;
        }
        // Ignoring and adding leave replacement empty, which is how they are told from a change
        // here.
        if (replacement.empty()) {
            moveBy(ctx.buffer, length);
            return Answer::Next;
        }
        // When the record is full the old word is still in place, so the cursor moves by the old
        // length and the word is not counted as changed.
        if (!replace_at_cursor(ctx, length, replacement, false)) {
            moveBy(ctx.buffer, length);
            return Answer::Next;
        }
        // Going past the replacement keeps it from being checked in the next round.
        moveBy(ctx.buffer, static_cast<int>(replacement.size()));
        return Answer::Changed;
    }
}

// The dictionary, loaded at the first spelling command; null, with its message, when none is
// installed.
Speller* speller_or_message(CommandContext& ctx) {
    Speller* speller = ctx.spelling.speller();
    if (speller == nullptr) showMessage(ctx.console, ctx.spelling.missingMessage(), MESSAGE_ENTER);
    return speller;
}

// The cursor's surroundings, wide enough for any word of its line: `before` bytes of the line
// before the cursor, then the bytes from the cursor on.
struct LineAround {
    std::vector<std::uint8_t> bytes;
    int before = 0;
};

LineAround line_around_cursor(const EditBuffer& buffer) {
    LineAround line;
    int& before = line.before;
    // The walk left stops at the start of the text, at a line end or BODY_MARK, or after
    // LINE_WIDTH bytes. The offset test comes first so that no byte before the text is read.
    while (before < LINE_WIDTH && buffer.offset() - before > 0 &&
           !isLineEnd(buffer.byteAt(-before - 1)) && buffer.byteAt(-before - 1) != BODY_MARK)
        ++before;
    // Going right, just the END_MARK or the width stops the copy, so bytes of the next line may be
    // included. The cursor's byte ends up at index before.
    for (int i = -before; i < LINE_WIDTH && buffer.byteAt(i) != END_MARK; ++i)
        line.bytes.push_back(buffer.byteAt(i));
    return line;
}

// SPELL CORRECT's box of numbered suggestions, one highlighted: the index of the one taken
// (Enter on it, or its number), or -1 for Esc.
int choose_suggestion(Console& console, const std::string& word,
                      const std::vector<std::string>& suggestions) {
    // count must be above zero, as the arrow keys divide by it; spell_correct returns before this
    // call when there are no suggestions.
    const int count = static_cast<int>(suggestions.size());
    const int width = BOX_RIGHT - BOX_LEFT + 1;
    const int fg = console.pick(role::spell::BOX_TEXT);
    const int bg = console.pickBackground(role::spell::BOX_BACKGROUND);
    for (int chosen = 0;;) {
        console.paint(std::string(width, ' '), BOX_TOP, BOX_LEFT, bg, fg, RowBase::Window);
        // Cut to 12 characters, the word makes a title of at most 30 characters in a box 33 wide.
        console.paint(" Suggestions for " + word.substr(0, 12) + ":", BOX_TOP, BOX_LEFT, bg, fg,
                      RowBase::Window);
        for (int i = 0; i < count; ++i) {
            std::string line = " " + std::to_string(i + 1) + " " + suggestions[i];
            // Padding or cutting to the box width makes the highlight a full bar and keeps long
            // suggestions inside the box.
            line.resize(width, ' ');
            const bool here = i == chosen;
            console.paint(line, BOX_TOP + 1 + i, BOX_LEFT, here ? fg : bg, here ? bg : fg,
                          RowBase::Window);
        }
        console.paint(std::string(width, ' '), BOX_TOP + 1 + count, BOX_LEFT, bg, fg,
                      RowBase::Window);
        console.paint(" [Enter] take   [Esc] leave", BOX_TOP + 1 + count, BOX_LEFT, bg, fg,
                      RowBase::Window);
        const KeyEvent key = console.readKey();
        if (key.code == key::ESC) return -1;
        // Adding count first keeps the value from going negative: with 5 suggestions, Up from
        // index 0 gives 4.
        if (key.code == key::UP) chosen = (chosen + count - 1) % count;
        if (key.code == key::DOWN) chosen = (chosen + 1) % count;
        if (key.code == key::ENTER) return chosen;
        // A number key takes its suggestion at once, without Enter: 3 returns index 2.
        if (key.ch >= '1' && key.ch < '1' + count) return key.ch - '1';
    }
}

}  // namespace

std::string spelling_complete_message(int changed) {
    return " Spelling check complete: " + std::to_string(changed) +
           " words changed.   Press [Enter]";
}

Spelling::Spelling(FileSystem& files, EnvironmentReader environment, std::string userWordsPath)
    : files_(files),
      environment_(std::move(environment)),
      userWordsPath_(std::move(userWordsPath)) {}

Spelling::~Spelling() = default;

std::string named_dictionary_missing(std::string_view name) {
    // The name is cut so that the message keeps its key name on the line.
    constexpr std::string_view OPENING = " Dictionary ";
    // The name gets what the two fixed texts leave of MESSAGE_WIDTH. The subtraction is unsigned,
    // so those texts together must not be longer than the message line.
    const std::size_t room =
        static_cast<std::size_t>(MESSAGE_WIDTH) - NAMED_DICTIONARY_MISSING.size() - OPENING.size();
    return std::string(OPENING) + std::string(name.substr(0, room)) +
           std::string(NAMED_DICTIONARY_MISSING);
}

// A dictionary chosen through QUILLNEST_DICT is named in the message; with the variable unset or
// empty the general message is used.
std::string Spelling::missingMessage() const {
    const auto chosen = environment_("QUILLNEST_DICT");
    if (!chosen || chosen->empty()) return std::string(NO_DICTIONARY_MESSAGE);
    return named_dictionary_missing(*chosen);
}

Speller* Spelling::speller() {
    // A loaded Speller is kept for later calls. A failed search is not remembered, so the next
    // call looks again and can find a dictionary installed in the meantime.
    if (!speller_) {
        const auto dictionary =
            find_dictionary(dictionary_names(environment_), dictionary_folders(environment_));
        if (dictionary) speller_ = Speller::open(files_, *dictionary, userWordsPath_);
    }
    return speller_.get();
}

CommandOutcome spell_check(CommandContext& ctx, SpellFrom from) {
    Speller* speller = speller_or_message(ctx);
    if (speller == nullptr) return {};
    EditBuffer& buffer = ctx.buffer;
    int start = buffer.offset();  // where the cursor goes back to, kept across replacements
    const int startRow = ctx.cursor.row;
    if (from == SpellFrom::RecordStart) {
        // The check begins behind the BODY_MARK, so the link list is not spelled. In a text
        // without the mark the cursor stops on the END_MARK and no word is found.
        moveBy(buffer, -buffer.offset());
        while (buffer.byteAtCursor() != BODY_MARK && buffer.byteAtCursor() != END_MARK)
            buffer.moveRight();
        if (buffer.byteAtCursor() == BODY_MARK) buffer.moveRight();
    } else {
        // A cursor inside a word checks the whole word.
        while (buffer.offset() > 0 && is_spelling_letter(buffer.byteAt(-1))) buffer.moveLeft();
    }
    int changed = 0;
    bool stopped = false;
    for (;;) {
        // The rest is copied afresh each round because a replacement and its reflow change the
        // bytes, and the offsets in words must count from the present cursor.
        const std::vector<std::uint8_t> rest = rest_of_text(buffer);
        const std::vector<SpellWord> words = spell_words(rest);
        const SpellWord* unknown = nullptr;
        for (const SpellWord& w : words) {
            if (!speller->known(word_at(rest, w))) {
                unknown = &w;
                break;
            }
        }
        if (unknown == nullptr) break;
        moveBy(buffer, unknown->offset);
        // Kept from before the question, since ask_about moves the cursor past the word.
        const int at = buffer.offset();
        const std::string word = word_at(rest, *unknown);
        const Answer answer = ask_about(ctx, *speller, word);
        if (answer == Answer::Stop) {
            stopped = true;
            break;
        }
        if (answer == Answer::Changed) {
            ++changed;
            // Adds the growth of a replacement lying before the return position. A 3-letter word
            // at 10 replaced by 5 letters leaves the cursor at 15, and 15 - 10 - 3 moves start on
            // by 2. Reflow keeps the text length, so it needs no correction.
            if (at < start) start += buffer.offset() - at - static_cast<int>(word.size());
        }
    }
    // A finished check returns to the starting place and row; a stopped one stays on the word in
    // question and shows its line at the top of the window.
    if (!stopped) {
        showMessage(ctx.console, spelling_complete_message(changed), MESSAGE_ENTER);
        moveBy(buffer, start - buffer.offset());
        show_cursor_line(ctx, startRow);
    } else {
        show_cursor_line(ctx, 1);
    }
    CommandOutcome outcome;
    outcome.recordChanged = changed > 0;
    outcome.redraw = Redraw::StatusLines;
    return outcome;
}

CommandOutcome spell_correct(CommandContext& ctx) {
    Speller* speller = speller_or_message(ctx);
    if (speller == nullptr) return {};
    const LineAround line = line_around_cursor(ctx.buffer);
    // The word's offset counts from the first copied byte, not from the cursor; a length of 0
    // means there is no word here.
    const SpellWord w = spell_word_at(line.bytes, line.before);
    if (w.length == 0) {
        showMessage(ctx.console, NO_WORD_MESSAGE, MESSAGE_ENTER);
        return {};
    }
    const std::string word = word_at(line.bytes, w);
    if (speller->known(word)) {
        showMessage(ctx.console, SPELLED_CORRECTLY_MESSAGE, MESSAGE_ENTER);
        return {};
    }
    const std::vector<std::string> suggestions = speller->suggest(word);
    if (suggestions.empty()) {
        showMessage(ctx.console, NO_SUGGESTIONS_MESSAGE, MESSAGE_ENTER);
        return {};
    }
    const int answer = choose_suggestion(ctx.console, word, suggestions);
    const int row = ctx.cursor.row;
    CommandOutcome outcome;
    outcome.redraw = Redraw::StatusLines;
    if (answer >= 0) {
        // With 23 bytes before the cursor and the word at offset 20, the cursor moves 3 left to
        // the word's first byte.
        moveBy(ctx.buffer, w.offset - line.before);
        // Stays false when the record had no room for the replacement. No repaint is asked for, as
        // the whole window is painted below.
        outcome.recordChanged =
            replace_at_cursor(ctx, w.length, suggestions[static_cast<std::size_t>(answer)], false);
    }
    // Needed after Esc as well: painting the window is what removes the suggestion box.
    show_cursor_line(ctx, row);
    return outcome;
}

}  // namespace qn
