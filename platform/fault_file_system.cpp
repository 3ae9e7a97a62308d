#include "platform/fault_file_system.h"

#include <cerrno>

namespace qn {

void FaultFileSystem::fail(FileCall call, int nth, int error, Fault fault, bool repeat) {
    armed_ = Armed{call, nth, error, fault, repeat};
}

void FaultFileSystem::reset_counts() {
    total_ = 0;
    for (auto& c : counts_) c = 0;
}

std::optional<FaultFileSystem::Armed> FaultFileSystem::hit(FileCall call) {
    ++total_;
    ++counts_[static_cast<int>(call)];
    if (!armed_ || armed_->call != call) return std::nullopt;
    if (armed_->remaining > 1) {
        --armed_->remaining;
        return std::nullopt;
    }
    Armed a = *armed_;
    if (!a.repeat) armed_.reset();
    return a;
}

bool FaultFileSystem::failed(FileCall call) {
    auto f = hit(call);
    if (f) errno = f->error;
    return f.has_value();
}

int FaultFileSystem::open(const std::string& path, OpenMode mode) {
    if (failed(FileCall::OPEN)) return -1;
    return inner_.open(path, mode);
}

int FaultFileSystem::close(int fd) {
    if (auto f = hit(FileCall::CLOSE)) {
        inner_.close(fd);  // a failed close still releases the descriptor
        errno = f->error;
        return -1;
    }
    return inner_.close(fd);
}

ssize_t FaultFileSystem::pread(int fd, void* buffer, std::size_t count, off_t offset) {
    if (failed(FileCall::PREAD)) return -1;
    return inner_.pread(fd, buffer, count, offset);
}

ssize_t FaultFileSystem::pwrite(int fd, const void* buffer, std::size_t count, off_t offset) {
    if (auto f = hit(FileCall::PWRITE)) {
        if (f->fault == Fault::SHORT_WRITE)
            return inner_.pwrite(fd, buffer, (count + 1) / 2, offset);
        if (f->fault == Fault::NO_PROGRESS) return 0;
        if (f->fault == Fault::DISK_FULL) {
            const off_t size = inner_.file_size(fd);
            if (size >= 0 && offset + static_cast<off_t>(count) <= size)
                return inner_.pwrite(fd, buffer, count, offset);
            if (size >= 0 && offset < size)
                return inner_.pwrite(fd, buffer, static_cast<std::size_t>(size - offset), offset);
        }
        errno = f->error;
        return -1;
    }
    return inner_.pwrite(fd, buffer, count, offset);
}

int FaultFileSystem::ftruncate(int fd, off_t length) {
    if (failed(FileCall::FTRUNCATE)) return -1;
    return inner_.ftruncate(fd, length);
}

int FaultFileSystem::fsync(int fd) {
    if (failed(FileCall::FSYNC)) return -1;
    return inner_.fsync(fd);
}

off_t FaultFileSystem::file_size(int fd) {
    if (failed(FileCall::FILE_SIZE)) return -1;
    return inner_.file_size(fd);
}

int FaultFileSystem::unlink(const std::string& path) {
    if (failed(FileCall::UNLINK)) return -1;
    return inner_.unlink(path);
}

int FaultFileSystem::stat(const std::string& path, FileStatus& status) {
    if (failed(FileCall::STAT)) return -1;
    return inner_.stat(path, status);
}

int FaultFileSystem::fstat(int fd, FileStatus& status) {
    if (failed(FileCall::FSTAT)) return -1;
    return inner_.fstat(fd, status);
}

int FaultFileSystem::list_directory(const std::string& path, std::vector<std::string>& names) {
    if (failed(FileCall::LIST_DIRECTORY)) return -1;
    return inner_.list_directory(path, names);
}

}  // namespace qn
