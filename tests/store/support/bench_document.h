// What the benchmarks on real files share: a temporary folder removed at the end, the shape of
// their large documents (branches of 4000 records under the root: 40 children with 99 children
// each) and a grower for it, fresh copies of a grown document to change, a store on such a copy
// that counts its file calls, and the file-call counter each benchmark reports.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/fault_file_system.h"
#include "store/record_store.h"
#include "store/record_text.h"

namespace qn::bench {

inline constexpr int BRANCH_CHILDREN = 40;
inline constexpr int BRANCH_GRANDCHILDREN = 99;  // per child: 40 + 40 * 99 = 4000 records a branch

class BenchFolder {
  public:
    explicit BenchFolder(const char* stem) {
        std::string pattern = (std::filesystem::temp_directory_path() / stem).string() + "-XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        dir_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const std::filesystem::path& path() const { return dir_; }
    // A document's base name in the folder.
    std::string name(const char* base) const { return (dir_ / base).string(); }

  private:
    std::filesystem::path dir_;
};

inline void copy_document(const std::string& from, const std::string& to) {
    for (const char* ext : {".idx", ".dat"})
        std::filesystem::copy_file(from + ext, to + ext,
                                   std::filesystem::copy_options::overwrite_existing);
}

// A store on a fresh copy of a grown document, open in OPEN_SLOT, counting its file calls from
// the open on.
struct CountingStore {
    PosixFileSystem disk;
    FaultFileSystem files{disk};
    RecordStore store{files};
    std::unique_ptr<RecordBuffer> buffer = std::make_unique<RecordBuffer>();
    CountingStore(const std::string& grown, const std::string& work) {
        copy_document(grown, work);
        store.set_base_name(OPEN_SLOT, work);
        store.open_document(OPEN_SLOT);
        files.reset_counts();
    }
};

// A record text with `count` child links to the numbers from `first` on and a cross-reference to
// `first`, after `body`, as real records have them.
inline std::string text_with_children(RecordNumber first, int count, const std::string& body) {
    LinkList list;
    for (int i = 0; i < count; ++i)
        list.push_back({LinkKind::Child, RecordNumber(first.value + i), {}});
    list.push_back({LinkKind::CrossReference, first, {}});
    return makeRecordText(list, body + std::string(count, char(CHILD_GLYPH)) + "\x16");
}

// A new document NAME of `branches` branches of 4000 records under the root, grown level by level
// with the store's bulk append, each record's links written as it is made (300 bytes of text
// each, one block). Returns the branches' roots, in the root's link order.
inline std::vector<RecordNumber> grow_branches(const std::string& name, int branches) {
    PosixFileSystem files;
    RecordStore store(files);
    auto buffer = std::make_unique<RecordBuffer>();
    store.set_base_name(OPEN_SLOT, name);
    store.create_document(OPEN_SLOT, *buffer);
    const std::string body(300, 'w');
    auto highest = [&] { return RecordNumber(store.slot(OPEN_SLOT).header.highest.value); };
    auto end = [&] { return MapPosition(store.slot(OPEN_SLOT).header.mapItemCount - 1); };
    std::vector<RecordNumber> roots;
    for (int i = 0; i < branches; ++i) {
        const RecordNumber branch(highest().value + 1);
        roots.push_back(branch);
        std::vector<std::string> texts;
        texts.reserve(1 + BRANCH_CHILDREN * (BRANCH_GRANDCHILDREN + 1));
        // The child entries of the branch root count children only, 100 numbers apart.
        LinkList list;
        for (int c = 0; c < BRANCH_CHILDREN; ++c)
            list.push_back({LinkKind::Child,
                            RecordNumber(branch.value + 1 + c * (BRANCH_GRANDCHILDREN + 1)),
                            {}});
        texts.push_back(
            makeRecordText(list, body + std::string(BRANCH_CHILDREN, char(CHILD_GLYPH))));
        std::vector<NewRecord> records{{ROOT_RECORD, 1, texts[0]}};
        // Pre-order: each child, then its 99 children.
        for (int c = 0; c < BRANCH_CHILDREN; ++c) {
            const RecordNumber child(branch.value + 1 + c * (BRANCH_GRANDCHILDREN + 1));
            texts.push_back(
                text_with_children(RecordNumber(child.value + 1), BRANCH_GRANDCHILDREN, body));
            records.push_back({branch, 2, texts.back()});
            for (int g = 0; g < BRANCH_GRANDCHILDREN; ++g) {
                texts.push_back(makeRecordText({}, body));
                records.push_back({child, 3, texts.back()});
            }
        }
        store.append_records(OPEN_SLOT, end(), records);
    }
    LinkList rootLinks;
    for (RecordNumber n : roots) rootLinks.push_back({LinkKind::Child, n, {}});
    store.load_record(OPEN_SLOT, ROOT_RECORD, *buffer);
    buffer->setText(makeRecordText(rootLinks, std::string(branches, char(CHILD_GLYPH))));
    store.save_record(OPEN_SLOT, *buffer);
    store.close_document(OPEN_SLOT);
    return roots;
}

// The file calls of all iterations, reported per iteration.
inline void report_file_calls(benchmark::State& state, std::uint64_t calls) {
    state.counters["file_calls"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
}

}  // namespace qn::bench
