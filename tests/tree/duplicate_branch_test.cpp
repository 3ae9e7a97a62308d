// Branch duplication on documents in memory: what is copied, how the copies' links are
// renumbered, and what a stopped or refused copy leaves; the checker runs after every copy.
#include "tree/duplicate_branch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/tree_document.h"
#include "text/record_text.h"

namespace qn {
namespace {

using test::body_of;
using test::branch_picture;
using test::TreeDocument;
using test::TreeFixture;

// A new last child of `parent` as COPY LINK and IMPORT TREE make their target.
TargetMaker new_child_of(TreeDocument& doc, RecordNumber parent) {
    // The lambda adds nothing until duplicate_branch calls it, so a refused copy leaves no empty
    // target under `parent`. It holds `doc` by reference, so `doc` has to outlive the call.
    return [&doc, parent] { return doc.add(parent, "target"); };
}

// `targetDepth` is the depth the copied root gets: a target made under x, which sits at depth 1,
// needs 2. Mode and slots keep the request's defaults.
DuplicationRequest copy_of(RecordNumber root, int targetDepth, int levels) {
    DuplicationRequest r;
    r.sourceRoot = root;
    r.targetDepth = targetDepth;
    r.levels = levels;
    return r;
}

// Each test starts from a fresh document. The depths are 1 for a and x, 2 for b and e, and 3 for c
// and d; the target depths in the tests follow from them.
class Duplication : public TreeFixture {
  public:
    // root(a(b(c d) e) x)
    Duplication() {
        a = doc.add(ROOT_RECORD, "a");
        b = doc.add(a, "b");
        c = doc.add(b, "c");
        d = doc.add(b, "d");
        e = doc.add(a, "e");
        x = doc.add(ROOT_RECORD, "x");
    }
    RecordNumber a, b, c, d, e, x;
};

// Entries come in tree order, a parent before its children, with depths counted from the given
// target depth and not from the source's own place: started at 5, a gets 5, b 6 and c 7.
TEST_F(Duplication, TheTableTakesTheLevelsAskedTheDepthLimitAndLeavesOutTheExcludedBranch) {
    auto numbers = [](const BranchTable& t) {
        std::vector<std::pair<std::uint32_t, int>> v;
        for (const BranchEntry& entry : t) v.emplace_back(entry.source.value, entry.depth);
        return v;
    };
    using V = std::vector<std::pair<std::uint32_t, int>>;
    EXPECT_EQ(numbers(build_branch_table(store, OPEN_SLOT, a, 5, 20, NO_RECORD)),
              (V{{a.value, 5}, {b.value, 6}, {c.value, 7}, {d.value, 7}, {e.value, 6}}));
    EXPECT_EQ(numbers(build_branch_table(store, OPEN_SLOT, a, 5, 2, NO_RECORD)),
              (V{{a.value, 5}, {b.value, 6}, {e.value, 6}}));
    // With a at 18 its children stand at 19; c and d would need 20 and are left out although 20
    // levels were asked for.
    EXPECT_EQ(numbers(build_branch_table(store, OPEN_SLOT, a, 18, 20, NO_RECORD)),
              (V{{a.value, 18}, {b.value, 19}, {e.value, 19}}));
    EXPECT_EQ(numbers(build_branch_table(store, OPEN_SLOT, a, 1, 20, b)),
              (V{{a.value, 1}, {e.value, 2}}));
    // With two levels a keeps its child links, while b stands on the last level, where the links
    // to c and d have to go.
    BranchTable two = build_branch_table(store, OPEN_SLOT, a, 0, 2, NO_RECORD);
    EXPECT_FALSE(two[0].lastLevel);
    EXPECT_TRUE(two[1].lastLevel);
    EXPECT_TRUE(build_branch_table(store, OPEN_SLOT, RecordNumber(99), 0, 20, NO_RECORD).empty());
}

TEST(RenumberText, LinksInsideTheCopyFollowItOthersKeepTheirNumbersOrGo) {
    // Copied: 10 -> 50, 11 -> 51; 12 is not copied.
    const BranchTable table{{RecordNumber(10), 0, 1, false}, {RecordNumber(11), 1, 1, false}};
    // The root's new number is given apart from the others because the caller makes the target: 10
    // becomes 50, and the records after it are numbered on from 51.
    const NumberMap map(table, 2, RecordNumber(50), RecordNumber(51));
    auto text = [](const LinkList& list, std::string_view body) {
        return makeRecordText(list, body);
    };
    const LinkEntry child11{LinkKind::Child, RecordNumber(11), {}},
        child12{LinkKind::Child, RecordNumber(12), {}};
    const LinkEntry xref10{LinkKind::CrossReference, RecordNumber(10), {}},
        xref7{LinkKind::CrossReference, RecordNumber(7), {}};
    const LinkEntry program{LinkKind::Program, NO_RECORD, "ls -l"};
    struct Case {
        const char* what;
        std::string source;
        bool lastLevel;
        std::string expected;
    };
    const Case cases[] = {
        {"children and cross-references inside are renumbered, outside kept, programs stay",
         text({child11, xref10, xref7, program}, "\x01 \x16\x16\x10"), false,
         text({{LinkKind::Child, RecordNumber(51), {}},
               {LinkKind::CrossReference, RecordNumber(50), {}},
               xref7,
               program},
              "\x01 \x16\x16\x10")},
        {"a child not copied loses its entry and its glyph becomes the print character",
         text({child12, child11}, "a\x01 b\x01"), false,
         text({{LinkKind::Child, RecordNumber(51), {}}}, "ao b\x01")},
        {"the last level keeps no child entries and no child glyph, even one without entry",
         text({child11, xref10}, "\x01\x01\x16"), true,
         text({{LinkKind::CrossReference, RecordNumber(50), {}}}, "oo\x16")},
        {"a text without links is unchanged", text({}, "plain"), false, text({}, "plain")},
    };
    // The 'o' replaces a dropped child glyph byte for byte, so the body keeps its length. In the
    // second case the entry for 12 goes and its glyph turns into 'o'; the remaining glyph is now
    // the first and pairs with the entry for 51.
    for (const Case& c : cases) {
        EXPECT_EQ(renumber_text(c.source, map, c.lastLevel, 'o'), c.expected) << c.what;
    }
}

TEST_F(Duplication, ACopyMakesOneRecordPerCopiedRecordWithCrossReferencesRenumberedInside) {
    doc.cross_reference(c, d);  // inside the branch: follows the copy
    doc.cross_reference(d, x);  // outside: keeps its number
    doc.cross_reference(b, a);  // to the root: leads to the target
    DuplicationOutcome out =
        duplicate_branch(store, copy_of(b, 2, 20), nullptr, new_child_of(doc, x));
    ASSERT_EQ(out.result, DuplicationResult::Copied);
    EXPECT_EQ(out.copied, 3);
    expect_sound();
    EXPECT_EQ(branch_picture(store, OPEN_SLOT, x), "x(b(c d))");
    EXPECT_EQ(branch_picture(store, OPEN_SLOT, a), "a(b(c d) e)");  // the source is untouched
    // The copies are numbered straight on from the target in tree order, c first and then d.
    const RecordNumber c2 = RecordNumber(out.target.value + 1), d2(out.target.value + 2);
    // Ordinal -1 is the first entry that is not a child; `n` must be a record that has one, as the
    // result is dereferenced at once.
    auto xref_of = [&](RecordNumber n) {
        auto buffer = std::make_unique<RecordBuffer>();
        store.load_record(OPEN_SLOT, n, *buffer);
        return entryOfOrdinal(buffer->textView(), -1)->target;
    };
    EXPECT_EQ(xref_of(c2), d2);
    EXPECT_EQ(xref_of(d2), x);
    EXPECT_EQ(xref_of(out.target), a);  // a lies outside the copied branch b
    EXPECT_EQ(xref_of(c), d);
}

// At one level the root is also the last level. The glyphs for c and d turn into 'o', while the
// cross-reference of b to itself stays and is renumbered to the copy.
TEST_F(Duplication, OneLevelCopiesTheRootAloneWithItsChildGlyphsAsPrintCharacters) {
    doc.cross_reference(b, b);
    DuplicationOutcome out =
        duplicate_branch(store, copy_of(b, 2, 1), nullptr, new_child_of(doc, x));
    ASSERT_EQ(out.result, DuplicationResult::Copied);
    expect_sound();
    EXPECT_EQ(branch_picture(store, OPEN_SLOT, x), "x(b)");
    EXPECT_EQ(body_of(store, OPEN_SLOT, out.target), "b oo \x16");
    auto buffer = std::make_unique<RecordBuffer>();
    store.load_record(OPEN_SLOT, out.target, *buffer);
    EXPECT_EQ(entryOfOrdinal(buffer->textView(), -1)->target, out.target);
}

// The target sits at depth 4, below c at depth 3. It is not among the copied records, so the count
// stays 5 and the copied c has no children; the copy does not go on into itself.
TEST_F(Duplication, ACopyIntoItsOwnBranchCopiesEveryRecordOnce) {
    // The target is made under c, inside the copied branch of a.
    DuplicationOutcome out =
        duplicate_branch(store, copy_of(a, 4, 20), nullptr, new_child_of(doc, c));
    ASSERT_EQ(out.result, DuplicationResult::Copied);
    EXPECT_EQ(out.copied, 5);
    expect_sound();
    EXPECT_EQ(branch_picture(store, OPEN_SLOT, a), "a(b(c(a(b(c d) e)) d) e)");
}

TEST_F(Duplication, TheDepthLimitCutsTheCopyAndATargetTooDeepGetsNothing) {
    RecordNumber deep = doc.chain(x, "deep", 16);  // depth 17
    DuplicationOutcome out =
        duplicate_branch(store, copy_of(a, 18, 20), nullptr, new_child_of(doc, deep));
    ASSERT_EQ(out.result, DuplicationResult::Copied);
    EXPECT_EQ(out.copied, 3);  // a, b, e: two levels
    expect_sound();
    EXPECT_EQ(branch_picture(store, OPEN_SLOT, deep), "deep16(a(b e))");
    EXPECT_EQ(body_of(store, OPEN_SLOT, RecordNumber(out.target.value + 1)), "b oo");

    const auto before = disk.contents("doc.idx");
    int made = 0;
    // A root at depth 20 is refused before the target maker is called, so `made` stays 0 and the
    // index file keeps its bytes.
    out = duplicate_branch(store, copy_of(a, 20, 20), nullptr, [&] {
        ++made;
        return NO_RECORD;
    });
    EXPECT_EQ(out.result, DuplicationResult::TooDeep);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(disk.contents("doc.idx"), before);
}

TEST_F(Duplication, ExportingAllLevelsCopiesTwentyLevelsIntoTheNewRoot) {
    doc.chain(x, "n", 18);  // depths 2 to 19
    // The export's source sits in the transfer slot, the new document in the open one.
    RecordStore other(files);
    TreeDocument target(other, OPEN_SLOT, "out");
    other.set_base_name(TRANSFER_SLOT, "doc");
    ASSERT_EQ(other.open_document(TRANSFER_SLOT), 0);
    DuplicationRequest r = copy_of(ROOT_RECORD, 0, 20);
    r.mode = DuplicationMode::Export;
    r.sourceSlot = TRANSFER_SLOT;
    // The root record is passed in place of a maker, because the new document already has the
    // record that takes the copy of the root.
    DuplicationOutcome out = duplicate_branch(other, r, nullptr, ROOT_RECORD);
    ASSERT_EQ(out.result, DuplicationResult::Copied);
    EXPECT_EQ(out.copied, 7 + 18);
    expect_sound("out");
    expect_sound("doc");
    EXPECT_EQ(branch_picture(other, OPEN_SLOT, ROOT_RECORD),
              branch_picture(other, TRANSFER_SLOT, ROOT_RECORD));
    // The copied root fills the existing root, so 25 copied records end at number 25 with none
    // skipped.
    EXPECT_EQ(other.slot(OPEN_SLOT).header.highest.value, 25u);
}

TEST_F(Duplication, StoppingAfterTheFirstRecordLeavesNoLinkToARecordNotCopied) {
    doc.cross_reference(b, c);  // c is not copied: the number stays that of the original
    int asked = 0;
    // The callback is asked before each record: the first answer lets b be copied, the second
    // stops the copy before c.
    DuplicationOutcome out = duplicate_branch(
        store, copy_of(b, 2, 20), [&](int) { return ++asked == 1; }, new_child_of(doc, x));
    ASSERT_EQ(out.result, DuplicationResult::Stopped);
    EXPECT_EQ(out.copied, 1);
    expect_sound();
    EXPECT_EQ(branch_picture(store, OPEN_SLOT, x), "x(b)");
    EXPECT_EQ(body_of(store, OPEN_SLOT, out.target), "b oo \x16");
    EXPECT_EQ(store.slot(OPEN_SLOT).header.highest, out.target);

    // Stopped before the first record: not even the target is made.
    const auto before = disk.contents("doc.idx");
    // The first question comes before the target is made, which is why stopping here leaves the
    // index as it was.
    out = duplicate_branch(
        store, copy_of(b, 2, 20), [](int) { return false; }, new_child_of(doc, x));
    EXPECT_EQ(out.result, DuplicationResult::Stopped);
    EXPECT_EQ(out.copied, 0);
    EXPECT_EQ(disk.contents("doc.idx"), before);
}

TEST_F(Duplication, TheProgressCountsBlocks) {
    auto buffer = std::make_unique<RecordBuffer>();
    store.load_record(OPEN_SLOT, b, *buffer);
    buffer->setText(doc.text(b) + std::string(3000, 'z'));  // 7 blocks of the 9 in b's branch
    store.save_record(OPEN_SLOT, *buffer);
    std::vector<int> shown;
    duplicate_branch(
        store, copy_of(b, 2, 20),
        [&](int percent) {
            shown.push_back(percent);
            return true;
        },
        new_child_of(doc, x));
    // Each value is the share done before a record, rounded down: 0 before b, 7 of 9 blocks or 77
    // before c, 8 of 9 or 88 before d. No call with 100 follows.
    EXPECT_EQ(shown, (std::vector<int>{0, 77, 88}));
    expect_sound();
}

// A document holding `records` more records of 30 blocks under its root.
void fill(TreeDocument& doc, int records) {
    std::vector<NewRecord> many;
    const std::string big = "\x08" + std::string(14000, 'f');
    // Taken before the append, since the new records are numbered on from the current highest and
    // `doc` has to be told their numbers by hand.
    std::uint32_t next = doc.store.slot(doc.slot).header.highest.value + 1;
    for (int i = 0; i < records; ++i) {
        many.push_back({ROOT_RECORD, 1, big});
        doc.links[RecordNumber(next + i)].name = "f";
        doc.links[ROOT_RECORD].children.push_back(RecordNumber(next + i));
    }
    const MapPosition end(doc.store.slot(doc.slot).header.mapItemCount - 1);
    ASSERT_EQ(doc.store.append_records(doc.slot, end, many), 0);
    doc.write(ROOT_RECORD);
}

// The 540 records take 540 times 30, or 16200 blocks, and copying the root would need as many
// again. The refusal comes before the target maker runs, so both files keep their bytes.
TEST_F(Duplication, ACopyTheDocumentCannotHoldIsRefusedBeforeAnythingIsWritten) {
    fill(doc, 540);  // 16200 blocks and some in use
    expect_sound();
    const auto index = disk.contents("doc.idx");
    const auto data = disk.contents("doc.dat");
    int made = 0;
    DuplicationOutcome out = duplicate_branch(store, copy_of(ROOT_RECORD, 2, 20), nullptr, [&] {
        ++made;
        return NO_RECORD;
    });
    EXPECT_EQ(out.result, DuplicationResult::NoRoom);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(disk.contents("doc.idx"), index);
    EXPECT_EQ(disk.contents("doc.dat"), data);
    // What does fit is copied.
    out = duplicate_branch(store, copy_of(a, 2, 20), nullptr, new_child_of(doc, x));
    EXPECT_EQ(out.result, DuplicationResult::Copied);
    expect_sound();
}

TEST_F(Duplication, BranchesOfMoreThanFourThousandRecordsAreCopiedWhole) {
    // 4500 records below a: 90 children with 49 children each.
    for (int i = 0; i < 90; ++i) {
        RecordNumber child = doc.add(e, "k");
        std::vector<NewRecord> kids(49, NewRecord{child, 4, "\x08g"});
        std::uint32_t next = store.slot(OPEN_SLOT).header.highest.value + 1;
        MapPosition after = store.find_map_position(OPEN_SLOT, child, MAP_BRANCH_END);
        ASSERT_EQ(store.append_records(OPEN_SLOT, after, kids), 0);
        for (int k = 0; k < 49; ++k) {
            // `doc` must know the kids before `write`, which builds the text of their parent from
            // `links`; without this no link would lead to the appended records.
            doc.links[child].children.push_back(RecordNumber(next + k));
            doc.links[RecordNumber(next + k)].name = "g";
        }
        doc.write(child);
    }
    expect_sound();
    DuplicationOutcome out =
        duplicate_branch(store, copy_of(a, 2, 20), nullptr, new_child_of(doc, x));
    ASSERT_EQ(out.result, DuplicationResult::Copied);
    EXPECT_EQ(out.copied, 5 + 90 * 50);
    expect_sound();
    EXPECT_EQ(branch_picture(store, OPEN_SLOT, out.target), branch_picture(store, OPEN_SLOT, a));
}

}  // namespace
}  // namespace qn
