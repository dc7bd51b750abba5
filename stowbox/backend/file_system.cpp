// The POSIX form of the engine's door to the disk.
#include "stowbox/backend/file_system.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "stowbox/stowbox_error.h"

namespace stowbox {

std::uint64_t FileSystem::bootStamp() {
    // The kernel's boot id is a random UUID made at each boot; its first 64 bits are enough to
    // tell two boots apart.
    std::ifstream file("/proc/sys/kernel/random/boot_id");
    std::string text;
    if (!std::getline(file, text)) return 0;
    std::uint64_t stamp = 0;
    int digits = 0;
    for (const char c : text) {
        if (digits == 16) break;
        int value = -1;
        if (c >= '0' && c <= '9') value = c - '0';
        if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
        if (value < 0) continue;
        stamp = (stamp << 4) | static_cast<std::uint64_t>(value);
        ++digits;
    }
    return digits == 16 && stamp != 0 ? stamp : 0;
}

std::uint64_t File::copyFrom(File& source, std::uint64_t sourceOffset, std::uint64_t length,
                             std::uint64_t offset) {
    constexpr std::uint64_t kChunk = 64 * 1024;
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min(length, kChunk)));
    std::uint64_t done = 0;
    while (done < length) {
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(length - done, chunk.size()));
        const std::size_t read = source.readAt(sourceOffset + done, std::span(chunk).first(wanted));
        if (read == 0) break;
        writeAt(offset + done, std::span(chunk).first(read));
        done += read;
    }
    return done;
}

namespace {

[[noreturn]] void raise(const std::string& action, const std::string& path, int error) {
    throw StowboxError("Could not " + action + " " + path + ": " + std::system_category().message(error),
                       path);
}

// The boxes hold the shop's records: what the engine writes is its user's alone, files 0600 and
// folders 0700, also where an older version left them open to every local user. Tightening is
// done as far as the system lets: a folder or file it cannot change still opens as before.
constexpr mode_t kOwnerFile = 0600;
constexpr mode_t kOwnerFolder = 0700;

int openOrRaise(const std::string& path, int flags, const char* action) {
    for (;;) {
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC, kOwnerFile);
        if (fd < 0) {
            if (errno != EINTR) raise(action, path, errno);
            continue;
        }
        struct stat info {};
        if ((flags & O_CREAT) && ::fstat(fd, &info) == 0 && (info.st_mode & 077) != 0) (void)::fchmod(fd, kOwnerFile);
        return fd;
    }
}

class PosixFile final : public File {
public:
    PosixFile(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    ~PosixFile() override {
        if (m_fd >= 0) ::close(m_fd);
    }
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t n =
                ::pread(m_fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
            if (n == 0) break;
            if (n < 0) {
                if (errno == EINTR) continue;
                raise("read", m_path, errno);
            }
            done += static_cast<std::size_t>(n);
        }
        return done;
    }

    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                ::pwrite(m_fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
            if (n < 0) {
                if (errno == EINTR) continue;
                raise("write", m_path, errno);
            }
            done += static_cast<std::size_t>(n);
        }
    }

    std::uint64_t copyFrom(File& source, std::uint64_t sourceOffset, std::uint64_t length,
                           std::uint64_t offset) override {
        auto* posixSource = dynamic_cast<PosixFile*>(&source);
        if (posixSource == nullptr) return File::copyFrom(source, sourceOffset, length, offset);
        auto from = static_cast<loff_t>(sourceOffset);
        auto to = static_cast<loff_t>(offset);
        std::uint64_t done = 0;
        while (done < length) {
            const ssize_t n = ::copy_file_range(posixSource->m_fd, &from, m_fd, &to,
                                                static_cast<std::size_t>(length - done), 0);
            if (n == 0) break;
            if (n < 0) {
                if (errno == EINTR) continue;
                // Another file system, or one that cannot copy in the kernel: the bytes go through
                // a buffer here instead.
                if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)
                    return done + File::copyFrom(source, sourceOffset + done, length - done, offset + done);
                raise("write", m_path, errno);
            }
            done += static_cast<std::uint64_t>(n);
        }
        return done;
    }

    std::uint64_t size() override {
        struct stat info {};
        if (::fstat(m_fd, &info) != 0) raise("read the size of", m_path, errno);
        return static_cast<std::uint64_t>(info.st_size);
    }

    void truncate(std::uint64_t size) override {
        while (::ftruncate(m_fd, static_cast<off_t>(size)) != 0) {
            if (errno != EINTR) raise("truncate", m_path, errno);
        }
    }

    void sync() override {
        while (::fdatasync(m_fd) != 0) {
            if (errno != EINTR) raise("sync", m_path, errno);
        }
    }

    // A head start only: a failure here shows again, and is reported, in the sync that follows.
    void startSync() override { ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE); }

    int descriptor() const { return m_fd; }

    void close() override {
        const int fd = m_fd;
        m_fd = -1;
        // Linux releases the descriptor even when close fails, so retrying could close another file.
        if (::close(fd) != 0 && errno != EINTR) raise("close", m_path, errno);
    }

private:
    int m_fd;
    std::string m_path;
};

class PosixMappedFile final : public MappedFile {
public:
    PosixMappedFile(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    ~PosixMappedFile() override {
        if (m_size > 0) ::munmap(const_cast<std::uint8_t*>(m_data), m_size);
    }
    PosixMappedFile(const PosixMappedFile&) = delete;
    PosixMappedFile& operator=(const PosixMappedFile&) = delete;

    std::span<const std::uint8_t> bytes() const override { return {m_data, m_size}; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

class PosixFileLock final : public FileLock {
public:
    explicit PosixFileLock(int fd) : m_fd(fd) {}
    // Closing the last descriptor of the open file releases the flock.
    ~PosixFileLock() override { ::close(m_fd); }
    PosixFileLock(const PosixFileLock&) = delete;
    PosixFileLock& operator=(const PosixFileLock&) = delete;

private:
    int m_fd;
};

}  // namespace

std::unique_ptr<File> PosixFileSystem::openForRead(const std::string& path) {
    return std::make_unique<PosixFile>(openOrRaise(path, O_RDONLY, "open"), path);
}

std::unique_ptr<MappedFile> PosixFileSystem::mapForRead(const std::string& path) {
    PosixFile file(openOrRaise(path, O_RDONLY, "open"), path);
    const auto size = static_cast<std::size_t>(file.size());
    if (size == 0) return std::make_unique<PosixMappedFile>(nullptr, 0);  // mmap refuses length 0
    // Reading the pages in with the mapping costs one call instead of a fault per page, and
    // saves copying the log into a buffer of its own.
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.descriptor(), 0);
    if (data == MAP_FAILED) raise("map", path, errno);
    return std::make_unique<PosixMappedFile>(static_cast<const std::uint8_t*>(data), size);
}

std::unique_ptr<File> PosixFileSystem::openForWrite(const std::string& path, WriteMode mode) {
    const int flags = O_WRONLY | O_CREAT | (mode == WriteMode::Empty ? O_TRUNC : 0);
    return std::make_unique<PosixFile>(openOrRaise(path, flags, "open"), path);
}

bool PosixFileSystem::exists(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return true;
    if (errno == ENOENT || errno == ENOTDIR) return false;
    raise("look up", path, errno);
}

void PosixFileSystem::rename(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) raise("rename " + from + " to", to, errno);
}

void PosixFileSystem::remove(const std::string& path) {
    if (::unlink(path.c_str()) != 0) raise("delete", path, errno);
}

namespace {

// Whether the folder was made now; its missing parents are made 0700 too, existing ones untouched.
bool makeFolder(const std::string& path) {
    const std::filesystem::path folder(path);
    if (folder.has_parent_path() && folder.parent_path() != folder) makeFolder(folder.parent_path().string());
    if (::mkdir(path.c_str(), kOwnerFolder) == 0) return true;
    if (errno != EEXIST) raise("create the folder", path, errno);
    return false;
}

}  // namespace

void PosixFileSystem::createDirectories(const std::string& path) {
    if (path.empty() || makeFolder(path)) return;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) raise("look up", path, errno);
    if (!S_ISDIR(info.st_mode)) raise("create the folder", path, ENOTDIR);
    if ((info.st_mode & 077) != 0) (void)::chmod(path.c_str(), kOwnerFolder);
}

void PosixFileSystem::syncDirectory(const std::string& path) {
    const int fd = openOrRaise(path, O_RDONLY | O_DIRECTORY, "open the folder");
    int syncError = 0;
    while (::fsync(fd) != 0) {
        if (errno != EINTR) {
            syncError = errno;
            break;
        }
    }
    ::close(fd);
    if (syncError != 0) raise("sync the folder", path, syncError);
}

std::unique_ptr<FileLock> PosixFileSystem::tryLockExclusive(const std::string& path) {
    for (;;) {
        const int fd = openOrRaise(path, O_WRONLY | O_CREAT | O_TRUNC, "open the lock file");
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) return nullptr;
            raise("lock", path, error);
        }
        // The holder before us deletes the file when it closes the box. If that happened between
        // our open and our flock, we hold a lock on a file no one else can find: try again.
        struct stat held {
        }, named{};
        if (::fstat(fd, &held) != 0) {
            const int error = errno;
            ::close(fd);
            raise("lock", path, error);
        }
        const bool found = ::stat(path.c_str(), &named) == 0;
        const int error = found ? 0 : errno;
        if (found && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            return std::make_unique<PosixFileLock>(fd);
        ::close(fd);
        if (!found && error != ENOENT) raise("lock", path, error);
    }
}

}  // namespace stowbox
