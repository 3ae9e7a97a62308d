/*
 * Carries out the export and import commands of qndoc, from their arguments to an exit status. An
 * export opens the document in a RecordStore, reads a branch into an Outline, turns that into one
 * string and writes it out once the document is closed. An import reads the whole source file into
 * memory and hands it to import_outline(), which makes the document. Errors go to standard error,
 * so that standard output carries just the exported text or the import's report.
 */
#include "output/qndoc_exchange.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

#include "output/outline.h"
#include "output/outline_export.h"
#include "output/outline_import.h"
#include "platform/file_system.h"
#include "store/document_check.h"
#include "store/record_store.h"
#include "store/store_error.h"

namespace qn {

namespace {

// Exit statuses besides 0. USAGE is returned before a file is touched; OUTPUT_FAILED means the
// work itself was done but its text or report could not be written.
constexpr int FAILED = 1;
constexpr int USAGE = 2;
constexpr int OUTPUT_FAILED = 3;

// Returns the status so that a caller can report and leave in one statement. `usage` is printed as
// it stands and has to bring its own line end.
int usage_error(const char* usage, const std::string& why) {
    std::fprintf(stderr, "qndoc: %s\n%s", why.c_str(), usage);
    return USAGE;
}

// The whole text has to be digits: "12x", "+5", an empty text and a number too large for int all
// give nullopt. Zero passes here and is refused by the caller.
std::optional<int> number_of(const std::string& text) {
    int n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || end != text.data() + text.size() || n < 0) return std::nullopt;
    return n;
}

// "notes.idx" and "notes.dat" both become "notes". A name that is nothing but an ending, such as
// ".idx", stays, so a name that was not empty never becomes empty.
std::string without_ending(std::string name) {
    for (const char* ext : {".idx", ".dat"})
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ext) == 0)
            name.resize(name.size() - 4);
    return name;
}

std::string base_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The qndoc dump lines of the outline's records, as one JSON array.
std::string json_of(FileSystem& files, const std::string& name, const Outline& outline) {
    // Holds the start of each wanted dump line, such as {"number":2, for record 2. The comma
    // belongs to the key, or record 2 would also match record 25. The records come out in the
    // order of the dump, not of the outline.
    std::set<std::string> numbers;
    for (const OutlineRecord& r : outline.records)
        numbers.insert("{\"number\":" + std::to_string(r.number.value) + ",");
    std::string out = "[";
    bool first = true;
    for (const std::string& line : dump_document(files, name)) {
        // In a line without a comma, npos + 1 wraps to 0, so the head is empty and the line is
        // skipped.
        const std::string head = line.substr(0, line.find(',') + 1);
        if (!numbers.contains(head)) continue;
        out += first ? "\n" : ",\n";
        out += line;
        first = false;
    }
    return out + "\n]\n";
}

// The outline in the chosen format.
std::string exported(const Outline& o, ExportFormat format, FileSystem& files,
                     const std::string& name) {
    switch (format) {
        case ExportFormat::Markdown:
            return export_markdown(o);
        case ExportFormat::Opml:
            return export_opml(o);
        case ExportFormat::Html:
            return export_html(o);
        case ExportFormat::Text:
            return export_text(o, PrintCharacters{});
        case ExportFormat::Json:
            return json_of(files, name, o);
    }
    return "";
}

// `text` to the file `output` through the file system, or to standard output when it is
// empty: 0, or OUTPUT_FAILED with its message.
int write_output(FileSystem& files, const std::string& output, const std::string& text) {
    if (output.empty()) {
        // The flush is part of the test: fwrite() may only fill the buffer, and a full disk then
        // shows up here.
        const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
                             std::fflush(stdout) == 0;
        if (written) return 0;
        std::fprintf(stderr, "qndoc: cannot write the output: %s\n", std::strerror(errno));
        return OUTPUT_FAILED;
    }
    // A new file, or an existing one written over; a planted link never leads it elsewhere.
    int fd = files.open(output, OpenMode::CREATE_EXCLUSIVE);
    if (fd < 0 && errno == EEXIST) fd = files.open(output, OpenMode::READ_WRITE_NO_LINK);
    // errno is saved at once, before a later call can change it.
    int error = fd < 0 ? errno : 0;
    FileStatus status;
    // An old file longer than the new text would keep its tail: 60 bytes written over 100 leave 40
    // old ones. Devices are left out, as they have no length to cut.
    if (error == 0 && files.fstat(fd, status) == 0 && status.type == FileType::REGULAR &&
        files.ftruncate(fd, 0) != 0)
        error = errno;
    std::size_t done = 0;
    while (error == 0 && done < text.size()) {
        const ssize_t n =
            files.pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        // A write of 0 bytes counts as an error, since the loop would otherwise never end.
        if (n <= 0)
            error = n < 0 ? errno : EIO;
        else
            done += static_cast<std::size_t>(n);
    }
    // Closing can be the first to report a failed write, but an earlier error is the one to show.
    if (fd >= 0 && files.close(fd) != 0 && error == 0) error = errno;
    if (error == 0) return 0;
    std::fprintf(stderr, "qndoc: cannot write %s: %s\n", output.c_str(), std::strerror(error));
    return OUTPUT_FAILED;
}

// The whole of `file` into `source`: 0, or FAILED with its message. Only an ordinary file is
// read (looked at before it is opened): a pipe or a device would never end.
int read_source(FileSystem& files, const std::string& file, std::string& source) {
    FileStatus status;
    const bool found = files.stat(file, status) == 0;
    if (!found || status.type != FileType::REGULAR) {
        std::fprintf(stderr, "qndoc: cannot read %s: %s\n", file.c_str(),
                     found ? "not an ordinary file" : std::strerror(errno));
        return FAILED;
    }
    const int fd = files.open(file, OpenMode::READ_ONLY);
    if (fd < 0) {
        std::fprintf(stderr, "qndoc: cannot read %s: %s\n", file.c_str(), std::strerror(errno));
        return FAILED;
    }
    char buffer[65536];
    for (;;) {
        // The length read so far is also the file offset, so `source` has to be empty on entry.
        // Short reads need no special care.
        const ssize_t n = files.pread(fd, buffer, sizeof buffer, static_cast<off_t>(source.size()));
        if (n < 0) {
            std::fprintf(stderr, "qndoc: cannot read %s: %s\n", file.c_str(), std::strerror(errno));
            files.close(fd);
            return FAILED;
        }
        if (n == 0) break;
        source.append(buffer, static_cast<std::size_t>(n));
    }
    files.close(fd);
    return 0;
}

}  // namespace

int qndoc_export(const std::vector<std::string>& args, const char* usage) {
    ExportFormat format = ExportFormat::Markdown;
    int record = 1;
    int levels = MAX_TREE_DEPTH + 1;
    std::string output;
    std::string name;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool valued = a == "--format" || a == "--record" || a == "--levels" || a == "-o";
        // Checked before the branches step to the value, so their args[++i] stays in range. `a` is
        // bound to the element and still names the option after that step.
        if (valued && i + 1 == args.size()) return usage_error(usage, a + " needs a value");
        if (a == "--format") {
            const auto f = export_format_named(args[++i]);
            if (!f) return usage_error(usage, "no format named " + args[i]);
            format = *f;
        } else if (a == "--record" || a == "--levels") {
            const auto n = number_of(args[++i]);
            if (!n || *n == 0) return usage_error(usage, a + " takes a number from 1 on");
            (a == "--record" ? record : levels) = *n;
        } else if (a == "-o") {
            output = args[++i];
        } else if (!a.empty() && a[0] == '-') {
            return usage_error(usage, "unknown option " + a);
        } else if (name.empty()) {
            name = without_ending(a);
        } else {
            return usage_error(usage, "one document at a time");
        }
    }
    if (name.empty()) return usage_error(usage, "which document?");

    PosixFileSystem files;
    RecordStore store(files);
    store.init_store();
    store.set_base_name(OPEN_SLOT, name);
    std::string text;
    try {
        // The slot's own description of the problem is preferred; the error number is the
        // fallback.
        if (const int error = store.open_document(OPEN_SLOT); error != 0) {
            const std::string why = store.slot(OPEN_SLOT).problem.empty()
                                        ? std::strerror(error)
                                        : store.slot(OPEN_SLOT).problem;
            std::fprintf(stderr, "qndoc: cannot open %s: %s\n", name.c_str(), why.c_str());
            return FAILED;
        }
        const auto outline = read_outline(store, OPEN_SLOT,
                                          RecordNumber(static_cast<std::uint32_t>(record)), levels);
        if (!outline) {
            std::fprintf(stderr, "qndoc: %s has no record %d\n", name.c_str(), record);
            return FAILED;
        }
        Outline o = *outline;
        o.title = base_of(name);
        // JSON reads the document's files again, so this stays inside the try block. The output
        // file is not opened until the document is closed, so a failed read leaves an existing one
        // as it was.
        text = exported(o, format, files, name);
        store.close_document(OPEN_SLOT);
    } catch (const StoreFatalError& e) {
        std::fprintf(stderr, "qndoc: cannot read %s: %s\n", name.c_str(), e.what());
        return FAILED;
    }
    return write_output(files, output, text);
}

int qndoc_import(const std::vector<std::string>& args, const char* usage) {
    // Left empty until both names are known, since --format may also come after them.
    std::optional<ImportFormat> format;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--format") {
            if (i + 1 == args.size()) return usage_error(usage, "--format needs a value");
            const std::string& f = args[++i];
            if (f == "markdown" || f == "md")
                format = ImportFormat::Markdown;
            else if (f == "opml")
                format = ImportFormat::Opml;
            else
                return usage_error(usage, "import reads markdown or opml, not " + f);
        } else if (!args[i].empty() && args[i][0] == '-' && args[i] != "-") {
            return usage_error(usage, "unknown option " + args[i]);
        } else {
            names.push_back(args[i]);
        }
    }
    if (names.size() != 2) return usage_error(usage, "import takes a FILE and a NAME");
    const std::string& file = names[0];
    const std::string name = without_ending(names[1]);
    if (!format) {
        // The ending has to be in lower case with something before it; every other name is taken
        // as Markdown.
        const bool opml = file.size() > 5 && file.compare(file.size() - 5, 5, ".opml") == 0;
        format = opml ? ImportFormat::Opml : ImportFormat::Markdown;
    }
    PosixFileSystem files;
    std::string source;
    // Read in full first, so an unreadable source ends the command before import_outline() runs.
    if (const int status = read_source(files, file, source); status != 0) return status;
    const ImportResult result = import_outline(files, *format, source, name, base_of(name));
    if (!result.made) {
        std::fprintf(stderr, "qndoc: %s not made: %s\n", name.c_str(), result.error.c_str());
        return FAILED;
    }
    std::printf("%s: %d records made from %s\n", name.c_str(), result.records, file.c_str());
    if (result.replacedCharacters > 0)
        std::printf("%d characters the document cannot hold were replaced by \"?\"\n",
                    result.replacedCharacters);
    for (const std::string& note : result.notes) std::printf("note: %s\n", note.c_str());
    // The document already exists at this point; a failure here concerns the report alone.
    return std::fflush(stdout) == 0 ? 0 : OUTPUT_FAILED;
}

}  // namespace qn
