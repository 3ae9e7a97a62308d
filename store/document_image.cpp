/*
 * Loads a document's index and data files into memory and turns the index bytes into a header, map
 * items and entries. read_document_image fills both byte vectors, then has decode_document_image
 * work from the index bytes alone. Record text waits until chain is called, which follows the
 * blocks through the data bytes. Damage in a chain is reported beside what could be read, while a
 * file that cannot be read gives no image.
 */
#include "store/document_image.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "store/big_endian.h"
#include "store/data_layout.h"
#include "store/index_layout.h"

namespace qn {

namespace il = index_layout;
namespace dl = data_layout;

namespace {

// Larger files than this cannot be documents of 16384 blocks; only their start is read.
constexpr off_t MAX_INDEX_BYTES =
    il::MAP_OFFSET + off_t{il::ITEM_SIZE} * 65536 + off_t{il::ENTRY_SIZE} * 65537;
constexpr off_t MAX_DATA_BYTES = off_t{BLOCK_SIZE} * MAX_BLOCKS + dl::NEW_DATA_SIZE;

bool read_file(FileSystem& files, const std::string& path, off_t limit,
               std::vector<std::uint8_t>& out, std::string& error) {
    // Opening a pipe for reading would wait for a writer that never comes.
    FileStatus status;
    if (files.stat(path, status) == 0 && status.type != FileType::REGULAR) {
        error = path + ": not a regular file";
        return false;
    }
    int fd = files.open(path, OpenMode::READ_ONLY);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    off_t size = files.file_size(fd);
    bool ok = size >= 0;
    if (ok) {
        out.assign(static_cast<std::size_t>(std::min(size, limit)), 0);
        std::size_t done = 0;
        // pread may give less than asked, so the loop goes on from done. A result of 0 means the
        // file ended before its measured size and counts as a failure.
        while (ok && done < out.size()) {
            ssize_t n =
                files.pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) continue;
            ok = n > 0;
            if (ok) done += static_cast<std::size_t>(n);
        }
    }
    if (!ok) error = path + ": " + std::strerror(errno ? errno : EIO);
    files.close(fd);
    return ok;
}

// Bytes past the end of the file read as zero.
const std::uint8_t* at(const std::vector<std::uint8_t>& bytes, off_t offset, int width,
                       std::uint8_t* scratch) {
    std::memset(scratch, 0, width);
    if (offset < static_cast<off_t>(bytes.size())) {
        // A field that straddles the end gets its first bytes from the file and zeros for the
        // rest: width 4 at offset 10 of a 12-byte file copies 2.
        std::size_t n =
            std::min<std::size_t>(width, bytes.size() - static_cast<std::size_t>(offset));
        std::memcpy(scratch, bytes.data() + offset, n);
    }
    return scratch;
}

}  // namespace

// Block 10 is looked up in byte 10 / 8 = 1 of the index. Blocks out of range, or whose byte a
// short file lacks, count as unused.
bool DocumentImage::blockUsed(int block) const {
    return block >= 0 && block < MAX_BLOCKS && index.size() > std::size_t(block / 8) &&
           il::block_used(index.data(), block);
}

RecordChain DocumentImage::chain(const IndexEntry& entry) const {
    RecordChain c;
    const std::uint32_t blocks = dataBlocks();
    // dataBlocks counts whole blocks, so a partial block at the end of the file lies outside. This
    // test and the one for continuations keep the block pointers within data.
    if (entry.firstBlock.value >= blocks || entry.firstBlock.value >= MAX_BLOCKS) {
        c.problems.push_back("first block " + std::to_string(entry.firstBlock.value) +
                             " lies outside the data file");
        return c;
    }
    c.blocks.push_back(entry.firstBlock);
    const std::uint8_t* first = data.data() + dl::block_offset(entry.firstBlock);
    std::string stream(reinterpret_cast<const char*>(first + dl::TEXT_OFFSET), FIRST_BLOCK_TEXT);
    bool listEnded = false;
    for (int i = 0; i < MAX_CONTINUATIONS; ++i) {
        BlockNumber b(be::get16(first + dl::CONTINUATION_OFFSET + 2 * i));
        // After the ending 0 the loop reads on just to report a stray number, once.
        if (listEnded) {
            if (b.value != 0) c.problems.push_back("continuation list has entries after its end");
            if (b.value != 0) break;
            continue;
        }
        // 0 ends the list, so block 0 can be a first block but not a continuation.
        if (b.value == 0) {
            listEnded = true;
            continue;
        }
        if (b.value >= blocks || b.value >= MAX_BLOCKS) {
            c.problems.push_back("continuation block " + std::to_string(b.value) +
                                 " lies outside the data file");
            break;
        }
        if (std::find(c.blocks.begin(), c.blocks.end(), b) != c.blocks.end()) {
            c.problems.push_back("continuation list uses block " + std::to_string(b.value) +
                                 " twice");
            break;
        }
        // blocks and stream grow together, so part i of the text belongs to blocks[i]; the mender
        // relies on this when it cuts a chain.
        c.blocks.push_back(b);
        const std::uint8_t* block = data.data() + dl::block_offset(b);
        if (block[0] != 0) {
            c.problems.push_back("continuation block " + std::to_string(b.value) +
                                 " does not start with 0x00");
        }
        stream.append(reinterpret_cast<const char*>(block + dl::CONTINUATION_TEXT_OFFSET),
                      CONTINUATION_TEXT);
    }
    std::size_t nul = stream.find('\0');
    c.ended = nul != std::string::npos;
    // The store reads no more than a record holds; a save would lose the rest for good.
    if (c.ended && nul > std::size_t(MAX_STORED_TEXT)) {
        c.problems.push_back("its text runs " + std::to_string(nul) + " bytes, more than the " +
                             std::to_string(MAX_STORED_TEXT) + " a record holds");
    }
    c.text =
        stream.substr(0, std::min<std::size_t>(c.ended ? nul : stream.size(), MAX_STORED_TEXT));
    return c;
}

std::optional<DocumentImage> read_document_image(FileSystem& files, const std::string& baseName,
                                                 std::string& error) {
    DocumentImage img;
    if (!read_file(files, baseName + ".idx", MAX_INDEX_BYTES, img.index, error) ||
        !read_file(files, baseName + ".dat", MAX_DATA_BYTES, img.data, error)) {
        return std::nullopt;
    }
    decode_document_image(img);
    return img;
}

void decode_document_image(DocumentImage& img) {
    // The function also runs on an image decoded before, so old results go first; entryOf holds
    // positions in entries and must be rebuilt with it.
    img.items.clear();
    img.entries.clear();
    img.entryOf.clear();
    // One buffer serves the header, the items and the entries, so neither of the first two may be
    // larger than an entry.
    std::uint8_t scratch[il::ENTRY_SIZE];
    img.header = il::decode_header(at(img.index, il::HEADER_OFFSET, il::HEADER_SIZE, scratch));
    for (int i = 0; i < img.header.mapItemCount; ++i) {
        img.items.push_back(il::decode_item(
            at(img.index, il::item_offset(MapPosition(i)), il::ITEM_SIZE, scratch)));
    }
    const off_t start = il::entries_offset(img.header.mapItemCount);
    // With lastEntryIndex 2 this reads entries 0 to 3. The first three go into entryOf, where the
    // first of two equal numbers stays; the fourth is the terminator's place.
    for (int e = 0; e <= img.header.lastEntryIndex + 1; ++e) {
        IndexEntry entry = il::decode_entry(
            at(img.index, start + off_t{il::ENTRY_SIZE} * e, il::ENTRY_SIZE, scratch));
        img.entries.push_back(entry);
        if (e <= img.header.lastEntryIndex)
            img.entryOf.emplace(entry.number, img.entries.size() - 1);
    }
}

}  // namespace qn
