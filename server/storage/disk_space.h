// How much room the server's disk has left, so that it refuses a write it may not finish rather
// than fill the disk under its database.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace morvane::server {

class DiskSpace final {
public:
    DiskSpace(std::filesystem::path folder, std::uint64_t minimumFreeMb) : m_folder(std::move(folder)), m_minimumMb(minimumFreeMb) {}

    // Megabytes an unprivileged writer may still use on the folder's file system; none when the
    // system cannot tell.
    std::optional<std::uint64_t> freeMb() const;
    std::uint64_t minimumFreeMb() const { return m_minimumMb; }
    // Why a write is refused now, or none while the disk has room.
    std::optional<std::string> lowDiskRefusal() const;

private:
    std::filesystem::path m_folder;
    std::uint64_t m_minimumMb;
};

}  // namespace morvane::server
