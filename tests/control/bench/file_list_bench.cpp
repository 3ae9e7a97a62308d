// The file list on a folder of 2000 documents (stand-in file pairs, where only the names count):
// the list read, sorted and its first page drawn; and paging through it to the last page.
#include <benchmark/benchmark.h>

#include <string>

#include "control/file_list.h"
#include "screen/scripted_backend.h"
#include "support/editor_fixture.h"

namespace {

using namespace qn;

constexpr int DOCUMENTS = 2000;

struct ListFolder : EditorFixture {
    ListFolder() {
        for (int i = 0; i < DOCUMENTS; ++i) {
            const std::string name = "doc" + std::to_string(100000 + i * 7919 % DOCUMENTS);
            touch_file(name + ".dat");
            touch_file(name + ".idx");
        }
    }
    // Shows the list with the keys pushed; it ends when they run out.
    void show() {
        std::string chosen;
        try {
            show_file_list(context, LIST_AT_START, chosen);
        } catch (const ScriptExhausted&) {
        }
    }
};

void open_list(benchmark::State& state) {
    ListFolder folder;
    for (auto _ : state) folder.show();
}

void page_to_the_end(benchmark::State& state) {
    ListFolder folder;
    const int pages = (DOCUMENTS + LIST_ROWS * LIST_COLUMNS - 1) / (LIST_ROWS * LIST_COLUMNS);
    for (auto _ : state) {
        for (int i = 1; i < pages; ++i) folder.keys.pushCode(key::PGDN);
        folder.show();
    }
    state.counters["pages"] = pages;
}

}  // namespace

BENCHMARK(open_list)->Name("file_list/2000_documents/open")->Unit(benchmark::kMicrosecond);
BENCHMARK(page_to_the_end)
    ->Name("file_list/2000_documents/page_down_to_the_last_page")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
