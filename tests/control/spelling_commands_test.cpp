// SPELL CHECK (F5, F6) and SPELL CORRECT (F7) driven by keys over a small dictionary of the
// test's own: words replaced and reflowed, ignored, added to the user's list, a record too full
// for a longer word, and no dictionary at all.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "support/loop_fixture.h"
#include "text/spell_commands.h"

namespace qn::test {
namespace {

namespace fs = std::filesystem;
using ::testing::EndsWith;
using ::testing::HasSubstr;

// Each test gets its own dictionary folder, named by process and test so that parallel runs don't
// share files, and a Spelling object that looks only there.
class SpellingCommands : public LoopFixture {
  protected:
    void SetUp() override {
        dicts_ = fs::temp_directory_path() /
                 ("qn-spelling-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dicts_);
        std::ofstream(dicts_ / "tiny.aff") << "SET UTF-8\nTRY esiarntolcdugmfphbyvkw\n";
        // The first line of a .dic file is its word count, here 7; change it together with the
        // list.
        std::ofstream(dicts_ / "tiny.dic") << "7\nI\nit\nreceive\nbecause\nhello\nwords\nthe\n";
        use_dictionary("tiny");
    }
    void TearDown() override { fs::remove_all(dicts_); }

    void use_dictionary(const std::string& name) {
        std::map<std::string, std::string> env = {{"QUILLNEST_DICT", name},
                                                  {"DICPATH", dicts_.string()}};
        // The lookup stands in for the process environment and answers nothing for other
        // variables, so the machine's own settings can't pick the dictionary. It holds the map by
        // value because it is called after this function has returned.
        context->setSpelling(std::make_unique<Spelling>(
            files,
            [env](const char* variable) -> std::optional<std::string> {
                const auto it = env.find(variable);
                if (it == env.end()) return std::nullopt;
                return it->second;
            },
            USER_WORDS_FILE));
    }
    // The link entries end at \x08 and the body follows it.
    std::string body_of(RecordNumber number) {
        const std::string text = text_of(number);
        return text.substr(text.find('\x08') + 1);
    }
    std::string file_text(const std::string& path) {
        std::string out;
        const int fd = files.open(path, OpenMode::READ_ONLY);
        if (fd < 0) return "(none)";
        char buf[256];
        ssize_t n;
        off_t at = 0;
        // Reads in pieces of up to 256 bytes until pread gives 0 or an error, so the user's list
        // may be longer than the buffer.
        while ((n = files.pread(fd, buf, sizeof buf, at)) > 0) {
            out.append(buf, static_cast<std::size_t>(n));
            at += n;
        }
        files.close(fd);
        return out;
    }

    fs::path dicts_;
};

TEST_F(SpellingCommands, F6TakesTheFirstSuggestionForEachUnknownWord) {
    set_text(ROOT_RECORD, record_text("", "I recieve it becuase"));
    // frame(n) is the screen shown while key n, counted from 0, is awaited: frame(1) has the first
    // question, frame(2) the second and frame(3) the closing message that Enter dismisses.
    keys.pushCode(key::F6).pushChar('1').pushChar('1').pushCode(key::ENTER);
    push_exit();
    run_loop();
    EXPECT_EQ(body_of(ROOT_RECORD), "I receive it because");
    // The first unknown word at the top, highlighted, with its suggestions and the choices.
    EXPECT_THAT(status_row(frame(1), 2), HasSubstr("[1]receive"));
    EXPECT_THAT(status_row(frame(1), 2), HasSubstr("[I]gnore [A]dd [E]dit [Esc]"));
    // The text starts at grid column 3, so column 5 is the r of "recieve" and column 3 the
    // unmarked "I" it is compared with.
    EXPECT_EQ(frame(1).grid.at(3, 5).ch, 'r');
    EXPECT_NE(frame(1).grid.at(3, 5).attr, frame(1).grid.at(3, 3).attr);
    EXPECT_THAT(status_row(frame(3), 2), HasSubstr("SPELLING CHECK COMPLETE: 2 WORDS CHANGED."));
    expect_sound();
}

TEST_F(SpellingCommands, IgnoredWordsPassForTheRunAndAddedOnesGoToTheUserList) {
    set_text(ROOT_RECORD, record_text("", "zorp hello zorp blick"));
    // Two answers serve three unknown words: i covers both occurrences of "zorp", so the a that
    // follows belongs to "blick", the only word written to the list.
    keys.pushCode(key::F6).pushChar('i').pushChar('a').pushCode(key::ENTER);
    push_exit();
    run_loop();
    EXPECT_EQ(body_of(ROOT_RECORD), "zorp hello zorp blick");
    EXPECT_THAT(status_row(frame(3), 2), HasSubstr("0 WORDS CHANGED"));
    EXPECT_EQ(file_text(USER_WORDS_FILE), "blick\n");
}

TEST_F(SpellingCommands, AReplacementThatGrowsTheLineIsReflowed) {
    std::string words;
    for (int i = 0; i < 23; ++i) words += "it ";
    set_text(ROOT_RECORD, record_text("", words + "becase"));  // 75 characters
    keys.pushCode(key::F6).pushChar('1').pushCode(key::ENTER);
    push_exit();
    run_loop();
    words.pop_back();
    // 23 times "it " is 69 characters, and "becase" makes 75. "because" makes 76, so the word
    // moves to a new line and the space before it turns into the soft line end \x09. The two
    // literals stay apart because b, e, c and a are hex digits and would be read into the escape.
    EXPECT_EQ(body_of(ROOT_RECORD), words + "\x09" + "because");
    expect_sound();
}

TEST_F(SpellingCommands, EditTypesTheReplacementAndF5StartsAtTheCursor) {
    set_text(ROOT_RECORD, record_text("", "wrds hello wrds"));
    keys.pushCode(key::END).pushCode(key::F5);  // from the end of the line: the last word only
    // The input line opens holding the old word, hence four Backspaces for "wrds". The first Enter
    // accepts the new word and the second dismisses the closing message.
    keys.pushChar('e')
        .pushCode(key::BACKSPACE)
        .pushCode(key::BACKSPACE)
        .pushCode(key::BACKSPACE)
        .pushCode(key::BACKSPACE)
        .pushText("words")
        .pushCode(key::ENTER)
        .pushCode(key::ENTER);
    push_exit();
    run_loop();
    EXPECT_EQ(body_of(ROOT_RECORD), "wrds hello words");
    // The input line stands after its own prompt, not over the list of choices.
    EXPECT_EQ(status_row(frame(3), 2).substr(0, 27), "  REPLACEMENT WORD? wrds   ");
}

TEST_F(SpellingCommands, AReplacementTooLongForTheRecordIsRefused) {
    std::string body;
    while (body.size() + 3 <= 14998 - 6) body += "it ";
    // The loop stops at 14991 characters and resize adds one space, so the six letters of "becase"
    // end the body at 14998; the other two bytes lie outside it. "because" is one byte longer and
    // would pass 15000.
    body.resize(14998 - 6, ' ');
    body += "becase";  // the record's text is now exactly 15000 bytes
    set_text(ROOT_RECORD, record_text("", body));
    keys.pushCode(key::F6).pushChar('1').pushCode(key::ENTER).pushCode(key::ENTER);
    push_exit();
    run_loop();
    EXPECT_THAT(status_row(frame(2), 2), HasSubstr("THIS RECORD IS FULL"));
    EXPECT_THAT(body_of(ROOT_RECORD), EndsWith("becase"));
}

TEST_F(SpellingCommands, F7OffersTheSuggestionsForTheWordBeforeTheCursor) {
    set_text(ROOT_RECORD, record_text("", "hello recieve"));
    keys.pushCode(key::END).pushCode(key::F7).pushChar('1');
    // At the start of the line no word stands before the cursor, so F7 judges "hello", the word it
    // is on.
    keys.pushCode(key::HOME).pushCode(key::F7).pushCode(key::ENTER);
    push_exit();
    run_loop();
    EXPECT_EQ(body_of(ROOT_RECORD), "hello receive");
    EXPECT_THAT(window_row(frame(2), 3), HasSubstr("1 receive"));
    EXPECT_THAT(status_row(frame(5), 2), HasSubstr("SPELLED CORRECTLY"));
}

TEST_F(SpellingCommands, WithoutADictionaryNothingHappensButTheMessage) {
    use_dictionary("xx_NONE");
    set_text(ROOT_RECORD, record_text("", "I recieve"));
    // Each command's message takes one Enter. If either message failed to appear, its Enter would
    // go into the text and the check of the body would show it.
    keys.pushCode(key::F6).pushCode(key::ENTER).pushCode(key::F7).pushCode(key::ENTER);
    push_exit();
    run_loop();
    // The setting names a dictionary that is not there: the message names it.
    EXPECT_THAT(status_row(frame(1), 2),
                HasSubstr("DICTIONARY XX_NONE IS NOT INSTALLED (QUILLNEST_DICT)."));
    EXPECT_EQ(body_of(ROOT_RECORD), "I recieve");
}

}  // namespace
}  // namespace qn::test
