// Typing into a record: the cost of a keystroke and the screen cells it changes, for a short
// record and for one filled to its 15000 bytes. Both should stay the same whatever the record's
// size: a keystroke works on its line and paragraph only.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/file_system.h"
#include "screen/console.h"
#include "screen/scripted_backend.h"
#include "store/store_types.h"
#include "tests/text/support/record_on_screen.h"
#include "text/current_record.h"
#include "text/editing_engine.h"
#include "text/line_walk.h"
#include "text/record_text.h"
#include "text/spell_words.h"
#include "text/speller.h"

namespace qn {
namespace {

// Paragraphs of eight lines, each line filled with words as word wrap would fill it, making a text
// of `textBytes` bytes with its BODY_MARK and terminator, as the record's size is counted.
std::string bodyOf(int textBytes) {
    static const char* const words[] = {"the",  "quick", "brown", "fox",  "jumps", "over", "a",
                                        "lazy", "dog",   "and",   "runs", "far",   "away"};
    const std::size_t size = static_cast<std::size_t>(textBytes - 2);
    std::string body;
    std::string line;
    int lines = 0;
    for (int w = 0; body.size() + line.size() < size; ++w) {
        const std::string word = words[w % 13];
        if (line.size() + 1 + word.size() > static_cast<std::size_t>(LINE_CHARACTERS)) {
            body += line;
            body += static_cast<char>(++lines % 8 == 0 ? HARD_BREAK : SOFT_BREAK);
            line.clear();
        }
        line += line.empty() ? word : " " + word;
    }
    body += line;
    body.resize(size);  // the last line only gets shorter
    return body;
}

int changedCells(const CellGrid& a, const CellGrid& b) {
    int n = 0;
    for (int r = 1; r <= SCREEN_ROWS; ++r)
        for (int c = 1; c <= SCREEN_COLUMNS; ++c) n += !(a.at(r, c) == b.at(r, c));
    return n;
}

struct Editor : qn::test::RecordOnScreen {
    explicit Editor(int bytes) : text(static_cast<char>(BODY_MARK) + bodyOf(bytes)) {
        line = static_cast<int>(text.size() / 72 / 2 + 1);
        reload();
        // A line in the middle with room left, so that a typed character does not wrap it.
        while (lineLength(buffer) > LINE_CHARACTERS - 2 && toNextLineStart(buffer)) ++line;
        reload();
    }
    // Back to `text`, the cursor on position 30 of the chosen line, that line at row 10.
    void reload() {
        record->setText(text);
        loadForEditing(buffer, *record);
        cursor = CursorState{};
        for (int i = 1; i < line; ++i) toNextLineStart(buffer);
        cursor.lineNumber = line;
        toColumn(buffer, cursor, 30);
        cursor.row = 10;
        view.paintWindowAround(10);
    }
    std::string text;
    int line = 1;
};

void BM_TypeInTheMiddleOfALine(benchmark::State& state) {
    Editor editor(static_cast<int>(state.range(0)));
    const CellGrid before = editor.console.grid();
    editor.engine.character(editor.cursor, 'x');
    const int cells = changedCells(before, editor.console.grid());
    editor.engine.character(editor.cursor, 8);
    for (auto _ : state) {
        editor.engine.character(editor.cursor, 'x');
        editor.engine.character(editor.cursor, 8);  // Backspace: the record stays as it was
    }
    state.SetItemsProcessed(2 * state.iterations());
    state.counters["text_bytes"] = editor.buffer.textLength();
    state.counters["cells_changed_per_key"] = cells;
}
BENCHMARK(BM_TypeInTheMiddleOfALine)->Arg(500)->Arg(5000)->Arg(15000);

// A keystroke that makes its line overflow: the last word wraps and the paragraph reflows.
void BM_TypeIntoAFullLine(benchmark::State& state) {
    Editor editor(static_cast<int>(state.range(0)));
    editor.engine.lineEnd(editor.cursor);
    while (lineLength(editor.buffer) < LINE_CHARACTERS) editor.engine.typeChar(editor.cursor, 'y');
    editor.text = editor.buffer.text();
    editor.reload();
    int cells = 0;
    for (auto _ : state) {
        state.PauseTiming();
        editor.reload();
        const CellGrid before = editor.console.grid();
        state.ResumeTiming();
        editor.engine.character(editor.cursor, 'x');
        state.PauseTiming();
        cells = changedCells(before, editor.console.grid());
        state.ResumeTiming();
    }
    state.counters["text_bytes"] = static_cast<double>(editor.text.size() + 1);
    state.counters["cells_changed_per_key"] = cells;
}
BENCHMARK(BM_TypeIntoAFullLine)->Arg(500)->Arg(5000)->Arg(15000)->Iterations(2000);

// A spelling check of a full record whose words are all known: the words found, each looked up.
// The dictionary is the system's (loaded once, outside the timing).
void BM_SpellCheckAFullRecordOfKnownWords(benchmark::State& state) {
    PosixFileSystem files;
    const auto dictionary = find_dictionary({"en_US"}, dictionary_folders(process_environment()));
    if (!dictionary) {
        state.SkipWithError("no en_US dictionary");
        return;
    }
    const auto speller = Speller::open(files, *dictionary, "/nonexistent/COMMON.QNF");
    const std::string body = bodyOf(15000);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(body.data()),
                                              body.size());
    int unknown = 0;
    for (auto _ : state) {
        unknown = 0;
        for (const SpellWord& w : spell_words(bytes))
            if (!speller->known(body.substr(static_cast<std::size_t>(w.offset),
                                            static_cast<std::size_t>(w.length))))
                ++unknown;
    }
    state.counters["unknown_words"] = unknown;
    state.counters["words"] = static_cast<double>(spell_words(bytes).size());
}
BENCHMARK(BM_SpellCheckAFullRecordOfKnownWords)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qn

BENCHMARK_MAIN();
