/*
 * Checks the map that show_map draws: the parent's box, the current record and up to three child
 * windows, with paging, the scroll mode and the list of referrers. Tests build records in a store,
 * queue the keys and compare the screens recorded as each key was read, by text and by colour
 * attribute. A key's effect is therefore seen in the frame of the next key, and an Esc must end
 * the run so that the last effect is recorded too.
 */
#include "output/map_view.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "screen/cell_grid.h"
#include "support/document_fixture.h"
#include "text/record_text.h"

namespace qn {
namespace {

using namespace std::string_literals;

// The byte that marks a child link in a body. The first glyph belongs to the first child, the
// second to the second, and so on.
const std::string GLYPH(1, static_cast<char>(CHILD_GLYPH));

// Adds the map's own helpers to the document fixture: mapFrames runs the map and returns its
// screens, mapAfter keeps the last of them, and `at` cuts out a piece to compare.
struct MapTest : test::DocumentFixture {
    // The screens as they stood when each key was read: `codes`, then the closing Esc.
    std::vector<CellGrid> mapFrames(RecordNumber current,
                                    std::initializer_list<std::uint16_t> codes,
                                    bool belowPathStart = true) {
        // Keys a caller has already queued are read before these; the scroll mode test relies on
        // that.
        for (std::uint16_t code : codes) keys.pushCode(code);
        keys.pushCode(key::ESC);
        const std::string text = text_of(current);
        IndexEntry entry;
        EXPECT_TRUE(store.find_record(OPEN_SLOT, current, entry));
        // Dropping earlier frames makes frame i the screen seen by key i of this run, with frame 0
        // the map before any key took effect.
        keys.frames.clear();
        show_map(console, store, {current, entry.parent, text, belowPathStart});
        EXPECT_EQ(keys.keysLeft(), 0u);
        return keys.frames;
    }
    // The screen when the closing Esc was read.
    CellGrid mapAfter(RecordNumber current, std::initializer_list<std::uint16_t> codes,
                      bool belowPathStart = true) {
        return mapFrames(current, codes, belowPathStart).back();
    }
    // Columns are counted from 0, as in the map's layout.
    static std::string at(const CellGrid& g, int row, int column, int width) {
        // rowText takes first and last columns counted from 1, so column 3 with width 8 becomes 4
        // to 11. CellGrid::at also counts from 1, which is why attribute checks add 1 to a map
        // column.
        return g.rowText(row, column + 1, column + width);
    }
    static std::string ordinalPlaces(const CellGrid& g) {
        // The child windows start at columns 0, 27 and 54; the number's place follows the word
        // CHILD, 8 columns into each.
        return at(g, 16, 8, 4) + "|" + at(g, 16, 35, 4) + "|" + at(g, 16, 62, 4);
    }
    // A record with `n` children, each with a glyph on its own body line.
    RecordNumber withChildren(int n) {
        const RecordNumber r = add(ROOT_RECORD, "");
        std::string body = "Parent line";
        for (int i = 1; i <= n; ++i) {
            add(r, "child " + std::to_string(i) + " body");
            body += "\nline " + std::to_string(i) + " " + GLYPH;
        }
        // The body is set after the children exist and has one glyph line for each, in the order
        // they were added, so line i leads to child i.
        set_body(r, body);
        return r;
    }
};

const std::string LINE3 = "\xc4\xc4\xc4";  // the single line the ordinals stand on

TEST_F(MapTest, ARecordWithoutChildrenShowsEmptyWindowsAndTakesOnlyEsc) {
    const RecordNumber r = add(ROOT_RECORD, "Alone here");
    const CellGrid still = mapAfter(r, {});
    EXPECT_EQ(at(still, 9, 2, 10), "Alone here");
    for (int row = 10; row <= 12; ++row) EXPECT_EQ(at(still, row, 1, 78), std::string(78, ' '));
    EXPECT_EQ(at(still, 16, 3, 5) + at(still, 16, 30, 5) + at(still, 16, 57, 5), "CHILDCHILDCHILD");
    EXPECT_EQ(ordinalPlaces(still), LINE3 + LINE3.substr(0, 1) + "|" + LINE3 + LINE3.substr(0, 1) +
                                        "|" + LINE3 + LINE3.substr(0, 1))
        << "the line is whole where no number stands";
    // mapFrames also checks that no key is left, so these four were read and ignored, not left
    // waiting.
    EXPECT_EQ(mapAfter(r, {key::RIGHT, key::TAB, key::PGDN, key::LEFT}), still);
}

TEST_F(MapTest, ChildrenArePagedThreeAtATime) {
    const RecordNumber r = withChildren(4);
    const CellGrid first = mapAfter(r, {});
    EXPECT_EQ(ordinalPlaces(first),
              " 1" + LINE3.substr(0, 2) + "| 2" + LINE3.substr(0, 2) + "| 3" + LINE3.substr(0, 2));
    EXPECT_EQ(at(first, 10, 3, 8), "line 1 " + GLYPH);
    EXPECT_EQ(at(first, 12, 3, 8), "line 3 " + GLYPH);
    EXPECT_EQ(first.at(10, 3 + 7 + 1).attr, cellAttribute(15, 10)) << "glyph on light green";
    EXPECT_EQ(first.at(11, 3 + 7 + 1).attr, cellAttribute(15, 13));
    EXPECT_EQ(first.at(12, 3 + 7 + 1).attr, cellAttribute(15, 12));
    EXPECT_EQ(at(first, 17, 0, 12), "child 1 body");
    EXPECT_EQ(at(first, 17, 27, 12), "child 2 body");
    EXPECT_EQ(at(first, 17, 54, 12), "child 3 body");
    EXPECT_EQ(first.at(17, 1).attr, cellAttribute(15, 2));
    EXPECT_EQ(first.at(17, 28).attr, cellAttribute(15, 5));
    EXPECT_EQ(first.at(17, 55).attr, cellAttribute(15, 4));

    const CellGrid fourth = mapAfter(r, {key::RIGHT});
    // On a page with some children, an unused place keeps one blank before the line; a record with
    // no children has the line unbroken.
    EXPECT_EQ(ordinalPlaces(fourth), " 4" + LINE3.substr(0, 2) + "| " + LINE3 + "| " + LINE3);
    EXPECT_EQ(at(fourth, 10, 3, 8), "line 4 " + GLYPH);
    EXPECT_EQ(at(fourth, 11, 1, 78), std::string(78, ' '));
    EXPECT_EQ(at(fourth, 17, 0, 12), "child 4 body");
    EXPECT_EQ(at(fourth, 17, 27, 26), std::string(26, ' '));
    // The second Right has no further page to go to, so the screen stays on child 4.
    EXPECT_EQ(mapAfter(r, {key::RIGHT, key::RIGHT}), fourth);
    EXPECT_EQ(mapAfter(r, {key::RIGHT, key::LEFT}), first);
    // These are two separate records with the same text. Three children fill one page exactly, so
    // Right must not open an empty second one.
    EXPECT_EQ(mapAfter(withChildren(3), {key::RIGHT}), mapAfter(withChildren(3), {}));
}

TEST_F(MapTest, TheParentBoxShowsTheStoredParentNotThePathsStep) {
    set_body(ROOT_RECORD, "Root text");
    // With belowPathStart false there is no parent to show, and both lines of the parent box stay
    // blank.
    const CellGrid atRoot = mapAfter(ROOT_RECORD, {}, false);
    EXPECT_EQ(at(atRoot, 4, 1, 78), std::string(78, ' '));
    EXPECT_EQ(at(atRoot, 5, 1, 78), std::string(78, ' '));

    // Reached through a cross-reference from anywhere: the parent box shows the real parent,
    // its first line and the line with the child link that leads here.
    const RecordNumber p = add(ROOT_RECORD, "");
    add(p, "other");
    const RecordNumber target = add(p, "target");
    set_body(p, "Parent first line\n" + GLYPH + " other\n" + GLYPH + " the target");
    const CellGrid g = mapAfter(target, {});
    EXPECT_EQ(at(g, 4, 2, 17), "Parent first line");
    // `target` is the second child of `p`, so the line with the second glyph is chosen, not the
    // first line that has one.
    EXPECT_EQ(at(g, 5, 2, 12), GLYPH + " the target");
    EXPECT_EQ(at(g, 3, 4, 6), "PARENT");
    EXPECT_EQ(at(g, 8, 4, 7), "CURRENT");
}

TEST_F(MapTest, ChildWindowsWrapAt26AndScrollModeShowsTheWholeChild) {
    const RecordNumber r = add(ROOT_RECORD, "");
    std::string longBody = std::string(60, 'x');
    for (int i = 1; i <= 10; ++i) longBody += "\nrow " + std::to_string(i);
    add(r, longBody);
    set_body(r, "children: " + GLYPH);
    const CellGrid g = mapAfter(r, {});
    // The 60 characters wrap as 26 + 26 + 8, so "row 1" comes on the fourth row of the window.
    EXPECT_EQ(at(g, 17, 0, 26), std::string(26, 'x'));
    EXPECT_EQ(at(g, 18, 0, 26), std::string(26, 'x'));
    EXPECT_EQ(at(g, 19, 0, 26), std::string(8, 'x') + std::string(18, ' '));
    EXPECT_EQ(at(g, 20, 0, 5), "row 1");

    // PgDn: 7 lines on, then only to the last line; PgUp back. The frames are taken at the
    // Esc that leaves the scroll mode; the closing Esc then leaves the map.
    const auto scrolled = [&](std::initializer_list<std::uint16_t> codes) {
        std::vector<std::uint16_t> all(codes);
        const auto frames = [&] {
            // An initializer_list can't be extended at run time, so the scroll keys are queued
            // here, ahead of the Esc keys that mapFrames adds.
            for (std::uint16_t c : all) keys.pushCode(c);
            return mapFrames(r, {key::ESC});
        }();
        // The last frame belongs to the Esc that closes the map and already shows the three
        // windows again; the one before it still shows the scroll mode. For a single PgDn that is
        // frame 1 of 3.
        return frames[frames.size() - 2];
    };
    // The first PgDn only enters the scroll mode, at the child's top. Lines are not wrapped at 26
    // here, and the text starts at column 2.
    const CellGrid first = scrolled({key::PGDN});
    EXPECT_EQ(at(first, 17, 2, 60), std::string(60, 'x'));
    EXPECT_EQ(at(first, 17, 0, 2), "  ");
    EXPECT_EQ(first.at(17, 1).attr, cellAttribute(15, 2)) << "across the full width";
    EXPECT_EQ(first.at(17, 80).attr, cellAttribute(15, 2));
    const CellGrid down = scrolled({key::PGDN, key::PGDN});
    EXPECT_EQ(at(down, 17, 2, 5), "row 7");
    // The child has 11 lines, 0 to 10. The top line goes 0, 7, then 10 instead of 14, and a
    // further PgDn leaves it there.
    const CellGrid bottom = scrolled({key::PGDN, key::PGDN, key::PGDN, key::PGDN});
    EXPECT_EQ(at(bottom, 17, 2, 6), "row 10");
    EXPECT_EQ(at(bottom, 18, 2, 6), std::string(6, ' '));
    EXPECT_EQ(at(scrolled({key::PGDN, key::PGDN, key::PGDN, key::PGUP}), 17, 2, 6), "row 3 ");
    EXPECT_EQ(scrolled({key::PGDN, key::PGUP}), first) << "PgUp at the first line does nothing";
    // Esc in the scroll mode is back to the three windows; a second Esc leaves the map.
    EXPECT_EQ(mapAfter(r, {key::PGDN, key::PGDN, key::ESC}), g);
}

TEST_F(MapTest, RListsTheRecordsWhoseCrossReferencesLeadHere) {
    const RecordNumber target = withChildren(1);
    // Rewrites a record so that its text starts with the target's number and two marker bytes,
    // then the body. ASSERT_EQ needs a function returning void and on failure leaves just this
    // lambda, not the test.
    const auto referTo = [&](RecordNumber from, const std::string& body) {
        auto buffer = std::make_unique<RecordBuffer>();
        ASSERT_EQ(store.load_record(OPEN_SLOT, from, *buffer), 0);
        buffer->setText(std::to_string(target.value) + "\x06\x08" + body);
        ASSERT_EQ(store.save_record(OPEN_SLOT, *buffer), 0);
    };
    const RecordNumber a = add(ROOT_RECORD, "");
    referTo(a, "First line of a\nsecond");
    referTo(ROOT_RECORD, "The root");
    // Taken after the root was rewritten, because the root is the target's parent and its first
    // line stands in the parent box.
    const CellGrid before = mapAfter(target, {});
    const auto frames = mapFrames(target, {'R', key::ESC});
    // Frame 0 is the map when R was read, frame 1 the open box when its Esc was read, and the last
    // the map after the box closed.
    const CellGrid& box = frames[1];
    EXPECT_EQ(at(box, 16, 4, 20), std::string(REFERRERS_TITLE.substr(0, 20)));
    // The root comes first although it was linked second. The number fills 8 columns: 1 digit, 7
    // blanks, then the first body line.
    EXPECT_EQ(at(box, 17, 2, 14), "1       The ro");
    // The width 23 is 1 + 7 + 15, so it needs `a` to have a one-digit number; adding more records
    // before it would upset this.
    EXPECT_EQ(at(box, 18, 2, 23), std::to_string(a.value) + "       First line of a");
    EXPECT_EQ(at(box, 19, 2, 10), std::string(10, ' '));
    EXPECT_EQ(frames.back(), before) << "Esc closes the box; a second Esc leaves the map";

    for (int i = 0; i < 8; ++i) referTo(add(ROOT_RECORD, ""), "more");
    const CellGrid many = mapFrames(target, {'r', key::ESC})[1];
    // The referrers are `a`, the root and these 8. Rows 17 to 23 hold 7, and row 24 tells of the
    // other 3.
    EXPECT_EQ(at(many, 24, 2, 10), "and 3 more") << "7 of the 10 shown";

    // `a` refers to the target, but no record refers to `a`.
    const CellGrid none = mapFrames(a, {'r', key::ESC})[1];
    EXPECT_EQ(at(none, 17, 2, static_cast<int>(NO_REFERRERS.size())), NO_REFERRERS);
}

TEST_F(MapTest, BlackAndWhiteIsLightGreyOnBlack) {
    const RecordNumber r = withChildren(1);
    // Set before the map is drawn, as the mode decides the attributes. The cells checked are a
    // corner, the current record's text, a child window and the glyph, which is reversed to stand
    // out without colour.
    console.setDisplayMode(MODE_BLACK_WHITE);
    const CellGrid g = mapAfter(r, {});
    EXPECT_EQ(g.at(1, 1).attr, cellAttribute(7, 0));
    EXPECT_EQ(g.at(9, 3).attr, cellAttribute(7, 0));
    EXPECT_EQ(g.at(17, 1).attr, cellAttribute(7, 0));
    EXPECT_EQ(g.at(10, 3 + 7 + 1).attr, cellAttribute(0, 7)) << "the shown child's glyph";
}

}  // namespace
}  // namespace qn
