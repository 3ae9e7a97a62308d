// Terminal bytes per action: the real qnstart and qnmain in a pseudo-terminal on a record of
// 14900 bytes, counting what the editor writes for one keystroke of each kind once the screen
// has settled. With `vim` on PATH the same keys go to it on the same text, side by
// side. Run: build/tests/e2e/terminal_bytes_bench
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "pty_session.h"
#include "store/record_store.h"
#include "tests/support/temp_dir.h"
#include "text/record_text.h"

namespace qn::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Word-wrapped paragraphs of eight lines, `size` bytes in all.
std::string paragraphs(std::size_t size, char soft, char hard) {
    static const char* const words[] = {"the",  "quick", "brown", "fox",  "jumps", "over", "a",
                                        "lazy", "dog",   "and",   "runs", "far",   "away"};
    std::string body, line;
    int lines = 0;
    unsigned seed = 12345;  // words in no repeating order, as real text has
    for (int w = 0; body.size() + line.size() < size; ++w) {
        seed = seed * 1103515245u + 12345u;
        const std::string word = words[(seed >> 16) % 13];
        if (line.size() + 1 + word.size() > 75) {
            body += line;
            body += ++lines % 8 == 0 ? hard : soft;
            line.clear();
        }
        line += line.empty() ? word : " " + word;
    }
    body += line;
    body.resize(size);
    return body;
}

// Bytes written between sending `keys` and the screen going quiet.
std::size_t bytes_for(PtySession& s, const std::string& keys) {
    while (s.pump(100ms)) {
    }
    const std::size_t before = s.output().size();
    s.send(keys);
    while (s.pump(150ms)) {
    }
    return s.output().size() - before;
}

struct Figures {
    std::size_t typing = 0, scrolling = 0, pageDown = 0;
};

// The same walk in every editor: down to the window's last row, one more line, then into the
// middle of a line to type, then a page.
Figures walk(PtySession& s, int lastRow) {
    Figures f;
    std::string down;
    for (int i = 1; i < lastRow; ++i) down += "\x1b[B";
    bytes_for(s, down);
    const std::size_t mark = s.output().size();
    f.scrolling = bytes_for(s, "\x1b[B");
    if (std::getenv("QN_BYTES_SHOW")) {
        std::string shown = s.output().substr(mark);
        for (char& c : shown)
            if (c == '\x1b') c = '~';
        std::fprintf(stderr, "%s\n%s\n", shown.c_str(), s.screenText().c_str());
    }
    std::string right;
    for (int i = 0; i < 30; ++i) right += "\x1b[C";
    bytes_for(s, right);
    f.typing = bytes_for(s, "x");
    f.pageDown = bytes_for(s, "\x1b[6~");
    return f;
}

void print(const char* who, const Figures& f) {
    std::printf("%-10s scroll one line %6zu   type mid-line %6zu   PgDn %6zu bytes\n", who,
                f.scrolling, f.typing, f.pageDown);
}

bool on_path(const char* program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string p(path);
    std::size_t start = 0;
    while (start <= p.size()) {
        const std::size_t end = std::min(p.find(':', start), p.size());
        if (::access((p.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

int run() {
    const test::TempDir folder;  // removed on every way out
    const fs::path& dir = folder.path();
    {
        PosixFileSystem files;
        RecordStore store(files);
        store.set_base_name(OPEN_SLOT, (dir / "big").string());
        auto record = std::make_unique<RecordBuffer>();
        if (store.create_document(OPEN_SLOT, *record) != 0) return 1;
        record->setText(static_cast<char>(BODY_MARK) + paragraphs(14900 - 2,
                                                                  static_cast<char>(SOFT_BREAK),
                                                                  static_cast<char>(HARD_BREAK)));
        store.save_record(OPEN_SLOT, *record);
        store.close_document(OPEN_SLOT);
        std::ofstream(dir / "big.txt") << paragraphs(14900 - 2, '\n', '\n');
    }
    {
        SessionOptions o({program_path("qnstart"), "QN"});
        o.cwd = dir.string();
        PtySession s(o);
        if (!s.waitForText("big")) return 1;
        bytes_for(s, "\r");
        if (!s.waitForText("File:")) return 1;
        print("Quillnest", walk(s, 23));
    }
    for (const auto& [name, argv] :
         {std::pair<const char*, std::vector<std::string>>{"vim", {"-u", "NONE", "big.txt"}}}) {
        if (!on_path(name)) continue;
        SessionOptions o({"/usr/bin/env", name});
        o.argv.insert(o.argv.end(), argv.begin(), argv.end());
        o.cwd = dir.string();
        PtySession s(o);
        s.pump(500ms);
        print(name, walk(s, 24));
        s.send("\x1b:q!\r");
    }
    return 0;
}

}  // namespace
}  // namespace qn::e2e

int main() {
    return qn::e2e::run();
}
