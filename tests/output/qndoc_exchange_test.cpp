// qndoc export and import as a user runs them: the exit status and message of each refusal, and
// an export to a file read back by import.
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "platform/file_system.h"
#include "store/document_check.h"
#include "store/record_store.h"
#include "tests/support/file_bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qn {
namespace {

// The outcome of one run of the program: its exit status and the full text of its two output
// streams.
struct QndocRun {
    int status = -1;
    std::string out, err;
};

// The caller gives the arguments without the program's name, which is put in front here. The
// braces evaluate from left to right, so the program has ended before its two output files are
// read.
QndocRun qndoc(std::vector<std::string> args, const test::TempDir& dir) {
    const std::string outPath = dir.path("stdout"), errPath = dir.path("stderr");
    args.insert(args.begin(), QN_QNDOC_PATH);
    return {test::run_program(std::move(args), outPath, errPath), test::file_bytes(outPath),
            test::file_bytes(errPath)};
}

class QndocExchange : public ::testing::Test {
  protected:
    // Leaves a closed document named doc with a root and one child, so that the program can open
    // it as its own.
    void SetUp() override {
        PosixFileSystem files;
        RecordStore store(files);
        store.init_store();
        store.set_base_name(OPEN_SLOT, dir.path("doc"));
        auto root = std::make_unique<RecordBuffer>();
        ASSERT_EQ(store.create_document(OPEN_SLOT, *root), 0);
        store.set_wanted_child_ordinal(1);
        const RecordNumber child = store.new_child_record(OPEN_SLOT, *root);
        // Loading the root again makes the buffer the root's for the save below, whatever
        // new_child_record left in it.
        ASSERT_EQ(store.load_record(OPEN_SLOT, ROOT_RECORD, *root), 0);
        // A hex escape takes every hex digit that follows, so without the space \x01c would be one
        // character.
        root->setText(std::to_string(child.value) + "\x03\x04\x08Top \x01 child");
        ASSERT_EQ(store.save_record(OPEN_SLOT, *root), 0);
        store.close_document(OPEN_SLOT);
    }
    // The temporary stream closes at the end of the statement, so the text is in the file before a
    // program reads it.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir.path(name)) << text;
    }
    test::TempDir dir;
};

TEST_F(QndocExchange, RefusalsHaveAStatusAndAMessage) {
    write("plain.md", "no heading here\n");
    write("broken.opml", "<opml><body><outline text='x'></body>");
    write("fine.md", "# A\n");
    // Status 1 goes with an input or document that cannot be used, 2 with a format name that does
    // not exist, 3 with output that cannot be written. /dev/full opens like a file but fails its
    // writes.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string says;
    } cases[] = {
        {{"import", dir.path("plain.md"), dir.path("new")}, 1, "no headings"},
        {{"import", dir.path("broken.opml"), dir.path("new")}, 1, "not well-formed"},
        {{"import", dir.path("fine.md"), dir.path("doc")}, 1, "exists already"},
        {{"import", dir.path("missing.md"), dir.path("new")}, 1, "cannot read"},
        {{"import", "/dev/zero", dir.path("new")}, 1, "not an ordinary file"},
        {{"export", "--format", "docx", dir.path("doc")}, 2, "no format named docx"},
        {{"export", "--record", "99", dir.path("doc")}, 1, "has no record 99"},
        {{"export", dir.path("nothing")}, 1, "cannot open"},
        {{"export", "-o", "/dev/full", dir.path("doc")}, 3, "cannot write"},
    };
    for (const auto& c : cases) {
        const QndocRun r = qndoc(c.args, dir);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args.back() << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // The refused imports into new must leave no data file behind.
    FileStatus status;
    PosixFileSystem files;
    EXPECT_NE(files.stat(dir.path("new.dat"), status), 0);
}

// The document is named by its data file here, with .dat, and by its base name in the cases above.
// The two records counted are the root and its child.
TEST_F(QndocExchange, AnExportedFileImportsAsASoundDocument) {
    const QndocRun exported =
        qndoc({"export", "--format", "opml", "-o", dir.path("doc.opml"), dir.path("doc.dat")}, dir);
    ASSERT_EQ(exported.status, 0) << exported.err;
    const QndocRun imported = qndoc({"import", dir.path("doc.opml"), dir.path("copy")}, dir);
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_NE(imported.out.find("2 records made"), std::string::npos) << imported.out;
    PosixFileSystem files;
    EXPECT_TRUE(check_document(files, dir.path("copy")).empty());
    const QndocRun help = qndoc({"--help"}, dir);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("qndoc export"), std::string::npos);
}

}  // namespace
}  // namespace qn
