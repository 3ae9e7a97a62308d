// Operations: the changes held in memory, the commit through the journal, the rollback.
#include "store/store_operation.h"

#include <cerrno>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "store/diagnostics.h"
#include "store/file_io.h"
#include "store/index_layout.h"
#include "store/journal.h"
#include "store/record_store.h"
#include "store/store_error.h"

namespace qn {

namespace il = index_layout;

StoreOperation::StoreOperation(StoreOperation&& other) noexcept
    : store_(other.store_), id_(other.id_), done_(std::exchange(other.done_, true)) {}

StoreOperation::~StoreOperation() {
    if (!done_) store_->end_operation(id_, false);
}

void StoreOperation::commit() {
    if (done_) return;
    done_ = true;
    store_->end_operation(id_, true);
}

StoreOperation RecordStore::begin_operation(SlotId id) {
    if (operationDepth_[id] == 0) ++changes_[id];
    if (operationDepth_[id] == 0 && !creating_) {
        DocumentSlot& s = slots_[id];
        before_[id] = SlotMemory{s.blockMap, s.pageKeys, s.dataBlocks, s.header};
        try {
            files_.hold(s.indexHandle);
            files_.hold(s.dataHandle);
        } catch (const StoreFatalError&) {
            files_.release(s.indexHandle);
            throw;
        }
    }
    ++operationDepth_[id];
    return StoreOperation(*this, id);
}

void RecordStore::end_operation(SlotId id, bool commit) {
    if (!commit) abandoned_[id] = true;
    if (--operationDepth_[id] > 0 || creating_) return;
    const bool abandoned = std::exchange(abandoned_[id], false);
    if (!abandoned) {
        commit_operation(id);
        return;
    }
    discard_operation(id);
    if (commit) throw std::logic_error("a store operation committed after an inner one was left");
}

void RecordStore::discard_operation(SlotId id) {
    DocumentSlot& s = slots_[id];
    files_.release(s.indexHandle);
    files_.release(s.dataHandle);
    const SlotMemory& m = before_[id];
    s.blockMap = m.blockMap;
    s.pageKeys = m.pageKeys;
    s.dataBlocks = m.dataBlocks;
    s.header = m.header;
    s.treeMap.drop();  // read again at the next question
}

namespace {

// The ranges of the old file that a change touches; none when it does not change the file.
ByteRanges touched_if_changed(const PendingFile* pending, bool changed) {
    return changed ? pending->touched() : ByteRanges{};
}

std::size_t journal_bytes_of(const ByteRanges& ranges) {
    std::size_t n = 0;
    for (auto [from, to] : ranges) n += journal_region_bytes(static_cast<std::size_t>(to - from));
    return n;
}

// The old bytes under every touched range, read from the disk straight into the journal.
void gather(FileSystem& disk, int fd, const ByteRanges& ranges, JournalFile file,
            JournalImage& journal) {
    for (auto [from, to] : ranges) {
        const auto n = static_cast<std::size_t>(to - from);
        read_at(disk, fd, journal.add_region(file, from, n), n, from, diag::JOURNAL);
    }
}

}  // namespace

// Journal first (synced), then the files in place (synced), then the journal invalidated; a file
// the operation did not change is neither written nor synced. The invalidation itself is not
// synced: should it be lost, the next open undoes a change that was whole, which leaves the
// document as it was before it, not damaged.
void RecordStore::commit_operation(SlotId id) {
    DocumentSlot& s = slots_[id];
    const PendingFile* index = files_.pending(s.indexHandle);
    const PendingFile* data = files_.pending(s.dataHandle);
    const bool indexChanged = index && index->changed();
    const bool dataChanged = data && data->changed();
    if (!indexChanged && !dataChanged) {
        files_.release(s.indexHandle);
        files_.release(s.dataHandle);
        return;
    }
    const ByteRanges indexRanges = touched_if_changed(index, indexChanged);
    const ByteRanges dataRanges = touched_if_changed(data, dataChanged);
    JournalImage journal(JournalKind::CHANGE,
                         journal_bytes_of(indexRanges) + journal_bytes_of(dataRanges));
    try {
        gather(disk_, s.indexHandle, indexRanges, JOURNAL_INDEX, journal);
        gather(disk_, s.dataHandle, dataRanges, JOURNAL_DATA, journal);
        for (auto [file, fd, pending, changed] :
             {std::tuple{JOURNAL_INDEX, s.indexHandle, index, indexChanged},
              std::tuple{JOURNAL_DATA, s.dataHandle, data, dataChanged}}) {
            if (changed) {
                journal.set_old_length(file, pending->old_length());
            } else if (fd >= 0) {
                journal.set_old_length(file, size_of(disk_, fd, diag::JOURNAL));
            }
        }
        std::uint8_t headers[2][INDEX_HEADER_BYTES];
        il::encode_header(headers[0], before_[id].header);
        il::encode_header(headers[1], s.header);
        journal.set_index_headers(headers[0], headers[1]);
        write_journal(s, journal.seal());
    } catch (const StoreFatalError&) {
        discard_operation(id);  // nothing of the document was written
        throw;
    }
    try {
        if (indexChanged) index->apply(disk_, s.indexHandle, diag::INDEX_COMMIT);
        if (dataChanged) data->apply(disk_, s.dataHandle, diag::DATA_COMMIT);
        if (indexChanged && disk_.fdatasync(s.indexHandle) != 0)
            throw StoreFatalError(diag::SYNC, errno);
        if (dataChanged && disk_.fdatasync(s.dataHandle) != 0)
            throw StoreFatalError(diag::SYNC, errno);
        invalidate_journal(s);
    } catch (const StoreFatalError&) {
        // Put back now what can be put back; the journal stays hot either way, so the next
        // open undoes whatever this could not. A failed sync is never taken for a good one.
        try {
            roll_back(disk_, indexChanged ? s.indexHandle : -1, dataChanged ? s.dataHandle : -1,
                      *decode_journal(journal.seal()));
        } catch (const StoreFatalError&) {
        }
        discard_operation(id);
        throw;
    }
    files_.release(s.indexHandle);
    files_.release(s.dataHandle);
}

// The journal is made afresh at the first change after an open (any file left by that name is
// no hot journal: the open has played that back), and its entry synced into the directory, so
// that a crash cannot lose it while the document changes.
void RecordStore::write_journal(DocumentSlot& s, const std::vector<std::uint8_t>& bytes) {
    if (s.journalHandle < 0) {
        const std::string name = journal_name(s.baseName);
        disk_.unlink(name);
        const int fd = disk_.open(name, OpenMode::CREATE_EXCLUSIVE);
        if (fd < 0) throw StoreFatalError(diag::JOURNAL, errno);
        s.journalHandle = fd;
        if (disk_.sync_directory(document_directory(s.baseName)) != 0)
            throw StoreFatalError(diag::JOURNAL, errno);
    }
    s.journalHot = true;
    write_at(disk_, s.journalHandle, bytes.data(), bytes.size(), 0, diag::JOURNAL);
    if (disk_.fdatasync(s.journalHandle) != 0) throw StoreFatalError(diag::JOURNAL, errno);
}

void RecordStore::invalidate_journal(DocumentSlot& s) {
    const std::uint8_t zeros[JOURNAL_HEADER_SIZE] = {};
    write_at(disk_, s.journalHandle, zeros, sizeof zeros, 0, diag::JOURNAL);
    s.journalHot = false;
}

// A journal that is not hot goes with the document's close; a hot one stays for the next open.
void RecordStore::close_journal(DocumentSlot& s) {
    if (s.journalHandle < 0) return;
    // The last change's invalidation made durable, so that a power cut after the close cannot
    // bring the journal back and undo that change.
    if (!s.journalHot) disk_.fdatasync(s.journalHandle);
    disk_.close(s.journalHandle);
    if (!s.journalHot) disk_.unlink(journal_name(s.baseName));
    s.journalHandle = -1;
    s.journalHot = false;
}

}  // namespace qn
