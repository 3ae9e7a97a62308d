// The invariants of a sound document, checked on the bytes of its two files.
#include "store/document_check.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "store/big_endian.h"
#include "store/data_layout.h"
#include "store/document_image.h"
#include "store/index_layout.h"
#include "store/stored_text.h"

namespace qn {

namespace il = index_layout;
namespace dl = data_layout;

namespace {

std::string num(RecordNumber n) {
    return std::to_string(n.value);
}

// Numbers 5 and 7 come out as "(5 7)"; an empty vector gives "()", so a record without children
// still reads clearly in a message.
std::string list(const std::vector<RecordNumber>& numbers) {
    std::string s = "(";
    for (std::size_t i = 0; i < numbers.size(); ++i) s += (i ? " " : "") + num(numbers[i]);
    return s + ")";
}

// "blocks 3-9" for a run, "block 3" for one.
std::string block_range(int first, int last) {
    return first == last ? "block " + std::to_string(first)
                         : "blocks " + std::to_string(first) + "-" + std::to_string(last);
}

// Collects problem lines over one document image. run() must come before warnings(), which reads
// the links, parents and children that run() gathered. Inside run() the order matters too:
// check_tree_map() fills what check_records() compares against, and check_records() fills owner_
// for check_block_map().
class Checker {
  public:
    explicit Checker(const DocumentImage& img) : img_(img) {}

    // Records that no glyph leads to, by the top record of each such part of the tree.
    std::vector<std::string> warnings() {
        std::vector<std::string> out;
        // Without sound depths the parents are guesswork, and without a mapped root there is
        // nowhere to start. mapped_ is also empty when run() stopped at a short index file, so no
        // warnings follow then.
        if (treeBroken_ || !mapped_.count(ROOT_RECORD)) return out;
        std::unordered_set<RecordNumber> reached{ROOT_RECORD};
        std::vector<RecordNumber> todo{ROOT_RECORD};
        while (!todo.empty()) {
            const RecordNumber n = todo.back();
            todo.pop_back();
            for (RecordNumber to : links_[n]) {
                // insert().second is true only the first time a number is reached, so records that
                // link to one another in a circle do not loop for ever. Links to records outside
                // the tree map are ignored.
                if (mapped_.count(to) && reached.insert(to).second) todo.push_back(to);
            }
        }
        for (const MapItem& item : img_.items) {
            if (item.number == NO_RECORD || reached.count(item.number)) continue;
            const RecordNumber parent = treeParent_[item.number];
            // A record whose parent is unreached too gets no line of its own; it is counted under
            // the record above it.
            if (parent == NO_RECORD || !reached.count(parent)) continue;
            int below = -1;  // the top record itself is not counted
            // Walks the whole subtree but counts only unreached records, as one below may be
            // reached by a link from elsewhere. An unreached record with two unreached children
            // goes from -1 to 2, giving "and 2 records below it".
            auto count = [&](auto&& self, RecordNumber n) -> void {
                if (!reached.count(n)) ++below;
                for (RecordNumber c : children_[n]) self(self, c);
            };
            count(count, item.number);
            std::string line = "record " + num(item.number);
            if (below > 0)
                line += " and " + std::to_string(below) + (below == 1 ? " record" : " records") +
                        " below it";
            out.push_back(line + " reached by no link: record " + num(parent) +
                          " has no glyph for its entry (CHECK LINKS there adds one)");
        }
        return out;
    }

    std::vector<std::string> run() {
        // This must stay first: items_in_file() subtracts MAP_OFFSET from the unsigned file size,
        // which would wrap round to a huge count for a shorter file.
        if (img_.index.size() < std::size_t(il::MAP_OFFSET)) {
            bad("index file is " + std::to_string(img_.index.size()) +
                " bytes, too short for its block map and header");
            return problems_;
        }
        check_header();
        check_index();
        check_tree_map();
        check_records();
        check_block_map();
        return problems_;
    }

  private:
    void bad(std::string text) { problems_.push_back(std::move(text)); }

    void check_header() {
        const IndexHeader& h = img_.header;
        if (h.mapItemCount < 2) {
            bad("header counts " + std::to_string(h.mapItemCount) +
                " tree-map items; the root and the terminator make 2 at least");
        }
        // lastEntryIndex is the index of the last entry, hence the + 1 for a count. The zero
        // terminator behind the entries is not part of this sum; check_index() looks at it.
        const off_t need =
            il::entries_offset(h.mapItemCount) + off_t{il::ENTRY_SIZE} * (h.lastEntryIndex + 1);
        if (static_cast<off_t>(img_.index.size()) < need) {
            bad("index file is " + std::to_string(img_.index.size()) +
                " bytes; its header counts need " + std::to_string(need));
        }
        if (img_.data.size() < std::size_t(BLOCK_SIZE)) bad("data file holds no whole block");
    }

    // Entries and items wholly inside the index file; the header check reports the rest once.
    int entries_in_file() const {
        // A file that ends before the index starts gives 0, and a partial entry at the end is
        // dropped by the division. If lastEntryIndex is 9 but the bytes hold 7 whole entries, the
        // result is 7.
        const off_t start = il::entries_offset(img_.header.mapItemCount);
        const off_t size = static_cast<off_t>(img_.index.size());
        const off_t n = size > start ? (size - start) / il::ENTRY_SIZE : 0;
        return static_cast<int>(std::min<off_t>(n, img_.header.lastEntryIndex + 1));
    }
    std::size_t items_in_file() const {
        const std::size_t n = (img_.index.size() - il::MAP_OFFSET) / il::ITEM_SIZE;
        return std::min(n, img_.items.size());
    }

    void check_index() {
        const int entries = entries_in_file();
        // A zero number in the first entry suggests the index is being read from the wrong place,
        // so one message replaces a stream of misleading ones about the entries after it.
        if (entries > 0 && img_.entries[0].number == NO_RECORD) {
            bad("no record index where the header's tree-map item count (" +
                std::to_string(img_.header.mapItemCount) + ") puts it");
            return;
        }
        RecordNumber previous = NO_RECORD;
        RecordNumber highest = NO_RECORD;
        for (int e = 0; e < entries; ++e) {
            const IndexEntry& entry = img_.entries[e];
            if (entry.number == NO_RECORD) {
                bad("record-index entry " + std::to_string(e) + " has record number 0");
                continue;
            }
            // Numbers must rise strictly, so a repeated number is reported here as well. previous
            // then takes the smaller value: 1, 5, 3, 4 gives one line (5 then 3), not a second one
            // at 4. highest is kept apart and stays 5.
            if (entry.number <= previous) {
                bad("record index is not sorted at entry " + std::to_string(e) + " (" +
                    num(previous) + " then " + num(entry.number) + ")");
            }
            previous = entry.number;
            highest = std::max(highest, entry.number);
        }
        const IndexEntry& root = img_.entries[0];
        if (root.number != ROOT_RECORD || root.parent != NO_RECORD) {
            bad("record-index entry 0 is not the root (record 1, parent 0)");
        }
        // Looked at only when the file holds the full count of entries; a shorter file is already
        // reported by check_header().
        if (entries == img_.header.lastEntryIndex + 1 && img_.entries[entries] != IndexEntry{}) {
            bad("no zero terminator after record-index entry " + std::to_string(entries - 1));
        }
        // append_records() numbers new records from the header's highest + 1. With 7 in the header
        // and a record 9 in the index, the second new record would be a second 9. A header value
        // above the index's highest is accepted.
        if (img_.header.highest < highest) {
            bad("header's highest record number " + num(img_.header.highest) + " is below record " +
                num(highest) + " of the index");
        }
    }

    // Rebuilds parents from the depths alone, then compares them with the index. For records 1, 5,
    // 6, 7 at depths 0, 1, 2, 1, ancestors grows to (1 5 6); at 7 the parent is ancestors[0],
    // record 1, and the list becomes (1 7).
    void check_tree_map() {
        const auto& items = img_.items;
        if (items.empty()) return;
        if (items.back() != MapItem{}) bad("last tree-map item is not the zero terminator");
        std::vector<RecordNumber> ancestors;  // ancestors[d]: the last item seen at depth d
        int previousDepth = -1;
        // Leaves out the terminator, checked above, and items that lie past the end of a short
        // file.
        const std::size_t inFile = std::min(items_in_file(), items.size() - 1);
        for (std::size_t i = 0; i < inFile; ++i) {
            const MapItem& item = items[i];
            const std::string where = "tree-map item " + std::to_string(i);
            if (item.number == NO_RECORD) {
                bad(where + " has record number 0 before the terminator");
                continue;
            }
            if (i == 0 && (item.number != ROOT_RECORD || item.depth != 0)) {
                bad("tree-map item 0 is not the root at depth 0");
            } else if (i > 0 && item.depth == 0) {
                bad(where + " (record " + num(item.number) + ") has depth 0 beside the root");
            }
            // Depth may fall by any amount but rise only by one; 1 followed by 3 is a jump. The
            // start value -1 lets the first item be at depth 0 only. treeBroken_ then turns off
            // the child comparison in check_record() and the warnings.
            if (item.depth > previousDepth + 1) {
                treeBroken_ = true;
                bad("tree map is not in pre-order at item " + std::to_string(i) + ": depth " +
                    std::to_string(previousDepth) + " is followed by " +
                    std::to_string(item.depth));
            }
            previousDepth = item.depth;
            // The first appearance keeps its place in the tree; a later one is reported and adds
            // no parent, children or position.
            if (!mapped_.insert(item.number).second) {
                bad("record " + num(item.number) + " appears twice in the tree map");
                continue;
            }
            // After a jump in depth the parent is unknown; only the jump is reported.
            RecordNumber parent = NO_RECORD;
            if (item.depth > 0 && item.depth <= static_cast<int>(ancestors.size())) {
                parent = ancestors[item.depth - 1];
            }
            // The root's parent is legitimately NO_RECORD, so depth 0 counts as known. For deeper
            // items NO_RECORD means the parent could not be found, and comparing it with the index
            // would add a false report.
            const bool parentKnown = item.depth == 0 || parent != NO_RECORD;
            // Cuts off deeper levels when the depth falls and pads with NO_RECORD after a jump, so
            // siblings that follow at the jumped-to depth also find their parent unknown.
            ancestors.resize(item.depth, NO_RECORD);
            ancestors.push_back(item.number);
            treeParent_[item.number] = parent;
            itemOf_[item.number] = i;
            // Appending in map order keeps siblings in sequence, which check_record() relies on
            // when it compares them with the child entries of the text.
            if (item.depth > 0 && parentKnown) children_[parent].push_back(item.number);

            auto e = img_.entryOf.find(item.number);
            if (e == img_.entryOf.end()) {
                bad("record " + num(item.number) + " of the tree map has no index entry");
                continue;
            }
            const IndexEntry& entry = img_.entries[e->second];
            if (entry.deleted()) {
                bad("record " + num(item.number) + " of the tree map is deleted in the index");
            } else if (parentKnown && entry.parent != parent) {
                bad("record " + num(item.number) + " has parent " + num(entry.parent) +
                    " in the index but lies under " + num(parent) + " in the tree map");
            }
            if (item.blocks < 1 || item.blocks > MAX_RECORD_BLOCKS) {
                bad("record " + num(item.number) + " has " + std::to_string(item.blocks) +
                    " blocks in the tree map");
            }
        }
        // The loop above goes from map to index; this one goes the other way, to find live index
        // entries that have no map item.
        const int entries = entries_in_file();
        for (int e = 0; e < entries; ++e) {
            const IndexEntry& entry = img_.entries[e];
            if (entry.number != NO_RECORD && !entry.deleted() && !mapped_.count(entry.number)) {
                bad("record " + num(entry.number) + " is in the index but not in the tree map");
            }
        }
    }

    // Sizes owner_ before any record claims a block, as check_block_map() indexes it for block
    // numbers up to MAX_BLOCKS - 1. Deleted entries claim nothing, so a block still marked in use
    // for one shows up there as belonging to no record.
    void check_records() {
        owner_.assign(MAX_BLOCKS, NO_RECORD);
        const int entries = entries_in_file();
        for (int e = 0; e < entries; ++e) {
            const IndexEntry& entry = img_.entries[e];
            if (entry.number == NO_RECORD || entry.deleted()) continue;
            check_record(entry);
        }
    }

    void check_record(const IndexEntry& entry) {
        const std::string who = "record " + num(entry.number);
        RecordChain c = img_.chain(entry);
        for (auto& p : c.problems) bad(who + ": " + p);
        // Returns before the first block's bytes are read. links_ then has nothing for this
        // record, so warnings() finds no way through it to its children.
        if (c.blocks.empty()) return;
        const std::uint8_t* first = img_.data.data() + dl::block_offset(entry.firstBlock);
        if (first[dl::MARKER_OFFSET] != LIVE_MARKER) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", first[dl::MARKER_OFFSET]);
            bad(who + ": first block " + std::to_string(entry.firstBlock.value) + " has marker " +
                hex);
        }
        // The first block repeats the number and parent held in the index entry; the two copies
        // must agree.
        RecordNumber number(be::get32(first + dl::NUMBER_OFFSET));
        RecordNumber parent(be::get32(first + dl::PARENT_OFFSET));
        if (number != entry.number || parent != entry.parent) {
            bad(who + ": its first block names record " + num(number) + " with parent " +
                num(parent));
        }
        for (BlockNumber b : c.blocks) {
            RecordNumber& o = owner_[b.value];
            if (o != NO_RECORD) {
                bad("block " + std::to_string(b.value) + " is used by records " + num(o) + " and " +
                    num(entry.number));
            }
            // The latest claimant replaces the earlier one. A block shared by records 4, 6 and 8
            // is reported as 4 and 6, then as 6 and 8.
            o = entry.number;
            if (!img_.blockUsed(b.value)) {
                bad(who + ": its block " + std::to_string(b.value) + " is free in the block map");
            }
        }
        auto item = itemOf_.find(entry.number);
        if (item != itemOf_.end() &&
            img_.items[item->second].blocks != static_cast<int>(c.blocks.size())) {
            bad(who + ": the tree map counts " + std::to_string(img_.items[item->second].blocks) +
                " blocks, its chain has " + std::to_string(c.blocks.size()));
        }
        // A text without its NUL fills its blocks: a save on a full file cut it there, and it
        // stays so after blocks are freed, until the record is saved again.
        const int length = static_cast<int>(c.text.size());
        // A 600-byte text needs two blocks (445 bytes, then up to 511), so a chain of three is
        // reported.
        if (c.ended && blocks_for_text(length) != static_cast<int>(c.blocks.size())) {
            bad(who + ": its text of " + std::to_string(length) + " bytes takes " +
                std::to_string(blocks_for_text(length)) + " blocks, not " +
                std::to_string(c.blocks.size()));
        }
        std::span<const std::uint8_t> text(reinterpret_cast<const std::uint8_t*>(c.text.data()),
                                           c.text.size());
        // The stored text may end at its blocks without a NUL; the mark is looked for in it all.
        if (std::find(text.begin(), text.end(), BODY_MARK) == text.end()) {
            bad(who + ": its text has no body mark");
        }
        links_[entry.number] = stored_text::linked_numbers(text);
        // Children are known only while the map's depths hold together.
        if (mapped_.count(entry.number) && !treeBroken_) {
            std::vector<RecordNumber> links = stored_text::child_numbers(text);
            const std::vector<RecordNumber>& kids = children_[entry.number];
            // The comparison includes order: entries (5 7) against children (7 5) is a problem
            // even though the same records are named.
            if (links != kids) {
                bad(who + ": its child entries " + list(links) + " differ from its children " +
                    list(kids) + " in the tree map");
            }
        }
    }

    void check_block_map() {
        const std::uint32_t blocks = img_.dataBlocks();
        auto report = [&](int first, int last, const std::string& what) {
            bad(block_range(first, last) + " " + what);
        };
        // Runs of blocks with the same fault make one line each.
        for (int kind = 0; kind < 2; ++kind) {
            int start = -1;
            // Runs one step past the last block, where fault stays false, so that a run reaching
            // the end is still closed and reported. Faulty blocks 3, 4 and 5 set start to 3 and
            // are reported as "blocks 3-5" when b is 6.
            for (int b = 0; b <= MAX_BLOCKS; ++b) {
                bool fault = false;
                if (b < MAX_BLOCKS && img_.blockUsed(b)) {
                    // The size of the data file splits the two passes, so a block past its end is
                    // reported for that alone and not also as ownerless.
                    fault = kind == 0 ? owner_[b] == NO_RECORD && b < static_cast<int>(blocks)
                                      : b >= static_cast<int>(blocks);
                }
                if (fault && start < 0) start = b;
                if (!fault && start >= 0) {
                    report(start, b - 1,
                           kind == 0 ? "marked in use but belonging to no record"
                                     : "marked in use but past the end of the data file");
                    start = -1;
                }
            }
        }
    }

    // Held by reference, so the image must outlive the checker.
    const DocumentImage& img_;
    std::vector<std::string> problems_;
    std::unordered_set<RecordNumber> mapped_;
    bool treeBroken_ = false;
    // NO_RECORD here stands for the root's parent and for a parent lost after a jump in depth.
    std::unordered_map<RecordNumber, RecordNumber> treeParent_;
    std::unordered_map<RecordNumber, std::size_t> itemOf_;
    std::unordered_map<RecordNumber, std::vector<RecordNumber>> children_;
    std::unordered_map<RecordNumber, std::vector<RecordNumber>> links_;  // through glyphs
    // Indexed by block number; NO_RECORD marks a block no live record has claimed.
    std::vector<RecordNumber> owner_;
};

}  // namespace

// An empty result means no check failed. If the files cannot be read, the read error is the single
// entry returned and *warnings is left as it was; otherwise its former contents are replaced. Pass
// null to skip the warnings.
std::vector<std::string> check_document(FileSystem& files, const std::string& baseName,
                                        std::vector<std::string>* warnings) {
    std::string error;
    auto img = read_document_image(files, baseName, error);
    if (!img) return {error};
    Checker checker(*img);
    std::vector<std::string> problems = checker.run();
    if (warnings) *warnings = checker.warnings();
    return problems;
}

}  // namespace qn
