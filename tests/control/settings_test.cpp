#include "control/settings.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace qn {
namespace {

namespace fs = std::filesystem;

struct SettingsFiles : ::testing::Test {
    void SetUp() override {
        char tmpl[] = "/tmp/qn_settings_XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override {
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
    void put(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
};

TEST_F(SettingsFiles, ColourSettingIsTheFirstByteOnly) {
    EXPECT_EQ(read_colour_setting(dir), std::nullopt) << "missing file";
    put("colr.qnf", "");
    EXPECT_EQ(read_colour_setting(dir), std::nullopt) << "an empty file counts as not read";
    put("colr.qnf", std::string("\x01rest", 5));
    EXPECT_EQ(read_colour_setting(dir), 1);
}

TEST_F(SettingsFiles, WritingKeepsLaterBytesAndCreatesOnlyWhenMissing) {
    write_colour_setting(2, dir);
    EXPECT_EQ(get("colr.qnf"), std::string("\x02", 1));
    put("colr.qnf", std::string("\x01tail", 5));
    write_colour_setting(0x100, dir);  // only the low byte is written
    EXPECT_EQ(get("colr.qnf"), std::string("\x00tail", 5));
}

TEST_F(SettingsFiles, ReadOnlyColourFileIsNeitherReadNorRewritten) {
    put("colr.qnf", std::string("\x01", 1));
    fs::permissions(dir / "colr.qnf", fs::perms::owner_read);
    EXPECT_EQ(read_colour_setting(dir), std::nullopt);
    write_colour_setting(2, dir);
    EXPECT_EQ(get("colr.qnf"), std::string("\x01", 1));
}

TEST_F(SettingsFiles, FailuresAreSilent) {
    fs::create_directory(dir / "colr.qnf");  // neither a readable file nor creatable
    EXPECT_EQ(read_colour_setting(dir), std::nullopt);
    write_colour_setting(2, dir);
    EXPECT_TRUE(fs::is_directory(dir / "colr.qnf"));
    write_colour_setting(1, dir / "no-such-directory");
    ensure_user_file(dir / "no-such-directory");
    EXPECT_FALSE(fs::exists(dir / "no-such-directory"));
}

TEST_F(SettingsFiles, UserFileIsCreatedEmptyAndNeverChanged) {
    ensure_user_file(dir);
    EXPECT_TRUE(fs::exists(dir / "USERS.QNF"));
    EXPECT_EQ(get("USERS.QNF"), "");
    put("USERS.QNF", "kept");
    ensure_user_file(dir);
    EXPECT_EQ(get("USERS.QNF"), "kept");
}

TEST_F(SettingsFiles, WordListsMustAllBePresent) {
    std::vector<std::string> names{"COMMON.QNF", "LIST6.QNF"};
    for (int n = 0; n <= 5; ++n) {
        names.push_back("LIST" + std::to_string(n) + ".QNF");
        names.push_back("NDX" + std::to_string(n) + ".QNF");
    }
    EXPECT_EQ(check_word_lists(dir), 0);
    for (const auto& n : names) put(n, "");
    EXPECT_EQ(check_word_lists(dir), 1);

    fs::remove(dir / "LIST3.QNF");
    EXPECT_EQ(check_word_lists(dir), 0) << "LIST3 missing";
    fs::create_directory(dir / "LIST3.QNF");
    EXPECT_EQ(check_word_lists(dir), 0) << "a directory is not a word list";
    fs::remove(dir / "LIST3.QNF");
    put("list3.qnf", "");
    EXPECT_EQ(check_word_lists(dir), 0) << "names are matched as they stand";
    put("LIST3.QNF", "");
    fs::remove(dir / "COMMON.QNF");
    EXPECT_EQ(check_word_lists(dir), 0) << "COMMON missing";
}

}  // namespace
}  // namespace qn
