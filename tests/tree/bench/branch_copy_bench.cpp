// Branch duplication of a 4000-record branch (40 children with 99 children each), on real files
// in a temporary directory: exported from a document of 16000 records (four such branches under
// the root) into a new document, and copied as COPY LINK does within a document of 12000
// records, which the copy brings to 16000 (a document holds 16384 blocks at most). Each
// benchmark reports its time and the file calls one copy makes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/fault_file_system.h"
#include "store/record_store.h"
#include "text/record_text.h"
#include "tree/duplicate_branch.h"

namespace {

namespace fs = std::filesystem;
using namespace qn;

constexpr int CHILDREN = 40;
constexpr int GRANDCHILDREN = 99;

struct Grown {
    std::string name;
    std::vector<RecordNumber> branches;
};

struct Bench {
    fs::path dir;
    Grown large, small;  // 16000 and 12000 records
    std::string workName, exportName;
};

void copy_document(const std::string& from, const std::string& to) {
    for (const char* ext : {".idx", ".dat"})
        fs::copy_file(from + ext, to + ext, fs::copy_options::overwrite_existing);
}

std::string text_with_children(RecordNumber first, int count, const std::string& body) {
    LinkList list;
    for (int i = 0; i < count; ++i) list.push_back({LinkKind::Child, first.value + i, {}});
    // A cross-reference inside the branch and some text, as real records have.
    list.push_back({LinkKind::CrossReference, first.value, {}});
    return makeRecordText(list, body + std::string(count, char(CHILD_GLYPH)) + "\x16");
}

// Grown level by level with the store's bulk append, each record's links written as it is made.
void grow(Grown& b, int branches) {
    PosixFileSystem files;
    RecordStore store(files);
    auto buffer = std::make_unique<RecordBuffer>();
    store.set_base_name(OPEN_SLOT, b.name);
    store.create_document(OPEN_SLOT, *buffer);
    const std::string body(300, 'w');
    auto highest = [&] { return RecordNumber(store.slot(OPEN_SLOT).header.highest.value); };
    auto end = [&] { return MapPosition(store.slot(OPEN_SLOT).header.mapItemCount - 1); };
    for (int i = 0; i < branches; ++i) {
        const RecordNumber branch(highest().value + 1);
        b.branches.push_back(branch);
        std::vector<std::string> texts{
            text_with_children(RecordNumber(branch.value + 1), CHILDREN, body)};
        std::vector<NewRecord> records{{ROOT_RECORD, 1, texts[0]}};
        texts.reserve(1 + CHILDREN * (GRANDCHILDREN + 1));
        RecordNumber next(branch.value + 1);
        for (int c = 0; c < CHILDREN; ++c) {
            // Pre-order: each child, then its 99 children.
            const RecordNumber child = next;
            texts.push_back(text_with_children(RecordNumber(child.value + 1), GRANDCHILDREN, body));
            records.push_back({branch, 2, texts.back()});
            for (int g = 0; g < GRANDCHILDREN; ++g) {
                texts.push_back(makeRecordText({}, body));
                records.push_back({child, 3, texts.back()});
            }
            next = RecordNumber(child.value + 1 + GRANDCHILDREN);
        }
        // The child entries of the branch root count children only, 100 numbers apart.
        LinkList list;
        for (int c = 0; c < CHILDREN; ++c)
            list.push_back({LinkKind::Child, branch.value + 1 + c * (GRANDCHILDREN + 1), {}});
        texts[0] = makeRecordText(list, body + std::string(CHILDREN, char(CHILD_GLYPH)));
        for (std::size_t k = 1, c = 0; k < records.size(); k += GRANDCHILDREN + 1, ++c) {
            const RecordNumber child(branch.value + 1 + c * (GRANDCHILDREN + 1));
            texts[k] = text_with_children(RecordNumber(child.value + 1), GRANDCHILDREN, body);
        }
        for (std::size_t k = 0; k < records.size(); ++k) records[k].text = texts[k];
        store.append_records(OPEN_SLOT, end(), records);
    }
    LinkList rootLinks;
    for (RecordNumber n : b.branches) rootLinks.push_back({LinkKind::Child, n.value, {}});
    store.load_record(OPEN_SLOT, ROOT_RECORD, *buffer);
    buffer->setText(makeRecordText(rootLinks, std::string(branches, char(CHILD_GLYPH))));
    store.save_record(OPEN_SLOT, *buffer);
    store.close_document(OPEN_SLOT);
}

struct Session {
    PosixFileSystem disk;
    FaultFileSystem files{disk};
    RecordStore store{files};
    Session(const Grown& grown, const std::string& workName) {
        copy_document(grown.name, workName);
        store.set_base_name(OPEN_SLOT, workName);
        store.open_document(OPEN_SLOT);
    }
};

void report(benchmark::State& state, std::uint64_t calls) {
    state.counters["file_calls"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
}

// Copies branch 1 into a new last child of branch 2's first child, as COPY LINK does.
void copy_branch(benchmark::State& state, const Bench& b) {
    std::uint64_t calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Session>(b.small, b.workName);
        const RecordNumber parent(b.small.branches[2].value + 1);
        s->files.reset_counts();
        state.ResumeTiming();
        DuplicationRequest r;
        r.sourceRoot = b.small.branches[1];
        r.targetDepth = 3;
        r.levels = 20;
        auto made = duplicate_branch(
            s->store, r, [](int) { return true; },
            [&] {
                auto buffer = std::make_unique<RecordBuffer>();
                s->store.load_record(OPEN_SLOT, parent, *buffer);
                s->store.set_wanted_child_ordinal(0);
                return s->store.new_child_record(OPEN_SLOT, *buffer);
            });
        benchmark::DoNotOptimize(made);
        state.PauseTiming();
        if (made.copied != 4001) state.counters["not_whole"] = 1;
        calls += s->files.calls();
        s.reset();
        state.ResumeTiming();
    }
    report(state, calls);
}

// Exports branch 1 into a new document, the source in the transfer slot.
void export_branch(benchmark::State& state, const Bench& b) {
    std::uint64_t calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Session>(b.large, b.workName);
        s->store.close_document(OPEN_SLOT);
        s->store.set_base_name(TRANSFER_SLOT, b.workName);
        s->store.open_document(TRANSFER_SLOT);
        fs::remove(b.exportName + ".idx");
        fs::remove(b.exportName + ".dat");
        s->files.reset_counts();
        state.ResumeTiming();
        auto buffer = std::make_unique<RecordBuffer>();
        s->store.set_base_name(OPEN_SLOT, b.exportName);
        s->store.create_document(OPEN_SLOT, *buffer);
        DuplicationRequest r;
        r.mode = DuplicationMode::Export;
        r.sourceSlot = TRANSFER_SLOT;
        r.sourceRoot = b.large.branches[1];
        r.levels = 20;
        auto made = duplicate_branch(
            s->store, r, [](int) { return true; }, ROOT_RECORD);
        benchmark::DoNotOptimize(made);
        state.PauseTiming();
        if (made.copied != 4001) state.counters["not_whole"] = 1;
        calls += s->files.calls();
        s.reset();
        state.ResumeTiming();
    }
    report(state, calls);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::string pattern = (fs::temp_directory_path() / "qn-tree-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    Bench b;
    b.dir = pattern;
    b.large.name = (b.dir / "large").string();
    b.small.name = (b.dir / "small").string();
    b.workName = (b.dir / "work").string();
    b.exportName = (b.dir / "part").string();
    grow(b.large, 4);
    grow(b.small, 3);
    benchmark::RegisterBenchmark("copy_link/4000_records_into_12000", copy_branch, std::cref(b))
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("export_tree/4000_records_of_16000", export_branch, std::cref(b))
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(b.dir, ignored);
    return 0;
}
