// The link commands driven with keys: making child links, cross-references and program links,
// deleting links (a child link with its branch, halted or not), restoring a record and checking
// links; the files are checked after every run.
#include "tree/link_commands.h"

#include "state/picked_link.h"
#include "store/record_store.h"
#include "support/loop_fixture.h"
#include "tree/check_links.h"

namespace qn::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class LinkCommandsTest : public LoopFixture {
  protected:
    // Root: "A" child "B" child "C" xref "D"; the xref leads to the first child.
    void SetUp() override {
        first = add_record(ROOT_RECORD);
        second = add_record(ROOT_RECORD);
        set_text(ROOT_RECORD,
                 record_text(child_entry(first) + child_entry(second) + xref_entry(first),
                             std::string("A") + CHILD + "B" + CHILD + "C" + XREF + "D"));
        set_text(first, record_text("", "First"));
        set_text(second, record_text("", "Second"));
    }
    // Runs before the loop reads its first key, once it has set up the new document's state.
    void at_start(std::function<void()> f) {
        backend.beforeKey = [f = std::move(f)](int k) {
            if (k == 0) f();
        };
    }
    void push_rights(int n) {
        for (int i = 0; i < n; ++i) keys.pushCode(key::RIGHT);
    }
    // A branch of `size` records under `parent`, each record with up to three children, and
    // texts that list them with a glyph each; the records in pre-order.
    std::vector<RecordNumber> grow_branch(RecordNumber parent, int size) {
        std::vector<RecordNumber> order{add_record(parent)};
        std::map<std::uint32_t, std::vector<RecordNumber>> kids;
        kids[parent.value];
        while (static_cast<int>(order.size()) < size) {
            const RecordNumber child = add_record(order.front());
            order.push_back(child);
            kids[order.front().value].push_back(child);
            for (int g = 0; g < 3 && static_cast<int>(order.size()) < size; ++g) {
                order.push_back(add_record(child));
                kids[child.value].push_back(order.back());
            }
        }
        for (const auto& [number, list] : kids) {
            if (number == parent.value) continue;
            std::string entries;
            for (RecordNumber k : list) entries += child_entry(k);
            set_text(RecordNumber(number), record_text(entries, std::string(list.size(), CHILD)));
        }
        return order;
    }
    bool exists(RecordNumber n) {
        IndexEntry entry;
        return context->store().find_record(OPEN_SLOT, n, entry);
    }
    std::string row2(const Frame& f) { return status_row(f, 2); }

    RecordNumber first, second;
    const RecordNumber made{4};  // the next record number
};

const RecordNumber FIRST{2}, SECOND{3}, MADE{4};

struct ChildCase {
    int rights;  // the cursor's body offset
    std::string list;
    std::string body;
    int pickAfter;   // the pick named child 1
    int otherAfter;  // the other path followed child 2 from the root
};

class MakeChildTest : public LinkCommandsTest, public ::testing::WithParamInterface<ChildCase> {};

TEST_P(MakeChildTest, TakesItsPlaceAmongTheChildrenAndMovesTheLaterOrdinals) {
    const ChildCase& c = GetParam();
    at_start([&] {
        context->pickedLink() = PickedLink{ROOT_RECORD, first, 1};
        block.setOtherLevel(1);
        block.setOtherPathEntry(0, {1, 2});
        block.setOtherPathEntry(1, {static_cast<std::int32_t>(second.value), 0});
    });
    push_rights(c.rights);
    keys.pushAltLetter('m');
    push_exit();
    run_loop();
    EXPECT_EQ(text_of(ROOT_RECORD), record_text(c.list + xref_entry(first), c.body));
    EXPECT_EQ(text_of(made), record_text("", ""));
    EXPECT_EQ(context->pickedLink().ordinal, c.pickAfter);
    EXPECT_EQ(block.otherPathEntry(0).ordinal, c.otherAfter);
    // The cursor stands right of the new glyph.
    EXPECT_EQ(cursor_position(before_exit()), c.rights + 2);
    EXPECT_THAT(window_row(before_exit(), 1), StartsWith(c.body));
    expect_sound();
}

INSTANTIATE_TEST_SUITE_P(
    Places, MakeChildTest,
    ::testing::Values(
        ChildCase{0, child_entry(MADE) + child_entry(FIRST) + child_entry(SECOND),
                  std::string(1, CHILD) + "A" + CHILD + "B" + CHILD + "C" + XREF + "D", 2, 3},
        ChildCase{2, child_entry(FIRST) + child_entry(MADE) + child_entry(SECOND),
                  std::string("A") + CHILD + CHILD + "B" + CHILD + "C" + XREF + "D", 1, 3},
        // After the last child glyph: after the last child entry, before the cross-reference.
        ChildCase{4, child_entry(FIRST) + child_entry(SECOND) + child_entry(MADE),
                  std::string("A") + CHILD + "B" + CHILD + CHILD + "C" + XREF + "D", 1, 2}));

TEST_F(LinkCommandsTest, AGlyphPastALineEndInOverwriteModeIsPutInNotTypedOver) {
    set_text(ROOT_RECORD, record_text(child_entry(first) + child_entry(second),
                                      std::string(1, CHILD) + CHILD + " long line\nab"));
    keys.pushCode(key::INS);  // overwrite mode
    push_rights(9);
    keys.pushCode(key::DOWN);  // line 2, column 10: past the end of "ab"
    keys.pushAltLetter('x');
    push_exit();
    run_loop();
    EXPECT_EQ(text_of(ROOT_RECORD),
              record_text(child_entry(first) + child_entry(second) + xref_entry(ROOT_RECORD),
                          std::string(1, CHILD) + CHILD + " long line\nab       " + XREF));
    EXPECT_EQ(cursor_position(before_exit()), 11);
    expect_sound();
}

TEST_F(LinkCommandsTest, ACrossReferenceLeadsWhereTheOtherPathEndsAndAProgramLinkIsEmpty) {
    // Both paths end at the root: the new cross-reference leads to the root itself.
    at_start([&] { context->pickedLink() = PickedLink{ROOT_RECORD, NO_RECORD, -1}; });
    keys.pushAltLetter('x');
    keys.pushCtrlLetter('r').pushChar('d');  // TREE, ADD PROGRAM
    push_exit();
    run_loop();
    EXPECT_EQ(
        text_of(ROOT_RECORD),
        record_text(child_entry(first) + child_entry(second) + xref_entry(ROOT_RECORD) +
                        program_entry("") + xref_entry(first),
                    std::string(1, XREF) + PROGRAM + "A" + CHILD + "B" + CHILD + "C" + XREF + "D"));
    EXPECT_EQ(context->pickedLink().ordinal, -3);
    expect_sound();
}

TEST_F(LinkCommandsTest, ARecordAtDepthNineteenGetsNoChildLink) {
    // A chain of 19 records below the root, each shown as one child glyph.
    RecordNumber parent = ROOT_RECORD;
    std::vector<RecordNumber> chain;
    for (int d = 1; d <= 19; ++d) chain.push_back(parent = add_record(parent));
    set_text(ROOT_RECORD, record_text(child_entry(first) + child_entry(second) +
                                          child_entry(chain[0]) + xref_entry(first),
                                      std::string(1, CHILD) + CHILD + CHILD + XREF));
    for (int d = 0; d < 18; ++d)
        set_text(chain[d], record_text(child_entry(chain[d + 1]), std::string(1, CHILD)));
    set_text(chain[18], record_text("", "Deep"));
    push_rights(2);
    for (int d = 0; d < 19; ++d) keys.pushShift(key::RIGHT);
    keys.pushAltLetter('m');
    keys.pushCode(key::ENTER);  // 22: the message waits for it
    push_exit();
    run_loop();
    EXPECT_THAT(status_row(frame(22), 1), HasSubstr("Level:19"));
    EXPECT_THAT(row2(frame(22)), HasSubstr("DEPTH LIMIT NO MORE CHILD LINKS CAN BE ADDED"));
    EXPECT_EQ(text_of(chain[18]), record_text("", "Deep"));
    EXPECT_FALSE(exists(RecordNumber(chain.back().value + 1)));
    expect_sound();
}

TEST_F(LinkCommandsTest, AFileFullWhileTheChildIsMadeTakesTheGlyphOutAgain) {
    const std::string before = text_of(ROOT_RECORD);
    // Every block taken, as far as the store knows.
    backend.beforeKey = [&](int k) {
        if (k == 0) context->store().slot(OPEN_SLOT).blockMap.fill(0xFF);
    };
    keys.pushAltLetter('m');
    keys.pushCode(key::ENTER);  // 1: the loop's next pass tells of the full file
    push_exit();
    run_loop();
    EXPECT_THAT(row2(frame(1)), HasSubstr("THIS FILE IS FULL AND CAN HOLD NO MORE RECORDS"));
    EXPECT_THAT(window_row(frame(1), 1), StartsWith(std::string("A") + CHILD + "B"));
    EXPECT_EQ(text_of(ROOT_RECORD), before);
    EXPECT_FALSE(exists(made));
    expect_sound();
}

TEST_F(LinkCommandsTest, DeletingAChildLinkDeletesItsBranchAndCutsBackThePickAndTheOtherPath) {
    const std::vector<RecordNumber> branch = grow_branch(first, 21);  // two runs
    set_text(first, record_text(child_entry(branch[0]), std::string("First") + CHILD));
    at_start([&] {
        context->pickedLink() = PickedLink{ROOT_RECORD, second, 2};
        // The other path runs into the branch.
        block.setOtherLevel(2);
        block.setOtherPathEntry(0, {1, 1});
        block.setOtherPathEntry(1, {static_cast<std::int32_t>(first.value), 1});
        block.setOtherPathEntry(2, {static_cast<std::int32_t>(branch[0].value), 0});
    });
    push_rights(1);
    keys.pushAltLetter('d').pushChar('n');  // 1-2: no, nothing changes
    keys.pushAltLetter('d').pushChar('y');  // 3-4
    push_exit();
    run_loop();
    EXPECT_THAT(row2(frame(2)), HasSubstr("DO YOU WANT TO DELETE THIS BRANCH [Y]ES OR [N]O?"));
    EXPECT_EQ(text_of(ROOT_RECORD), record_text(child_entry(second) + xref_entry(first),
                                                std::string("AB") + CHILD + "C" + XREF + "D"));
    for (RecordNumber n : branch) EXPECT_FALSE(exists(n)) << n.value;
    EXPECT_FALSE(exists(first));
    EXPECT_EQ(context->pickedLink(), (PickedLink{ROOT_RECORD, second, 1}));
    EXPECT_EQ(block.otherLevel(), 0);
    EXPECT_EQ(block.otherPathEntry(0), (PathEntry{1, 0}));
    EXPECT_EQ(block.otherPathEntry(1), EMPTY_PATH_ENTRY);
    expect_sound();
}

TEST_F(LinkCommandsTest, AHaltedDeletionKeepsTheLinkToWhatIsLeftOfTheBranch) {
    const std::vector<RecordNumber> branch = grow_branch(first, 45);
    const std::string firstText = record_text(child_entry(branch[0]), std::string("First") + CHILD);
    set_text(first, firstText);
    backend.beforeKey = [&](int k) {
        // Esc is typed while the deletion runs: it waits after the answer.
        if (k == 8) backend.setTypedAhead(2);
        if (k == 11) {  // halted after its first run: the last 5 records in pre-order
            for (int i = 0; i < 45; ++i) EXPECT_EQ(exists(branch[i]), i < 40) << i;
            EXPECT_EQ(text_of(first), firstText);
            expect_sound();
        }
    };
    keys.pushCode(key::RIGHT).pushShift(key::RIGHT);  // 0-1: into `first`
    push_rights(5);                                   // 2-6: onto its child glyph
    keys.pushAltLetter('d').pushChar('y');            // 7-8
    keys.pushCode(key::ESC).pushChar('y');            // 9-10: halt
    keys.pushAltLetter('d').pushChar('y');            // 11-12: the rest goes
    push_exit();
    run_loop();
    EXPECT_THAT(row2(frame(9)), HasSubstr("DELETING RECORD"));
    EXPECT_THAT(row2(frame(9)), HasSubstr(" " + std::to_string(branch[44].value) + " "));
    EXPECT_THAT(row2(frame(10)), HasSubstr("DO YOU WANT TO STOP [Y]ES OR [N]O?"));
    for (RecordNumber n : branch) EXPECT_FALSE(exists(n)) << n.value;
    EXPECT_EQ(text_of(first), record_text("", "First"));
    expect_sound();
}

TEST_F(LinkCommandsTest, DeletingOtherLinksTakesOnlyTheirEntries) {
    set_text(ROOT_RECORD,
             record_text(
                 child_entry(first) + child_entry(second) + xref_entry(first) + program_entry("ls"),
                 std::string("A") + CHILD + "B" + CHILD + "C" + XREF + "D" + PROGRAM));
    at_start([&] { context->pickedLink() = PickedLink{ROOT_RECORD, NO_RECORD, -2}; });
    push_rights(7);
    keys.pushAltLetter('d').pushChar('y');  // 7-8: the program link
    keys.pushCode(key::LEFT).pushCode(key::LEFT);
    keys.pushAltLetter('d').pushChar('y');  // 11-12: the cross-reference
    keys.pushAltLetter('v');                // 13: GO TO PICKED has nothing to go to
    push_exit();
    run_loop();
    EXPECT_EQ(block.currentLevel(), 0);
    EXPECT_THAT(status_row(before_exit(), 1), HasSubstr("Level:ROOT"));
    EXPECT_THAT(row2(frame(8)), HasSubstr("DELETE THIS PROGRAM REFERENCE"));
    EXPECT_THAT(row2(frame(12)), HasSubstr("DELETE THIS X-REFERENCE"));
    EXPECT_EQ(text_of(ROOT_RECORD), record_text(child_entry(first) + child_entry(second),
                                                std::string("A") + CHILD + "B" + CHILD + "CD"));
    // The picked program link was deleted: nothing is picked.
    EXPECT_FALSE(context->pickedLink().picked());
    EXPECT_TRUE(exists(first));
    expect_sound();
}

TEST_F(LinkCommandsTest, AGlyphWithoutEntryOrWhoseRecordIsGoneGoesAlone) {
    const RecordNumber gone = add_record(ROOT_RECORD);
    set_text(ROOT_RECORD, record_text(child_entry(first) + child_entry(second) + child_entry(gone),
                                      std::string(1, CHILD) + CHILD + CHILD + CHILD));
    delete_record(gone);  // the entry stays behind
    push_rights(3);
    keys.pushAltLetter('d').pushChar('y');  // the fourth glyph: no entry
    keys.pushCode(key::LEFT);
    keys.pushAltLetter('d').pushChar('y');  // the third: its record is gone
    push_exit();
    run_loop();
    EXPECT_EQ(text_of(ROOT_RECORD),
              record_text(child_entry(first) + child_entry(second), std::string(1, CHILD) + CHILD));
    EXPECT_TRUE(exists(first));
    EXPECT_TRUE(exists(second));
    expect_sound();
}

TEST_F(LinkCommandsTest, RestoringReadsTheSavedTextAndNKeepsTheChanges) {
    keys.pushText("new ");
    keys.pushAltLetter('o').pushChar('n');  // 4-5: the changes stay
    keys.pushAltLetter('o').pushChar('y');  // 6-7
    keys.pushText("kept ");
    push_exit();
    run_loop();
    EXPECT_THAT(row2(frame(5)), HasSubstr("RESTORE THIS RECORD TO PREVIOUS SAVE"));
    EXPECT_THAT(window_row(frame(6), 1), StartsWith("new A"));
    EXPECT_THAT(window_row(frame(8), 1), StartsWith(std::string("A") + CHILD));
    // What was typed after the restore is saved on leaving.
    EXPECT_EQ(text_of(ROOT_RECORD),
              record_text(child_entry(first) + child_entry(second) + xref_entry(first),
                          std::string("kept A") + CHILD + "B" + CHILD + "C" + XREF + "D"));
    expect_sound();
}

TEST_F(LinkCommandsTest, CheckLinksGivesEveryEntryWithoutGlyphALineOfItsOwn) {
    const RecordNumber third = add_record(ROOT_RECORD);
    set_text(third, record_text("", "Third"));
    set_text(ROOT_RECORD,
             record_text(child_entry(first) + child_entry(second) + child_entry(third) +
                             xref_entry(first) + program_entry("ls"),
                         std::string("A") + CHILD + "B"));
    keys.pushCtrlLetter('f').pushChar('h');                                // 0-1: FILE, CHECK LINKS
    keys.pushCode(key::ENTER);                                             // 2
    keys.pushShift(key::DOWN).pushShift(key::DOWN).pushShift(key::RIGHT);  // 3-5
    push_exit();
    run_loop();
    EXPECT_THAT(row2(frame(2)), HasSubstr("THERE ARE ENOUGH LINKS!"));
    const std::string added =
        std::string("\n") + CHILD + "\n" + CHILD + "\n" + XREF + "\n" + PROGRAM;
    EXPECT_EQ(text_of(ROOT_RECORD),
              record_text(child_entry(first) + child_entry(second) + child_entry(third) +
                              xref_entry(first) + program_entry("ls"),
                          std::string("A") + CHILD + "B" + added));
    EXPECT_EQ(cursor_position(frame(3)), 1);
    EXPECT_EQ(cursor_row(frame(3)), 1);
    EXPECT_THAT(window_row(frame(2), 2), StartsWith(std::string(1, CHILD) + " "));
    EXPECT_THAT(window_row(frame(2), 5), StartsWith(std::string(1, PROGRAM) + " "));
    // The first glyph added belongs to the second child entry.
    EXPECT_THAT(window_row(frame(6), 1), StartsWith("Second"));
    expect_sound();
}

TEST_F(LinkCommandsTest, CheckLinksAddsWhatFitsAndSaysSo) {
    // 14996 bytes: one more glyph line fits below the capacity, the second does not.
    const std::string list = child_entry(first) + child_entry(second) + xref_entry(first);
    std::string body;
    while (list.size() + 1 + body.size() + 76 <= 14996) body += std::string(75, 'x') + "\n";
    body += std::string(14996 - list.size() - 1 - body.size(), 'y');
    set_text(ROOT_RECORD, record_text(list, body));
    keys.pushCtrlLetter('f').pushChar('h').pushCode(key::ENTER);
    push_exit();
    run_loop();
    EXPECT_THAT(row2(frame(2)), HasSubstr("NOT EVERY MISSING LINK FITS"));
    EXPECT_EQ(text_of(ROOT_RECORD), record_text(list, body + "\n" + CHILD));
    expect_sound();
}

class EmptyDocumentTest : public LoopFixture {};

TEST_F(EmptyDocumentTest, ATreeIsBuiltAndTornDownAgainWithTheFilesSoundAtEveryKey) {
    backend.beforeKey = [&](int) { expect_sound(); };
    keys.pushAltLetter('m').pushAltLetter('m').pushAltLetter('m');  // records 2, 3 and 4
    keys.pushCode(key::LEFT).pushShift(key::RIGHT);                 // into 4
    keys.pushAltLetter('m');                                        // 5 below it
    keys.pushShift(key::LEFT);
    keys.pushAltLetter('d').pushChar('y');  // 4 and 5 go
    keys.pushCode(key::LEFT).pushAltLetter('d').pushChar('y');
    keys.pushCode(key::LEFT).pushAltLetter('d').pushChar('y');
    keys.pushAltLetter('m');  // a new record takes a new number
    push_exit();
    run_loop();
    EXPECT_EQ(text_of(ROOT_RECORD),
              record_text(child_entry(RecordNumber(6)), std::string(1, CHILD)));
    for (std::uint32_t n = 2; n <= 5; ++n) EXPECT_EQ(text_of(RecordNumber(n)), "<absent>") << n;
    EXPECT_EQ(context->store().slot(OPEN_SLOT).header.mapItemCount, 3);
    expect_sound();
}

}  // namespace
}  // namespace qn::test
