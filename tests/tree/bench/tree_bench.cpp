// Branch deletion and child-link creation on a document of 16000 records (four branches of 4000
// under the root), on real files, each change one journaled operation of the store. Each
// benchmark reports its time and the file calls one operation makes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "store/record_store.h"
#include "tests/store/support/bench_document.h"
#include "tree/branch_delete.h"
#include "tree/link_edit.h"

namespace {

namespace fs = std::filesystem;
using namespace qn;

struct Bench {
    fs::path dir;
    std::string templateName;  // the grown document, never changed
    std::string workName;      // a copy each changing run starts from
    std::vector<RecordNumber> branches;
};

struct Session : bench::CountingStore {
    explicit Session(const Bench& b) : CountingStore(b.templateName, b.workName) {}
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
    bench::report_file_calls(state, calls);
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
        insert_link(text, 0, LinkEntry{LinkKind::Child, child, {}});
        s.store.load_record(OPEN_SLOT, parent, *s.buffer);
        s.buffer->setText(text);
        s.store.save_record(OPEN_SLOT, *s.buffer);
        op.commit();
        calls += s.files.calls();
    }
    bench::report_file_calls(state, calls);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const bench::BenchFolder folder("qn-tree-bench");
    Bench b;
    b.dir = folder.path();
    b.templateName = (b.dir / "grown").string();
    b.workName = (b.dir / "work").string();
    b.branches = bench::grow_branches(b.templateName, 4);
    benchmark::RegisterBenchmark("delete_branch/4000_of_16000_records", delete_4000, std::cref(b))
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("make_child_link/early_in_16000_items", make_child_early,
                                 std::cref(b))
        ->Iterations(100)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
