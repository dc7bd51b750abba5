// A disk that fills up, for the process tests of a program that must refuse what it cannot keep:
// loaded with LD_PRELOAD, it lets the writes to the files under MORVANE_FULL_DISK_FOLDER take only
// the room that the file MORVANE_FULL_DISK_ROOM names in bytes, as a real disk does: a write that
// finds some room writes what fits and says so, the next finds none and fails with ENOSPC. Without
// that file the disk has room without end. Needs no root and no file system of its own.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

std::mutex g_room;  // the room file is read and written under it, by every writing thread in turn

template <typename Function>
Function real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool watched(int fd) {
    static const char* folder = std::getenv("MORVANE_FULL_DISK_FOLDER");
    if (!folder || !*folder) return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length <= 0) return false;
    return std::strncmp(path, folder, std::strlen(folder)) == 0;
}

// The room left, or -1 for room without end. Read and written with the real calls, outside the
// watched folder.
long long roomLeft() {
    static const char* file = std::getenv("MORVANE_FULL_DISK_ROOM");
    if (!file) return -1;
    const int fd = open(file, O_RDONLY);
    if (fd < 0) return -1;
    char text[32] = {};
    const ssize_t got = real<ssize_t (*)(int, void*, size_t)>("read")(fd, text, sizeof text - 1);
    close(fd);
    return got > 0 ? std::atoll(text) : 0;
}

void keepRoom(long long room) {
    const int fd = open(std::getenv("MORVANE_FULL_DISK_ROOM"), O_WRONLY | O_TRUNC);
    if (fd < 0) return;
    const std::string text = std::to_string(room);
    real<ssize_t (*)(int, const void*, size_t)>("write")(fd, text.data(), text.size());
    close(fd);
}

// How much of a write of `wanted` bytes to `fd` lands; -1 with ENOSPC when none can, or when
// `whole` asks for all of it and there is less. Takes it from the room.
ssize_t allowed(int fd, size_t wanted, bool whole = false) {
    if (wanted == 0 || !watched(fd)) return static_cast<ssize_t>(wanted);
    std::lock_guard lock(g_room);
    const long long room = roomLeft();
    if (room < 0) return static_cast<ssize_t>(wanted);
    if (room == 0 || (whole && room < static_cast<long long>(wanted))) {
        errno = ENOSPC;
        return -1;
    }
    const long long taken = std::min<long long>(room, static_cast<long long>(wanted));
    keepRoom(room - taken);
    return static_cast<ssize_t>(taken);
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* bytes, size_t count) {
    const ssize_t fits = allowed(fd, count);
    if (fits < 0) return -1;
    return real<ssize_t (*)(int, const void*, size_t)>("write")(fd, bytes, static_cast<size_t>(fits));
}

ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset) {
    const ssize_t fits = allowed(fd, count);
    if (fits < 0) return -1;
    return real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite")(fd, bytes, static_cast<size_t>(fits), offset);
}

ssize_t pwrite64(int fd, const void* bytes, size_t count, off64_t offset) {
    const ssize_t fits = allowed(fd, count);
    if (fits < 0) return -1;
    return real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64")(fd, bytes, static_cast<size_t>(fits), offset);
}

ssize_t writev(int fd, const struct iovec* parts, int count) {
    size_t wanted = 0;
    for (int i = 0; i < count; ++i) wanted += parts[i].iov_len;
    const ssize_t fits = allowed(fd, wanted);
    if (fits < 0) return -1;
    if (static_cast<size_t>(fits) == wanted) return real<ssize_t (*)(int, const struct iovec*, int)>("writev")(fd, parts, count);
    // A short write: the first parts, as far as the room goes.
    ssize_t done = 0;
    for (int i = 0; i < count && done < fits; ++i) {
        const size_t part = std::min(parts[i].iov_len, static_cast<size_t>(fits - done));
        const ssize_t wrote = real<ssize_t (*)(int, const void*, size_t)>("write")(fd, parts[i].iov_base, part);
        if (wrote <= 0) return done > 0 ? done : wrote;
        done += wrote;
    }
    return done;
}

// Growing a file takes room too.
int fallocate(int fd, int mode, off_t offset, off_t length) {
    if (allowed(fd, static_cast<size_t>(length), true) < 0) return -1;
    return real<int (*)(int, int, off_t, off_t)>("fallocate")(fd, mode, offset, length);
}

int posix_fallocate(int fd, off_t offset, off_t length) {
    if (allowed(fd, static_cast<size_t>(length), true) < 0) return ENOSPC;
    return real<int (*)(int, off_t, off_t)>("posix_fallocate")(fd, offset, length);
}

}  // extern "C"
