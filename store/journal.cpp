#include "store/journal.h"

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

constexpr std::array<std::uint32_t, 256> CRC_TABLE = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}();

// CRC-32 (the zlib one) of the bytes, those of the CRC field taken as zero.
std::uint32_t journal_crc(std::span<const std::uint8_t> bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t b = (i >= CRC_OFFSET && i < CRC_OFFSET + 4) ? 0 : bytes[i];
        c = CRC_TABLE[(c ^ b) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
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

std::vector<std::uint8_t> encode_journal(const Journal& journal) {
    std::size_t size = JOURNAL_HEADER_SIZE;
    for (const auto& r : journal.regions) size += REGION_HEAD + r.bytes.size();
    std::vector<std::uint8_t> out(size, 0);
    std::memcpy(out.data(), MAGIC, 8);
    be::put32(&out[8], static_cast<std::uint32_t>(journal.kind));
    be::put32(&out[12], static_cast<std::uint32_t>(journal.regions.size()));
    put64(&out[16], static_cast<std::uint64_t>(journal.oldLength[JOURNAL_INDEX]));
    put64(&out[24], static_cast<std::uint64_t>(journal.oldLength[JOURNAL_DATA]));
    put64(&out[32], size);
    std::memcpy(&out[48], journal.oldHeader.data(), INDEX_HEADER_BYTES);
    std::memcpy(&out[56], journal.newHeader.data(), INDEX_HEADER_BYTES);
    std::size_t at = JOURNAL_HEADER_SIZE;
    for (const auto& r : journal.regions) {
        out[at] = r.file;
        put64(&out[at + 4], static_cast<std::uint64_t>(r.offset));
        be::put32(&out[at + 12], static_cast<std::uint32_t>(r.bytes.size()));
        std::memcpy(&out[at + REGION_HEAD], r.bytes.data(), r.bytes.size());
        at += REGION_HEAD + r.bytes.size();
    }
    be::put32(&out[CRC_OFFSET], journal_crc(out));
    return out;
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
