// The built qndoc program: output that cannot be written is reported and fails the run, so a
// dump cut short never passes for a whole one.
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "store/journal.h"
#include "support/store_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qn {
namespace {

// The status starts at -1, which no test here expects, so a result that was never filled in cannot
// pass for a successful run.
struct QndocRun {
    int status = -1;
    std::string err;
};

// Runs qndoc with standard output on `outPath` and returns its exit status and standard error.
QndocRun run_qndoc(const std::string& command, const std::string& document,
                   const std::string& outPath, const std::string& errPath) {
    const int status = test::run_program({QN_QNDOC_PATH, command, document}, outPath, errPath);
    return {status, test::file_bytes(errPath)};
}

class Qndoc : public test::StoreFixture {
  public:
    // The document is built in the memory disk, then its two files are copied into a real
    // directory, because the program runs as a separate process and cannot see the memory disk.
    Qndoc() {
        // A dump line longer than the output buffer, so a write fails before the last flush too.
        set_body(ROOT_RECORD, std::string(12000, 'x'));
        for (const char* ext : {".idx", ".dat"}) {
            const auto& bytes = disk.contents(std::string("doc") + ext);
            std::ofstream(dir.path(std::string("doc") + ext), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
    }
    test::TempDir dir;
};

TEST_F(Qndoc, AFullDiskFailsTheRunAndSaysSo) {
    // Writes to /dev/full fail with ENOSPC, the source of the message expected below. Systems
    // without the device skip the test.
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    for (const char* command : {"dump", "check"}) {
        QndocRun run = run_qndoc(command, dir.path("doc"), "/dev/full", dir.path("err"));
        EXPECT_EQ(run.status, 3) << command;
        EXPECT_EQ(run.err, "qndoc: cannot write the output: No space left on device\n") << command;
    }
}

TEST_F(Qndoc, AWritableOutputTakesTheWholeDump) {
    QndocRun run = run_qndoc("dump", dir.path("doc"), dir.path("out"), dir.path("err"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    std::ifstream in(dir.path("out"));
    std::string out(std::istreambuf_iterator<char>(in), {});
    // The document has only the root, so the dump is a single line. It is compared with what the
    // library gives for the same document, and an output cut at a buffer boundary would differ.
    EXPECT_EQ(out, dump_document(disk, "doc").at(0) + "\n");
}

TEST_F(Qndoc, MendWritesACopyThatPassesTheCheckAndLeavesTheOriginal) {
    std::string idx = test::file_bytes(dir.path("doc.idx"));
    idx[0] = static_cast<char>(idx[0] & 0x7F);  // the root's block 0 free in the block map
    // The stream is a temporary that closes at the end of the statement, so the whole file is
    // written before the program starts.
    std::ofstream(dir.path("doc.idx"), std::ios::binary) << idx;
    QndocRun run = run_qndoc("mend", dir.path("doc"), dir.path("out"), dir.path("err"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(test::file_bytes(dir.path("out")),
                ::testing::HasSubstr("block map: 1 blocks marked"));
    EXPECT_THAT(test::file_bytes(dir.path("out")),
                ::testing::HasSubstr("mended copy written as " + dir.path("doc-mended")));
    EXPECT_EQ(test::file_bytes(dir.path("doc.idx")), idx);
    // Reuses the output file, so the checks of what mend printed have to come before this run. The
    // copy gives status 0, while the original below still gives 1, as its damage was left in
    // place.
    EXPECT_EQ(run_qndoc("check", dir.path("doc-mended"), dir.path("out"), dir.path("err")).status,
              0);
    EXPECT_EQ(run_qndoc("check", dir.path("doc"), dir.path("out"), dir.path("err")).status, 1);
}

TEST_F(Qndoc, CheckPlaysAHotJournalBackFirst) {
    const std::string dat = test::file_bytes(dir.path("doc.dat"));
    Journal journal;
    // Lengths go in the order index, data. Neither file changes size here, so the playback has
    // only the region's bytes to restore.
    journal.oldLength = {static_cast<off_t>(test::file_bytes(dir.path("doc.idx")).size()),
                         static_cast<off_t>(dat.size())};
    // Saves bytes 100 to 299 of the data file, a stretch inside the root's text, which starts at
    // 67. The same 200 bytes are overwritten below, so playing the region back restores the file
    // exactly.
    journal.regions.push_back(JournalRegion{
        JOURNAL_DATA, 100, std::vector<std::uint8_t>(dat.begin() + 100, dat.begin() + 300)});
    const auto bytes = encode_journal(journal);
    std::ofstream(dir.path("doc.jnl"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    std::string torn = dat;
    torn.replace(100, 200, std::string(200, '\x07'));  // a change cut short
    std::ofstream(dir.path("doc.dat"), std::ios::binary) << torn;

    QndocRun run = run_qndoc("check", dir.path("doc"), dir.path("out"), dir.path("err"));
    EXPECT_EQ(run.status, 0) << test::file_bytes(dir.path("out"));
    EXPECT_THAT(test::file_bytes(dir.path("out")),
                ::testing::HasSubstr("an interrupted change was undone"));
    // Unlike mend, which undoes the change in its copy, check repairs the document's own data
    // file.
    EXPECT_EQ(test::file_bytes(dir.path("doc.dat")), dat);
}

}  // namespace
}  // namespace qn
