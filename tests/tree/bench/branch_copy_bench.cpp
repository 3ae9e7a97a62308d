// Branch duplication of a 4000-record branch (40 children with 99 children each), on real files
// in a temporary directory: exported from a document of 16000 records (four such branches under
// the root) into a new document, and copied as COPY LINK does within a document of 12000
// records, which the copy brings to 16000 (a document holds 16384 blocks at most). Each
// benchmark reports its time and the file calls one copy makes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/store/support/bench_document.h"
#include "tree/duplicate_branch.h"

namespace {

namespace fs = std::filesystem;
using namespace qn;

struct Grown {
    std::string name;
    std::vector<RecordNumber> branches;
};

struct Bench {
    fs::path dir;
    Grown large, small;  // 16000 and 12000 records
    std::string workName, exportName;
};

struct Session : bench::CountingStore {
    Session(const Grown& grown, const std::string& workName)
        : CountingStore(grown.name, workName) {}
};

// A copy's end, outside the timing: whether the branch came whole, the copy's file calls, and
// its store closed.
void end_copy(benchmark::State& state, std::unique_ptr<Session>& s, int copied,
              std::uint64_t& calls) {
    state.PauseTiming();
    if (copied != 4001) state.counters["not_whole"] = 1;
    calls += s->files.calls();
    s.reset();
    state.ResumeTiming();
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
        end_copy(state, s, made.copied, calls);
    }
    bench::report_file_calls(state, calls);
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
        end_copy(state, s, made.copied, calls);
    }
    bench::report_file_calls(state, calls);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const bench::BenchFolder folder("qn-branch-copy-bench");
    Bench b;
    b.dir = folder.path();
    b.large.name = (b.dir / "large").string();
    b.small.name = (b.dir / "small").string();
    b.workName = (b.dir / "work").string();
    b.exportName = (b.dir / "part").string();
    b.large.branches = bench::grow_branches(b.large.name, 4);
    b.small.branches = bench::grow_branches(b.small.name, 3);
    benchmark::RegisterBenchmark("copy_link/4000_records_into_12000", copy_branch, std::cref(b))
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("export_tree/4000_records_of_16000", export_branch, std::cref(b))
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
