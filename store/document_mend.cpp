/*
 * Builds a new, consistent pair of files under another name from what a damaged document still
 * tells, and lists what had to change. mend_document reads the old pair into memory, undoes an
 * interrupted change there, and gives the image to a Mender. The Mender gathers records from the
 * index and then from the data blocks, settles their parents and child links, and lays out fresh
 * bytes with new block numbers. Files are created after the layout has succeeded; the old pair is
 * opened for reading only.
 */
#include "store/document_mend.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "store/big_endian.h"
#include "store/data_layout.h"
#include "store/document_image.h"
#include "store/index_layout.h"
#include "store/journal.h"
#include "store/record_text.h"

namespace qn {

namespace il = index_layout;
namespace dl = data_layout;

namespace {

std::string num(std::uint32_t n) {
    return std::to_string(n);
}

// What a record is written from. A record the old tree map lacks keeps mapPosition INT_MAX, which
// sorts it behind mapped siblings when the parent's text links neither.
struct Kept {
    RecordNumber parent;  // as the index (or the found first block) gives it
    std::string text;
    int mapPosition = INT_MAX;  // in the old tree map, for the order of children
    RecordNumber mapParent;     // the old tree map's parent, when its depths tell it
};

class Mender {
  public:
    // Both arguments are held by reference and must outlive the Mender. The image must be final by
    // now, with the journal applied, because the steps read it at different times. In owner_, 0
    // means that no kept record holds the block.
    Mender(const DocumentImage& img, std::vector<std::string>& changes)
        : img_(img), changes_(changes), owner_(MAX_BLOCKS, 0) {}

    // The order matters. Indexed records claim their blocks before the data file is searched for
    // lost ones, parents are settled once the set of records is complete, and the child lists are
    // sorted before the texts are made to match them.
    void run() {
        read_tree_map();
        keep_indexed();
        keep_found();
        place();
        order_children();
        fix_child_entries();
    }

    // The mended pair's bytes.
    void lay_out(std::vector<std::uint8_t>& index, std::vector<std::uint8_t>& data,
                 std::string& error);

  private:
    void note(std::string line) { changes_.push_back(std::move(line)); }

    // Turns the depths of the pre-order map back into parents: ancestors[d] is the last record
    // seen at depth d. For the items 1 at depth 0, 5 at 1, 7 at 2 and 9 at 1, record 9 finds
    // ancestors[0] = 1; the list is then cut to {1} and 9 added.
    void read_tree_map() {
        std::vector<RecordNumber> ancestors;
        // The image pads missing items with zeros, so the walk is limited to items that lie whole
        // in the file.
        const int inFile = static_cast<int>(std::min<std::size_t>(
            img_.items.size(), img_.index.size() > std::size_t(il::MAP_OFFSET)
                                   ? (img_.index.size() - il::MAP_OFFSET) / il::ITEM_SIZE
                                   : 0));
        bool sane = true;
        for (int i = 0; i < inFile; ++i) {
            const MapItem& item = img_.items[i];
            if (item.number == NO_RECORD) break;
            // A depth with no ancestor above it makes the later depths doubtful too. From there on
            // positions are still noted, but parents are not.
            if (item.depth > static_cast<int>(ancestors.size())) sane = false;
            mapPosition_.emplace(item.number, i);
            if (sane && item.depth > 0) mapParent_.emplace(item.number, ancestors[item.depth - 1]);
            if (sane) {
                ancestors.resize(item.depth);
                ancestors.push_back(item.number);
            }
        }
    }

    // The blocks of a chain up to the first that another record holds; the text they carry.
    // False, keeping nothing, when not even the first block can be had.
    bool keep(RecordNumber number, RecordNumber parent, const RecordChain& chain,
              const std::string& who, bool empty = false) {
        std::size_t usable = 0;
        while (usable < chain.blocks.size() && owner_[chain.blocks[usable].value] == 0) ++usable;
        // Nothing has been claimed or noted yet, so the caller can try another way: keep_indexed
        // puts the record in unread_, and keep_found passes empty for those still without a block.
        if (usable == 0 && !empty) return false;
        for (const auto& p : chain.problems) note(who + ": " + p + "; the text before it is kept");
        Kept k;
        k.parent = parent;
        if (usable == 0) {
            note(who + ": its text could not be read; kept empty");
            k.text = "\x08";
        } else {
            if (usable < chain.blocks.size()) {
                note(who + ": its chain is cut at block " + num(chain.blocks[usable].value) +
                     ", which record " + num(owner_[chain.blocks[usable].value]) + " holds");
            }
            // The text is cut to what the usable blocks can hold, so no bytes from another
            // record's blocks come along. With 3 usable blocks that is the first block's text and
            // 2 continuations'.
            const std::size_t capacity = FIRST_BLOCK_TEXT + CONTINUATION_TEXT * (usable - 1);
            k.text = chain.text.substr(0, std::min(chain.text.size(), capacity));
            // Noted just when nothing else explains the missing end, such as a cut or a problem in
            // the chain. The NUL itself is added by lay_out.
            if (!chain.ended && usable == chain.blocks.size() && chain.problems.empty())
                note(who + ": its text filled its blocks without an end; one added");
            // Blocks behind the cut stay unclaimed, so a later record may still have them.
            for (std::size_t i = 0; i < usable; ++i) owner_[chain.blocks[i].value] = number.value;
        }
        // Runs after the cut, which may itself have removed the mark. A text already at
        // MAX_STORED_TEXT becomes one byte too long by the insertion and loses its last byte.
        if (!splitRecordText(k.text).hasBodyMark) {
            k.text.insert(k.text.begin(), static_cast<char>(BODY_MARK));
            if (k.text.size() > std::size_t(MAX_STORED_TEXT)) k.text.resize(MAX_STORED_TEXT);
            note(who + ": its text had no body mark; one put before it");
        }
        if (auto p = mapPosition_.find(number); p != mapPosition_.end()) {
            k.mapPosition = p->second;
            const int counted = img_.items[static_cast<std::size_t>(p->second)].blocks;
            if (usable > 0 && counted != static_cast<int>(usable))
                note(who + ": the tree map counted " + num(counted) + " blocks, its chain has " +
                     num(usable));
        } else {
            note(who + ": missing from the tree map; put back");
        }
        if (auto p = mapParent_.find(number); p != mapParent_.end()) k.mapParent = p->second;
        kept_.emplace(number, std::move(k));
        return true;
    }

    void keep_indexed() {
        const off_t start = il::entries_offset(img_.header.mapItemCount);
        const off_t size = static_cast<off_t>(img_.index.size());
        // Entries beyond the end of the file were decoded from zeros and are not looked at.
        const int inFile = static_cast<int>(std::min<off_t>(
            size > start ? (size - start) / il::ENTRY_SIZE : 0, img_.header.lastEntryIndex + 1));
        int deleted = 0;
        RecordNumber previous = NO_RECORD;
        bool sorted = true;
        for (int e = 0; e < inFile; ++e) {
            const IndexEntry& entry = img_.entries[e];
            if (entry.number == NO_RECORD) continue;
            // Two equal numbers in a row count as out of order too. No sorting is needed here,
            // because kept_ is ordered by number and lay_out writes the entries from it.
            sorted = sorted && entry.number > previous;
            previous = entry.number;
            if (entry.deleted()) {
                // Remembered so that keep_found does not bring the record back from a block that
                // still carries the live marker.
                deletedNumbers_.insert(entry.number);
                ++deleted;
                continue;
            }
            const std::string who = "record " + num(entry.number.value);
            if (kept_.count(entry.number)) {
                note(who + ": a second index entry dropped");
                continue;
            }
            // The first block lies outside the data file or belongs to a record kept earlier. The
            // index's parent is remembered while keep_found looks for the real first block.
            if (!keep(entry.number, entry.parent, img_.chain(entry), who))
                unread_.emplace(entry.number, entry.parent);
        }
        if (!sorted) note("the record index was out of order; sorted");
        if (deleted > 0) note(num(deleted) + " entries of deleted records dropped from the index");
    }

    // First blocks that no kept chain holds and that name a record the index has lost.
    void keep_found() {
        const std::uint32_t blocks = std::min<std::uint32_t>(img_.dataBlocks(), MAX_BLOCKS);
        for (std::uint32_t b = 0; b < blocks; ++b) {
            const std::uint8_t* first = img_.data.data() + std::size_t(BLOCK_SIZE) * b;
            // owner_ fills up as the scan goes on, so blocks that a record found earlier has
            // claimed are passed over here.
            if (owner_[b] != 0 || first[dl::MARKER_OFFSET] != LIVE_MARKER) continue;
            const RecordNumber number(be::get32(first + dl::NUMBER_OFFSET));
            RecordNumber parent(be::get32(first + dl::PARENT_OFFSET));
            if (number == NO_RECORD || kept_.count(number) || deletedNumbers_.count(number)) {
                continue;
            }
            const std::string who = "record " + num(number.value);
            if (auto u = unread_.find(number); u != unread_.end()) {
                note(who + ": the index named a block it cannot have; its first block " + num(b) +
                     " found in the data file");
                // For a record the index still names, the index's parent is preferred to the one
                // in the block.
                parent = u->second;
                unread_.erase(u);
            } else {
                note(who + ": found in block " + num(b) + ", lost from the index; kept");
            }
            // chain looks at nothing but firstBlock, so this made-up entry is enough. Block b is
            // inside the file and unclaimed, which means keep gets at least one block and cannot
            // return false.
            const IndexEntry entry{number, parent, BlockNumber(static_cast<std::uint16_t>(b))};
            keep(number, parent, img_.chain(entry), who);
        }
        // No first block turned up for these. They are kept with an empty text so that their
        // children still have a parent to stand under.
        for (const auto& [number, parent] : unread_)
            keep(number, parent, RecordChain{}, "record " + num(number.value), true);
        // The block map as the kept chains have it.
        int wrong = 0;
        // This only counts the differences for the note; lay_out writes a new block map from the
        // new block numbers.
        for (int b = 0; b < MAX_BLOCKS; ++b) wrong += img_.blockUsed(b) != (owner_[b] != 0);
        if (wrong > 0) note("block map: " + num(wrong) + " blocks marked wrongly; rebuilt");
    }

    // Every record under a kept parent, with no cycle; the rest under the root.
    void place() {
        // The root must exist before the loops below, which put records under it, and lay_out
        // starts its walk there.
        if (!kept_.count(ROOT_RECORD)) {
            note("record 1: the root was missing; an empty one made");
            kept_.emplace(ROOT_RECORD, Kept{NO_RECORD, "\x08", 0, NO_RECORD});
        }
        for (auto& [number, k] : kept_) {
            if (number == ROOT_RECORD) {
                // This ends the climb in the circle search below.
                k.parent = NO_RECORD;
                continue;
            }
            const std::string who = "record " + num(number.value);
            if (k.parent != number && kept_.count(k.parent)) continue;
            // The old tree map is the second choice. If record 9 names parent 7, which is not
            // kept, and the map had 9 below record 3, it goes under 3 when that is kept, otherwise
            // under the root.
            if (k.mapParent != NO_RECORD && k.mapParent != number && kept_.count(k.mapParent)) {
                note(who + ": parent " + num(k.parent.value) + " is gone; put under " +
                     num(k.mapParent.value) + " as the tree map had it");
                k.parent = k.mapParent;
            } else {
                note(who + ": parent " + num(k.parent.value) + " is gone; put under the root");
                k.parent = ROOT_RECORD;
            }
        }
        // Parents that lead round in a circle never reach the root: the circle is cut.
        for (auto& [number, k] : kept_) {
            // Climbs until it passes the root or meets a record again. If 5 has parent 8 and 8 has
            // parent 5, the climb from 5 comes back to 5, which goes under the root; the climb
            // from 8 then runs 8, 5, root. The loop above has made sure that at() finds each
            // parent.
            std::vector<RecordNumber> path{number};
            RecordNumber up = k.parent;
            while (up != NO_RECORD && std::find(path.begin(), path.end(), up) == path.end()) {
                path.push_back(up);
                up = kept_.at(up).parent;
            }
            if (up != NO_RECORD) {
                note("record " + num(number.value) + ": its parents lead round in a circle; put " +
                     "under the root");
                k.parent = ROOT_RECORD;
            }
        }
    }

    // Siblings are ordered by their place in the parent's link list, then by their place in the
    // old map, then by number. With links to 7 and 4 and the children 4, 7 and 9, the order is 7,
    // 4, 9.
    void order_children() {
        for (const auto& [number, k] : kept_) {
            if (k.parent != NO_RECORD) children_[k.parent].push_back(number);
        }
        for (auto& [parent, kids] : children_) {
            std::vector<RecordNumber> linked =
                childEntries(kept_[parent].text);  // the parent's own order first
            auto rank = [&](RecordNumber n) {
                auto at = std::find(linked.begin(), linked.end(), n);
                // A child the parent does not link ranks behind the linked ones.
                return at == linked.end() ? INT_MAX : static_cast<int>(at - linked.begin());
            };
            std::sort(kids.begin(), kids.end(), [&](RecordNumber a, RecordNumber b) {
                return std::make_tuple(rank(a), kept_[a].mapPosition, a.value) <
                       std::make_tuple(rank(b), kept_[b].mapPosition, b.value);
            });
        }
    }

    static std::vector<RecordNumber> childEntries(const std::string& text) {
        std::vector<RecordNumber> out;
        for (const LinkEntry& e : parseLinkList(splitRecordText(text).linkList))
            if (e.kind == LinkKind::Child) out.push_back(e.target);
        return out;
    }

    // The child entries become the record's children; the glyph of an entry dropped goes too,
    // so the glyphs after it keep their entries.
    void fix_child_entries() {
        for (auto& [number, k] : kept_) {
            const std::vector<RecordNumber>& kids = children_[number];
            const RecordTextParts parts = splitRecordText(k.text);
            const LinkList old = parseLinkList(parts.linkList);
            std::vector<bool> dropped;
            LinkList entries;
            std::vector<RecordNumber> seen;
            for (const LinkEntry& e : old) {
                if (e.kind != LinkKind::Child) continue;
                const RecordNumber target(e.target);
                // An entry stays if its target is a child of this record and no earlier entry
                // names it; a repeated entry is dropped.
                const bool keep = std::find(kids.begin(), kids.end(), target) != kids.end() &&
                                  std::find(seen.begin(), seen.end(), target) == seen.end();
                // Indexed by child entry, which is also the index of the glyph: the nth child
                // glyph in the body stands for the nth child entry.
                dropped.push_back(!keep);
                if (keep) seen.push_back(target);
            }
            // Nothing is missing and nothing was dropped, so the text stays byte for byte as it
            // was.
            if (seen == kids && std::find(dropped.begin(), dropped.end(), true) == dropped.end())
                continue;
            // order_children sorted by this same link list, so the entries that stay are the head
            // of kids in their old order, and added children follow. Another order here would make
            // the remaining glyphs lead to other records.
            for (RecordNumber kid : kids) entries.push_back(LinkEntry{LinkKind::Child, kid, {}});
            for (const LinkEntry& e : old)
                if (e.kind != LinkKind::Child) entries.push_back(e);
            std::string body;
            std::size_t glyph = 0;
            for (char c : parts.body) {
                // With entries 4, 6 and 7, where 6 is no child, the second glyph goes. The third
                // then becomes the second, as 7 does in the new list. Glyphs beyond the old
                // entries are left alone.
                if (static_cast<std::uint8_t>(c) == CHILD_GLYPH) {
                    const bool drop = glyph < dropped.size() && dropped[glyph];
                    ++glyph;
                    if (drop) continue;
                }
                body += c;
            }
            const auto droppedCount = std::count(dropped.begin(), dropped.end(), true);
            // seen holds distinct children from kids, so the difference cannot wrap below zero.
            const std::size_t added = kids.size() - seen.size();
            std::string line =
                "record " + num(number.value) + ": child entries set to its children";
            if (droppedCount > 0) line += ", " + num(droppedCount) + " dropped with their glyphs";
            if (added > 0) line += ", " + num(added) + " added (CHECK LINKS there adds glyphs)";
            note(line);
            k.text = makeRecordText(entries, body);
            // Added entries can make the text longer than a record holds; what is too much goes
            // from its end.
            if (k.text.size() > std::size_t(MAX_STORED_TEXT)) {
                k.text.resize(MAX_STORED_TEXT);
                note("record " + num(number.value) + ": its text was cut to " +
                     num(MAX_STORED_TEXT) + " bytes");
            }
        }
    }

    const DocumentImage& img_;
    std::vector<std::string>& changes_;
    std::vector<std::uint32_t> owner_;  // the kept record that holds each block
    // The ordering by number is needed: lay_out writes the index entries in this order.
    std::map<RecordNumber, Kept> kept_;
    std::set<RecordNumber> deletedNumbers_;
    std::map<RecordNumber, RecordNumber> unread_;  // index records without a readable block
    std::map<RecordNumber, int> mapPosition_;
    std::map<RecordNumber, RecordNumber> mapParent_;
    // Filled by order_children, so parents must be settled before. Looking up a childless record
    // with [] adds an empty list.
    std::map<RecordNumber, std::vector<RecordNumber>> children_;
};

// Needs run to have finished. When a limit is passed it sets error and returns before either
// output vector is touched.
void Mender::lay_out(std::vector<std::uint8_t>& index, std::vector<std::uint8_t>& data,
                     std::string& error) {
    // Pre-order from the root; each record's blocks follow the last record's.
    std::vector<std::pair<RecordNumber, int>> order;
    std::vector<std::pair<RecordNumber, int>> todo{{ROOT_RECORD, 0}};
    while (!todo.empty()) {
        auto [n, depth] = todo.back();
        todo.pop_back();
        order.emplace_back(n, depth);
        const auto& kids = children_[n];
        // The stack gives back the last one pushed, so children go on in reverse: for 4 and 7 it
        // pushes 7, then 4, and 4 comes off with its whole subtree before 7.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) todo.emplace_back(*it, depth + 1);
    }
    // The old map has one item more than there are records, for its terminator.
    bool sameMap = order.size() + 1 == img_.items.size();
    for (std::size_t i = 0; sameMap && i < order.size(); ++i)
        sameMap = img_.items[i].number == order[i].first && img_.items[i].depth == order[i].second;
    if (!sameMap) note("tree map rebuilt from the records' parents");
    std::map<RecordNumber, std::vector<BlockNumber>> blocks;
    int next = 0;
    // The highest number does not go down, even when the records that had it are gone. An old
    // value of 40 stays with records up to 30 and becomes 52 when record 52 was found.
    std::uint32_t highest = img_.header.highest.value;
    for (const auto& [n, depth] : order) {
        if (depth > 255) {
            error = "the tree is too deep to mend";
            return;
        }
        const int count = blocks_for_text(static_cast<int>(kept_.at(n).text.size()));
        // Tested before numbers are given out, so each block number stays below MAX_BLOCKS.
        if (next + count > MAX_BLOCKS) {
            error = "the records need more blocks than a document holds";
            return;
        }
        for (int i = 0; i < count; ++i)
            blocks[n].push_back(BlockNumber(static_cast<std::uint16_t>(next++)));
        highest = std::max(highest, n.value);
    }
    // Rounds up to whole groups of 8 blocks: 17 blocks take (17 + 7) / 8 = 3 groups.
    const int groups = std::max(1, (next + 7) / 8);
    data.assign(std::size_t(dl::GROWTH) * groups + 1, 0);
    const int items = static_cast<int>(order.size()) + 1;
    const int entries = static_cast<int>(order.size());
    // Everything starts as zero, which leaves the last map item and the place behind the last
    // entry as terminators without writing them.
    index.assign(
        std::max<std::size_t>(il::NEW_INDEX_SIZE, std::size_t(il::entries_offset(items)) +
                                                      std::size_t(il::ENTRY_SIZE) * (entries + 1)),
        0);
    // Blocks were given out from 0 without gaps, highest bit first in a byte: 10 blocks give 0xFF
    // and 0xC0.
    for (int b = 0; b < next; ++b) index[b / 8] |= static_cast<std::uint8_t>(0x80 >> (b % 8));
    // The header holds the index of the last entry, not the count: 5 records give 4, with 6 map
    // items.
    il::encode_header(&index[il::HEADER_OFFSET],
                      IndexHeader{RecordNumber(highest), static_cast<std::uint16_t>(entries - 1),
                                  static_cast<std::uint16_t>(items)});
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto& [n, depth] = order[i];
        il::encode_item(&index[il::item_offset(MapPosition(static_cast<int>(i)))],
                        MapItem{n, depth, static_cast<int>(blocks[n].size())});
    }
    std::size_t e = 0;
    for (const auto& [n, k] : kept_) {
        // Must come before front(), which needs a block, and before e++, so that a skipped record
        // leaves no gap among the entries.
        if (!blocks.count(n)) continue;
        il::encode_entry(&index[il::entries_offset(items) + il::ENTRY_SIZE * e++],
                         IndexEntry{n, k.parent, blocks[n].front()});
        const auto& bs = blocks[n];
        std::uint8_t* head = &data[dl::block_offset(bs.front())];
        head[dl::MARKER_OFFSET] = LIVE_MARKER;
        // The slots not written stay 0 and so end the list. The first byte of each continuation
        // block stays 0 too, as chain expects.
        for (std::size_t i = 1; i < bs.size(); ++i)
            be::put16(head + dl::CONTINUATION_OFFSET + 2 * (i - 1), bs[i].value);
        be::put32(head + dl::NUMBER_OFFSET, n.value);
        be::put32(head + dl::PARENT_OFFSET, k.parent.value);
        std::string stream = k.text;
        stream.push_back('\0');
        std::size_t done = std::min<std::size_t>(stream.size(), FIRST_BLOCK_TEXT);
        std::memcpy(head + dl::TEXT_OFFSET, stream.data(), done);
        for (std::size_t i = 1; i < bs.size() && done < stream.size(); ++i) {
            const std::size_t part = std::min<std::size_t>(stream.size() - done, CONTINUATION_TEXT);
            std::memcpy(&data[dl::block_offset(bs[i]) + dl::CONTINUATION_TEXT_OFFSET],
                        stream.data() + done, part);
            done += part;
        }
    }
}

// A hot journal puts the bytes back as they were before the change it was cut short in.
void apply_journal(FileSystem& files, const std::string& baseName, DocumentImage& img,
                   std::vector<std::string>& changes) {
    const int fd = files.open(journal_name(baseName), OpenMode::READ_ONLY);
    // Without a journal that can be opened there is nothing to undo, and the image stays as read.
    if (fd < 0) return;
    std::vector<std::uint8_t> bytes;
    const off_t size = files.file_size(fd);
    if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        const ssize_t n = files.pread(fd, bytes.data(), bytes.size(), 0);
        bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    files.close(fd);
    const auto journal = decode_journal(bytes);
    // A journal that does not decode, or is of another kind, leaves the image alone.
    if (!journal || journal->kind != JournalKind::CHANGE) return;
    std::vector<std::uint8_t>* target[2] = {&img.index, &img.data};
    for (const auto& r : journal->regions) {
        auto& file = *target[r.file];
        // The file may be shorter than the region to be put back, so it grows before the copy.
        if (file.size() < std::size_t(r.offset) + r.bytes.size())
            file.resize(std::size_t(r.offset) + r.bytes.size());
        std::memcpy(file.data() + r.offset, r.bytes.data(), r.bytes.size());
    }
    // Comes after the regions, which may have lengthened the vectors: the old lengths take off
    // what the interrupted change had appended.
    img.index.resize(static_cast<std::size_t>(journal->oldLength[JOURNAL_INDEX]));
    img.data.resize(static_cast<std::size_t>(journal->oldLength[JOURNAL_DATA]));
    // Header, items and entries still stem from the bytes before the undo, and the Mender reads
    // both forms.
    decode_document_image(img);
    changes.push_back("an interrupted change was undone (in the copy; the original is as it was)");
}

bool write_new(FileSystem& files, const std::string& path, const std::vector<std::uint8_t>& bytes,
               std::string& error) {
    const int fd = files.open(path, OpenMode::CREATE_EXCLUSIVE);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            files.pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        // Leaves done short of the size, which skips the sync below and makes the result a
        // failure.
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    const bool ok = done == bytes.size() && files.fdatasync(fd) == 0;
    if (!ok) error = path + ": " + std::strerror(errno ? errno : ENOSPC);
    files.close(fd);
    return ok;
}

}  // namespace

MendResult mend_document(FileSystem& files, const std::string& baseName,
                         const std::string& outName) {
    MendResult result;
    auto img = read_document_image(files, baseName, result.error);
    if (!img) return result;
    // Missing bytes decode as zeros, so a shorter index would pass for one with an empty header.
    if (img->index.size() < std::size_t(il::MAP_OFFSET)) {
        result.error = "the index file is too short to hold its block map and header";
        return result;
    }
    apply_journal(files, baseName, *img, result.changes);
    Mender mender(*img, result.changes);
    mender.run();
    std::vector<std::uint8_t> index, data;
    mender.lay_out(index, data, result.error);
    // The limits of a document are checked before any file is created.
    if (!result.error.empty()) return result;
    if (!write_new(files, outName + ".idx", index, result.error)) return result;
    if (!write_new(files, outName + ".dat", data, result.error)) {
        // The index was already written whole, so it is taken away again rather than left without
        // its data file.
        files.unlink(outName + ".idx");
        return result;
    }
    // Comes after both files are written and synced, so that their directory entries refer to
    // finished contents.
    files.sync_directory(document_directory(outName));
    result.written = true;
    return result;
}

// Tries base-mended, then base-mended-2, base-mended-3 and so on. One existing file of the three
// is enough to pass a name over, a leftover journal included. The name is not reserved: write_new
// still has to create the files itself.
std::string mended_name(FileSystem& files, const std::string& baseName) {
    FileStatus status;
    for (int i = 1;; ++i) {
        const std::string name = baseName + "-mended" + (i == 1 ? "" : "-" + std::to_string(i));
        bool taken = false;
        for (const char* ext : {".idx", ".dat", ".jnl"})
            taken = taken || files.stat(name + ext, status) == 0;
        if (!taken) return name;
    }
}

}  // namespace qn
