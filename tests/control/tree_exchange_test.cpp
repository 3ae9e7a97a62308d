// EXPORT TREE and IMPORT TREE driven with keys through the FILE menu, the create dialog and the
// file list; both documents are checked after every run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/document_check.h"
#include "store/record_store.h"
#include "support/loop_fixture.h"
#include "text/record_text.h"

namespace qn::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

class TreeExchange : public LoopFixture {
  protected:
    // doc: the root "a☺ b☺" over A and B; A "☺ A ═ ═" has A1 below it and cross-references to
    // A1 and to B.
    void SetUp() override {
        a = add_record(ROOT_RECORD);
        b = add_record(ROOT_RECORD);
        a1 = add_record(a);
        set_text(ROOT_RECORD, record_text(child_entry(a) + child_entry(b),
                                          std::string("a") + CHILD + " b" + CHILD));
        set_text(a, record_text(child_entry(a1) + xref_entry(a1) + xref_entry(b),
                                std::string(1, CHILD) + " A " + XREF + " " + XREF));
        set_text(a1, record_text("", "A1"));
        set_text(b, record_text("", "B"));
    }

    // The document `name` with a chain of `depth` records below its root, named O1, O2, ...
    void make_other(const std::string& name, int depth) {
        RecordStore other(files);
        auto buffer = std::make_unique<RecordBuffer>();
        other.set_base_name(OPEN_SLOT, name);
        ASSERT_EQ(other.create_document(OPEN_SLOT, *buffer), 0);
        std::vector<RecordNumber> chain{ROOT_RECORD};
        for (int i = 0; i < depth; ++i) {
            other.load_record(OPEN_SLOT, chain.back(), *buffer);
            other.set_wanted_child_ordinal(1);
            chain.push_back(other.new_child_record(OPEN_SLOT, *buffer));
        }
        for (std::size_t i = 0; i < chain.size(); ++i) {
            other.load_record(OPEN_SLOT, chain[i], *buffer);
            const std::string label = i == 0 ? "O" : "O" + std::to_string(i);
            buffer->setText(i + 1 < chain.size() ? record_text(child_entry(chain[i + 1]),
                                                               std::string(1, CHILD) + " " + label)
                                                 : record_text("", label));
            other.save_record(OPEN_SLOT, *buffer);
        }
    }
    std::string text_in(const std::string& document, RecordNumber n) {
        RecordStore reader(files);
        auto buffer = std::make_unique<RecordBuffer>();
        reader.set_base_name(OPEN_SLOT, document);
        if (reader.open_document(OPEN_SLOT) != 0) return "<no document>";
        if (reader.load_record(OPEN_SLOT, n, *buffer) != 0) return "<absent>";
        return std::string(buffer->textView());
    }
    void expect_sound_document(const std::string& name) {
        EXPECT_THAT(check_document(files, name), IsEmpty()) << name;
    }
    void export_keys(const std::string& name) {
        keys.pushCtrlLetter('f').pushChar('e').pushChar('y').pushChar('a');
        keys.pushText(name).pushCode(key::ENTER);
    }

    RecordNumber a, b, a1;
};

TEST_F(TreeExchange, ExportingMakesANewDocumentOfTheBranchWithItsLinksRenumbered) {
    keys.pushCode(key::RIGHT).pushShift(key::RIGHT);  // into A
    keys.pushCode(key::RIGHT).pushCode(key::RIGHT);   // the cursor on "A"
    export_keys("part");
    push_exit();
    run_loop();
    expect_sound();
    expect_sound_document("part");
    // A becomes the root, A1 record 2: the cross-reference to A1 follows it, the one to B (not
    // exported) keeps its number.
    EXPECT_EQ(
        text_in("part", ROOT_RECORD),
        record_text(child_entry(RecordNumber(2)) + xref_entry(RecordNumber(2)) + xref_entry(b),
                    std::string(1, CHILD) + " A " + XREF + " " + XREF));
    EXPECT_EQ(text_in("part", RecordNumber(2)), record_text("", "A1"));
    // Back in A, where the cursor was.
    EXPECT_THAT(window_row(before_exit(), 1), HasSubstr(" A "));
    EXPECT_EQ(cursor_position(before_exit()), 3);
    EXPECT_THAT(status_row(before_exit(), 1), HasSubstr("Level:1"));
}

// A document that may not be written is exported all the same, and stays as it was.
TEST_F(TreeExchange, AReadOnlyDocumentIsExportedAndLeftUnchanged) {
    RecordStore& store = context->store();
    store.close_document(OPEN_SLOT);
    files.set_writable("doc.idx", false);
    files.set_writable("doc.dat", false);
    ASSERT_EQ(store.open_document(OPEN_SLOT), 0);
    const auto idx = files.contents("doc.idx");
    const auto dat = files.contents("doc.dat");
    keys.pushCode(key::RIGHT).pushShift(key::RIGHT);  // into A
    export_keys("part");
    push_exit();
    run_loop();
    expect_sound_document("part");
    EXPECT_EQ(text_in("part", RecordNumber(2)), record_text("", "A1"));
    EXPECT_EQ(files.contents("doc.idx"), idx);
    EXPECT_EQ(files.contents("doc.dat"), dat);
    EXPECT_TRUE(store.slot(OPEN_SLOT).readOnly);
    EXPECT_THAT(status_row(before_exit(), 1), HasSubstr("READ ONLY"));
}

TEST_F(TreeExchange, AnExportUnderAnExistingNameOrLeftWithEscMakesNothing) {
    make_other("other", 1);
    const auto before = files.contents("other.idx");
    export_keys("other");
    keys.pushCode(key::ENTER);  // " File already exists!"
    keys.pushCode(key::ESC);    // the name is asked again
    push_exit();
    run_loop();
    EXPECT_THAT(frame(-4).grid.rowText(2), HasSubstr("FILE ALREADY EXISTS"));
    EXPECT_EQ(files.contents("other.idx"), before);
    EXPECT_FALSE(files.exists("part.idx"));
    expect_sound();
}

TEST_F(TreeExchange, ImportingGraftsTheChosenDocumentAsANewChildAtTheCursor) {
    make_other("other", 2);
    keys.pushCode(key::RIGHT).pushCode(key::RIGHT);  // between A's glyph and " b"
    keys.pushCtrlLetter('f').pushChar('i').pushChar('y');
    keys.pushCode(key::ENTER).pushCode(key::ENTER);  // no digits: the lowest-value message
    keys.pushChar('a');
    keys.pushCode(key::DOWN).pushCode(key::ENTER);  // "doc", then "other"
    push_exit();
    run_loop();
    expect_sound();
    expect_sound_document("other");
    const LinkList root = parseLinkList(splitRecordText(text_of(ROOT_RECORD)).linkList);
    ASSERT_EQ(root.size(), 3u);
    EXPECT_EQ(root[0].target, a);
    EXPECT_EQ(root[2].target, b);
    const RecordNumber graft(root[1].target);
    EXPECT_EQ(text_of(graft), record_text(child_entry(RecordNumber(graft.value + 1)),
                                          std::string(1, CHILD) + " O"));
    EXPECT_EQ(std::string(splitRecordText(text_of(ROOT_RECORD)).body),
              std::string("a") + CHILD + CHILD + " b" + CHILD);
    EXPECT_THAT(frame(6).grid.rowText(2), HasSubstr("LOWEST VALUE"));
}

TEST_F(TreeExchange, ImportingAtDepthSeventeenCopiesTwoLevels) {
    make_other("other", 3);
    // A chain of 16 records below B: its last one lies at depth 17.
    RecordNumber parent = b;
    for (int i = 0; i < 16; ++i) {
        RecordNumber child = add_record(parent);
        set_text(parent, record_text(child_entry(child), std::string(1, CHILD) + " d"));
        parent = child;
    }
    set_text(parent, record_text("", "deep"));
    for (int i = 0; i < 4; ++i) keys.pushCode(key::RIGHT);
    for (int i = 0; i < 17; ++i) keys.pushShift(key::RIGHT);
    keys.pushCtrlLetter('f').pushChar('i').pushChar('y').pushChar('a');
    keys.pushCode(key::DOWN).pushCode(key::ENTER);
    push_exit();
    run_loop();
    expect_sound();
    const LinkList deep = parseLinkList(splitRecordText(text_of(parent)).linkList);
    ASSERT_EQ(deep.size(), 1u);
    const RecordNumber graft(deep[0].target);
    EXPECT_EQ(text_of(RecordNumber(graft.value + 1)), record_text("", "o O1"));
    EXPECT_EQ(context->store().slot(OPEN_SLOT).header.highest.value, graft.value + 1);
}

TEST_F(TreeExchange, ADocumentImportedIntoItselfCopiesItAsItWasOnce) {
    keys.pushCode(key::END);
    keys.pushCtrlLetter('f').pushChar('i').pushChar('y').pushChar('a').pushCode(key::ENTER);
    push_exit();
    run_loop();
    expect_sound();
    const LinkList root = parseLinkList(splitRecordText(text_of(ROOT_RECORD)).linkList);
    ASSERT_EQ(root.size(), 3u);
    const RecordNumber graft(root[2].target);
    // The copy of the root holds the links to the copies of A and B, not to itself.
    const LinkList copied = parseLinkList(splitRecordText(text_of(graft)).linkList);
    EXPECT_EQ(copied, (LinkList{{LinkKind::Child, RecordNumber(graft.value + 1), {}},
                                {LinkKind::Child, RecordNumber(graft.value + 3), {}}}));
    EXPECT_EQ(context->store().slot(OPEN_SLOT).header.highest.value, graft.value + 3);
}

TEST_F(TreeExchange, TheFileListLeftWithEscImportsNothing) {
    make_other("other", 1);
    const std::string before = text_of(ROOT_RECORD);
    keys.pushCtrlLetter('f').pushChar('i').pushChar('y').pushChar('a').pushCode(key::ESC);
    push_exit();
    run_loop();
    EXPECT_EQ(text_of(ROOT_RECORD), before);
    expect_sound();
}

}  // namespace
}  // namespace qn::test
