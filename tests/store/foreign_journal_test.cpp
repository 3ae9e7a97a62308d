// A file by the journal's name that is no hot journal of ours (another tool's file, a torn or
// zeroed journal, a pipe) is left unplayed: the document opens as it stands, takes a save, and
// the name is free again once it closes.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "store/journal.h"
#include "store/record_store.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace qn {
namespace {

using test::file_bytes;

struct ForeignJournal {
    const char* name;
    // Puts the file at `path`.
    void (*make)(const std::string& path);
};

void write(const std::string& path, std::string_view bytes) {
    test::write_file_bytes(path, bytes);
}

const ForeignJournal FOREIGN[] = {
    {"Empty", [](const std::string& p) { write(p, ""); }},
    {"OtherBytes", [](const std::string& p) { write(p, std::string(300, '\x5A')); }},
    {"Invalidated", [](const std::string& p) { write(p, std::string(48, '\0') + "old"); }},
    {"Torn",
     [](const std::string& p) {
         Journal j;
         j.oldLength = {4096, 4097};
         j.regions.push_back(JournalRegion{JOURNAL_DATA, 0, std::vector<std::uint8_t>(64, 1)});
         auto bytes = encode_journal(j);
         bytes[60] ^= 0xFF;  // the CRC no longer matches
         write(p, std::string(bytes.begin(), bytes.end()));
     }},
    // Opening a pipe for reading waits for a writer that never comes.
    {"Pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
};

class ForeignJournals : public ::testing::TestWithParam<ForeignJournal> {};

TEST_P(ForeignJournals, AreNotPlayedBackAndGiveWayToTheStoresOwn) {
    test::TempDir dir;
    const std::string base = dir.path("doc");
    PosixFileSystem posix;
    auto buffer = std::make_unique<RecordBuffer>();
    {
        RecordStore maker(posix);
        maker.set_base_name(OPEN_SLOT, base);
        ASSERT_EQ(maker.create_document(OPEN_SLOT, *buffer), 0);
        buffer->setText("\x08kept");
        ASSERT_EQ(maker.save_record(OPEN_SLOT, *buffer), 0);
    }
    const std::string idx = file_bytes(base + ".idx"), dat = file_bytes(base + ".dat");
    GetParam().make(journal_name(base));

    RecordStore store(posix);
    store.set_base_name(OPEN_SLOT, base);
    ASSERT_EQ(store.open_document(OPEN_SLOT), 0) << store.slot(OPEN_SLOT).problem;
    EXPECT_EQ(file_bytes(base + ".idx"), idx);
    EXPECT_EQ(file_bytes(base + ".dat"), dat);
    ASSERT_EQ(store.load_record(OPEN_SLOT, ROOT_RECORD, *buffer), 0);
    EXPECT_EQ(buffer->textView(), "\x08kept");
    buffer->setText("\x08saved");
    ASSERT_EQ(store.save_record(OPEN_SLOT, *buffer), 0);
    store.close_document(OPEN_SLOT);

    struct stat st;
    EXPECT_NE(lstat(journal_name(base).c_str(), &st), 0);
    ASSERT_EQ(store.open_document(OPEN_SLOT), 0);
    ASSERT_EQ(store.load_record(OPEN_SLOT, ROOT_RECORD, *buffer), 0);
    EXPECT_EQ(buffer->textView(), "\x08saved");
}

INSTANTIATE_TEST_SUITE_P(Store, ForeignJournals, ::testing::ValuesIn(FOREIGN),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qn
