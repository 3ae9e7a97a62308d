// What a running duplication shows on row 2 and how Esc stops it, with keys that arrive while
// the copy runs; the copies are checked with the store's checker.
#include "tree/duplication_screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "screen/scripted_backend.h"
#include "support/tree_document.h"

namespace qn {
namespace {

using test::branch_picture;

// Keys that are typed once the program has looked for waiting keys `after` times.
class KeysDuringWork final : public ConsoleBackend {
  public:
    // Until `after` polls have passed the scripted keys stay hidden from keyWaiting; presenting
    // and waiting for a key go straight through.
    KeysDuringWork(ScriptedBackend& keys, int after) : keys_(keys), after_(after) {}
    void present(const CellGrid& grid, const CursorView& cursor) override {
        keys_.present(grid, cursor);
    }
    KeyEvent waitKey() override { return keys_.waitKey(); }
    // `polls_` goes up on each call, also when the answer is no. With `after` 1 the first call
    // tests 0 >= 1 and hides the keys, the second tests 1 >= 1 and asks the script.
    bool keyWaiting() override { return polls_++ >= after_ && keys_.keyWaiting(); }

  private:
    ScriptedBackend& keys_;
    int after_;
    int polls_ = 0;
};

// Keeps the script and its last screen across several copies, over the document root(a(b(c)) x).
class Watched : public test::TreeFixture {
  public:
    Watched() {
        a = doc.add(ROOT_RECORD, "a");
        doc.add(doc.add(a, "b"), "c");
        x = doc.add(ROOT_RECORD, "x");
    }
    // Copies a's branch under x with the keys typed after `after` polls.
    DuplicationOutcome copy(int after) {
        // Made anew for each copy, so the poll count starts at 0 again while unread keys stay in
        // `keys`.
        KeysDuringWork backend(keys, after);
        Console console(backend);
        DuplicationScreen screen(console, DuplicationMode::Copy);
        DuplicationRequest r;
        r.sourceRoot = a;
        r.targetDepth = 2;
        r.levels = 20;
        auto out = duplicate_branch(store, r, screen.watch(), [&] { return doc.add(x, "t"); });
        screen.showEnd(out.result);
        expect_sound();
        return out;
    }
    std::string row2() const { return keys.lastGrid().rowText(2, 1, 80); }

    ScriptedBackend keys;
    RecordNumber a, x;
};

// The first poll finds nothing and a is copied; the second finds Esc, and Y answers the question.
// b was not copied, so its glyph in a is an 'o'.
TEST_F(Watched, EscAndYesAfterTheFirstRecordCopiesItAlone) {
    keys.pushCode(key::ESC).pushChar('Y');
    DuplicationOutcome out = copy(1);
    EXPECT_EQ(out.result, DuplicationResult::Stopped);
    EXPECT_EQ(branch_picture(store, OPEN_SLOT, x), "x(a)");
    EXPECT_EQ(test::body_of(store, OPEN_SLOT, out.target), "a o");
    EXPECT_THAT(row2(), ::testing::HasSubstr("STOPPING DUPLICATION"));
}

TEST_F(Watched, NoOrEscToTheQuestionGoesOnWithTheWorkingLine) {
    // Both rounds copy into the same document, which leaves two copies under x. The q still waits
    // after the answer and has to be read and dropped, or a key would be left.
    for (std::uint16_t answer : {std::uint16_t('n'), key::ESC}) {
        keys.pushCode(key::ESC).pushCode(answer).pushChar('q');  // other keys are passed over
        DuplicationOutcome out = copy(0);
        EXPECT_EQ(out.result, DuplicationResult::Copied);
        EXPECT_EQ(out.copied, 3);
        EXPECT_EQ(keys.keysLeft(), 0u);
    }
    EXPECT_EQ(branch_picture(store, OPEN_SLOT, x), "x(a(b(c)) a(b(c)))");
}

TEST_F(Watched, RowTwoShowsTheModeTheHaltHintAndThePercentage) {
    ScriptedBackend backend;
    Console console(backend);
    struct Case {
        DuplicationMode mode;
        const char* word;
        int column;
    };
    for (Case c : {Case{DuplicationMode::Copy, "COPYING:", 2},
                   Case{DuplicationMode::Export, "EXPORTING:", 2},
                   Case{DuplicationMode::Import, "IMPORTING: guide", 2}}) {
        DuplicationScreen screen(console, c.mode, "guide");
        EXPECT_TRUE(screen.keepGoing(42));
        const std::string row = backend.lastGrid().rowText(2, 1, 80);
        // Columns count from 1 and string positions from 0, hence the minus one.
        EXPECT_EQ(row.substr(c.column - 1, std::string(c.word).size()), c.word);
        EXPECT_EQ(row.substr(24, 8), "42% DONE");
        EXPECT_EQ(row.substr(39, 14), "please wait...");
        EXPECT_THAT(row, ::testing::HasSubstr("Press [Esc] to halt!"));
        // The second call shows the wait text at the same columns, 40 to 53, but in capitals.
        EXPECT_TRUE(screen.keepGoing(43));
        EXPECT_EQ(backend.lastGrid().rowText(2, 40, 53), "PLEASE WAIT...");
    }
}

}  // namespace
}  // namespace qn
