// Branch deletion and child-link creation on a document of 16000 records (four branches of 4000
// under the root), on real files, each change one journaled operation of the store. Each
// benchmark reports its time and the file calls one operation makes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/fault_file_system.h"
#include "store/record_store.h"
#include "tree/branch_delete.h"
#include "tree/link_edit.h"

namespace {

namespace fs = std::filesystem;
using namespace qn;

constexpr int BRANCHES = 4;
constexpr int CHILDREN = 40;       // per branch
constexpr int GRANDCHILDREN = 99;  // per child: 40 + 40 * 99 = 4000 records a branch

struct Bench {
    fs::path dir;
    std::string templateName;  // the grown document, never changed
    std::string workName;      // a copy each changing run starts from
    std::vector<RecordNumber> branches;
};

// Appends in pre-order with the parent's link list written afterwards, so the document is sound.
void grow(Bench& b) {
    PosixFileSystem files;
    RecordStore store(files);
    auto buffer = std::make_unique<RecordBuffer>();
    store.set_base_name(OPEN_SLOT, b.templateName);
    store.create_document(OPEN_SLOT, *buffer);
    std::vector<std::pair<RecordNumber, std::string>> lists{{ROOT_RECORD, {}}};
    auto append = [&](RecordNumber parent, std::string& list, int depth) {
        buffer->parent = parent;
        const MapPosition end(store.slot(OPEN_SLOT).header.mapItemCount - 1);
        store.append_record(OPEN_SLOT, *buffer, end, depth);
        list += std::to_string(buffer->number.value) + "\x03\x04";
        return buffer->number;
    };
    std::string rootList;
    for (int i = 0; i < BRANCHES; ++i) {
        const RecordNumber branch = append(ROOT_RECORD, rootList, 1);
        b.branches.push_back(branch);
        std::string branchList;
        for (int c = 0; c < CHILDREN; ++c) {
            const RecordNumber child = append(branch, branchList, 2);
            std::string childList;
            for (int g = 0; g < GRANDCHILDREN; ++g) append(child, childList, 3);
            lists.emplace_back(child, childList);
        }
        lists.emplace_back(branch, branchList);
    }
    lists.front().second = rootList;
    for (const auto& [number, list] : lists) {
        store.load_record(OPEN_SLOT, number, *buffer);
        buffer->setText(list + "\x08" + std::string(list.size() / 5, '\x01'));
        store.save_record(OPEN_SLOT, *buffer);
    }
    store.close_document(OPEN_SLOT);
}

struct Session {
    PosixFileSystem disk;
    FaultFileSystem files{disk};
    RecordStore store{files};
    std::unique_ptr<RecordBuffer> buffer = std::make_unique<RecordBuffer>();
    explicit Session(const Bench& b) {
        for (const char* ext : {".idx", ".dat"})
            fs::copy_file(b.templateName + ext, b.workName + ext,
                          fs::copy_options::overwrite_existing);
        store.set_base_name(OPEN_SLOT, b.workName);
        store.open_document(OPEN_SLOT);
        files.reset_counts();
    }
};

struct Silent : BranchDeleteProgress {
    void showRecord(RecordNumber) override {}
    bool stopRequested() override { return false; }
};

// The third branch with its 4000 records, and the root's link to it in the same operation.
void delete_4000(benchmark::State& state, const Bench& b) {
    std::uint64_t calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Session>(b);
        state.ResumeTiming();
        Silent progress;
        const RecordNumber branch = b.branches[2];
        qn::delete_branch(s->store, OPEN_SLOT, branch, progress, [&] {
            s->store.load_record(OPEN_SLOT, ROOT_RECORD, *s->buffer);
            std::string text(s->buffer->textView());
            remove_child_link(text, branch);
            s->buffer->setText(text);
            s->store.save_record(OPEN_SLOT, *s->buffer);
        });
        state.PauseTiming();
        calls += s->files.calls();
        s.reset();
        state.ResumeTiming();
    }
    state.counters["file_calls"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
}

// A first child link in the first branch's first child, whose item lies early in the map: the
// new record and the parent's saved link list are one operation.
void make_child_early(benchmark::State& state, const Bench& b) {
    Session s(b);
    const RecordNumber parent(b.branches[0].value + 1);
    std::uint64_t calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.store.load_record(OPEN_SLOT, parent, *s.buffer);
        std::string text(s.buffer->textView());
        s.files.reset_counts();
        state.ResumeTiming();
        auto op = s.store.begin_operation(OPEN_SLOT);
        s.store.set_wanted_child_ordinal(1);
        const RecordNumber child = s.store.new_child_record(OPEN_SLOT, *s.buffer);
        insert_link(text, 0, LinkEntry{LinkKind::Child, child.value, {}});
        s.store.load_record(OPEN_SLOT, parent, *s.buffer);
        s.buffer->setText(text);
        s.store.save_record(OPEN_SLOT, *s.buffer);
        op.commit();
        calls += s.files.calls();
    }
    state.counters["file_calls"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::string pattern = (fs::temp_directory_path() / "qn-tree-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    Bench b;
    b.dir = pattern;
    b.templateName = (b.dir / "grown").string();
    b.workName = (b.dir / "work").string();
    grow(b);
    benchmark::RegisterBenchmark("delete_branch/4000_of_16000_records", delete_4000, std::cref(b))
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("make_child_link/early_in_16000_items", make_child_early,
                                 std::cref(b))
        ->Iterations(100)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(b.dir, ignored);
    return 0;
}
