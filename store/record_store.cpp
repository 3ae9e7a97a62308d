// Opening, creating and closing documents; the index header, index entries, the block map and
// lookups through the page-key table.
#include "store/record_store.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "store/data_layout.h"
#include "store/diagnostics.h"
#include "store/file_io.h"
#include "store/index_layout.h"
#include "store/journal.h"
#include "store/store_error.h"

namespace qn {

namespace il = index_layout;
namespace dl = data_layout;

RecordStore::RecordStore(FileSystem& files) : disk_(files), files_(files) {
    init_store();
}

RecordStore::~RecordStore() {
    close_document(OPEN_SLOT);
    close_document(TRANSFER_SLOT);
}

void RecordStore::init_store() {
    for (auto& s : slots_) {
        if (s.indexHandle != -1) files_.close(s.indexHandle);
        if (s.dataHandle != -1) files_.close(s.dataHandle);
        close_journal(s);
        s = DocumentSlot{};
    }
    fileFull_ = false;
    wantedChildOrdinal_ = 0;
    lastFoundDepth_ = 0;
}

off_t RecordStore::entry_offset(const DocumentSlot& s, int entryIndex) const {
    return il::entries_offset(s.header.mapItemCount) + off_t{il::ENTRY_SIZE} * entryIndex;
}

// Documents ---------------------------------------------------------------------------------

// A hot journal is played back before anything is read: the document is then as it was before
// the change that was cut short.
int RecordStore::open_document(SlotId id) {
    DocumentSlot& s = slots_[id];
    if (s.isOpen()) return 0;
    references_[id].forget();
    bool played = false;
    if (int error = play_back_journal(disk_, s.baseName, played); error != 0) {
        s.problem =
            std::string("an interrupted change could not be undone: ") + std::strerror(error);
        return DAMAGED_DOCUMENT;
    }
    const int error = open_files(id);
    if (error != 0) return error;
    // Once per open, not at the reopen that ends every save: the store's own changes keep
    // what it checks.
    if (!check_structure(s)) {
        close_document(id);
        return DAMAGED_DOCUMENT;
    }
    return 0;
}

int RecordStore::open_files(SlotId id) {
    DocumentSlot& s = slots_[id];
    if (s.indexHandle != -1) {
        files_.close(s.indexHandle);
        s.indexHandle = -1;
    }
    s.blockMap.fill(0);
    s.treeMap.drop();
    s.problem.clear();
    wantedChildOrdinal_ = 0;
    lastFoundDepth_ = 0;

    s.readOnly = false;
    s.writeError = 0;
    s.indexHandle = open_file(s, ".idx");
    if (s.indexHandle < 0) {
        int error = errno;
        s.indexHandle = -1;
        return error;
    }
    // Says "in use" to anyone who would play a journal back: a hot journal of a document that
    // is open is a change under way, not one a crash cut short.
    disk_.lock_shared(s.indexHandle);
    // A pipe or device by the document's name would fail the first read, and a failed read
    // ends the run: it is no document.
    if (!is_regular(s.indexHandle)) {
        s.problem = "index file not a regular file";
        files_.close(s.indexHandle);
        s.indexHandle = -1;
        return DAMAGED_DOCUMENT;
    }
    read_at(files_, s.indexHandle, s.blockMap.data(), s.blockMap.size(), il::BLOCK_MAP_OFFSET,
            diag::BLOCK_MAP_READ);
    read_index_header(id);
    if (!check_header(s) || !load_page_keys(s)) {
        files_.close(s.indexHandle);
        s.indexHandle = -1;
        return DAMAGED_DOCUMENT;
    }

    s.dataHandle = open_file(s, ".dat");
    if (s.dataHandle < 0) {
        int error = errno;
        s.dataHandle = -1;
        files_.close(s.indexHandle);
        s.indexHandle = -1;
        return error;
    }
    if (!is_regular(s.dataHandle)) {
        s.problem = "data file not a regular file";
        close_document(id);
        return DAMAGED_DOCUMENT;
    }
    s.dataBlocks =
        static_cast<std::uint32_t>(size_of(files_, s.dataHandle, diag::READ_VALUE) / BLOCK_SIZE);
    if (s.dataBlocks == 0) {
        s.problem = "data file holds no block";
    } else if (uses_missing_block(s)) {
        // Records there would load cut short, and a save would make the loss final.
        s.problem = "data file too short - qndoc mend";
    } else {
        return 0;
    }
    close_document(id);
    return DAMAGED_DOCUMENT;
}

// A file that may be read but not written (a read-only file system, no write permission) is
// opened for reading, and the slot is marked read-only: the document can still be read.
int RecordStore::open_file(DocumentSlot& s, const char* extension) {
    const std::string path = s.baseName + extension;
    const int fd = files_.open(path, s.readOnly ? OpenMode::READ_ONLY : OpenMode::READ_WRITE);
    if (fd >= 0 || s.readOnly || (errno != EROFS && errno != EACCES && errno != EPERM)) return fd;
    const int error = errno;
    const int readFd = files_.open(path, OpenMode::READ_ONLY);
    if (readFd < 0) {
        errno = error;
        return -1;
    }
    s.readOnly = true;
    s.writeError = error;
    return readFd;
}

bool RecordStore::is_regular(int fd) const {
    FileStatus status;
    return disk_.fstat(fd, status) == 0 && status.type == FileType::REGULAR;
}

bool RecordStore::uses_missing_block(const DocumentSlot& s) const {
    for (std::uint32_t block = s.dataBlocks; block < MAX_BLOCKS; ++block)
        if (il::block_used(s.blockMap.data(), static_cast<int>(block))) return true;
    return false;
}

// The counts in the header must describe a record index that the index file holds; anything
// else would send lookups and tree-map scans to the wrong bytes.
bool RecordStore::check_header(DocumentSlot& s) {
    const IndexHeader& h = s.header;
    off_t size = size_of(files_, s.indexHandle, diag::HEADER_READ);
    int entries = h.lastEntryIndex + 1;
    if (size < il::MAP_OFFSET) {
        s.problem = "index file too short";
    } else if (h.mapItemCount < 2 || h.mapItemCount > MAX_BLOCKS + 1) {
        s.problem = "bad tree-map count in header";
    } else if (entries > ENTRIES_PER_PAGE * PageKeyTable::MAX_PAGES) {
        s.problem = "bad index count in header";
    } else if (h.highest.value == 0) {
        s.problem = "highest record is 0 in header";
    } else if (size < il::entries_offset(h.mapItemCount) + off_t{il::ENTRY_SIZE} * entries) {
        s.problem = "index file cut short";
    } else {
        return true;
    }
    return false;
}

// Takes the first number of every page of 20 entries. The index is read in large pieces: the
// table is rebuilt at every save's reopen.
bool RecordStore::load_page_keys(DocumentSlot& s) {
    const int entries = s.header.lastEntryIndex + 1;
    const int pages = (entries + ENTRIES_PER_PAGE - 1) / ENTRIES_PER_PAGE;
    constexpr int PAGES_PER_READ = 320;
    std::vector<std::uint8_t> chunk(il::PAGE_BYTES * PAGES_PER_READ);
    s.pageKeys = PageKeyTable{};
    std::uint32_t previous = 0;
    for (int first = 0; first < pages; first += PAGES_PER_READ) {
        int n = std::min(PAGES_PER_READ, pages - first);
        read_at(files_, s.indexHandle, chunk.data(), std::size_t(il::PAGE_BYTES) * n,
                entry_offset(s, first * ENTRIES_PER_PAGE), diag::READ_VALUE);
        for (int p = 0; p < n; ++p) {
            std::uint32_t key =
                il::decode_entry(&chunk[std::size_t(il::PAGE_BYTES) * p]).number.value;
            if (key <= previous || (first + p == 0 && key != ROOT_RECORD.value) ||
                key > s.header.highest.value) {
                s.problem = "index unsorted or root not first";
                s.pageKeys = PageKeyTable{};
                return false;
            }
            s.pageKeys.values[1 + first + p] = key;
            previous = key;
        }
    }
    s.pageKeys.values[0] = static_cast<std::uint32_t>(pages);
    return true;
}

int RecordStore::create_document(SlotId id, RecordBuffer& buffer) {
    close_document(id);
    DocumentSlot& s = slots_[id];
    s.blockMap.fill(0);
    s.problem.clear();
    wantedChildOrdinal_ = 0;
    const std::string indexName = s.baseName + ".idx";
    const std::string dataName = s.baseName + ".dat";
    FileStatus status;
    for (const std::string* name : {&indexName, &dataName}) {
        if (disk_.stat(*name, status) == 0) return EEXIST;
    }

    // The files are written directly; a creation journal stands for them until both are synced,
    // so that a crash leaves no half-made document: the next open removes what was made.
    struct Creating {
        bool& flag;
        ~Creating() { flag = false; }
    } creating{creating_ = true};
    try {
        Journal journal;
        journal.kind = JournalKind::CREATION;
        write_journal(s, encode_journal(journal));
    } catch (const StoreFatalError&) {
        s.journalHot = false;  // nothing was made yet
        close_journal(s);
        throw;
    }
    auto drop_journal = [&] {
        s.journalHot = false;
        close_journal(s);
    };

    s.indexHandle = files_.open(indexName, OpenMode::CREATE_EXCLUSIVE);
    if (s.indexHandle < 0) {
        int error = errno;
        s.indexHandle = -1;
        drop_journal();
        return error;
    }
    disk_.lock_shared(s.indexHandle);
    bool dataCreated = false;
    // A half-made document must not stay on disk: a new index beside an old data file would
    // describe blocks it never wrote.
    auto remove_half_made = [&] {
        if (s.indexHandle != -1) files_.close(s.indexHandle);
        if (s.dataHandle != -1) files_.close(s.dataHandle);
        s.indexHandle = s.dataHandle = -1;
        const bool removed = (files_.unlink(indexName) == 0 || errno == ENOENT) &&
                             (!dataCreated || files_.unlink(dataName) == 0 || errno == ENOENT);
        if (removed) {
            drop_journal();
        } else {
            close_journal(s);  // hot: the next open removes them
        }
    };
    try {
        std::vector<std::uint8_t> zeros(dl::NEW_DATA_SIZE, 0);
        write_at(files_, s.indexHandle, zeros.data(), il::NEW_INDEX_SIZE, 0, diag::ZERO_FILL);
        write_index_header(id, IndexHeader{ROOT_RECORD, 0, 2});
        buffer.number = ROOT_RECORD;
        buffer.parent = NO_RECORD;
        buffer.firstBlock = BlockNumber(0);
        buffer.continuation.fill(BlockNumber(0));
        buffer.setText("\x08");
        write_map_item(id, MapPosition(0), ROOT_RECORD, 0, 1);
        write_map_item(id, MapPosition(1), NO_RECORD, 0, 0);
        allocate_block(id, false);
        write_index_entry(id, IndexEntry{ROOT_RECORD, NO_RECORD, BlockNumber(0)}, 0);
        s.pageKeys = PageKeyTable{};
        s.pageKeys.values[0] = 1;
        s.pageKeys.values[1] = ROOT_RECORD.value;

        s.dataHandle = files_.open(dataName, OpenMode::CREATE_EXCLUSIVE);
        if (s.dataHandle < 0) {
            int error = errno;
            s.dataHandle = -1;
            remove_half_made();
            return error;
        }
        dataCreated = true;
        write_at(files_, s.dataHandle, zeros.data(), dl::NEW_DATA_SIZE, 0, diag::ZERO_FILL);
        write_first_block_header(id, buffer, LIVE_MARKER);
        s.dataBlocks = dl::NEW_DATA_SIZE / BLOCK_SIZE;
        if (disk_.fdatasync(s.indexHandle) != 0 || disk_.fdatasync(s.dataHandle) != 0 ||
            disk_.sync_directory(document_directory(s.baseName)) != 0) {
            throw StoreFatalError(diag::SYNC, errno);
        }
        // Synced, unlike a change's: a creation journal left hot would remove the document.
        invalidate_journal(s);
        if (disk_.fdatasync(s.journalHandle) != 0) throw StoreFatalError(diag::JOURNAL, errno);
    } catch (const StoreFatalError&) {
        remove_half_made();
        throw;
    }
    return 0;
}

void RecordStore::close_document(SlotId id) {
    references_[id].forget();
    DocumentSlot& s = slots_[id];
    if (s.indexHandle != -1) files_.close(s.indexHandle);
    if (s.dataHandle != -1) files_.close(s.dataHandle);
    s.indexHandle = -1;
    s.dataHandle = -1;
    s.treeMap.drop();
    close_journal(s);
}

// The files are opened again before the old descriptors are closed: when they cannot be (moved,
// removed or made unreadable meanwhile), the slot stays open on the files it had, with
// everything written so far, and only the caller decides how to go on.
int RecordStore::reopen_document(SlotId id) {
    // Inside an operation the files are not final yet; the outer commit ends the change.
    if (in_operation(id)) return 0;
    DocumentSlot& s = slots_[id];
    if (!s.isOpen()) {
        close_document(id);
        return open_document(id);
    }
    if (const int same = reopen_same_files(id); same >= 0) return same;
    DocumentSlot old = std::exchange(s, DocumentSlot{});
    s.baseName = old.baseName;
    // The journal is the slot's, whichever descriptors the files have.
    const int journal = std::exchange(old.journalHandle, -1);
    const bool hot = old.journalHot;
    const auto ordinal = wantedChildOrdinal_;
    const auto depth = lastFoundDepth_;
    auto keep_old = [&] {
        close_document(id);
        old.problem = s.problem;
        s = std::move(old);
        s.journalHandle = journal;
        wantedChildOrdinal_ = ordinal;
        lastFoundDepth_ = depth;
    };
    int error = 0;
    try {
        error = open_files(id);
    } catch (const StoreFatalError&) {
        keep_old();
        throw;
    }
    // Files that were written a moment ago and now refuse it: the slot keeps the descriptors
    // that still write, rather than turning read-only under the editor.
    if (error == 0 && s.readOnly && !old.readOnly) error = s.writeError;
    if (error != 0) {
        keep_old();
        return error;
    }
    if (old.indexHandle != -1) files_.close(old.indexHandle);
    files_.close(old.dataHandle);
    s.journalHandle = journal;
    s.journalHot = hot;
    return 0;
}

// The store's own writes are all that changed the files since they were opened, unless another
// file now stands under their names: when the names still lead to the same two files, of the
// same lengths, the block map, header, page keys and tree map in memory are theirs, and the
// reopen costs two opens and no reads.
int RecordStore::reopen_same_files(SlotId id) {
    DocumentSlot& s = slots_[id];
    if (s.readOnly) return -1;
    FileStatus had[2], now[2];
    if (disk_.fstat(s.indexHandle, had[0]) != 0 || disk_.fstat(s.dataHandle, had[1]) != 0)
        return -1;
    int fds[2] = {files_.open(s.baseName + ".idx", OpenMode::READ_WRITE), -1};
    if (fds[0] >= 0) fds[1] = files_.open(s.baseName + ".dat", OpenMode::READ_WRITE);
    if (fds[0] < 0 || fds[1] < 0) {
        // Gone or refusing writes: the slot stays on the descriptors it has.
        const int error = errno;
        if (fds[0] >= 0) files_.close(fds[0]);
        return error;
    }
    bool same = true;
    for (int f = 0; f < 2 && same; ++f) {
        same = disk_.fstat(fds[f], now[f]) == 0 && now[f].device == had[f].device &&
               now[f].inode == had[f].inode && now[f].size == had[f].size &&
               now[f].type == FileType::REGULAR;
    }
    if (same) same = disk_.lock_shared(fds[0]) == 0;
    if (!same) {
        for (int fd : fds) files_.close(fd);
        return -1;
    }
    files_.close(s.indexHandle);
    files_.close(s.dataHandle);
    s.indexHandle = fds[0];
    s.dataHandle = fds[1];
    s.problem.clear();
    wantedChildOrdinal_ = 0;
    lastFoundDepth_ = 0;
    return 0;
}

// Header, entries, block map -----------------------------------------------------------------

IndexHeader RecordStore::read_index_header(SlotId id) {
    DocumentSlot& s = slots_[id];
    std::uint8_t bytes[il::HEADER_SIZE];
    read_at(files_, s.indexHandle, bytes, sizeof bytes, il::HEADER_OFFSET, diag::HEADER_READ);
    s.header = il::decode_header(bytes);
    return s.header;
}

void RecordStore::write_index_header(SlotId id, const IndexHeader& header) {
    DocumentSlot& s = slots_[id];
    std::uint8_t bytes[il::HEADER_SIZE];
    il::encode_header(bytes, header);
    auto op = begin_operation(id);
    write_at(files_, s.indexHandle, bytes, sizeof bytes, il::HEADER_OFFSET, diag::HEADER_WRITE);
    s.header = header;
    op.commit();
}

void RecordStore::write_index_entry(SlotId id, const IndexEntry& entry, int entryIndex) {
    DocumentSlot& s = slots_[id];
    std::uint8_t bytes[2 * il::ENTRY_SIZE] = {};
    il::encode_entry(bytes, entry);
    std::size_t n =
        entryIndex >= s.header.lastEntryIndex ? sizeof bytes : std::size_t{il::ENTRY_SIZE};
    auto op = begin_operation(id);
    write_at(files_, s.indexHandle, bytes, n, entry_offset(s, entryIndex), diag::NEW_VALUE);
    op.commit();
}

int RecordStore::update_index_entry(SlotId id, const IndexEntry& entry) {
    IndexEntry old;
    int index = find_entry_index(id, entry.number, old);
    if (index < 0) return -1;
    write_index_entry(id, entry, index);
    return index;
}

void RecordStore::write_first_block_header(SlotId id, const RecordBuffer& buffer,
                                           std::uint8_t marker) {
    DocumentSlot& s = slots_[id];
    std::uint8_t bytes[dl::HEAD_SIZE + 2] = {};
    bytes[dl::MARKER_OFFSET] = marker;
    be::put32(bytes + dl::NUMBER_OFFSET, buffer.number.value);
    be::put32(bytes + dl::PARENT_OFFSET, buffer.parent.value);
    bytes[dl::TEXT_OFFSET] = 0x08;  // the empty text: the body mark alone
    auto op = begin_operation(id);
    write_at(files_, s.dataHandle, bytes, sizeof bytes, dl::block_offset(buffer.firstBlock),
             diag::NEW_VALUE);
    op.commit();
}

BlockNumber RecordStore::allocate_block(SlotId id, bool deferWrite) {
    return allocate_from(id, BlockNumber(0), deferWrite);
}

// Full bytes (0xFF) are passed over whole; within a byte the most significant free bit wins.
BlockNumber RecordStore::allocate_from(SlotId id, BlockNumber lowest, bool deferWrite) {
    DocumentSlot& s = slots_[id];
    for (int b = lowest.value; b < MAX_BLOCKS;) {
        std::uint8_t& byte = s.blockMap[b / 8];
        if (byte == 0xFF) {
            b = (b / 8 + 1) * 8;
            continue;
        }
        const auto bit = static_cast<std::uint8_t>(0x80 >> (b % 8));
        if ((byte & bit) == 0) {
            byte |= bit;
            if (!deferWrite) write_block_map(id);
            return BlockNumber(static_cast<std::uint16_t>(b));
        }
        ++b;
    }
    fileFull_ = true;
    return NO_BLOCK;
}

void RecordStore::free_block(SlotId id, BlockNumber block) {
    if (block.value >= MAX_BLOCKS) return;
    slots_[id].blockMap[block.value / 8] &= static_cast<std::uint8_t>(~(0x80 >> (block.value % 8)));
}

void RecordStore::write_block_map(SlotId id) {
    DocumentSlot& s = slots_[id];
    auto op = begin_operation(id);
    write_at(files_, s.indexHandle, s.blockMap.data(), s.blockMap.size(), il::BLOCK_MAP_OFFSET,
             diag::MAP_WRITE);
    op.commit();
}

// Lookup --------------------------------------------------------------------------------------

int RecordStore::page_for(const DocumentSlot& s, RecordNumber number) const {
    const auto* first = s.pageKeys.values.data() + 1;
    const auto* past = std::upper_bound(first, first + s.pageKeys.pageCount(), number.value);
    return static_cast<int>(past - first);  // the last page whose first number is <= number
}

int RecordStore::find_in_page(const DocumentSlot& s, int page, const std::uint8_t* bytes,
                              RecordNumber number) const {
    for (int i = 0; i < ENTRIES_PER_PAGE; ++i) {
        if ((page - 1) * ENTRIES_PER_PAGE + i > s.header.lastEntryIndex) return -1;
        IndexEntry e = il::decode_entry(bytes + i * il::ENTRY_SIZE);
        if (e.number.value == 0 || e.number > number) return -1;
        if (e.number == number) return i;
    }
    return -1;
}

void RecordStore::read_page(const DocumentSlot& s, int page, std::uint8_t* bytes) {
    read_at(files_, s.indexHandle, bytes, il::PAGE_BYTES,
            entry_offset(s, (page - 1) * ENTRIES_PER_PAGE), diag::READ_VALUE);
}

// The page-key table names the one page that can hold the number, so a lookup costs one read.
int RecordStore::find_entry_index(SlotId id, RecordNumber number, IndexEntry& entry) {
    DocumentSlot& s = slots_[id];
    if (s.indexHandle == -1) return -1;
    const int page = page_for(s, number);
    if (page == 0) return -1;  // below the root's number, or no page at all
    std::uint8_t bytes[il::PAGE_BYTES];
    read_page(s, page, bytes);
    const int at = find_in_page(s, page, bytes, number);
    if (at < 0) return -1;
    entry = il::decode_entry(bytes + at * il::ENTRY_SIZE);
    return (page - 1) * ENTRIES_PER_PAGE + at;
}

bool RecordStore::find_record(SlotId id, RecordNumber number, IndexEntry& entry) {
    return find_entry_index(id, number, entry) >= 0;
}

}  // namespace qn
