/*
 * Runs the map as a key loop over one record. The constructor splits the record's text into its
 * body and its child links; run draws the whole screen once and then reads keys until Esc. Paging
 * changes first_ and Tab changes selected_, and drawChildren paints the lower part from these two.
 * The scrolled child and the list of referrers have key loops of their own, and both end by
 * drawing the lower frame and the children again.
 */
#include "output/map_view.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "output/map_screen.h"
#include "screen/console.h"
#include "store/record_store.h"
#include "text/record_text.h"

namespace qn {

namespace {

// Keeps references and views instead of copies, so the console, the store, the MapRecord and the
// text behind it must all outlive the object.
class MapView {
  public:
    MapView(Console& console, RecordStore& store, const MapRecord& record)
        : console_(console), store_(store), screen_(console), record_(record) {
        const RecordTextParts parts = splitRecordText(record.text);
        body_ = parts.body;
        // Other kinds of link are left out, so that the child with ordinal k, counted from 1, is
        // children_[k - 1].
        for (const LinkEntry& e : parseLinkList(parts.linkList))
            if (e.kind == LinkKind::Child) children_.push_back(e.target);
    }

    void run() {
        screen_.drawFrame();
        drawParent();
        std::size_t start = 0;
        screen_.currentFirstLine(line_around(body_, 0, start));
        drawChildren();
        for (;;) {
            const KeyEvent key = console_.readKey();
            if (key.code == key::ESC) break;
            if (key.ch == 'r' || key.ch == 'R') {
                showReferrers();
                continue;
            }
            // R is handled above this test because a record without children can still be referred
            // to; the keys below need a child.
            if (children_.empty()) continue;
            // Pages only when the next page has a child: with 7 children first_ goes 1, 4, 7 and
            // stops, as 10 is more than 7.
            if (key.code == key::RIGHT && first_ + 3 <= childCount()) {
                first_ += 3;
                selected_ = 0;
                drawChildren();
            } else if (key.code == key::LEFT && first_ > 1) {
                first_ = std::max(first_ - 3, 1);
                selected_ = 0;
                drawChildren();
            } else if (key.code == key::TAB) {
                // Goes round all three windows, also those without a child; scrollSelected then
                // returns at once.
                selected_ = (selected_ + 1) % MAP_WINDOWS;
                screen_.placeCursor(selected_);
            } else if (key.code == key::PGUP || key.code == key::PGDN) {
                scrollSelected();
            }
        }
        screen_.clear();  // cyan, as the editor's screen is drawn on
    }

  private:
    int childCount() const { return static_cast<int>(children_.size()); }
    // Gives the ordinal shown in a window, or 0 for none. With 5 children and first_ at 4 the
    // windows give 4, 5 and 0.
    int shownChild(int window) const {
        const int k = first_ + window;
        return k <= childCount() ? k : 0;
    }

    // The parent as stored with the record (not the step the path came by): its first line and
    // the line with the child link that leads here.
    void drawParent() {
        if (!record_.belowPathStart || record_.parent == NO_RECORD) return;
        auto parent = std::make_unique<RecordBuffer>();
        if (store_.load_record(OPEN_SLOT, record_.parent, *parent) != 0) return;
        const std::string_view text = parent->textView();
        const std::string_view body = splitRecordText(text).body;
        int ordinal = 0;
        const LinkList links = parseLinkList(splitRecordText(text).linkList);
        int k = 0;
        // Counts child links only, as glyphOffset is asked for the ordinal among children. With
        // links to child 12, reference 30 and child 45, record 45 has ordinal 2. The first match
        // counts when a child is linked twice.
        for (const LinkEntry& e : links) {
            if (e.kind != LinkKind::Child) continue;
            ++k;
            if (e.target == record_.number) {
                ordinal = k;
                break;
            }
        }
        const auto at = ordinal > 0 ? glyphOffset(body, ordinal) : std::nullopt;
        std::size_t start = 0;
        const std::string first(line_around(body, 0, start));
        // Without a matching link or glyph the offset becomes the body's size, and line_around
        // gives the text after the last line end.
        screen_.parentLines(first, line_around(body, at.value_or(body.size()), start));
    }

    void drawChildren() {
        if (!children_.empty()) {
            // All three rows are wiped first, since a window without a child or a child without a
            // glyph writes none and would keep the last page's line.
            screen_.clearChildLines();
            int shown[MAP_WINDOWS] = {};
            for (int w = 0; w < MAP_WINDOWS; ++w) {
                shown[w] = shownChild(w);
                if (shown[w] == 0) continue;
                const auto at = glyphOffset(body_, shown[w]);
                if (!at) continue;
                std::size_t start = 0;
                const std::string_view line = line_around(body_, *at, start);
                screen_.childLine(w, line, *at - start);
            }
            screen_.ordinals(shown);
        }
        // One buffer serves all three windows, so each body must be painted before the next load
        // replaces it.
        auto head = std::make_unique<RecordBuffer>();
        for (int w = 0; w < MAP_WINDOWS; ++w) {
            // Emptied before the load, so a child that cannot be read shows as a blank window and
            // not as the one shown before.
            screen_.childWindow(w, {});
            const int k = shownChild(w);
            if (k == 0 || store_.load_record_head(children_[k - 1], *head) != 0) continue;
            screen_.childWindow(w, splitRecordText(head->textView()).body);
        }
        // Also makes the cursor visible again after showReferrers has hidden it.
        screen_.placeCursor(selected_);
    }

    // The selected child's whole text across the full width, until Esc, Tab, Left or Right.
    void scrollSelected() {
        const int k = shownChild(selected_);
        if (k == 0) return;
        // The lines below are views into this buffer, so it has to live until the key loop ends.
        auto child = std::make_unique<RecordBuffer>();
        if (store_.load_record(OPEN_SLOT, children_[k - 1], *child) != 0) return;
        screen_.highlightChildWord(selected_);
        const std::vector<std::string_view> lines =
            body_lines(splitRecordText(child->textView()).body);
        const std::size_t last = lines.empty() ? 0 : lines.size() - 1;
        std::size_t top = 0;
        screen_.scrolledChild(selected_, lines, top);
        for (;;) {
            const std::uint16_t code = console_.readKey().code;
            if (code == key::ESC || code == key::TAB || code == key::LEFT || code == key::RIGHT)
                break;
            std::size_t next = top;
            // A step of 7 on 8 rows keeps one line in sight from page to page. With 20 lines PgDn
            // moves top through 0, 7, 14 and 19, and PgUp back through 12, 5 and 0. Stopping at
            // the last index keeps at least one line on the screen.
            if (code == key::PGDN) next = std::min(top + MAP_SCROLL_STEP, last);
            if (code == key::PGUP) next = top > MAP_SCROLL_STEP ? top - MAP_SCROLL_STEP : 0;
            if (next == top) continue;
            top = next;
            screen_.scrolledChild(selected_, lines, top);
        }
        screen_.drawLowerFrame();
        drawChildren();
    }

    // R: the records whose cross-references lead here, in a box over the child windows, until
    // Esc.
    void showReferrers() {
        const std::vector<RecordNumber> found =
            store_.records_referring_to(OPEN_SLOT, record_.number);
        std::vector<std::string> lines;
        // Up to 8 records are all listed; with more, the last row is kept for the count, so 10
        // records give 7 lines and "and 3 more".
        const std::size_t room =
            found.size() > MAP_WINDOW_ROWS ? MAP_WINDOW_ROWS - 1 : found.size();
        auto head = std::make_unique<RecordBuffer>();
        for (std::size_t i = 0; i < room; ++i) {
            std::string line = std::to_string(found[i].value);
            // Pads the number to 8 characters, or by two blanks when it is longer, so the first
            // lines stand in one column. A record whose head cannot be read is listed by its
            // number alone.
            line.resize(std::max<std::size_t>(line.size() + 2, 8), ' ');
            if (store_.load_record_head(found[i], *head) == 0) {
                std::size_t start = 0;
                line += line_around(splitRecordText(head->textView()).body, 0, start);
            }
            // From column 2, 76 characters end at column 77, inside the box's right edge at 79.
            lines.push_back(line.substr(0, 76));
        }
        if (room < found.size())
            lines.push_back("and " + std::to_string(found.size() - room) + " more");
        if (found.empty()) lines.emplace_back(NO_REFERRERS);
        screen_.listBox(REFERRERS_TITLE, lines);
        console_.showCursor(false);
        while (console_.readKey().code != key::ESC) {
        }
        screen_.drawLowerFrame();
        drawChildren();
    }

    Console& console_;
    RecordStore& store_;
    MapScreen screen_;
    const MapRecord& record_;
    std::string_view body_;
    std::vector<RecordNumber> children_;
    int first_ = 1;     // the first shown child: 1, 4, 7...
    int selected_ = 0;  // the selected window, 0 to 2
};

}  // namespace

void show_map(Console& console, RecordStore& store, const MapRecord& record) {
    MapView(console, store, record).run();
}

}  // namespace qn
