/*
 * Puts counting wrappers in front of the C library's sync and write calls: each finds the real
 * function on its first call, updates process-wide counters and passes the call on. The flush and
 * write-back totals only grow, so a caller compares two readings. SyncedFiles and FolderDiskUse
 * hold no data of their own; they switch the shared globals on and off, so a second object of the
 * same class standing at once would reset the first one's figures.
 */
#include "bench/disk_sync_count.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace {

std::atomic<std::int64_t> g_flushes{0};
std::atomic<std::int64_t> g_writeBacks{0};

std::atomic<bool> g_watchingFiles{false};
std::mutex g_filesMutex;
std::set<int> g_syncedFiles;

std::atomic<bool> g_watchingFolder{false};
std::string g_folder;  // set only while no flush is watched
std::atomic<std::int64_t> g_folderFlushes{0};
std::atomic<std::int64_t> g_folderBytes{0};

// Tells whether a descriptor is the watched folder or a regular file directly in it, by reading
// the path behind it from /proc.
bool inWatchedFolder(int fd) {
    if (!g_watchingFolder.load(std::memory_order_relaxed)) return false;
    char path[4096];
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
    if (length <= 0) return false;
    // readlink() writes no terminating zero, so the length it returned bounds the text.
    const std::string_view file(path, static_cast<std::size_t>(length));
    if (file == g_folder) return true;
    // A folder in the watched one is not of it: the sync of a folder of the comparison's files
    // (its directory entries made durable) counted as one of the shop's own.
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;
    // With /tmp/shop watched, /tmp/shop/a counts, while /tmp/shop/sub/a has the parent
    // /tmp/shop/sub and does not.
    const std::size_t slash = file.rfind('/');
    return slash != std::string_view::npos && file.substr(0, slash) == g_folder;
}

void countWritten(int fd, ssize_t written) {
    // The sign is tested first: a failed call adds nothing, and no look-up runs that could
    // overwrite its errno.
    if (written > 0 && inWatchedFolder(fd)) g_folderBytes.fetch_add(written, std::memory_order_relaxed);
}

void countFlush(int fd) {
    g_flushes.fetch_add(1, std::memory_order_relaxed);
    if (inWatchedFolder(fd))
        g_folderFlushes.fetch_add(1, std::memory_order_relaxed);
    if (!g_watchingFiles.load(std::memory_order_relaxed)) return;
    const std::lock_guard lock(g_filesMutex);
    // A set keeps each descriptor once: three flushes of 7 and one of 9 give a count of 2.
    g_syncedFiles.insert(fd);
}

// The C library's own entry under `name`, found once.
template <class Function>
Function next(const char* name) {
    // RTLD_NEXT searches past this executable; an ordinary look-up could find the wrapper itself,
    // which would then call itself without end.
    void* found = ::dlsym(RTLD_NEXT, name);
    if (!found) std::abort();  // a benchmark that cannot sync measures nothing
    return reinterpret_cast<Function>(found);
}

}  // namespace

extern "C" int fdatasync(int fd) {
    static const auto real = next<int (*)(int)>("fdatasync");
    // Counted before the call, so a flush that fails is counted too.
    countFlush(fd);
    return real(fd);
}

extern "C" int fsync(int fd) {
    static const auto real = next<int (*)(int)>("fsync");
    countFlush(fd);
    return real(fd);
}

extern "C" ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset) {
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    const ssize_t written = real(fd, bytes, count, offset);
    // Counted after the call, as only the result tells how many bytes were written when fewer than
    // asked.
    countWritten(fd, written);
    return written;
}

extern "C" ssize_t copy_file_range(int from, off64_t* fromOffset, int to, off64_t* toOffset, size_t count,
                                   unsigned int flags) {
    static const auto real = next<ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned int)>("copy_file_range");
    const ssize_t copied = real(from, fromOffset, to, toOffset, count, flags);
    // The bytes land in the destination, so its folder decides.
    countWritten(to, copied);
    return copied;
}

extern "C" int sync_file_range(int fd, off64_t offset, off64_t bytes, unsigned int flags) {
    static const auto real = next<int (*)(int, off64_t, off64_t, unsigned int)>("sync_file_range");
    g_writeBacks.fetch_add(1, std::memory_order_relaxed);
    return real(fd, offset, bytes, flags);
}

namespace morvane::bench {

DiskSyncs diskSyncsSoFar() {
    return {g_flushes.load(std::memory_order_relaxed), g_writeBacks.load(std::memory_order_relaxed)};
}

SyncedFiles::SyncedFiles() {
    {
        const std::lock_guard lock(g_filesMutex);
        g_syncedFiles.clear();
    }
    g_watchingFiles = true;
}

SyncedFiles::~SyncedFiles() {
    g_watchingFiles = false;
}

std::size_t SyncedFiles::count() const {
    const std::lock_guard lock(g_filesMutex);
    return g_syncedFiles.size();
}

FolderDiskUse::FolderDiskUse(std::string folder) {
    // The paths in /proc are absolute with links resolved, so a relative or linked folder name
    // would never match as given.
    g_folder = std::filesystem::weakly_canonical(folder).string();
    g_folderFlushes = 0;
    g_folderBytes = 0;
    // Switched on last, once the folder and its zeroed counts are in place.
    g_watchingFolder = true;
}

FolderDiskUse::~FolderDiskUse() {
    g_watchingFolder = false;
}

std::int64_t FolderDiskUse::flushes() const {
    return g_folderFlushes.load(std::memory_order_relaxed);
}

std::int64_t FolderDiskUse::bytesWritten() const {
    return g_folderBytes.load(std::memory_order_relaxed);
}

}  // namespace morvane::bench
