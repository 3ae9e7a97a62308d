#include "store/journal.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "store/big_endian.h"
#include "store/diagnostics.h"
#include "store/file_io.h"
#include "store/index_layout.h"
#include "store/store_error.h"

namespace qn {

namespace {

constexpr char MAGIC[] = "QNJRNL\r\n";
constexpr std::size_t REGION_HEAD = 16;
constexpr std::size_t CRC_OFFSET = 40;

std::uint64_t get64(const std::uint8_t* p) {
    return (std::uint64_t{be::get32(p)} << 32) | be::get32(p + 4);
}
void put64(std::uint8_t* p, std::uint64_t v) {
    be::put32(p, static_cast<std::uint32_t>(v >> 32));
    be::put32(p + 4, static_cast<std::uint32_t>(v));
}

// CRC-32 (zlib's, which journals have always carried) of the bytes, those of the CRC field taken
// as zero. zlib's is many times faster than a byte-wise loop: a journal of a shifted index is
// hundreds of kilobytes.
std::uint32_t journal_crc(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t ZERO_FIELD[4] = {};
    const std::size_t head = std::min(bytes.size(), CRC_OFFSET);
    uLong c = crc32_z(0, bytes.data(), head);
    if (bytes.size() <= CRC_OFFSET) return static_cast<std::uint32_t>(c);
    const std::size_t field = std::min<std::size_t>(bytes.size() - CRC_OFFSET, 4);
    c = crc32_z(c, ZERO_FIELD, field);
    const std::size_t rest = CRC_OFFSET + field;
    c = crc32_z(c, bytes.data() + rest, bytes.size() - rest);
    return static_cast<std::uint32_t>(c);
}

void sync_or_throw(FileSystem& files, int fd, const char* diagnostic) {
    if (fd >= 0 && files.fdatasync(fd) != 0) throw StoreFatalError(diagnostic, errno);
}

}  // namespace

std::string journal_name(const std::string& baseName) {
    return baseName + ".jnl";
}

std::string document_directory(const std::string& baseName) {
    const auto slash = baseName.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : baseName.substr(0, slash);
}

JournalImage::JournalImage(JournalKind kind, std::size_t regionBytes)
    : bytes_(JOURNAL_HEADER_SIZE, 0) {
    bytes_.reserve(JOURNAL_HEADER_SIZE + regionBytes);
    std::memcpy(bytes_.data(), MAGIC, 8);
    be::put32(&bytes_[8], static_cast<std::uint32_t>(kind));
}

std::uint8_t* JournalImage::add_region(JournalFile file, off_t offset, std::size_t length) {
    const std::size_t at = bytes_.size();
    bytes_.resize(at + REGION_HEAD + length);
    bytes_[at] = file;
    put64(&bytes_[at + 4], static_cast<std::uint64_t>(offset));
    be::put32(&bytes_[at + 12], static_cast<std::uint32_t>(length));
    ++regions_;
    return &bytes_[at + REGION_HEAD];
}

void JournalImage::set_old_length(JournalFile file, off_t length) {
    put64(&bytes_[file == JOURNAL_INDEX ? 16 : 24], static_cast<std::uint64_t>(length));
}

void JournalImage::set_index_headers(const std::uint8_t* before, const std::uint8_t* after) {
    std::memcpy(&bytes_[48], before, INDEX_HEADER_BYTES);
    std::memcpy(&bytes_[56], after, INDEX_HEADER_BYTES);
}

const std::vector<std::uint8_t>& JournalImage::seal() {
    be::put32(&bytes_[12], regions_);
    put64(&bytes_[32], bytes_.size());
    be::put32(&bytes_[CRC_OFFSET], journal_crc(bytes_));
    return bytes_;
}

std::size_t journal_region_bytes(std::size_t length) {
    return REGION_HEAD + length;
}

std::vector<std::uint8_t> encode_journal(const Journal& journal) {
    std::size_t size = 0;
    for (const auto& r : journal.regions) size += journal_region_bytes(r.bytes.size());
    JournalImage image(journal.kind, size);
    image.set_old_length(JOURNAL_INDEX, journal.oldLength[JOURNAL_INDEX]);
    image.set_old_length(JOURNAL_DATA, journal.oldLength[JOURNAL_DATA]);
    image.set_index_headers(journal.oldHeader.data(), journal.newHeader.data());
    for (const auto& r : journal.regions) {
        if (r.bytes.empty()) {
            image.add_region(r.file, r.offset, 0);
        } else {
            std::memcpy(image.add_region(r.file, r.offset, r.bytes.size()), r.bytes.data(),
                        r.bytes.size());
        }
    }
    return image.seal();
}

std::optional<Journal> decode_journal(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < JOURNAL_HEADER_SIZE || std::memcmp(bytes.data(), MAGIC, 8) != 0)
        return std::nullopt;
    const std::uint32_t kind = be::get32(&bytes[8]);
    const std::uint64_t size = get64(&bytes[32]);
    if ((kind != 1 && kind != 2) || size < JOURNAL_HEADER_SIZE || size > bytes.size())
        return std::nullopt;
    bytes = bytes.first(static_cast<std::size_t>(size));
    if (journal_crc(bytes) != be::get32(&bytes[CRC_OFFSET])) return std::nullopt;
    Journal j;
    j.kind = static_cast<JournalKind>(kind);
    const std::uint64_t lengths[2] = {get64(&bytes[16]), get64(&bytes[24])};
    for (int f = 0; f < 2; ++f) {
        if (lengths[f] > std::uint64_t{1} << 40) return std::nullopt;
        j.oldLength[f] = static_cast<off_t>(lengths[f]);
    }
    std::memcpy(j.oldHeader.data(), &bytes[48], INDEX_HEADER_BYTES);
    std::memcpy(j.newHeader.data(), &bytes[56], INDEX_HEADER_BYTES);
    const std::uint32_t count = be::get32(&bytes[12]);
    std::size_t at = JOURNAL_HEADER_SIZE;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (bytes.size() - at < REGION_HEAD) return std::nullopt;
        const std::uint8_t file = bytes[at];
        const std::uint64_t offset = get64(&bytes[at + 4]);
        const std::uint32_t length = be::get32(&bytes[at + 12]);
        if (file > 1 || bytes.size() - at - REGION_HEAD < length ||
            offset + length > lengths[file]) {
            return std::nullopt;
        }
        const auto* from = &bytes[at + REGION_HEAD];
        j.regions.push_back(JournalRegion{
            static_cast<JournalFile>(file), static_cast<off_t>(offset), {from, from + length}});
        at += REGION_HEAD + length;
    }
    if (at != bytes.size()) return std::nullopt;
    return j;
}

void roll_back(FileSystem& files, int indexFd, int dataFd, const Journal& journal) {
    const int fds[2] = {indexFd, dataFd};
    for (const auto& r : journal.regions) {
        if (fds[r.file] >= 0)
            write_at(files, fds[r.file], r.bytes.data(), r.bytes.size(), r.offset, diag::ROLL_BACK);
    }
    for (int f = 0; f < 2; ++f) {
        if (fds[f] >= 0 && files.ftruncate(fds[f], journal.oldLength[f]) != 0)
            throw StoreFatalError(diag::ROLL_BACK, errno);
    }
    sync_or_throw(files, indexFd, diag::ROLL_BACK);
    sync_or_throw(files, dataFd, diag::ROLL_BACK);
}

namespace {

// The whole journal file; nullopt when it cannot be read.
std::optional<std::vector<std::uint8_t>> read_whole(FileSystem& files, int fd) {
    const off_t size = files.file_size(fd);
    if (size < 0) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    try {
        bytes.resize(read_at(files, fd, bytes.data(), bytes.size(), 0, diag::JOURNAL));
    } catch (const StoreFatalError&) {
        return std::nullopt;
    }
    return bytes;
}

// The journal names index headers and the index file holds neither: the journal belongs to
// other files.
bool foreign(FileSystem& files, int indexFd, const Journal& journal) {
    const std::array<std::uint8_t, INDEX_HEADER_BYTES> none{};
    if (journal.oldHeader == none && journal.newHeader == none) return false;
    std::array<std::uint8_t, INDEX_HEADER_BYTES> now{};
    try {
        read_at(files, indexFd, now.data(), now.size(), index_layout::HEADER_OFFSET, diag::JOURNAL);
    } catch (const StoreFatalError&) {
        return false;  // unreadable: the open that follows says so
    }
    return now != journal.oldHeader && now != journal.newHeader;
}

// The journal as its file holds it now, when it is hot; 0 or the error that kept it unread.
int read_hot(FileSystem& files, const std::string& baseName, std::optional<Journal>& journal) {
    journal.reset();
    const int fd = files.open(journal_name(baseName), OpenMode::READ_ONLY);
    if (fd < 0) return errno == ENOENT ? 0 : errno;
    auto bytes = read_whole(files, fd);
    const int error = bytes ? 0 : (errno != 0 ? errno : EIO);
    files.close(fd);
    if (bytes) journal = decode_journal(*bytes);
    return error;
}

// Plays the journal back and invalidates it, unless the document is open somewhere (its index
// file locked): then the journal is a change under way. It is read again once the lock is had,
// as the change may have ended meanwhile.
int play_back(FileSystem& files, const std::string& baseName, bool& played) {
    int fds[3] = {-1, -1, -1};  // index, data, journal
    auto close_all = [&] {
        for (int fd : fds) {
            if (fd >= 0) files.close(fd);
        }
    };
    std::optional<Journal> journal;
    fds[0] = files.open(baseName + ".idx", OpenMode::READ_WRITE);
    int error = 0;
    if (fds[0] < 0) {
        if (errno != ENOENT) return errno;
        // No index to lock: only a creation cut short leaves that, perhaps with its data file
        // (a crash can keep one new directory entry and lose the other).
        error = read_hot(files, baseName, journal);
        if (journal && journal->kind != JournalKind::CREATION) journal.reset();
    } else if (files.lock_exclusive(fds[0]) != 0) {
        error = errno == EWOULDBLOCK ? 0 : errno;
    } else {
        error = read_hot(files, baseName, journal);
    }
    if (error != 0 || !journal) {
        close_all();
        return error;
    }
    if (journal->kind == JournalKind::CREATION) {
        // The document was being made: as before, there is none.
        for (const char* ext : {".dat", ".idx"}) {
            if (error == 0 && files.unlink(baseName + ext) != 0 && errno != ENOENT) error = errno;
        }
        if (error == 0 && files.sync_directory(document_directory(baseName)) != 0) error = errno;
    } else if (foreign(files, fds[0], *journal)) {
        close_all();
        return 0;
    } else {
        fds[1] = files.open(baseName + ".dat", OpenMode::READ_WRITE);
        if (fds[1] < 0) error = errno;
        if (error == 0) {
            try {
                roll_back(files, fds[0], fds[1], *journal);
            } catch (const StoreFatalError& e) {
                error = e.error();
            }
        }
    }
    if (error == 0) {
        fds[2] = files.open(journal_name(baseName), OpenMode::READ_WRITE);
        const std::uint8_t zeros[JOURNAL_HEADER_SIZE] = {};
        try {
            if (fds[2] < 0) throw StoreFatalError(diag::JOURNAL, errno);
            write_at(files, fds[2], zeros, sizeof zeros, 0, diag::JOURNAL);
            sync_or_throw(files, fds[2], diag::JOURNAL);
            played = true;
        } catch (const StoreFatalError& e) {
            error = e.error();
        }
    }
    close_all();
    return error;
}

}  // namespace

// The journal is first only read, so that a document whose journal is not hot opens on a disk
// that refuses writes.
int play_back_journal(FileSystem& files, const std::string& baseName, bool& played) {
    played = false;
    FileStatus status;
    if (files.stat(journal_name(baseName), status) != 0) return errno == ENOENT ? 0 : errno;
    // The store makes its journals as regular files. Anything else by the name (a pipe, whose
    // open would wait for a writer that never comes; a device) is none of ours.
    if (status.type == FileType::OTHER) return 0;
    std::optional<Journal> journal;
    if (const int error = read_hot(files, baseName, journal); error != 0 || !journal) return error;
    return play_back(files, baseName, played);
}

int delete_document_files(FileSystem& files, const std::string& baseName) {
    // A data file that stays keeps its index and journal: the document is still whole.
    if (files.unlink(baseName + ".dat") != 0 && errno != ENOENT) return errno;
    files.unlink(baseName + ".idx");
    files.unlink(journal_name(baseName));
    return 0;
}

}  // namespace qn
