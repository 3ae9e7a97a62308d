// qndoc import's document builder: the readers' records become a tree (depths brought into the
// document's limits, links resolved, children ordered as their glyphs stand), the texts are
// made in the code page with word wrap, and the document is written whole in one go.
#include "output/outline_import.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>

#include "output/outline_nodes.h"
#include "screen/cp437.h"
#include "store/journal.h"
#include "store/record_store.h"
#include "store/record_text.h"
#include "store/store_error.h"

namespace qn {

namespace {

using Kind = ImportItem::Kind;

constexpr int MAX_DEPTH = MAX_TREE_DEPTH - 1;
constexpr int WRAP = 75;
// What a record holds: its text with link list, body mark and terminator.
constexpr std::size_t RECORD_CAPACITY = 15000;
// Kept free in a record whose text goes on below it: the note, its glyph and entry.
constexpr std::size_t GOES_ON_ROOM = 64;
constexpr std::string_view GOES_ON_NOTE = "(The text goes on in the record below.) ";

struct Built {
    int parent = -1;
    int depth = 0;
    std::vector<ImportItem> items;  // Text, Hard, Child (anchor = node index), Xref, Number,
                                    // Program, resolved
    std::vector<int> children;      // in the order of their glyphs
    RecordNumber number;
};

// Text into the code page: a character it lacks becomes "?" (the glyph bytes and control
// characters too, which would mean links or line ends there).
std::string to_cp437(std::string_view utf8, int& replaced) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t c = b;
        std::size_t n = 1;
        if (b >= 0xF0) {
            c = b & 0x07;
            n = 4;
        } else if (b >= 0xE0) {
            c = b & 0x0F;
            n = 3;
        } else if (b >= 0xC0) {
            c = b & 0x1F;
            n = 2;
        } else if (b >= 0x80) {
            n = 1;
            c = 0xFFFD;
        }
        if (i + n > utf8.size()) n = 1, c = 0xFFFD;
        for (std::size_t k = 1; k < n && c != 0xFFFD; ++k) {
            const auto cb = static_cast<unsigned char>(utf8[i + k]);
            if ((cb & 0xC0) != 0x80) {
                c = 0xFFFD;
                n = k;
                break;
            }
            c = (c << 6) | (cb & 0x3F);
        }
        i += n;
        if (c == '\t') c = ' ';
        const auto byte = unicode_to_cp437(c);
        if (!byte || *byte < 0x20 || *byte == 0x7F) {
            out += '?';
            ++replaced;
        } else {
            out += static_cast<char>(*byte);
        }
    }
    return out;
}

// Word wrap as the editor's: a line of more than 75 characters breaks at its last blank, which
// becomes a soft line end, or after its 75th character when it has none.
std::string wrap(std::string_view body) {
    std::string out;
    std::size_t lineStart = 0;
    std::size_t lastSpace = std::string::npos;
    for (char ch : body) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == HARD_BREAK) {
            out += ch;
            lineStart = out.size();
            lastSpace = std::string::npos;
            continue;
        }
        out += ch;
        if (ch == ' ') lastSpace = out.size() - 1;
        if (out.size() - lineStart > static_cast<std::size_t>(WRAP)) {
            if (lastSpace != std::string::npos && lastSpace >= lineStart) {
                out[lastSpace] = static_cast<char>(SOFT_BREAK);
                lineStart = lastSpace + 1;
            } else {
                out.insert(out.size() - 1, 1, static_cast<char>(SOFT_BREAK));
                lineStart = out.size() - 1;
            }
            lastSpace = std::string::npos;
            for (std::size_t k = lineStart; k < out.size(); ++k)
                if (out[k] == ' ') lastSpace = k;
        }
    }
    return out;
}

class Builder {
  public:
    Builder(ImportNodes&& read, ImportResult& result) : read_(std::move(read)), result_(result) {}

    void build() {
        shape();
        resolve();
        for (std::size_t i = 0; i < nodes_.size(); ++i) split(static_cast<int>(i));
        number(0);
    }

    // The records in tree-map order: parent's number, depth, text.
    std::vector<std::pair<const Built*, std::string>> texts() const {
        std::vector<std::pair<const Built*, std::string>> out;
        collect(0, out);
        return out;
    }

  private:
    // Parents from the depths, each depth at most one below its parent's and within the limit.
    void shape() {
        std::vector<int> open;  // the last record at each depth
        for (ImportNode& n : read_.nodes) {
            Built b;
            int depth = nodes_.empty() ? 0 : std::clamp(n.depth, 1, MAX_DEPTH);
            if (!nodes_.empty() && depth > static_cast<int>(open.size()))
                depth = static_cast<int>(open.size());
            if (depth != n.depth && !nodes_.empty())
                note("a record at depth " + std::to_string(n.depth) + " was put at depth " +
                     std::to_string(depth));
            open.resize(static_cast<std::size_t>(depth));
            b.parent = open.empty() ? -1 : open.back();
            b.depth = depth;
            const int index = static_cast<int>(nodes_.size());
            if (!n.anchor.empty()) anchors_.emplace(n.anchor, index);
            b.items = std::move(n.items);
            nodes_.push_back(std::move(b));
            open.push_back(index);
        }
    }

    // Links to anchors become child links (a child of the record, once) or cross-references;
    // children without a link get one on a line of their own at the end.
    void resolve() {
        std::vector<std::vector<int>> childrenOf(nodes_.size());
        for (std::size_t i = 1; i < nodes_.size(); ++i)
            childrenOf[static_cast<std::size_t>(nodes_[i].parent)].push_back(static_cast<int>(i));
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            Built& b = nodes_[i];
            std::vector<ImportItem> items;
            for (ImportItem& item : b.items) {
                if (item.kind == Kind::Link || item.kind == Kind::Child ||
                    item.kind == Kind::Xref) {
                    const auto it = anchors_.find(item.text);
                    if (it == anchors_.end()) {
                        items.push_back({Kind::Text, "?"});
                        continue;
                    }
                    const int target = it->second;
                    const bool mine =
                        nodes_[static_cast<std::size_t>(target)].parent == static_cast<int>(i);
                    const bool taken =
                        std::find(b.children.begin(), b.children.end(), target) != b.children.end();
                    if (item.kind != Kind::Xref && mine && !taken) {
                        b.children.push_back(target);
                        items.push_back({Kind::Child, std::to_string(target)});
                    } else {
                        items.push_back({Kind::Xref, std::to_string(target)});
                    }
                    continue;
                }
                if (item.kind == Kind::Number) {
                    items.push_back({Kind::Text, "(record " + item.text + ")"});
                    continue;
                }
                items.push_back(std::move(item));
            }
            for (int child : childrenOf[i]) {
                if (std::find(b.children.begin(), b.children.end(), child) != b.children.end())
                    continue;
                if (!items.empty()) items.push_back({Kind::Hard, ""});
                items.push_back({Kind::Child, std::to_string(child)});
                b.children.push_back(child);
            }
            b.items = std::move(items);
        }
    }

    // A text longer than a record holds: the part that does not fit goes on in a new record
    // below it (and so on), the links staying in the first.
    // The bytes an item takes in the record: one a character, one a glyph.
    static std::size_t body_bytes(const ImportItem& item) {
        if (item.kind != Kind::Text) return 1;
        std::size_t n = 0;
        for (unsigned char c : item.text) n += (c & 0xC0) != 0x80 ? 1 : 0;
        return n;
    }
    // What the item's link-list entry takes at most (numbers of up to five digits).
    static std::size_t entry_bytes(const ImportItem& item) {
        if (item.kind == Kind::Child) return 7;
        if (item.kind == Kind::Xref) return 6;
        if (item.kind == Kind::Program) return item.text.size() + 2;
        return 0;
    }

    void split(int index) {
        Built& b = nodes_[static_cast<std::size_t>(index)];
        std::size_t total = 2, links = 0;
        for (const ImportItem& item : b.items) {
            total += body_bytes(item) + entry_bytes(item);
            links += entry_bytes(item);
        }
        if (total <= RECORD_CAPACITY) return;
        const std::size_t BODY_BUDGET = RECORD_CAPACITY - 2 - links - GOES_ON_ROOM;
        std::size_t bytes = 0;
        std::size_t cut = b.items.size();
        for (std::size_t k = 0; k < b.items.size(); ++k) {
            bytes += body_bytes(b.items[k]);
            if (bytes > BODY_BUDGET) {
                cut = k;
                break;
            }
        }
        // The item that crosses the budget is divided where it crosses.
        std::vector<ImportItem> rest(b.items.begin() + static_cast<long>(cut), b.items.end());
        b.items.erase(b.items.begin() + static_cast<long>(cut), b.items.end());
        if (!rest.empty() && rest.front().kind == Kind::Text) {
            std::size_t before = 0;
            for (const ImportItem& item : b.items) before += body_bytes(item);
            const std::size_t keep = BODY_BUDGET > before ? BODY_BUDGET - before : 0;
            // `keep` characters, cut between two of them.
            const std::string& t = rest.front().text;
            std::size_t at = 0;
            for (std::size_t chars = 0; at < t.size() && chars < keep; ++chars) {
                ++at;
                while (at < t.size() && (static_cast<unsigned char>(t[at]) & 0xC0) == 0x80) ++at;
            }
            if (at > 0) {
                b.items.push_back({Kind::Text, t.substr(0, at)});
                rest.front().text.erase(0, at);
            }
        }
        std::vector<ImportItem> text;
        for (ImportItem& item : rest) {
            if (item.kind == Kind::Text || item.kind == Kind::Hard)
                text.push_back(std::move(item));
            else
                b.items.push_back(std::move(item));  // links stay with their record
        }
        if (b.depth >= MAX_DEPTH) {
            note("a record's text was cut at " + std::to_string(BODY_BUDGET) +
                 " bytes: it is too deep to go on below");
            return;
        }
        Built next;
        next.parent = index;
        next.depth = b.depth + 1;
        next.items = std::move(text);
        const int nextIndex = static_cast<int>(nodes_.size());
        b.items.push_back({Kind::Hard, ""});
        b.items.push_back({Kind::Text, std::string(GOES_ON_NOTE)});
        b.items.push_back({Kind::Child, std::to_string(nextIndex)});
        b.children.push_back(nextIndex);
        note("a text longer than a record holds goes on in a record below it");
        nodes_.push_back(std::move(next));  // b is not used after this
    }

    void number(int index) {
        Built& b = nodes_[static_cast<std::size_t>(index)];
        b.number = RecordNumber(++highest_);
        for (int child : b.children) number(child);
    }

    void collect(int index, std::vector<std::pair<const Built*, std::string>>& out) const {
        const Built& b = nodes_[static_cast<std::size_t>(index)];
        out.emplace_back(&b, text_of(b));
        for (int child : b.children) collect(child, out);
    }

    std::string text_of(const Built& b) const {
        LinkList children, others;
        std::string body;
        for (const ImportItem& item : b.items) {
            switch (item.kind) {
                case Kind::Text:
                    body += to_cp437(item.text, result_.replacedCharacters);
                    break;
                case Kind::Hard:
                    body += static_cast<char>(HARD_BREAK);
                    break;
                case Kind::Child:
                    body += static_cast<char>(CHILD_GLYPH);
                    children.push_back({LinkKind::Child, target(item), {}});
                    break;
                case Kind::Xref:
                    body += static_cast<char>(XREF_GLYPH);
                    others.push_back({LinkKind::CrossReference, target(item), {}});
                    break;
                case Kind::Program: {
                    int ignored = 0;
                    body += static_cast<char>(PROGRAM_GLYPH);
                    others.push_back({LinkKind::Program, NO_RECORD, to_cp437(item.text, ignored)});
                    break;
                }
                default:
                    break;
            }
        }
        children.insert(children.end(), others.begin(), others.end());
        return makeRecordText(children, wrap(body));
    }

    RecordNumber target(const ImportItem& item) const {
        return nodes_[static_cast<std::size_t>(std::stoi(item.text))].number;
    }

    void note(std::string text) {
        if (std::find(result_.notes.begin(), result_.notes.end(), text) == result_.notes.end())
            result_.notes.push_back(std::move(text));
    }

    ImportNodes read_;
    ImportResult& result_;
    std::vector<Built> nodes_;
    std::map<std::string, int> anchors_;
    std::uint32_t highest_ = 0;
};

bool exists(FileSystem& files, const std::string& path) {
    FileStatus status;
    return files.stat(path, status) == 0 || errno != ENOENT;
}

}  // namespace

ImportResult import_outline(FileSystem& files, ImportFormat format, const std::string& source,
                            const std::string& baseName, const std::string& title) {
    ImportResult result;
    ImportNodes read = format == ImportFormat::Markdown ? read_markdown_outline(source, title)
                                                        : read_opml_outline(source, title);
    if (!read.error.empty()) {
        result.error = read.error;
        return result;
    }
    result.replacedCharacters = read.replaced;
    if (exists(files, baseName + ".dat") || exists(files, baseName + ".idx")) {
        result.error = baseName + " exists already: give the new document another name";
        return result;
    }
    Builder builder(std::move(read), result);
    builder.build();
    const auto texts = builder.texts();

    RecordStore store(files);
    store.init_store();
    store.set_base_name(TRANSFER_SLOT, baseName);
    auto root = std::make_unique<RecordBuffer>();
    if (const int error = store.create_document(TRANSFER_SLOT, *root); error != 0) {
        result.error = "could not make " + baseName + ": " + std::strerror(error);
        return result;
    }
    const auto undo = [&](const std::string& why) {
        store.close_document(TRANSFER_SLOT);
        delete_document_files(files, baseName);
        result.error = why;
    };
    std::vector<NewRecord> records;
    int blocks = 0;
    for (std::size_t i = 1; i < texts.size(); ++i) {
        const Built& b = *texts[i].first;
        records.push_back({RecordNumber(0), b.depth, texts[i].second});
        blocks += static_cast<int>((texts[i].second.size() + 1) / 445 + 1);
    }
    // Parents by number: each record's parent is the nearest record before it one level up.
    {
        std::vector<std::uint32_t> atDepth(MAX_TREE_DEPTH + 1, 0);
        atDepth[0] = 1;
        for (std::size_t i = 0; i < records.size(); ++i) {
            records[i].parent =
                RecordNumber(atDepth[static_cast<std::size_t>(records[i].depth - 1)]);
            atDepth[static_cast<std::size_t>(records[i].depth)] = static_cast<std::uint32_t>(i + 2);
        }
    }
    try {
        if (!store.has_room(TRANSFER_SLOT, static_cast<int>(records.size()), blocks)) {
            undo("the outline has more records or text than one document can hold");
            return result;
        }
        root->setText(texts[0].second);
        if (store.save_record(TRANSFER_SLOT, *root) != 0 ||
            (!records.empty() &&
             store.append_records(TRANSFER_SLOT, MapPosition(1), records) != 0)) {
            undo("the document could not be written");
            return result;
        }
    } catch (const StoreFatalError& e) {
        undo(std::string("the document could not be written: ") + std::strerror(e.error()));
        return result;
    }
    store.close_document(TRANSFER_SLOT);
    result.made = true;
    result.records = static_cast<int>(texts.size());
    return result;
}

}  // namespace qn
