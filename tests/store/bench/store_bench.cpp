// The record store on a document grown to 16000 records (four branches of 4000 under the
// root), on real files in a temporary directory. Each benchmark reports its time and the file
// calls one operation makes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "store/record_store.h"
#include "tests/store/support/bench_document.h"

namespace {

namespace fs = std::filesystem;
using namespace qn;

constexpr int BRANCHES = 4;
using bench::BRANCH_CHILDREN;
using bench::BRANCH_GRANDCHILDREN;

struct Bench {
    fs::path dir;
    std::string templateName;  // the grown document, never changed
    std::string workName;      // a copy the changing benchmarks use
    std::uint32_t records = 0;
    RecordNumber oneBlock, thirtyBlocks;
    std::vector<RecordNumber> branches;
};

// Appends in pre-order: each new record goes to the end of the tree map.
RecordNumber append(RecordStore& store, RecordBuffer& buffer, RecordNumber parent, int depth) {
    buffer.parent = parent;
    MapPosition end(store.slot(OPEN_SLOT).header.mapItemCount - 1);
    store.append_record(OPEN_SLOT, buffer, end, depth);
    return buffer.number;
}

void grow(Bench& b) {
    PosixFileSystem files;
    RecordStore store(files);
    auto buffer = std::make_unique<RecordBuffer>();
    store.set_base_name(OPEN_SLOT, b.templateName);
    store.create_document(OPEN_SLOT, *buffer);
    // One change, as a branch copy makes it: one journal and one sync, not 16000.
    auto op = store.begin_operation(OPEN_SLOT);
    for (int i = 0; i < BRANCHES; ++i) {
        RecordNumber branch = append(store, *buffer, ROOT_RECORD, 1);
        b.branches.push_back(branch);
        for (int c = 0; c < BRANCH_CHILDREN; ++c) {
            RecordNumber child = append(store, *buffer, branch, 2);
            for (int g = 0; g < BRANCH_GRANDCHILDREN; ++g) append(store, *buffer, child, 3);
        }
    }
    op.commit();
    b.oneBlock = RecordNumber(store.slot(OPEN_SLOT).header.highest.value / 2);
    b.thirtyBlocks = b.branches[1];
    store.load_record(OPEN_SLOT, b.thirtyBlocks, *buffer);
    buffer->setText("\x08" + std::string(15000, 't'));
    store.save_record(OPEN_SLOT, *buffer);
    b.records = store.slot(OPEN_SLOT).header.highest.value;
    store.close_document(OPEN_SLOT);
}

// A store on a fresh copy of the grown document, counting its file calls.
struct Session : bench::CountingStore {
    explicit Session(const Bench& b) : CountingStore(b.templateName, b.workName) {}
};

void report_calls(benchmark::State& state, const FaultFileSystem& files) {
    bench::report_file_calls(state, files.calls());
}

void find_record(benchmark::State& state, const Bench& b) {
    Session s(b);
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> number(1, b.records);
    IndexEntry entry;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            s.store.find_record(OPEN_SLOT, RecordNumber(number(random)), entry));
    }
    report_calls(state, s.files);
}

void load(benchmark::State& state, const Bench& b, RecordNumber n) {
    Session s(b);
    for (auto _ : state) benchmark::DoNotOptimize(s.store.load_record(OPEN_SLOT, n, *s.buffer));
    report_calls(state, s.files);
}

void save(benchmark::State& state, const Bench& b, RecordNumber n) {
    Session s(b);
    s.store.load_record(OPEN_SLOT, n, *s.buffer);
    s.files.reset_counts();
    for (auto _ : state) s.store.save_record(OPEN_SLOT, *s.buffer);
    report_calls(state, s.files);
}

void new_child(benchmark::State& state, const Bench& b) {
    Session s(b);
    std::uint64_t calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.store.load_record(OPEN_SLOT, b.oneBlock, *s.buffer);
        s.store.set_wanted_child_ordinal(1);
        s.files.reset_counts();
        state.ResumeTiming();
        benchmark::DoNotOptimize(s.store.new_child_record(OPEN_SLOT, *s.buffer));
        calls += s.files.calls();
    }
    bench::report_file_calls(state, calls);
}

// What following a link asks of the store: the target loaded, and its level twice (the record
// view and the command loop). The first item after the root and the last item of the tree map
// should cost the same.
void follow_link(benchmark::State& state, const Bench& b, RecordNumber target) {
    Session s(b);
    s.store.record_level(ROOT_RECORD);  // the first question after the open reads the map
    s.files.reset_counts();
    for (auto _ : state) {
        s.store.load_record(OPEN_SLOT, target, *s.buffer);
        benchmark::DoNotOptimize(s.store.record_level(target));
        benchmark::DoNotOptimize(s.store.record_level(target));
    }
    report_calls(state, s.files);
}

// As branch deletion does it: the records of the branch in runs of `run` tree-map items from
// the branch's end towards its root, each run's records at once, then its items and a
// compaction.
void delete_branch(benchmark::State& state, const Bench& b, int run) {
    std::uint64_t calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Session>(b);
        RecordNumber branch = b.branches[2];
        MapPosition from = s->store.find_map_position(OPEN_SLOT, branch, MAP_SELF);
        MapPosition to = s->store.find_map_position(OPEN_SLOT, branch, MAP_BRANCH_END);
        std::vector<RecordNumber> numbers;
        for (int i = from.value; i < to.value; ++i) {
            numbers.push_back(s->store.read_map_item(OPEN_SLOT, MapPosition(i)).number);
        }
        s->files.reset_counts();
        state.ResumeTiming();
        for (int end = to - from; end > 0;) {
            const int start = std::max(0, (end - 1) / run * run);
            s->store.delete_records(OPEN_SLOT, std::span(numbers).subspan(start, end - start));
            s->store.remove_map_items(OPEN_SLOT, from + start, end - start);
            s->store.compact_index(end - start);
            end = start;
        }
        state.PauseTiming();
        calls += s->files.calls();
        s.reset();
        state.ResumeTiming();
    }
    bench::report_file_calls(state, calls);
}

// A crash-safe save of a one-block record against the floor of any crash-safe write: two
// ordered pwrite + fdatasync of one block (old bytes aside, then in place), on the same disk in
// the same run, turn by turn. The ratio is the save's time over the floor's (goal: 1.5 at most).
void save_against_floor(benchmark::State& state, const Bench& b) {
    Session s(b);
    s.store.load_record(OPEN_SLOT, b.oneBlock, *s.buffer);
    PosixFileSystem disk;
    const std::string floorName = (b.dir / "floor").string();
    fs::copy_file(b.templateName + ".dat", floorName + ".dat",
                  fs::copy_options::overwrite_existing);
    const int aside = disk.open(floorName + ".aside", OpenMode::CREATE_EXCLUSIVE);
    const int data = disk.open(floorName + ".dat", OpenMode::READ_WRITE);
    const std::vector<std::uint8_t> block(BLOCK_SIZE, 'f');
    const off_t at = off_t{BLOCK_SIZE} * 100;
    using Clock = std::chrono::steady_clock;
    Clock::duration saving{}, floor{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        s.store.save_record(OPEN_SLOT, *s.buffer);
        const auto t1 = Clock::now();
        disk.pwrite(aside, block.data(), block.size(), 0);
        disk.fdatasync(aside);
        disk.pwrite(data, block.data(), block.size(), at);
        disk.fdatasync(data);
        const auto t2 = Clock::now();
        saving += t1 - t0;
        floor += t2 - t1;
    }
    disk.close(aside);
    disk.close(data);
    disk.unlink(floorName + ".aside");
    disk.unlink(floorName + ".dat");
    const double n = static_cast<double>(state.iterations());
    state.counters["save_us"] = std::chrono::duration<double, std::micro>(saving).count() / n;
    state.counters["floor_us"] = std::chrono::duration<double, std::micro>(floor).count() / n;
    state.counters["ratio"] =
        static_cast<double>(saving.count()) / static_cast<double>(floor.count());
}

// With the check of chains, block map, tree map and index order that every open makes.
void open_document(benchmark::State& state, const Bench& b) {
    Session s(b);
    for (auto _ : state) {
        s.store.close_document(OPEN_SLOT);
        benchmark::DoNotOptimize(s.store.open_document(OPEN_SLOT));
    }
    report_calls(state, s.files);
}

// What leads to a record: the first question after an open reads every record once.
void referrers_after_open(benchmark::State& state, const Bench& b) {
    Session s(b);
    std::uint64_t calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.store.close_document(OPEN_SLOT);
        s.store.open_document(OPEN_SLOT);
        s.files.reset_counts();
        state.ResumeTiming();
        benchmark::DoNotOptimize(s.store.records_referring_to(OPEN_SLOT, ROOT_RECORD));
        calls += s.files.calls();
    }
    bench::report_file_calls(state, calls);
}

// The same question after a save of the current record, as the map asks it after an edit: the
// index is kept current by the save and nothing is read.
void referrers_after_a_save(benchmark::State& state, const Bench& b) {
    Session s(b);
    s.store.records_referring_to(OPEN_SLOT, ROOT_RECORD);
    s.store.load_record(OPEN_SLOT, b.oneBlock, *s.buffer);
    std::uint64_t calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.store.save_record(OPEN_SLOT, *s.buffer);
        s.files.reset_counts();
        state.ResumeTiming();
        benchmark::DoNotOptimize(s.store.records_referring_to(OPEN_SLOT, ROOT_RECORD));
        calls += s.files.calls();
    }
    bench::report_file_calls(state, calls);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const bench::BenchFolder folder("qn-bench");
    Bench b;
    b.dir = folder.path();
    b.templateName = (b.dir / "grown").string();
    b.workName = (b.dir / "work").string();
    grow(b);

    benchmark::RegisterBenchmark("find_record/random", find_record, std::cref(b));
    benchmark::RegisterBenchmark("load_record/1_block", load, std::cref(b), b.oneBlock);
    benchmark::RegisterBenchmark("load_record/30_blocks", load, std::cref(b), b.thirtyBlocks);
    benchmark::RegisterBenchmark("save_record/1_block", save, std::cref(b), b.oneBlock);
    benchmark::RegisterBenchmark("save_record/30_blocks", save, std::cref(b), b.thirtyBlocks);
    benchmark::RegisterBenchmark("follow_link/to_the_first_item", follow_link, std::cref(b),
                                 b.branches.front());
    benchmark::RegisterBenchmark("follow_link/to_the_last_item", follow_link, std::cref(b),
                                 RecordNumber(b.records));
    benchmark::RegisterBenchmark("new_child_record", new_child, std::cref(b))->Iterations(300);
    benchmark::RegisterBenchmark("delete_branch/4000_records_at_once", delete_branch, std::cref(b),
                                 4000)
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("delete_branch/4000_records_in_runs_of_20", delete_branch,
                                 std::cref(b), 20)
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("open_document", open_document, std::cref(b));
    benchmark::RegisterBenchmark("save_record/1_block_against_the_floor", save_against_floor,
                                 std::cref(b))
        ->Iterations(300)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("records_referring_to/first_after_open", referrers_after_open,
                                 std::cref(b))
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("records_referring_to/after_a_save", referrers_after_a_save,
                                 std::cref(b))
        ->Iterations(100)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
