#include "text/find_replace.h"

#include <optional>
#include <vector>

#include "screen/input_line.h"
#include "screen/message_line.h"
#include "state/navigation_path.h"
#include "store/diagnostics.h"
#include "store/store_error.h"
#include "text/block_reflow.h"
#include "text/current_record.h"
#include "text/line_walk.h"
#include "text/record_text.h"
#include "text/status_lines.h"
#include "text/word_match.h"

namespace qn {

namespace {

// Results of one record's search.
enum RecordResult { STOP = 0, GO_ON = 1, GO_ON_CHANGED = 2, STOP_CHANGED = 3 };

bool stops(int result) {
    return result == STOP || result == STOP_CHANGED;
}
bool changes(int result) {
    return result == GO_ON_CHANGED || result == STOP_CHANGED;
}

int answerOf(const KeyEvent& key) {
    if (key.code == key::ESC) return 27;
    if (key.code == key::ENTER) return 13;
    return capitalOf(key.ch);
}

bool acceptedBy(int kind, int answer) {
    if (answer == 27) return true;
    if (kind == MESSAGE_YES_NO) return answer == 'Y' || answer == 'N';
    if (kind == MESSAGE_ENTER) return answer == 13;
    return false;
}

class Search {
  public:
    Search(SearchTools& tools, const SearchWords& words, const SearchSettings& settings)
        : tools_(tools),
          buffer_(tools.view.buffer()),
          console_(tools.view.console()),
          settings_(settings),
          pattern_(words.find, settings.caseSensitive),
          replacement_(words.replacement) {}

    int searchRecord();
    void searchBranch();

  private:
    bool asking() const { return !settings_.replace || settings_.askEach; }
    // The banner stays up until a question covers it; painting it for every record of a long
    // walk would cost more than searching the record.
    void banner() {
        if (bannerShown_) return;
        showBanner(console_, SEARCHING_BANNER);
        bannerShown_ = true;
    }
    int ask(std::string_view text, int kind);
    bool escapePressed();
    void showMatch(bool highlighted);
    void replaceMatch();
    void storeCurrent();
    void enterRead();

    SearchTools& tools_;
    EditBuffer& buffer_;
    Console& console_;
    const SearchSettings& settings_;
    WordPattern pattern_;
    std::string_view replacement_;
    // A key typed while the walk ran that was not Esc: it answers the next question.
    std::optional<KeyEvent> typedAhead_;
    bool bannerShown_ = false;
};

int Search::ask(std::string_view text, int kind) {
    bannerShown_ = false;
    if (typedAhead_) {
        const int answer = answerOf(*typedAhead_);
        typedAhead_.reset();
        if (acceptedBy(kind, answer)) return answer;
    }
    return showMessage(console_, text, kind);
}

// Between records: Esc asks whether to stop; another key is kept as the next answer.
bool Search::escapePressed() {
    if (!console_.keyWaiting()) return false;
    const KeyEvent key = console_.readKey();
    if (key.code != key::ESC) {
        if (!key.extended()) typedAhead_ = key;
        return false;
    }
    if (ask(CONTINUE_SEARCH_QUESTION, MESSAGE_YES_NO) == 'N') return true;
    banner();
    return false;
}

void Search::showMatch(bool highlighted) {
    showMatchAtCursor(tools_.view, tools_.cursor, pattern_.length(), highlighted);
}

void Search::replaceMatch() {
    for (int i = 0; i < pattern_.length(); ++i) buffer_.deleteAtCursor();
    for (char ch : replacement_) buffer_.insert(static_cast<std::uint8_t>(ch));
    moveBy(buffer_, -static_cast<int>(replacement_.size()));
    tools_.cursor.lineNumber = countLineNumber(buffer_);
    reflowAfterChange(tools_.engine, tools_.view, tools_.cursor, asking());
    buffer_.mark(Mark::SearchRestart);
    buffer_.mark(Mark::MatchStart);
}

int Search::searchRecord() {
    bool changed = false;
    auto result = [&](bool stop) {
        return stop ? (changed ? STOP_CHANGED : STOP) : (changed ? GO_ON_CHANGED : GO_ON);
    };
    const int growth = static_cast<int>(replacement_.size()) - pattern_.length();
    banner();
    buffer_.mark(Mark::SearchRestart);
    int from = 0;
    for (;;) {
        if (settings_.replace && growth > 0 &&
            buffer_.textLength() + growth > RECORD_TEXT_CAPACITY) {
            buffer_.seek(Mark::SearchRestart);
            if (changed && !asking()) showMatch(false);  // as below: not over the old text
            if (settings_.wholeBranch)
                return result(ask(FULL_BRANCH_QUESTION, MESSAGE_YES_NO) != 'Y');
            ask(FULL_RECORD_MESSAGE, MESSAGE_ENTER);
            return result(false);
        }
        const int at = pattern_.find(buffer_, from);
        if (at < 0) {
            buffer_.seek(Mark::SearchRestart);
            if (!settings_.wholeBranch) {
                // Replacing without asking paints nothing on the way: the message must not
                // stand over the text as it was.
                if (changed && !asking()) showMatch(false);
                ask(NO_MATCH_MESSAGE, MESSAGE_ENTER);
            }
            return result(false);
        }
        moveBy(buffer_, at);
        buffer_.mark(Mark::SearchRestart);
        buffer_.mark(Mark::MatchStart);
        int answer = 'Y';
        if (asking()) {
            showMatch(true);
            answer = ask(settings_.replace ? REPLACE_QUESTION : FIND_QUESTION, MESSAGE_YES_NO);
            showMatch(false);
        }
        if (!settings_.replace) {
            if (answer != 'Y') return result(true);
            banner();
            from = 1;
            continue;
        }
        if (answer == 'Y') {
            replaceMatch();
            changed = true;
            // On after the whole replacement: what it put in is never searched again.
            from = static_cast<int>(replacement_.size());
        } else {
            from = 1;
        }
        if (asking()) {
            if (ask(CONTINUE_SEARCH_QUESTION, MESSAGE_YES_NO) != 'Y') return result(true);
            banner();
        }
    }
}

void Search::storeCurrent() {
    const int error = storeRecord(buffer_, tools_.store, OPEN_SLOT, tools_.record);
    if (error != 0) throw StoreFatalError(diag::OPEN_AGAIN, error);
}

// The record just read into the record buffer goes into the EditBuffer, the cursor on its first
// body byte.
void Search::enterRead() {
    loadForEditing(buffer_, tools_.record);
    tools_.cursor = CursorState{1, 1, buffer_.atLineEnd() ? 1 : 0, tools_.cursor.mode, 1};
}

void Search::searchBranch() {
    RecordStore& store = tools_.store;
    BranchPath& path = tools_.path;
    const RecordNumber top = tools_.record.number;
    const MapPosition self = store.find_map_position(OPEN_SLOT, top, MAP_SELF);
    const int topDepth = store.last_found_depth();
    const int baseLevel = path.level();

    buffer_.moveLeftUntil({BODY_MARK});
    if (buffer_.byteAtCursor() == BODY_MARK) buffer_.moveRight();
    tools_.cursor = CursorState{1, 1, buffer_.atLineEnd() ? 1 : 0, tools_.cursor.mode, 1};
    int result = searchRecord();
    if (changes(result)) storeCurrent();
    if (stops(result) || store.read_map_item(OPEN_SLOT, self).number != top) return;

    // The records of the path below the top one, by depth below it, and how many children of
    // each were visited so far: the ordinal of the child link that leads on.
    std::vector<RecordNumber> chain{top};
    std::vector<int> visited{0};
    const int lastItem = int{store.slot(OPEN_SLOT).header.mapItemCount} - 1;
    for (MapPosition p = self + 1; p.value < lastItem; p = p + 1) {
        const MapItem item = store.read_map_item(OPEN_SLOT, p);
        if (item.number == NO_RECORD || item.depth <= topDepth) break;
        const int below = item.depth - topDepth;
        if (below > static_cast<int>(chain.size()) || baseLevel + below > MAX_PATH_LEVEL) break;
        chain.resize(static_cast<std::size_t>(below));
        visited.resize(static_cast<std::size_t>(below));
        const int ordinal = ++visited.back();
        if (escapePressed()) break;
        const RecordNumber parent = chain.back();
        // A map item without its record: the walk goes on past it and the records below it,
        // which no path through it could reach.
        if (parent == NO_RECORD || store.load_record(OPEN_SLOT, item.number, tools_.record) != 0) {
            chain.push_back(NO_RECORD);
            visited.push_back(0);
            continue;
        }
        path.setStep(baseLevel + below - 1, link_step(parent, ordinal));
        path.setStep(baseLevel + below, link_step(item.number));
        path.setLevel(baseLevel + below);
        chain.push_back(item.number);
        visited.push_back(0);
        enterRead();
        result = searchRecord();
        if (changes(result)) storeCurrent();
        if (stops(result)) break;
    }
}

// The cursor's line at window row 1, the cursor state counted afresh.
void showCursorLineAtTop(SearchTools& tools) {
    EditBuffer& buffer = tools.view.buffer();
    CursorState& cursor = tools.cursor;
    cursor.row = 1;
    cursor.lineNumber = countLineNumber(buffer);
    cursor.column = cursorPosition(buffer);
    cursor.pastEnd = buffer.atLineEnd() ? 1 : 0;
    tools.view.redrawFrom(1);
}

}  // namespace

void runSearch(SearchTools& tools, const SearchWords& words, const SearchSettings& settings) {
    if (words.find.empty()) return;
    Search search(tools, words, settings);
    const int levelBefore = tools.path.level();
    if (settings.wholeBranch && settings.replace && !settings.askEach) {
        // Replacing without asking, every record the walk changes goes to the files in one store
        // operation: one sync at its end instead of one per record (seconds, not a minute, over
        // 16000 records), and the branch is replaced whole or not at all. While it asks, each
        // record is stored as the walk leaves it, so that no answer given is lost.
        auto operation = tools.store.begin_operation(OPEN_SLOT);
        search.searchBranch();
        operation.commit();
    } else if (settings.wholeBranch) {
        search.searchBranch();
    } else if (changes(search.searchRecord())) {
        const int error = storeRecord(tools.view.buffer(), tools.store, OPEN_SLOT, tools.record);
        if (error != 0) throw StoreFatalError(diag::OPEN_AGAIN, error);
    }
    showCursorLineAtTop(tools);
    ViewState& state = tools.view.state();
    state.pathLength = tools.path.level();
    if (state.pathLength != levelBefore || settings.wholeBranch) {
        drawPathLengthField(tools.view.console(), state);
        if (state.halfScreen())
            RecordScreen(tools.view, tools.store, tools.record).drawPathGlimpse(tools.path);
    }
}

void showMatchAtCursor(RecordView& view, CursorState& cursor, int length, bool highlighted) {
    EditBuffer& buffer = view.buffer();
    Console& console = view.console();
    cursor.row = 1;
    settleCursor(buffer, cursor);
    view.paintLinesFrom(1, lineStartOffset(buffer));
    if (!highlighted) return;
    const int fg = console.pick(role::MARKER_TEXT);
    const int bg = console.pick(role::MARKER_BACKGROUND);
    int row = 1;
    int position = cursorPosition(buffer);
    for (int i = 0; i < length; ++i) {
        const std::uint8_t b = buffer.byteAt(i);
        const char ch = b == SOFT_BREAK ? ' ' : static_cast<char>(b);
        if (row <= view.windowRows() && position <= LINE_WIDTH)
            console.paint(std::string_view(&ch, 1), row, position + 2, bg, fg, RowBase::Window);
        if (b == SOFT_BREAK) {
            ++row;
            position = 1;
        } else {
            ++position;
        }
    }
}

bool findOrReplace(SearchTools& tools, SearchWords& words, bool replace) {
    Console& console = tools.view.console();
    SearchSettings settings;
    settings.replace = replace;
    const int caseAnswer = showMessage(console, CASE_QUESTION, MESSAGE_YES_NO);
    if (caseAnswer == 27) return false;
    settings.caseSensitive = caseAnswer == 'Y';
    const int scope = showMessage(console, SCOPE_QUESTION, MESSAGE_CURRENT_BRANCH);
    if (scope == 27) return false;
    settings.wholeBranch = scope == 'B';
    if (replace) {
        const int ask = showMessage(console, ASK_EACH_QUESTION, MESSAGE_YES_NO);
        if (ask == 27) return false;
        settings.askEach = ask == 'Y';
    }
    const ShowDocumentName showName = [&tools](Console& c) {
        show_document_name(c, tools.view.state());
    };
    showMessage(console, inputLinePrompt(InputLineUse::FindWord), MESSAGE_SHOW);
    if (editLine(console, InputLineUse::FindWord, words.find, showName) == 27) return false;
    if (replace) {
        showMessage(console, inputLinePrompt(InputLineUse::ReplacementWord), MESSAGE_SHOW);
        if (editLine(console, InputLineUse::ReplacementWord, words.replacement, showName) == 27)
            return false;
    }
    if (words.find.empty()) return false;
    runSearch(tools, words, settings);
    return true;
}

}  // namespace qn
