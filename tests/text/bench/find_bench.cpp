// FIND WORD over the whole branch of the root in a document of 16001 records (40 children of the
// root with 399 children each), on real files in a temporary directory, for a word that is in no
// record: the walk reads every record once and asks nothing. Each record holds 440 bytes of
// words, the most one 512-byte block takes, so that the document fits its 16384 blocks. Reports
// the time of one search and the file reads per record; and the time of a REPLACE without
// asking that changes every record of the branch.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "screen/console.h"
#include "screen/scripted_backend.h"
#include "store/record_store.h"
#include "tests/store/support/bench_document.h"
#include "tests/text/support/record_on_screen.h"
#include "text/current_record.h"
#include "text/find_replace.h"
#include "text/record_text.h"

namespace {

namespace fs = std::filesystem;
using namespace qn;

constexpr int CHILDREN = 40;
constexpr int GRANDCHILDREN = 399;
constexpr int RECORDS = 1 + CHILDREN * (1 + GRANDCHILDREN);

std::string words(int bytes) {
    static const char* const pool[] = {"the",  "quick", "brown", "fox", "jumps",
                                       "over", "a",     "lazy",  "dog", "again"};
    std::string body;
    for (int w = 0; static_cast<int>(body.size()) < bytes; ++w) {
        body += pool[w % 10];
        body += (w % 12 == 11) ? '\n' : ' ';
    }
    body.resize(static_cast<std::size_t>(bytes));
    return body;
}

struct Document {
    bench::BenchFolder folder{"qn-find-bench"};
    std::string name = folder.name("big");
    Document() {
        PosixFileSystem files;
        RecordStore store(files);
        auto buffer = std::make_unique<RecordBuffer>();
        store.set_base_name(OPEN_SLOT, name);
        store.create_document(OPEN_SLOT, *buffer);
        const std::string text = makeRecordText({}, words(440 - 2));
        std::vector<NewRecord> records;
        records.reserve(RECORDS - 1);
        RecordNumber next(2);
        for (int c = 0; c < CHILDREN; ++c) {
            const RecordNumber child = next;
            records.push_back({ROOT_RECORD, 1, text});
            for (int g = 0; g < GRANDCHILDREN; ++g) records.push_back({child, 2, text});
            next = RecordNumber(child.value + 1 + GRANDCHILDREN);
        }
        store.append_records(OPEN_SLOT, MapPosition(1), records);
        store.load_record(OPEN_SLOT, ROOT_RECORD, *buffer);
        buffer->setText(text);
        store.save_record(OPEN_SLOT, *buffer);
        store.close_document(OPEN_SLOT);
    }
};

// The record on screen as the search sees it: a scripted console, the record and its view.
struct Editor : test::RecordOnScreen {
    void loadRoot(RecordStore& store) {
        store.load_record(OPEN_SLOT, ROOT_RECORD, *record);
        loadForEditing(buffer, *record);
    }
    SearchTools tools(RecordStore& store, BranchPath& path) {
        return SearchTools{engine, view, cursor, store, *record, path};
    }
};

class RootPath final : public BranchPath {
  public:
    int level() const override { return level_; }
    PathStep step(int) const override { return link_step(ROOT_RECORD); }
    void dropLastStep() override {}
    void setStep(int, PathStep) override {}
    void setLevel(int level) override { level_ = level; }

  private:
    int level_ = 0;
};

void find_nothing_in_branch(benchmark::State& state) {
    static const Document document;
    PosixFileSystem disk;
    FaultFileSystem files{disk};
    RecordStore store{files};
    store.set_base_name(OPEN_SLOT, document.name);
    if (store.open_document(OPEN_SLOT) != 0) return state.SkipWithError("document not opened");
    Editor editor;
    std::string find = "zebra", replacement;
    const SearchWords searchWords{find, replacement};
    SearchSettings settings;
    settings.wholeBranch = true;
    std::uint64_t reads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        editor.loadRoot(store);
        RootPath path;
        SearchTools tools = editor.tools(store, path);
        files.reset_counts();
        state.ResumeTiming();
        runSearch(tools, searchWords, settings);
        reads += files.calls(FileCall::PREAD);
        if (path.level() != 2) state.SkipWithError("the walk did not reach the branch's end");
    }
    state.counters["reads_per_record"] = benchmark::Counter(
        static_cast<double>(reads) / (RECORDS - 1), benchmark::Counter::kAvgIterations);
    store.close_document(OPEN_SLOT);
}

// REPLACE without asking over the same branch, one word in every record: 16000 records changed
// and stored, on a fresh copy of the document each time.
void replace_in_every_record(benchmark::State& state) {
    static const Document document;
    const std::string work = document.name + "-work";
    for (auto _ : state) {
        state.PauseTiming();
        bench::copy_document(document.name, work);
        PosixFileSystem files;
        RecordStore store{files};
        store.set_base_name(OPEN_SLOT, work);
        if (store.open_document(OPEN_SLOT) != 0) return state.SkipWithError("not opened");
        Editor editor;
        std::string find = "lazy dog", replacement = "sleepy cat";
        SearchSettings settings;
        settings.replace = true;
        settings.wholeBranch = true;
        settings.askEach = false;
        editor.loadRoot(store);
        RootPath path;
        SearchTools tools = editor.tools(store, path);
        state.ResumeTiming();
        runSearch(tools, SearchWords{find, replacement}, settings);
        state.PauseTiming();
        store.close_document(OPEN_SLOT);
        state.ResumeTiming();
    }
}

BENCHMARK(find_nothing_in_branch)->Unit(benchmark::kMillisecond);
BENCHMARK(replace_in_every_record)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
