// Letters beyond ASCII, typed or pasted as UTF-8 the way a terminal sends them: those code page
// 437 holds are stored as their byte and edited as any letter; the others are dropped.
#include "screen/key_decoder.h"
#include "support/loop_fixture.h"
#include "text/record_text.h"

namespace qn::test {
namespace {

class TypedLetters : public LoopFixture {
  protected:
    void SetUp() override { set_text(ROOT_RECORD, record_text("", "")); }
    std::string body_of_root() {
        const std::string text = text_of(ROOT_RECORD);
        return text.substr(text.find(static_cast<char>(BODY_MARK)) + 1);
    }
    // The terminal's bytes, decoded as the terminal backend decodes them, then exit (saving).
    std::string stored_after(std::string_view terminalBytes) {
        KeyDecoder decoder;
        decoder.feed(terminalBytes);
        while (auto key = decoder.nextKey()) keys.push(*key);
        push_exit();
        run_loop();
        const std::string text = text_of(ROOT_RECORD);
        return text.substr(text.find(static_cast<char>(BODY_MARK)) + 1);
    }
};

struct Typed {
    const char* typed;
    const char* stored;
};

class TypedLetterTable : public TypedLetters, public ::testing::WithParamInterface<Typed> {};

TEST_P(TypedLetterTable, HeldLettersAreStoredAsTheirCodePageByte) {
    EXPECT_EQ(stored_after(GetParam().typed), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(
    Letters, TypedLetterTable,
    ::testing::Values(Typed{"caf\xc3\xa9", "caf\x82"},            // é
                      Typed{"M\xc3\xbcller", "M\x81ller"},        // ü
                      Typed{"a\xc3\xb1o", "a\xa4o"},              // ñ
                      Typed{"Stra\xc3\x9f\x65", "Stra\xe1\x65"},  // ß
                      Typed{"5\xe2\x82\xac", "5"},                // € is not in the code page
                      Typed{"\xc2\xbf\xc2\xa1\xc2\xa3\xce\xb1", "\xa8\xad\x9c\xe0"},  // ¿ ¡ £ α
                      Typed{"\x1b[200~na\xc3\xafve\x1b[201~", "na\x8bve"}));          // pasted

TEST_F(TypedLetters, APasteThatLeftCharactersOutSaysHowManyOnce) {
    keys.setDroppedPaste(3);
    keys.pushCode(key::ENTER).pushChar('a');
    push_exit();
    run_loop();
    EXPECT_THAT(status_row(frame(0), 2),
                ::testing::HasSubstr("3 PASTED CHARACTERS LEFT OUT, NOT IN THE PC CHARACTER SET."));
    EXPECT_THAT(status_row(frame(1), 2), ::testing::HasSubstr("[Esc]-To Menu"));
    EXPECT_EQ(body_of_root(), "a");
}

TEST_F(TypedLetters, AccentedWordsWrapAsWords) {
    // 73 letters, then a word that no longer fits: it moves to the next line whole.
    const std::string line = std::string(73, 'a') + " \xc3\xa9t\xc3\xa9";
    EXPECT_EQ(stored_after(line), std::string(73, 'a') + "\x09\x82t\x82");
}

}  // namespace
}  // namespace qn::test
