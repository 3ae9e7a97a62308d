// Which words a spelling check sees, and the speller over a small dictionary of its own with the
// user's word list beside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/file_system.h"
#include "text/spell_words.h"
#include "text/speller.h"

namespace qn {
namespace {

// The bytes are viewed as unsigned because accented letters lie above 127. The result is cut from
// the body by offset and length, so wrong positions show up as wrong words.
std::vector<std::string> words_of(const std::string& body) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(body.data()),
                                              body.size());
    std::vector<std::string> words;
    for (const SpellWord& w : spell_words(bytes)) words.push_back(body.substr(w.offset, w.length));
    return words;
}

TEST(SpellWords, RunsOfLettersWithInnerApostrophes) {
    struct Case {
        std::string body;
        std::vector<std::string> words;
    };
    // A run of letters that touches a digit is dropped whole, while glyphs and both kinds of line
    // break separate words. Apostrophes count only between letters. Literals are split after an
    // escape when the next letter, such as the f of "four", would be read as another hex digit.
    const std::vector<Case> cases = {
        {"don't 'quoted' rock'n'roll", {"don't", "quoted", "rock'n'roll"}},
        {"abc1 2nd R2D2 plain", {"plain"}},
        {"one\x01two\x16three\x10"
         "four",
         {"one", "two", "three", "four"}},
        {"soft\x09wrap hard\x0a"
         "end",
         {"soft", "wrap", "hard", "end"}},
        {"caf\x82 M\x81ller stra\xe1"
         "e",
         {"caf\x82", "M\x81ller",
          "stra\xe1"
          "e"}},
        {"end. (paren) -dash- ''", {"end", "paren", "dash"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(words_of(c.body), c.words) << c.body;
}

TEST(SpellWords, WordAtOrJustBeforeTheCursor) {
    const std::string body = "alpha beta, gamma";
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(body.data()),
                                              body.size());
    // Position 5 is the space after "alpha" and still finds it, as 10 finds "beta" from the comma.
    // Position 11 has a comma before it and a space under it, so the result is an empty word
    // there. Position 17 is the end of the text and finds "gamma".
    const std::map<int, SpellWord> cases = {
        {0, {0, 5}},  {3, {0, 5}},   {5, {0, 5}},   {6, {6, 4}},
        {10, {6, 4}}, {11, {11, 0}}, {17, {12, 5}}, {12, {12, 5}},
    };
    for (const auto& [position, word] : cases)
        EXPECT_EQ(spell_word_at(bytes, position), word) << position;
}

TEST(DictionaryChoice, SettingThenLocaleThenEnglish) {
    using Env = std::map<std::string, std::string>;
    // The lookup is passed in as a function, so the cases do not depend on the environment the
    // tests run in. An unset variable is reported as nullopt.
    const auto names = [](Env env) {
        return dictionary_names([env](const char* name) -> std::optional<std::string> {
            const auto it = env.find(name);
            if (it == env.end()) return std::nullopt;
            return it->second;
        });
    };
    // An explicit setting stands alone: neither the locale nor English is added as a fallback.
    EXPECT_EQ(names({{"QUILLNEST_DICT", "en_GB"}, {"LANG", "de_DE.UTF-8"}}),
              std::vector<std::string>{"en_GB"});
    // LC_ALL goes before LANG, and both the encoding and the modifier are cut from the name.
    EXPECT_EQ(names({{"LC_ALL", "fr_FR.UTF-8@euro"}, {"LANG", "de_DE"}}),
              (std::vector<std::string>{"fr_FR", "en_US"}));
    // The C locale names no language, so English is used, and LANG is not consulted once
    // LC_MESSAGES is set.
    EXPECT_EQ(names({{"LC_MESSAGES", "C.UTF-8"}, {"LANG", "de_DE"}}),
              std::vector<std::string>{"en_US"});
    // English is not listed twice when the locale already names it.
    EXPECT_EQ(names({{"LANG", "en_US.UTF-8"}}), std::vector<std::string>{"en_US"});
    EXPECT_EQ(names({}), std::vector<std::string>{"en_US"});
}

// Gives each test a directory of its own with a tiny dictionary in a subfolder and the user's word
// list beside that folder. A second open() reads the files afresh, which stands for a second run
// of the program.
class SpellerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process number and test name keep tests that run at the same time out of each other's
        // files.
        dir_ = std::filesystem::temp_directory_path() /
               ("qn-speller-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_ / "dicts");
        write("dicts/tiny.aff", "SET UTF-8\nTRY esiarntolcdugmfphbyvkw\n");
        // The first line is the number of words that follow. The accented word is stored as UTF-8,
        // unlike the text of a record.
        write("dicts/tiny.dic", "6\nI\nit\nreceive\nbecause\ncafé\nhello\n");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    void write(const std::string& name, const std::string& text) {
        // Binary mode keeps the line ends as given. The temporary stream is closed at the end of
        // the statement, so the file is complete before anything reads it.
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::unique_ptr<Speller> open() {
        // The first name has no files, so the search has to go on to the second.
        const auto dictionary = find_dictionary({"missing", "tiny"}, {(dir_ / "dicts")});
        EXPECT_TRUE(dictionary.has_value());
        return Speller::open(files_, *dictionary, (dir_ / USER_WORDS_FILE).string());
    }

    std::filesystem::path dir_;
    // As a member it outlives the spellers opened within a test.
    PosixFileSystem files_;
};

// The dictionary is in UTF-8 and records are in code page 437, so words are converted on the way
// in and suggestions on the way back.
TEST_F(SpellerTest, KnowsDictionaryWordsInTheRecordsCharacterSet) {
    const auto speller = open();
    ASSERT_TRUE(speller);
    EXPECT_TRUE(speller->known("receive"));
    EXPECT_TRUE(speller->known("caf\x82"));  // é in code page 437
    EXPECT_FALSE(speller->known("recieve"));
    EXPECT_FALSE(speller->known("cafe"));
    const auto suggestions = speller->suggest("recieve");
    ASSERT_FALSE(suggestions.empty());
    EXPECT_EQ(suggestions.front(), "receive");
    const auto accented = speller->suggest("cafe");
    ASSERT_FALSE(accented.empty());
    EXPECT_EQ(accented.front(), "caf\x82");
}

TEST_F(SpellerTest, UserWordsAreReadAndAppended) {
    // The first line ends in CR LF and the second in LF alone. The CR must not become part of the
    // word.
    write(USER_WORDS_FILE, "Quillnest\r\nglyphs\n");
    {
        const auto speller = open();
        EXPECT_TRUE(speller->known("Quillnest"));
        EXPECT_TRUE(speller->known("glyphs"));
        EXPECT_FALSE(speller->known("qnstart"));
        EXPECT_TRUE(speller->add("qnstart"));
        EXPECT_TRUE(speller->known("qnstart"));
        // An ignored word is accepted like an added one but must not reach the file, which is
        // checked after this block.
        speller->ignore("zzz");
        EXPECT_TRUE(speller->known("zzz"));
    }
    // New words are appended, and the existing lines keep their bytes, the CR included.
    EXPECT_EQ(read(USER_WORDS_FILE), "Quillnest\r\nglyphs\nqnstart\n");
    const auto again = open();
    EXPECT_TRUE(again->known("qnstart"));
    EXPECT_FALSE(again->known("zzz"));  // ignored for one run only
}

TEST_F(SpellerTest, AddingCreatesTheListWhenMissing) {
    const auto speller = open();
    EXPECT_TRUE(speller->add("nestling"));
    EXPECT_EQ(read(USER_WORDS_FILE), "nestling\n");
}

TEST_F(SpellerTest, TheWordListIsNeverWrittenThroughASymbolicLink) {
    write("victim", "precious");
    // A write that followed the link would change the other file, so add must refuse and report
    // false.
    std::filesystem::create_symlink(dir_ / "victim", dir_ / USER_WORDS_FILE);
    const auto speller = open();
    ASSERT_TRUE(speller);
    EXPECT_FALSE(speller->add("nestling"));
    EXPECT_TRUE(speller->known("nestling"));  // for this run still
    EXPECT_EQ(read("victim"), "precious");
}

TEST_F(SpellerTest, NoDictionaryFoundByAnyName) {
    // Joined to the folder, the second name would lead to the existing dictionary, so this shows
    // that a name containing a path is not accepted.
    EXPECT_FALSE(find_dictionary({"xx_YY", "../dicts/tiny"}, {dir_ / "dicts"}));
    // Missing files give no speller at all, instead of one that knows no words.
    EXPECT_FALSE(Speller::open(files_, {"gone", "/nonexistent.aff", "/nonexistent.dic"}, ""));
}

}  // namespace
}  // namespace qn
