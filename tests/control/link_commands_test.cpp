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

}  // namespace
}  // namespace qn::test
