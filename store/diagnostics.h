// The short texts that name the failing step of a fatal document I/O error; ": " and the
// system's description of the error follow them.
#pragma once

namespace qn::diag {

inline constexpr const char* BLOCK_MAP_READ = "Findex_file: ";
inline constexpr const char* ZERO_FILL = "1!";
inline constexpr const char* HEADER_READ = "Read from Index file record number: ";
inline constexpr const char* HEADER_WRITE = "Writing to Index file record number: ";
inline constexpr const char* MAP_WRITE = "Map!";
inline constexpr const char* NEW_VALUE = "New Value: ";
inline constexpr const char* READ_VALUE = "Read Value: ";
inline constexpr const char* FIRST_HEAD_WRITE = "Fwrt_first!";
inline constexpr const char* FIRST_TEXT_WRITE = "Fwrt_first2!";
inline constexpr const char* CONTINUATION_WRITE = "Fwrite2!";
inline constexpr const char* APPEND_OPEN = "Couldn't APPEND file: ";
inline constexpr const char* OPEN_AGAIN = "Open again: ";
// Not among the old texts: flushing a saved record to the disk failed.
inline constexpr const char* SYNC = "Sync: ";
// Not among the old texts either (the old tree-map steps went on after a failure): a read or
// write of the tree map failed.
inline constexpr const char* TREE_MAP = "Tree map: ";
// Not among the old texts: a save refused before writing anything, because the record's first
// block is no block of the document.
inline constexpr const char* NOT_IN_BLOCK_MAP =
    "Record not saved, its first block is outside the block map";

// Not among the old texts: the steps of a journaled change. Writing or syncing the journal;
// writing the document's files in place; putting them back from the journal.
inline constexpr const char* JOURNAL = "Journal: ";
inline constexpr const char* INDEX_COMMIT = "Writing the index file: ";
inline constexpr const char* DATA_COMMIT = "Writing the data file: ";
inline constexpr const char* ROLL_BACK = "Undoing a change: ";

}  // namespace qn::diag
