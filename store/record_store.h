// The record store: up to two documents open at once, one per slot, each the file pair
// NAME.idx / NAME.dat (layouts in index_layout.h and data_layout.h). Every change goes to the
// files (through an operation's journal); each slot keeps its block map, page-key table, index
// header and a copy of its tree map in memory, current with its own writes. A save's closing
// reopen reads none of them again while the names still lead to the same files.
// Failed reads and writes throw StoreFatalError; failed opens return the system error number.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "store/operation_files.h"
#include "store/reference_index.h"
#include "store/store_operation.h"
#include "store/store_types.h"
#include "store/tree_map_copy.h"

namespace qn {

// An open returns this (besides the system's error numbers) when the files are damaged;
// DocumentSlot::problem then says what is wrong.
inline constexpr int DAMAGED_DOCUMENT = 117;  // EUCLEAN, "Structure needs cleaning"

using BlockMap = std::array<std::uint8_t, MAX_BLOCKS / 8>;

// Element 0: the number of pages P of the record index; elements 1 to P: the record number of
// each page's first entry (20 entries a page); element P + 1: 0.
struct PageKeyTable {
    static constexpr int MAX_PAGES = 820;
    std::array<std::uint32_t, MAX_PAGES + 2> values{};
    int pageCount() const { return static_cast<int>(values[0]); }
    friend bool operator==(const PageKeyTable&, const PageKeyTable&) = default;
};

struct DocumentSlot {
    std::string baseName;  // the document's path without ".idx" / ".dat"
    int indexHandle = -1;
    int dataHandle = -1;  // the slot is open exactly when this is not -1
    BlockMap blockMap{};  // a set bit: the block belongs to a live record
    PageKeyTable pageKeys;
    std::uint32_t dataBlocks = 0;  // data file length / 512
    IndexHeader header;            // the index header as last read or written
    std::string problem;           // why the last open returned DAMAGED_DOCUMENT
    // Its files could be opened for reading only (a read-only file system, no write
    // permission): nothing may write to it. The editor's write commands check this one flag.
    bool readOnly = false;
    int writeError = 0;  // while readOnly: the error that refused writing (EROFS, EACCES, EPERM)
    int journalHandle = -1;   // NAME.jnl, made at the first change after opening
    bool journalHot = false;  // written and not yet invalidated
    TreeMapCopy treeMap;      // read at the first question after an open
    bool isOpen() const { return dataHandle != -1; }
};

// Modes of find_map_position.
enum MapMode { MAP_SELF, MAP_CHILD, MAP_BRANCH_END };

// One record of append_records.
struct NewRecord {
    RecordNumber parent;
    int depth = 0;
    std::string_view text;  // without its NUL
};

class RecordStore {
  public:
    // `files` must outlive the store.
    explicit RecordStore(FileSystem& files);
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;
    ~RecordStore();  // closes what is still open

    // Both slots closed and cleared.
    void init_store();
    DocumentSlot& slot(SlotId id) { return slots_[id]; }
    const DocumentSlot& slot(SlotId id) const { return slots_[id]; }
    // The caller names the document before opening it.
    void set_base_name(SlotId id, std::string baseName) {
        slots_[id].baseName = std::move(baseName);
    }
    FileSystem& files() { return disk_; }

    // Operations -----------------------------------------------------------------------------
    // Opens an atomic change of the slot's document (see store_operation.h); every call below
    // that changes files opens its own, which an outer one absorbs.
    StoreOperation begin_operation(SlotId id);
    bool in_operation(SlotId id) const { return operationDepth_[id] > 0; }

    // Documents ------------------------------------------------------------------------------
    // 0, the system error number, or DAMAGED_DOCUMENT; 0 at once when the slot is open.
    int open_document(SlotId id);
    // 0 and `buffer` = the root (1, parent 0, block 0), or the system error number (17 when a
    // file of that name exists); a failed create leaves no file of its own behind.
    int create_document(SlotId id, RecordBuffer& buffer);
    void close_document(SlotId id);
    // Opens both files again by name and closes the old descriptors: 0, or the error of
    // open_document with the slot still open on the old ones. Inside an operation: 0 at once.
    int reopen_document(SlotId id);

    // Records --------------------------------------------------------------------------------
    // One 200-byte read of the index. Deleted entries not yet compacted are found too.
    bool find_record(SlotId id, RecordNumber number, IndexEntry& entry);
    // The entry's index (from 0) and the entry, or -1 (entry untouched).
    int find_entry_index(SlotId id, RecordNumber number, IndexEntry& entry);
    // 0 and the buffer filled, or 1 when the number has no live record (buffer untouched).
    int load_record(SlotId id, RecordNumber number, RecordBuffer& buffer);
    // Like load_record on the open document, but only the first block (445 text bytes).
    int load_record_head(RecordNumber number, RecordBuffer& buffer);
    // Writes the text back, growing or shrinking its block chain; the result of the closing
    // reopen_document (0 inside an outer operation). A text longer than 15098 bytes is cut. A first
    // block outside the block map is fatal before anything is written.
    int save_record(SlotId id, RecordBuffer& buffer);
    // `buffer` holds the parent; the child goes at the wanted child ordinal. The new number, or
    // NO_RECORD when the file is full. The buffer then holds the child's header (text untouched).
    RecordNumber new_child_record(SlotId id, RecordBuffer& buffer);
    // Creates a record under buffer.parent at the given tree-map place and depth; the buffer
    // receives its number and first block. A full file raises file_full and changes nothing.
    void append_record(SlotId id, RecordBuffer& buffer, MapPosition position, int depth);
    // Marks the record deleted and frees its blocks; its tree-map item and index entry stay
    // until the caller removes them (remove_map_items, compact_index). False when absent.
    bool delete_record(SlotId id, const RecordBuffer& buffer);
    // delete_record for many records at once, as branch deletion needs it: each index page is
    // read and written once, runs of adjacent first blocks are read and written in one call
    // each, and the block map is written once. The files end up byte for byte as after
    // deleting the records one by one. The count of numbers found in the index.
    int delete_records(SlotId id, std::span<const RecordNumber> numbers);
    // Open document only: drops deleted entries; `removed` of them are expected.
    void compact_index(int removed);
    // Rewrites the entry of entry.number: its index, or -1 when absent.
    int update_index_entry(SlotId id, const IndexEntry& entry);

    // Blocks and headers ---------------------------------------------------------------------
    // The lowest free block (now marked used), or NO_BLOCK with file_full raised.
    BlockNumber allocate_block(SlotId id, bool deferWrite);
    // Clears the block's bit in memory only; numbers outside the map are ignored.
    void free_block(SlotId id, BlockNumber block);
    void write_block_map(SlotId id);
    IndexHeader read_index_header(SlotId id);
    void write_index_header(SlotId id, const IndexHeader& header);
    // Also writes a terminator entry after it when entryIndex >= the header's last entry index.
    void write_index_entry(SlotId id, const IndexEntry& entry, int entryIndex);
    // 69 bytes at the start of the buffer's first block: marker, 58 zeros, number, parent and
    // the empty text 0x08 0x00.
    void write_first_block_header(SlotId id, const RecordBuffer& buffer, std::uint8_t marker);

    // Tree map -------------------------------------------------------------------------------
    // MAP_SELF: the record's item; MAP_CHILD: its direct child at the wanted child ordinal, or
    // else its branch end; MAP_BRANCH_END: the first item after its branch. Sets the last found
    // depth. A number not in the map gives the terminator's position (depth 0).
    MapPosition find_map_position(SlotId id, RecordNumber number, MapMode mode);
    MapItem read_map_item(SlotId id, MapPosition position);
    void write_map_item(SlotId id, MapPosition position, RecordNumber number, int depth,
                        int blocks);
    // Opens a gap of `count` items (old bytes until written); all after it moves up.
    void insert_map_items(SlotId id, MapPosition position, int count);
    void remove_map_items(SlotId id, MapPosition position, int count);
    // Moves `count` items from `source` to before the item now at `target`, adding depthChange
    // to each depth; the items keep their order.
    void move_map_items(SlotId id, MapPosition target, MapPosition source, int count,
                        int depthChange);
    // Moves record `moved` and its branch under `newParent`, after its first
    // `childLinksBefore` children (numbers read from `newParentText`'s link list). 2 moved, 1
    // refused (new parent inside the branch), 0 refused (records would land below depth 20).
    int move_branch_in_map(SlotId id, RecordNumber newParent, RecordNumber moved,
                           int childLinksBefore, std::span<const std::uint8_t> newParentText);
    // The record's depth + 1, in the open document.
    int record_level(RecordNumber number);

    // Cross-references ------------------------------------------------------------------------
    // The records whose cross-reference entries name `target`, in number order. The first call
    // after an open reads every record of the tree map once; after that a save of its own
    // keeps the answer current without reading anything, and any other change of the files
    // (a link command, a branch copy or deletion) has it read again at the next call.
    std::vector<RecordNumber> records_referring_to(SlotId id, RecordNumber target);

    // Branch copies (branch_append.cpp) ------------------------------------------------------
    // The record's tree-map item followed by the items of its branch, in pre-order; empty when
    // the number is not in the map.
    std::vector<MapItem> branch_items(SlotId id, RecordNumber root);
    // Whether `records` new records occupying `blocks` blocks in all still fit: free blocks,
    // record-index pages, tree-map items and record numbers.
    bool has_room(SlotId id, int records, int blocks) const;
    // Creates the records at the tree-map places from `position` on, numbered highest + 1,
    // highest + 2, ... in order, each with its parent, depth and text (cut to 15098 bytes). The
    // block map, header, tree map and record index are written once each, the data blocks in
    // runs, and the files synced and reopened once, so a branch of thousands of records costs
    // about what one save does. -1, with file_full raised and nothing written, when the
    // document cannot hold them all; otherwise the result of the closing reopen_document.
    int append_records(SlotId id, MapPosition position, std::span<const NewRecord> records);

    // Working state --------------------------------------------------------------------------
    bool file_full() const { return fileFull_; }
    void clear_file_full() { fileFull_ = false; }
    // Set just before new_child_record: the new child's ordinal among the parent's child links.
    void set_wanted_child_ordinal(int ordinal) {
        wantedChildOrdinal_ = static_cast<std::int16_t>(ordinal);
    }
    int wanted_child_ordinal() const { return wantedChildOrdinal_; }
    // Depth of the record the last find_map_position found.
    int last_found_depth() const { return lastFoundDepth_; }

  private:
    friend class StoreOperation;
    void end_operation(SlotId id, bool commit);
    void commit_operation(SlotId id);
    // Forgets the held changes and puts the slot's memory back as the operation found it.
    void discard_operation(SlotId id);
    // Writes and syncs the journal, making it first when the slot has none.
    void write_journal(DocumentSlot& s, const std::vector<std::uint8_t>& bytes);
    void invalidate_journal(DocumentSlot& s);
    void close_journal(DocumentSlot& s);
    int open_files(SlotId id);
    // Chains against the block map and the tree map, the index's order: false with `problem`.
    bool check_structure(DocumentSlot& s);

    bool load_page_keys(DocumentSlot& s);
    bool check_header(DocumentSlot& s);
    // Opens baseName + extension for reading and writing, or for reading only when the file
    // refuses writes (s.readOnly is then set and the later file opens read-only too).
    int open_file(DocumentSlot& s, const char* extension);
    bool is_regular(int fd) const;
    bool uses_missing_block(const DocumentSlot& s) const;
    // The lowest free block at or above `lowest` (now marked used), or NO_BLOCK with file_full.
    BlockNumber allocate_from(SlotId id, BlockNumber lowest, bool deferWrite);
    void grow_data_file(DocumentSlot& s);
    void ensure_block_exists(DocumentSlot& s, BlockNumber block);
    bool create_record(SlotId id, RecordBuffer& buffer, MapPosition position, int depth);
    void update_block_count(SlotId id, const RecordBuffer& buffer);
    bool read_first_block(SlotId id, RecordNumber number, RecordBuffer& buffer);
    void take_continuation_list(const DocumentSlot& s, BlockNumber first,
                                const std::uint8_t* stored,
                                std::array<BlockNumber, MAX_CONTINUATIONS>& list) const;
    off_t entry_offset(const DocumentSlot& s, int entryIndex) const;
    // The 1-based page of the record index that can hold `number`; 0 when it lies below all.
    int page_for(const DocumentSlot& s, RecordNumber number) const;
    // The 200 bytes of a page, and the place of `number` in them (-1 when it is not there).
    void read_page(const DocumentSlot& s, int page, std::uint8_t* bytes);
    int find_in_page(const DocumentSlot& s, int page, const std::uint8_t* bytes,
                     RecordNumber number) const;
    // Deletes the records of `entries` (sorted by first block) in the data file and the block
    // map: their first blocks get the deleted header, their blocks are freed.
    void free_chains(SlotId id, const std::vector<IndexEntry>& entries);
    bool live_block(const DocumentSlot& s, BlockNumber block) const;
    // Reads items [from, from + count) of the tree map; bytes past the file read as zero.
    std::vector<MapItem> read_map_items(SlotId id, MapPosition from, int count);
    std::vector<MapItem> read_map_file(SlotId id, MapPosition from, int count);
    // The slot's tree map in memory, read from the file when it has none or its item count is
    // not the header's.
    const TreeMapCopy& tree_map(SlotId id);
    // Opens the slot's two files again by name when they are still the files it has open: 0, or
    // the error of a failed open (the slot keeps its descriptors); -1 when other files stand
    // under the names, or the slot is read-only: the full reopen must read them.
    int reopen_same_files(SlotId id);
    void write_map_items(SlotId id, MapPosition from, const std::vector<MapItem>& items);
    // Moves the bytes from `from` to the end of the index file by `shift` (either way).
    void shift_index_tail(DocumentSlot& s, off_t from, off_t shift);

    // What an operation puts back when it is rolled back.
    struct SlotMemory {
        BlockMap blockMap{};
        PageKeyTable pageKeys;
        std::uint32_t dataBlocks = 0;
        IndexHeader header;
    };

    FileSystem& disk_;
    OperationFiles files_;  // the store's reads and writes: held while an operation runs
    std::array<DocumentSlot, 2> slots_;
    std::array<SlotMemory, 2> before_;
    std::array<bool, 2> abandoned_{};
    bool creating_ = false;  // create_document writes its files itself
    bool fileFull_ = false;
    std::int16_t wantedChildOrdinal_ = 0;
    std::uint8_t lastFoundDepth_ = 0;
    std::array<int, 2> operationDepth_{};
    // Outermost operations begun on each slot; the reference index compares it with its own.
    std::array<std::uint64_t, 2> changes_{};
    std::array<ReferenceIndex, 2> references_;
};

}  // namespace qn
