// A document whose files refuse writes, driven with keys: it is read and followed as any other,
// the status line says it is read-only, and every key that would change it is refused with the
// READ ONLY message and changes neither the text on the screen nor the files.
#include "control/read_only_guard.h"

#include <functional>
#include <string>

#include "store/record_store.h"
#include "support/loop_fixture.h"

namespace qn::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

class ReadOnlyDocument : public LoopFixture {
  protected:
    // Root: "Top " child glyph " and " program glyph " end"; the child holds "Child text".
    void SetUp() override {
        child = add_record(ROOT_RECORD);
        set_text(ROOT_RECORD,
                 record_text(child_entry(child) + program_entry("echo hi"),
                             std::string("Top ") + CHILD + " and " + PROGRAM + " end"));
        set_text(child, record_text("", "Child text"));
        RecordStore& store = context->store();
        store.close_document(OPEN_SLOT);
        files.set_writable("doc.idx", false);
        files.set_writable("doc.dat", false);
        ASSERT_EQ(store.open_document(OPEN_SLOT), 0);
        ASSERT_TRUE(store.slot(OPEN_SLOT).readOnly);
        filesBefore = files_now();
    }

    std::string files_now() const {
        const auto& idx = files.contents("doc.idx");
        const auto& dat = files.contents("doc.dat");
        return std::string(idx.begin(), idx.end()) + std::string(dat.begin(), dat.end());
    }

    RecordNumber child;
    std::string filesBefore;
};

TEST_F(ReadOnlyDocument, IsReadAndFollowedWithReadOnlyOnTheStatusLine) {
    for (int i = 0; i < 4; ++i) keys.pushCode(key::RIGHT);
    keys.pushShift(key::RIGHT);  // down the child link
    keys.pushShift(key::LEFT);   // and back
    push_exit();
    EXPECT_EQ(run_loop(), LOOP_LEAVE_PROGRAM);

    EXPECT_EQ(status_row(frame(0), 1).substr(17, 9), "READ ONLY");
    EXPECT_THAT(window_row(frame(5), 1), StartsWith("Child text"));
    EXPECT_EQ(status_row(frame(5), 1).substr(17, 9), "READ ONLY");
    EXPECT_THAT(window_row(frame(6), 1), StartsWith("Top \x01 and"));
    EXPECT_EQ(files_now(), filesBefore);
}

TEST_F(ReadOnlyDocument, IsSearchedOverItsBranch) {
    keys.pushCtrlLetter('s').pushChar('f');
    keys.pushChar('n').pushChar('b');  // not case sensitive, the whole branch
    keys.pushText("child").pushCode(key::ENTER);
    keys.pushChar('n');  // found: no further search
    push_exit();
    EXPECT_EQ(run_loop(), LOOP_LEAVE_PROGRAM);
    EXPECT_THAT(window_row(before_exit(), 1), StartsWith("Child text"));
    EXPECT_EQ(files_now(), filesBefore);
}

TEST_F(ReadOnlyDocument, EveryKeyThatWouldChangeItSaysReadOnlyAndChangesNothing) {
    struct Case {
        const char* name;
        std::function<void(ScriptedBackend&)> key;
        int keys = 1;  // keys until the message shows
    };
    const Case cases[] = {
        {"a typed letter", [](auto& k) { k.pushChar('x'); }},
        {"Enter", [](auto& k) { k.pushCode(key::ENTER); }},
        {"Tab", [](auto& k) { k.pushCode(key::TAB); }},
        {"Backspace", [](auto& k) { k.pushCode(key::BACKSPACE); }},
        {"Del", [](auto& k) { k.pushCode(key::DEL); }},
        {"Shift+Del", [](auto& k) { k.pushShift(key::DEL); }},
        {"SAVE", [](auto& k) { k.pushAltLetter('s'); }},
        {"DELETE LINE", [](auto& k) { k.pushAltLetter('l'); }},
        {"MAKE CHILD LINK", [](auto& k) { k.pushAltLetter('m'); }},
        {"a block cut with GET TEXT BLOCK", [](auto& k) { k.pushAltLetter('b').pushChar('m'); }, 2},
        {"ADD TEXT BLOCK", [](auto& k) { k.pushAltLetter('a'); }},
        {"the program command box", [](auto& k) { k.pushAltLetter('i'); }},
        {"REPLACE from the menu", [](auto& k) { k.pushCtrlLetter('s').pushChar('r'); }, 2},
    };
    // The cursor on the program glyph, so that Alt+I has a command to edit.
    for (int i = 0; i < 10; ++i) keys.pushCode(key::RIGHT);
    for (const Case& c : cases) {
        c.key(keys);
        keys.pushCode(key::ENTER);  // the message waits for Enter
    }
    push_exit();
    EXPECT_EQ(run_loop(), LOOP_LEAVE_PROGRAM);

    int k = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        k += c.keys;
        EXPECT_THAT(status_row(frame(k), 2), HasSubstr("THIS DOCUMENT IS READ ONLY"));
        ++k;
        EXPECT_THAT(window_row(frame(k), 1), StartsWith("Top \x01 and \x10 end"));
        EXPECT_THAT(status_row(frame(k), 2), Not(HasSubstr("READ ONLY")));
    }
    EXPECT_EQ(files_now(), filesBefore);
}

TEST_F(ReadOnlyDocument, ItsTextIsCopiedAsABlock) {
    keys.pushAltLetter('b');
    for (int i = 0; i < 3; ++i) keys.pushCode(key::RIGHT);
    keys.pushChar('c');
    push_exit();
    EXPECT_EQ(run_loop(), LOOP_LEAVE_PROGRAM);
    EXPECT_EQ(context->textBlock, "Top ");
    EXPECT_THAT(status_row(before_exit(), 2), Not(HasSubstr("READ ONLY")));
    EXPECT_EQ(files_now(), filesBefore);
}

}  // namespace
}  // namespace qn::test
