// FIND WORD and REPLACE WORD through their dialogue, over one record and over a branch of a real
// document, checked on the stored texts, the path, the cursor and the message line.
#include "text/find_replace.h"

#include <gtest/gtest.h>

#include "screen/key_event.h"
#include "support/engine_fixture.h"
#include "support/screen_fixture.h"
#include "text/record_text.h"
#include "text/word_match.h"

namespace qn::test {
namespace {

using namespace std::string_literals;

class TestBranchPath : public BranchPath {
  public:
    // The entries as the hand-off block holds them.
    explicit TestBranchPath(std::vector<PathEntry> steps) : steps_(std::move(steps)) {}
    int level() const override { return static_cast<int>(steps_.size()) - 1; }
    PathStep step(int level) const override {
        return path_step(steps_.at(static_cast<std::size_t>(level)));
    }
    void dropLastStep() override {
        if (steps_.size() > 1) steps_.pop_back();
    }
    void setStep(int level, PathStep step) override {
        if (static_cast<int>(steps_.size()) <= level) steps_.resize(level + 1);
        steps_[static_cast<std::size_t>(level)] = path_entry(step);
    }
    void setLevel(int level) override { steps_.resize(static_cast<std::size_t>(level) + 1); }
    // Each step as (record, link ordinal).
    std::vector<std::pair<int, int>> steps() const {
        std::vector<std::pair<int, int>> out;
        for (const PathEntry& e : steps_) out.emplace_back(e.record, e.ordinal);
        return out;
    }

  private:
    std::vector<PathEntry> steps_;
};

using Steps = std::vector<std::pair<int, int>>;

TEST(WordPatternTest, CaseAndLineEndsDecideAMatch) {
    struct Case {
        const char* word;
        bool caseSensitive;
        std::string text;
        bool found;
    };
    const Case cases[] = {
        {"ab", false, "xx Ab", true},
        {"ab", false, "xx aB", true},
        {"ab", false, "xx AB", true},
        {"AB", true, "xx ab", false},
        {"AB", true, "xx AB", true},
        {"two words", false, "two"s + SOFT + "words", true},
        {"two words", true, "two"s + SOFT + "words", true},
        {"two words", false, "two"s + HARD + "words", false},
        {" words", true, "two"s + SOFT + "words", false},  // the first byte must be the space
        {" words", false, "two"s + SOFT + "words", true},
        {"cat", false, "concatenate", true},  // not only whole words
        {"ends", false, "it end", false},     // never past the end of the text
        // Code page 437 letters with both cases: CAFÉ finds café, and the other way round.
        {"CAF\x90", false, "un caf\x82", true},
        {"caf\x82", false, "UN CAF\x90", true},
        {"caf\x82", true, "un CAF\x90", false},
        {"\x81\xA4\x87\x86\x84\x94\x91", false, "\x9A\xA5\x80\x8F\x8E\x99\x92", true},
        {"\x9A\xA5\x80\x8F\x8E\x99\x92", false, "\x81\xA4\x87\x86\x84\x94\x91", true},
        {"\xE1", false, "SS", false},  // ß has no capital of its own
    };
    auto record = std::make_unique<RecordBuffer>();
    EditBuffer buffer{record->text};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word + " in "s + c.text);
        record->setText(static_cast<char>(BODY_MARK) + c.text);
        buffer.load();
        buffer.moveRight();
        EXPECT_EQ(WordPattern(c.word, c.caseSensitive).find(buffer, 0) >= 0, c.found);
    }
}

class FindReplaceTest : public ScreenFixture {
  protected:
    void enter(std::vector<PathEntry> steps) {
        path = TestBranchPath(std::move(steps));
        ASSERT_TRUE(screen.enterRecord(path, cursor));
    }
    // The dialogue's answers and words, then the answers the search asks for.
    bool run(bool replace, std::string_view keys) {
        for (char c : keys) {
            if (c == '\r')
                backend.pushCode(key::ENTER);
            else if (c == 27)
                backend.pushCode(key::ESC);
            else if (c == '\b')
                backend.pushCode(key::BACKSPACE);
            else
                backend.pushChar(c);
        }
        SearchTools tools{engine, view, cursor, store, *record, path};
        const bool searched = findOrReplace(tools, words, replace);
        EXPECT_EQ(backend.keysLeft(), 0u);
        return searched;
    }
    std::string body(std::uint32_t number) {
        return std::string(splitRecordText(storedText(number)).body);
    }
    std::string message() const { return console.grid().rowText(2, 2, 79); }

    TestBranchPath path{{{1, 0}}};
    std::string findWord, replacementWord;
    SearchWords words{findWord, replacementWord};
};

TEST_F(FindReplaceTest, AFindThatEndsShowsTheMessageAndTheCursorGoesBackToTheLastMatch) {
    setText(1, "", "a cat, a dog"s + HARD + "and a cat" + HARD + "end");
    enter({{1, 0}});
    // not case sensitive, current record, "cat"; yes to both matches; Enter after the message
    EXPECT_TRUE(run(false, "nccat\ryy\r"));
    EXPECT_NE(message().find("COULDN'T FIND A MATCH."), std::string::npos);
    EXPECT_EQ(cursor, (CursorState{7, 1, 0, INSERT_MODE, 2}));
    EXPECT_EQ(buffer.byteAtCursor(), 'c');
    EXPECT_EQ(console.grid().rowText(3, 3, 12), "and a cat ");  // its line at the top
    EXPECT_EQ(words.find, "cat");

    // Nothing found: the cursor stays where the search began.
    EXPECT_TRUE(run(false,
                    "yc\x08\x08\x08"
                    "Cat\r\r"));
    EXPECT_EQ(cursor.lineNumber, 2);
    EXPECT_EQ(cursor.column, 7);
}

TEST_F(FindReplaceTest, AnAccentedCapitalTypedInTheInputLineFindsItsSmallLetter) {
    setText(1, "", "un caf\x82 noir");
    enter({{1, 0}});
    EXPECT_TRUE(run(false, "ncCAF\x90\rn"));  // CAFÉ, not case sensitive; no to going on
    EXPECT_EQ(findWord, "CAF\x90");
    EXPECT_EQ(cursor.column, 4);
}

TEST_F(FindReplaceTest, EscapeInTheDialogueSearchesNothing) {
    setText(1, "", "cat");
    enter({{1, 0}});
    words.find = "cat";
    for (const char* keys : {"\x1b", "n\x1b", "nc\x1b", "nccat\x1b"}) {
        SCOPED_TRACE(keys);
        EXPECT_FALSE(run(false, keys));
    }
    EXPECT_FALSE(run(true,
                     "ncy\x08\x08\x08"
                     "cat\rdog\x1b"));
    EXPECT_EQ(body(1), "cat");
    EXPECT_EQ(words.find, "cat");
}

TEST_F(FindReplaceTest, ReplacingCatByCatsEverywhereReplacesEachOnceAndStoresTheRecord) {
    setText(1, "", "cat concat"s + SOFT + "cat" + HARD + "Cat");
    enter({{1, 0}});
    // not case sensitive, current record, no asking, cat -> cats; Enter after the end message
    EXPECT_TRUE(run(true, "ncncat\rcats\r\r"));
    EXPECT_EQ(body(1), "cats concats cats"s + HARD + "cats");  // the soft end joined again
    EXPECT_EQ(words.replacement, "cats");
    expectSound();
}

TEST_F(FindReplaceTest, TheEndMessageOfAReplaceWithoutAskingStandsOverTheChangedText) {
    // A word longer than a line, broken as the editor breaks it, and removed piece by piece.
    setText(1, "", "xxxx"s + SOFT + "xxxx" + SOFT + std::string(74, 'x'));
    enter({{1, 0}});
    // No Enter for the end message: the script runs out while it waits.
    EXPECT_THROW(run(true, "ncnxxxx\r\r"), ScriptExhausted);
    EXPECT_NE(message().find("COULDN'T FIND A MATCH"), std::string::npos);
    // The cursor's line, the last of the text, at the top and nothing of the old text below it.
    const CellGrid& seen = backend.lastGrid();
    EXPECT_EQ(seen.rowText(3, 3, 10), "xx      ");
    EXPECT_EQ(seen.rowText(4, 3, 10), "        ");
}

TEST_F(FindReplaceTest, AskedReplacementsFollowTheAnswers) {
    setText(1, "", "ab ab ab ab");
    enter({{1, 0}});
    // case sensitive, asking: yes+continue, no+continue, yes+stop
    EXPECT_TRUE(run(true, "ycyab\rX\ryynyyn"));
    EXPECT_EQ(body(1), "X ab X ab");
    EXPECT_EQ(cursor.column, 6);  // on the last replacement
}

TEST_F(FindReplaceTest, ARecordTooFullForTheReplacementIsLeftWithAMessage) {
    std::string big;
    while (big.size() < 14995) big += letters(70) + HARD;
    big.resize(14995);
    big.replace(0, 3, "cat");
    setText(1, "", big);
    enter({{1, 0}});
    EXPECT_TRUE(run(true, "ncncat\rcatalogue\r\r"));
    EXPECT_NE(message().find("THIS RECORD IS FULL"), std::string::npos);
    EXPECT_TRUE(body(1) == big);
    // A shorter replacement is never refused.
    EXPECT_TRUE(run(true,
                    "ncn\x08\x08\x08"
                    "cat\r\x08\x08\x08\x08\x08\x08\x08\x08\x08"
                    "c\r\r"));
    EXPECT_EQ(body(1).substr(0, 2), "c" + letters(70).substr(3, 1));
}

// The root with two children, the first of which has a child of its own:
// 1 -> a -> aa, 1 -> b; tree-map order 1, a, aa, b.
class BranchSearchTest : public FindReplaceTest {
  protected:
    void SetUp() override {
        a = addChild(1);
        b = addChild(1);
        aa = addChild(a);
        const std::string rootList =
            std::to_string(a) + "\x03\x04" + std::to_string(b) + "\x03\x04";
        setText(1, rootList, "root cat \x01 \x01");
        setText(a, std::to_string(aa) + "\x03\x04", "first \x01 no match");
        setText(aa, "", "deep cat here");
        setText(b, "", "last cat");
    }
    int a = 0, b = 0, aa = 0;
};

TEST_F(BranchSearchTest, ReplacingOverTheBranchStoresEveryChangedRecordAndEndsAtTheLast) {
    enter({{1, 0}});
    EXPECT_TRUE(run(true, "nbncat\rdog\r"));
    EXPECT_EQ(body(1), "root dog \x01 \x01");
    EXPECT_EQ(body(a), "first \x01 no match");
    EXPECT_EQ(body(aa), "deep dog here");
    EXPECT_EQ(body(b), "last dog");
    EXPECT_EQ(record->number, RecordNumber(b));
    EXPECT_EQ(path.steps(), (Steps{{1, 2}, {b, 0}}));
    EXPECT_EQ(state.pathLength, 1);
    expectSound();
}

TEST_F(BranchSearchTest, AFindThatStopsAtAMatchRebuildsThePathToItsRecord) {
    enter({{1, 0}});
    // yes at the root's cat, no at the deep one: the walk stops there
    EXPECT_TRUE(run(false, "nbcat\ryn"));
    EXPECT_EQ(record->number, RecordNumber(aa));
    EXPECT_EQ(path.steps(), (Steps{{1, 1}, {a, 1}, {aa, 0}}));
    EXPECT_EQ(cursor.column, 6);
    EXPECT_EQ(console.grid().rowText(3, 3, 16), "deep cat here ");
}

TEST_F(BranchSearchTest, InHalfScreenTheGlimpseShowsThePathToWhereTheWalkStopped) {
    state.screenMode = HALF_SCREEN;
    applyScreenMode(console, HALF_SCREEN);
    enter({{1, 0}});
    EXPECT_TRUE(run(false, "nbdeep\rn"));
    EXPECT_EQ(record->number, RecordNumber(aa));
    EXPECT_EQ(console.grid().rowText(3, 3, 15), "root cat \x01 \x01 ");   // the grandparent
    EXPECT_EQ(console.grid().rowText(6, 3, 19), "first \x01 no match ");  // the parent
    EXPECT_EQ(console.grid().rowText(9, 3, 16), "deep cat here ");
}

TEST_F(BranchSearchTest, AMatchAskedAboutIsShownHighlightedAcrossItsSoftLineEnd) {
    setText(aa, "", letters(70) + " deep" + SOFT + "cat");
    enter({{1, 0}});
    // "deep cat" over the soft end in the record below the first child; the keys run out at the
    // question.
    backend.pushText("nbdeep cat").pushCode(key::ENTER);
    SearchTools tools{engine, view, cursor, store, *record, path};
    EXPECT_THROW(findOrReplace(tools, words, false), ScriptExhausted);
    const int marked = cellAttribute(console.pick(4, 0), console.pick(7, 7));
    const int normal = cellAttribute(15, console.textWindowBackground());
    EXPECT_EQ(console.grid().at(3, 73).attr, normal);  // the space before "deep"
    for (int column = 74; column <= 78; ++column)      // "deep" and the soft end
        EXPECT_EQ(console.grid().at(3, column).attr, marked) << column;
    for (int column = 3; column <= 5; ++column)  // "cat" on the next row
        EXPECT_EQ(console.grid().at(4, column).attr, marked) << column;
    EXPECT_EQ(console.grid().at(4, 6).attr, normal);
    EXPECT_NE(message().find("FOUND MATCH CONTINUE SEARCH [Y]ES OR [N]O?"), std::string::npos);
}

TEST_F(BranchSearchTest, AnsweringNoToTheFullRecordQuestionEndsTheWholeSearch) {
    std::string big = "cat ";
    while (big.size() < 14995) big += letters(70) + HARD;
    big.resize(14995);
    setText(aa, "", big);
    enter({{1, 0}});
    EXPECT_TRUE(run(true, "nbncat\rcatalogue\rn"));
    EXPECT_EQ(body(1), "root catalogue \x01 \x01");
    EXPECT_TRUE(body(aa) == big);
    EXPECT_EQ(body(b), "last cat");  // never reached
    EXPECT_EQ(record->number, RecordNumber(aa));
}

TEST_F(BranchSearchTest, EscapeBetweenRecordsAsksWhetherToStop) {
    enter({{1, 0}});
    EXPECT_TRUE(run(false, "nbzebra\r\x1bn"));
    EXPECT_EQ(record->number, RecordNumber(1));
    EXPECT_EQ(path.steps(), (Steps{{1, 0}}));
}

TEST_F(BranchSearchTest, TheBranchOfAChildLeavesItsSiblingsAlone) {
    enter({{1, 1}, {static_cast<std::int32_t>(a), 0}});
    EXPECT_TRUE(run(true, "nbncat\rdog\r"));
    EXPECT_EQ(body(aa), "deep dog here");
    EXPECT_EQ(body(1), "root cat \x01 \x01");
    EXPECT_EQ(body(b), "last cat");
    EXPECT_EQ(record->number, RecordNumber(aa));
}

}  // namespace
}  // namespace qn::test
