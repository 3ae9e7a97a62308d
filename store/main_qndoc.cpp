// qndoc: checks a document's two files or prints its records, one JSON object a line.
#include <cstdio>
#include <cstring>
#include <string>

#include "store/document_check.h"
#include "store/file_system.h"

namespace {

// Status 2 marks a wrong call, apart from 1 for problems found or an empty dump.
int usage() {
    std::fputs("usage: qndoc check NAME | qndoc dump NAME   (NAME without .idx / .dat)\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return usage();
    const std::string command = argv[1];
    std::string name = argv[2];
    // Accept either file's name for the document.
    for (const char* ext : {".idx", ".dat"}) {
        // The size test leaves a bare ".idx" alone. Endings are tried in this order, so
        // "a.dat.idx" becomes "a", but "a.idx.dat" becomes "a.idx".
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ext) == 0)
            name.resize(name.size() - 4);
    }
    qn::PosixFileSystem files;
    if (command == "check") {
        auto problems = qn::check_document(files, name);
        for (const auto& p : problems) std::printf("%s\n", p.c_str());
        if (problems.empty()) std::printf("%s: no problems\n", name.c_str());
        return problems.empty() ? 0 : 1;
    }
    if (command == "dump") {
        auto problems = qn::check_document(files, name);
        auto lines = qn::dump_document(files, name);
        for (const auto& l : lines) std::printf("%s\n", l.c_str());
        // Problems are printed only when no record line came out, and then to stderr, so stdout
        // holds nothing but dump lines. A damaged document that still yields lines exits with 0.
        if (lines.empty()) {
            for (const auto& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
            return 1;
        }
        return 0;
    }
    return usage();
}
