#include "bench/disk_sync_count.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<std::int64_t> g_flushes{0};
std::atomic<std::int64_t> g_writeBacks{0};

// The C library's own entry under `name`, found once.
template <class Function>
Function next(const char* name) {
    void* found = ::dlsym(RTLD_NEXT, name);
    if (!found) std::abort();  // a benchmark that cannot sync measures nothing
    return reinterpret_cast<Function>(found);
}

}  // namespace

extern "C" int fdatasync(int fd) {
    static const auto real = next<int (*)(int)>("fdatasync");
    g_flushes.fetch_add(1, std::memory_order_relaxed);
    return real(fd);
}

extern "C" int fsync(int fd) {
    static const auto real = next<int (*)(int)>("fsync");
    g_flushes.fetch_add(1, std::memory_order_relaxed);
    return real(fd);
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

}  // namespace morvane::bench
