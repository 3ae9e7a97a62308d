// qndoc: checks a document's two files, prints its records, writes a mended copy, exports a
// branch as Markdown, OPML, HTML, a plain listing or JSON, and imports a Markdown or OPML outline
// as a new document. Warnings of check (records no link reaches) do not change the status.
// Exit status: 0 done, 1 problems found or the files unreadable, 2 usage, 3 the output could not
// be written (a dump cut short by a full disk must not pass for a whole one).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "output/qndoc_exchange.h"
#include "platform/file_system.h"
#include "store/document_check.h"
#include "store/document_mend.h"
#include "store/journal.h"

namespace {

constexpr int OUTPUT_FAILED = 3;

constexpr const char* USAGE =
    "usage: qndoc check NAME\n"
    "       qndoc dump NAME\n"
    "       qndoc mend NAME [OUT]\n"
    "       qndoc export [--format markdown|opml|html|text|json] [--record N] [--levels L]\n"
    "                    [-o FILE] NAME\n"
    "       qndoc import [--format markdown|opml] FILE NAME\n"
    "       qndoc --help\n";

constexpr const char* HELP =
    "Checks, prints, mends, exports and imports Quillnest documents. NAME is a document's\n"
    "path without .idx / .dat.\n"
    "\n"
    "  check NAME        check the two files against each other; status 1 when damaged\n"
    "  dump NAME         every record as one JSON object a line\n"
    "  mend NAME [OUT]   write a sound copy (OUT, or NAME-mended; never over a file) and\n"
    "                    list every change\n"
    "  export NAME       the branch of --record N (default 1, the root), down to --levels L\n"
    "                    levels (default all), as --format markdown (default), opml, html,\n"
    "                    text (the print-out's listing) or json, to standard output or -o FILE\n"
    "  import FILE NAME  make the new document NAME from a Markdown heading outline or an\n"
    "                    OPML outline (--format, else by FILE's ending: .opml is OPML)\n"
    "\n"
    "Text is written and read as UTF-8; dump and json give a record's stored bytes, each\n"
    "byte outside printable ASCII as \\u00XX (an accented letter as its code page 437 value).\n"
    "Exit status: 0 done, 1 problems or an unreadable document or file, 2 usage, 3 the\n"
    "output could not be written.\n";

int usage() {
    std::fputs(USAGE, stderr);
    return 2;
}

// A document name given with either file's ending.
std::string document_name(std::string name) {
    for (const char* ext : {".idx", ".dat"}) {
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ext) == 0)
            name.resize(name.size() - 4);
    }
    return name;
}

// Lines to a stream, keeping the error of the first write that failed.
class LineWriter {
  public:
    explicit LineWriter(std::FILE* out) : out_(out) {}
    void line(const std::string& text) {
        if (std::fwrite(text.data(), 1, text.size(), out_) != text.size() ||
            std::fputc('\n', out_) == EOF)
            note_error();
    }
    void lines(const std::vector<std::string>& texts) {
        for (const auto& t : texts) line(t);
    }
    // Closes the stream, which writes out what is still buffered: 0, or the first error.
    int close() {
        if (std::fclose(out_) != 0) note_error();
        return error_;
    }

  private:
    void note_error() {
        if (error_ == 0) error_ = errno != 0 ? errno : EIO;
    }
    std::FILE* out_;
    int error_ = 0;
};

int mend(qn::FileSystem& files, const std::string& name, std::string outName, LineWriter& out) {
    if (outName.empty()) outName = qn::mended_name(files, name);
    const qn::MendResult result = qn::mend_document(files, name, outName);
    out.lines(result.changes);
    if (!result.written) {
        std::fprintf(stderr, "qndoc: nothing written: %s\n", result.error.c_str());
        return 1;
    }
    if (result.changes.empty()) out.line(name + ": nothing to mend");
    out.line(name + ": mended copy written as " + outName);
    return 0;
}

int run(const std::string& command, const std::string& name, const std::string& outName,
        LineWriter& out) {
    qn::PosixFileSystem files;
    if (command == "mend") return mend(files, name, outName, out);
    bool played = false;
    if (const int error = qn::play_back_journal(files, name, played); error != 0) {
        std::fprintf(stderr, "qndoc: an interrupted change could not be undone: %s\n",
                     std::strerror(error));
        return 1;
    }
    if (played) {
        const std::string note = name + ": an interrupted change was undone";
        if (command == "check") {
            out.line(note);
        } else {
            std::fprintf(stderr, "%s\n", note.c_str());
        }
    }
    if (command == "check") {
        std::vector<std::string> warnings;
        auto problems = qn::check_document(files, name, &warnings);
        out.lines(problems);
        // Warnings do not make a document damaged: they are listed and the status stays 0.
        for (const auto& w : warnings) out.line("warning: " + w);
        if (problems.empty()) out.line(name + ": no problems");
        return problems.empty() ? 0 : 1;
    }
    auto problems = qn::check_document(files, name);
    auto lines = qn::dump_document(files, name);
    out.lines(lines);
    if (lines.empty()) {
        for (const auto& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(USAGE, stdout);
        std::fputs("\n", stdout);
        std::fputs(HELP, stdout);
        return 0;
    }
    if (argc < 3) return usage();
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "export") return qn::qndoc_export(args, USAGE);
    if (command == "import") return qn::qndoc_import(args, USAGE);
    if (command != "check" && command != "dump" && command != "mend") return usage();
    if (argc > (command == "mend" ? 4 : 3)) return usage();
    const std::string name = document_name(argv[2]);
    LineWriter out(stdout);
    const int status = run(command, name, argc == 4 ? argv[3] : "", out);
    if (const int error = out.close(); error != 0) {
        std::fprintf(stderr, "qndoc: cannot write the output: %s\n", std::strerror(error));
        return OUTPUT_FAILED;
    }
    return status;
}
