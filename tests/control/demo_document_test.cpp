/*
 * Builds the sample document in an in-memory file system, reads it back through the record store
 * and checks its links, line widths and levels. read_sample turns the files into a map keyed by
 * record number, which the first two tests walk; the last test edits a sample and shows that a
 * second make_demo_document refuses with EEXIST and changes no byte. The store closes its slot
 * before files are compared or descriptors counted.
 */
#include "control/demo_document.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/memory_file_system.h"
#include "store/document_check.h"
#include "store/record_store.h"
#include "text/record_text.h"

namespace qn {
namespace {

// One record of the sample as the store gives it back.
struct SampleRecord {
    // The root is 0: read_sample takes one off the store's level, so level 1 becomes depth 0.
    int depth = 0;
    std::uint32_t parent = 0;
    std::string text;
};

struct Sample {
    std::map<std::uint32_t, SampleRecord> records;  // by record number
};

Sample read_sample(FileSystem& files, const std::string& baseName) {
    Sample sample;
    RecordStore store(files);
    store.init_store();
    store.set_base_name(OPEN_SLOT, baseName);
    EXPECT_EQ(store.open_document(OPEN_SLOT), 0);
    auto buffer = std::make_unique<RecordBuffer>();
    // Numbers are probed from 1 to 20 and those that do not load are passed over. A sample grown
    // past 20 records needs a higher bound, or links to the later ones fail the target lookup.
    for (std::uint32_t n = 1; n <= 20; ++n) {
        if (store.load_record(OPEN_SLOT, RecordNumber(n), *buffer) != 0) continue;
        sample.records[n] = {store.record_level(RecordNumber(n)) - 1, buffer->parent.value,
                             std::string(buffer->textView())};
    }
    store.close_document(OPEN_SLOT);
    return sample;
}

TEST(DemoDocument, IsSoundAndEveryGlyphLeadsSomewhere) {
    MemoryFileSystem files;
    ASSERT_EQ(make_demo_document(files, "demo/guide"), 0);
    EXPECT_TRUE(check_document(files, "demo/guide").empty());
    EXPECT_EQ(files.open_descriptors(), 0);

    const Sample sample = read_sample(files, "demo/guide");
    std::set<int> depths;
    std::set<LinkKind> kinds;
    for (const auto& [number, record] : sample.records) {
        const auto& [depth, parent, text] = record;
        depths.insert(depth);
        const RecordTextParts parts = splitRecordText(text);
        ASSERT_TRUE(parts.hasBodyMark) << number;
        // Every glyph of the body has its entry, and every record it names is there.
        for (std::size_t i = 0; i < parts.body.size(); ++i) {
            // Ordinal 0 means the character is no glyph. The ordinal is counted in the body, but
            // its entry is looked up in the whole text.
            const int ordinal = glyphOrdinal(parts.body, i);
            if (ordinal == 0) continue;
            const std::optional<LinkEntry> entry = entryOfOrdinal(text, ordinal);
            ASSERT_TRUE(entry) << "record " << number << " glyph " << ordinal;
            kinds.insert(entry->kind);
            // A program entry carries a command instead of a record number, so there is no target
            // to find.
            if (entry->kind == LinkKind::Program) continue;
            const auto target = sample.records.find(entry->target.value);
            ASSERT_NE(target, sample.records.end()) << "record " << number << " glyph " << ordinal;
            // A child link leads one level down, to a record of its own.
            if (entry->kind == LinkKind::Child) {
                EXPECT_EQ(target->second.parent, number) << "glyph " << ordinal;
            }
        }
        // No line is wider than the text window shows.
        std::size_t lineStart = 0;
        // The index runs one past the last character so that a final line without a break is
        // measured too. For two letters, a break and two letters, i = 2 gives 2 - 0 and i = 5
        // gives 5 - 3.
        for (std::size_t i = 0; i <= parts.body.size(); ++i) {
            if (i < parts.body.size() && parts.body[i] != static_cast<char>(HARD_BREAK) &&
                parts.body[i] != static_cast<char>(SOFT_BREAK))
                continue;
            EXPECT_LE(i - lineStart, static_cast<std::size_t>(LINE_CHARACTERS))
                << "record " << number << ": " << parts.body.substr(lineStart, i - lineStart);
            lineStart = i + 1;
        }
    }
    EXPECT_EQ(depths, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(kinds,
              (std::set<LinkKind>{LinkKind::Child, LinkKind::CrossReference, LinkKind::Program}));
}

TEST(DemoDocument, TheRootAndTheLevelThreeRecordHoldProgramLinks) {
    MemoryFileSystem files;
    ASSERT_EQ(make_demo_document(files, "guide"), 0);
    const Sample sample = read_sample(files, "guide");
    std::map<int, std::string> commands;  // depth -> command of the first program glyph
    for (const auto& [number, record] : sample.records) {
        const auto& [depth, parent, text] = record;
        // Ordinals fall from -1, so the first program link found at a depth is the one kept. The
        // map comparison below also fails if a record at depth 1 or 2 has one among its first four
        // glyphs.
        for (int ordinal = -1; ordinal >= -4; --ordinal) {
            const std::optional<LinkEntry> entry = entryOfOrdinal(text, ordinal);
            if (entry && entry->kind == LinkKind::Program && !commands.count(depth))
                commands[depth] = entry->command;
        }
    }
    EXPECT_EQ(commands, (std::map<int, std::string>{{0, DEMO_PROGRAM_COMMAND},
                                                    {3, DEMO_DEEP_PROGRAM_COMMAND}}));
}

TEST(DemoDocument, LeavesWhatIsThereAlone) {
    MemoryFileSystem files;
    ASSERT_EQ(make_demo_document(files, "guide"), 0);
    // The user's edits of the sample.
    RecordStore store(files);
    store.init_store();
    store.set_base_name(OPEN_SLOT, "guide");
    ASSERT_EQ(store.open_document(OPEN_SLOT), 0);
    auto buffer = std::make_unique<RecordBuffer>();
    ASSERT_EQ(store.load_record(OPEN_SLOT, ROOT_RECORD, *buffer), 0);
    // The hex escape stops at m, which is no hex digit; notes beginning with a letter from a to f
    // would be drawn into it.
    buffer->setText("\x08my own notes");
    ASSERT_EQ(store.save_record(OPEN_SLOT, *buffer), 0);
    store.close_document(OPEN_SLOT);
    const auto data = files.contents("guide.dat");
    const auto index = files.contents("guide.idx");

    EXPECT_EQ(make_demo_document(files, "guide"), EEXIST);
    EXPECT_EQ(files.contents("guide.dat"), data);
    EXPECT_EQ(files.contents("guide.idx"), index);
    EXPECT_EQ(files.open_descriptors(), 0);

    // Half a document: no index is made beside a data file that is not the sample's.
    files.put("half.dat", {'x'});
    EXPECT_EQ(make_demo_document(files, "half"), EEXIST);
    EXPECT_FALSE(files.exists("half.idx"));
    EXPECT_EQ(files.contents("half.dat").size(), 1u);
}

}  // namespace
}  // namespace qn
