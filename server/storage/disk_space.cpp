/*
 * Asks the file system for its free room and turns too little into a refusal's text; when the
 * system cannot tell, no write is refused.
 */
#include "server/storage/disk_space.h"

#include <sys/statvfs.h>

namespace morvane::server {

std::optional<std::uint64_t> DiskSpace::freeMb() const {
    struct statvfs disk {};
    if (statvfs(m_folder.c_str(), &disk) != 0) return std::nullopt;
    // 512000 blocks of 4096 bytes give 2000; a part megabyte is dropped.
    return static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize / (1024 * 1024);
}

std::optional<std::string> DiskSpace::lowDiskRefusal() const {
    const std::optional<std::uint64_t> free = freeMb();
    if (!free || *free >= m_minimumMb) return std::nullopt;
    return "The server's disk is nearly full (" + std::to_string(*free) + " MB free, " + std::to_string(m_minimumMb) +
           " MB needed): nothing was saved. Make room on the server";
}

}  // namespace morvane::server
