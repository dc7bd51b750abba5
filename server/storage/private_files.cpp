/*
 * Creates the server's folders and database file with owner-only modes, and tightens the modes of
 * files already there. A failed system call becomes a filesystem_error naming the path.
 */
#include "server/storage/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace morvane::server {

namespace {

constexpr auto kOthers = std::filesystem::perms::group_all | std::filesystem::perms::others_all;

// Reads errno, so it must be called before anything else can change it.
[[noreturn]] void failOn(const std::filesystem::path& path, const char* what) {
    throw std::filesystem::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

}  // namespace

std::optional<std::string> preparePrivateFolder(const std::filesystem::path& folder, bool ours) {
    const std::filesystem::path absolute = std::filesystem::absolute(folder);
    std::filesystem::path walked;
    // For /srv/data this tries /, /srv and /srv/data in turn; EEXIST passes over those already
    // there.
    for (const std::filesystem::path& part : absolute) {
        walked /= part;
        if (mkdir(walked.c_str(), 0700) != 0 && errno != EEXIST) failOn(walked, "cannot make the folder");
    }
    const std::filesystem::perms mode = std::filesystem::status(absolute).permissions();
    if ((mode & kOthers) == std::filesystem::perms::none) return std::nullopt;
    if (ours) {
        std::filesystem::permissions(absolute, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
        return std::nullopt;
    }
    return "the folder " + absolute.string() + " is open to other users of this machine; the server's files in it are not";
}

void keepDatabasePrivate(const std::filesystem::path& file) {
    // O_EXCL creates the file only when it is missing, already 0600, and leaves an existing
    // database's content alone. SQLite takes an empty file as a new database.
    const int made = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (made >= 0) {
        ::close(made);
    } else if (errno != EEXIST) {
        failOn(file, "cannot make the database");
    }
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::filesystem::path path = file.string() + suffix;
        struct stat held {};
        if (stat(path.c_str(), &held) != 0) {
            // A side file that does not exist needs no mode.
            if (errno == ENOENT) continue;
            failOn(path, "cannot read the mode of");
        }
        // 0644 & 077 is 044, so the mode is changed; 0600 gives 0 and is left.
        if ((held.st_mode & 077) != 0 && chmod(path.c_str(), 0600) != 0) failOn(path, "cannot make private");
    }
}

}  // namespace morvane::server
