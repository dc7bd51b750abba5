// A disk for crash tests: it keeps each file's length at its last sync, so that a test can cut the
// files back to what a power cut at that moment could leave of them; it can stop the process just
// before one of its changes to a file, and stand for a process killed, whose later writes never land.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "stowbox/backend/file_system.h"

namespace morvane::test {

// Each file's length at its last sync, by path.
using SyncedLengths = std::map<std::string, std::uint64_t>;

class CrashDisk final : public stowbox::FileSystem {
public:
    // `unsynced`: what an earlier process left, each file's length at its last sync then; other
    // files count as synced as they are found. `powerCuts`: how many the files went through
    // before, after each of which the system started again, so that bootStamp() is another.
    explicit CrashDisk(SyncedLengths unsynced = {}, std::uint64_t powerCuts = 0);

    // Every write, truncation, sync, rename and removal of a file is a change, counted from 1.
    // Before change `nth` (0: none), `stop` is told each file's length at its last sync; the
    // change goes on only if it returns.
    void stopBefore(long nth, std::function<void(const SyncedLengths&)> stop);
    long changes() const { return m_changes; }

    // The process ends here without a word: nothing it would still do reaches the files, such as
    // the flushes of an engine closing.
    void kill() { m_killed = true; }

    const SyncedLengths& synced() const { return m_synced; }

    std::unique_ptr<stowbox::File> openForRead(const std::string& path) override;
    std::unique_ptr<stowbox::MappedFile> mapForRead(const std::string& path) override;
    std::unique_ptr<stowbox::File> openForWrite(const std::string& path, WriteMode mode) override;
    bool exists(const std::string& path) override;
    void rename(const std::string& from, const std::string& to) override;
    void remove(const std::string& path) override;
    void createDirectories(const std::string& path) override;
    void syncDirectory(const std::string& path) override;
    std::unique_ptr<stowbox::FileLock> tryLockExclusive(const std::string& path) override;
    std::uint64_t bootStamp() override;

private:
    class CrashFile;

    // Counts a change; false when it must not land.
    bool change();
    std::uint64_t syncedLengthOf(const std::string& path);

    stowbox::PosixFileSystem m_inner;
    SyncedLengths m_synced;
    std::uint64_t m_powerCuts = 0;
    long m_changes = 0;
    long m_stopAt = 0;  // 0: never
    std::function<void(const SyncedLengths&)> m_stop;
    bool m_killed = false;
};

// The lengths as one line of text between a crash test's processes: tab separated path, length,
// path, length...; and read back from it (a torn line reads as far as it is whole).
std::string syncedLengthsText(const SyncedLengths& synced);
SyncedLengths syncedLengthsOf(const std::string& text);

// How much of a file a power cut keeps, given its length at its last sync and its length now.
using PowerCutKeeps = std::function<std::uint64_t(std::uint64_t synced, std::uint64_t now)>;

// Cuts back each file that `synced` names and that is longer than it was at its last sync.
void cutAsAPowerCut(const SyncedLengths& synced, const PowerCutKeeps& keeps);

// Copies the files of the folder `from` into the folder `to`, made when missing. Throws when one
// cannot be copied.
void copyFiles(const QString& from, const QString& to);

// Copies the files of the folder `from` into `to`, each that `synced` names (by its path in
// `from`) cut back to its length at its last sync: the folder a power cut leaves.
void copyAsAPowerCutLeavesIt(const QString& from, const QString& to, const SyncedLengths& synced);

}  // namespace morvane::test
