// Both files of a document read whole into memory and decoded as laid out in index_layout.h
// and data_layout.h, for the checker and the dump; nothing here trusts the files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/file_system.h"
#include "store/store_types.h"

namespace qn {

struct RecordChain {
    std::vector<BlockNumber> blocks;  // first block, then the continuations as stored
    std::string text;                 // the text stream up to its NUL, or all of it
    bool ended = false;               // a NUL was found
    std::vector<std::string> problems;
};

struct DocumentImage {
    std::vector<std::uint8_t> index;
    std::vector<std::uint8_t> data;
    IndexHeader header;
    std::vector<MapItem> items;       // M items as the header counts them (past the file: zero)
    std::vector<IndexEntry> entries;  // E entries, then whatever stands at the terminator's place
    std::unordered_map<RecordNumber, std::size_t> entryOf;  // live and deleted, first seen

    std::uint32_t dataBlocks() const {
        return static_cast<std::uint32_t>(data.size() / BLOCK_SIZE);
    }
    bool blockUsed(int block) const;
    // Follows a record's chain from its first block; stops at impossible or repeated blocks.
    RecordChain chain(const IndexEntry& entry) const;
};

// Reads both files; an error text when one cannot be opened or read.
std::optional<DocumentImage> read_document_image(FileSystem& files, const std::string& baseName,
                                                 std::string& error);
// Decodes the header, items and entries of `img.index` again (after its bytes were changed).
void decode_document_image(DocumentImage& img);

}  // namespace qn
