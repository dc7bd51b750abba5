// Test support: a file system that fails chosen operations the way a full or failing disk does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "stowbox/backend/file_system.h"

namespace stowbox {

// Passes every call to the file system it wraps, except the operations a planned fault picks:
// those raise StowboxError as the platform would. Files opened through it keep consulting it,
// so a fault planned after the open still fires.
class FaultInjectingFileSystem final : public FileSystem {
public:
    enum class Operation { Write, Sync, Truncate, Rename, Remove, SyncDirectory };
    enum class Persistence { Transient, Persistent };

    explicit FaultInjectingFileSystem(
        std::shared_ptr<FileSystem> inner = std::make_shared<PosixFileSystem>());

    // The nth operation of that kind from now on fails (1: the next one); a persistent fault
    // fails every later one as well. A failing write first puts the first `tornBytes` of its
    // bytes into the file, as a crash in the middle of it would. A copy between files counts as
    // one write of the bytes it copies.
    void failNth(Operation operation, std::size_t nth, Persistence persistence = Persistence::Transient,
                 std::size_t tornBytes = 0);
    void clearFaults();

    // Operations of that kind seen so far, failed ones included.
    std::size_t count(Operation operation) const;
    // How many operations failed by plan; a loop that fails the nth write stops once none fired.
    std::size_t faultsFired() const;
    // Bytes read from the file at `path` so far, through its handles and mappings.
    std::uint64_t bytesRead(const std::string& path) const;

    // What a power cut at this moment leaves: every file opened through this file system cut back
    // to its length at its last sync (a file found as it is counts as synced then; one made here,
    // at 0 bytes). Its bytes below that length stay as they are now. The system counts as
    // started again: bootStamp() changes.
    void cutAsAPowerCut();
    // What a power cut leaves when the system had written back some of the unsynced bytes:
    // the file at `path` keeps its first `length` bytes, whatever was synced of it.
    void keepAtPowerCut(const std::string& path, std::uint64_t length);

    std::unique_ptr<File> openForRead(const std::string& path) override;
    // Loads read through unfailed: the faults are the ones of writing.
    std::unique_ptr<MappedFile> mapForRead(const std::string& path) override;
    std::unique_ptr<File> openForWrite(const std::string& path, WriteMode mode = WriteMode::Keep) override;
    bool exists(const std::string& path) override;
    void rename(const std::string& from, const std::string& to) override;
    void remove(const std::string& path) override;
    void createDirectories(const std::string& path) override;
    void syncDirectory(const std::string& path) override;
    std::unique_ptr<FileLock> tryLockExclusive(const std::string& path) override;
    std::uint64_t bootStamp() override;

private:
    struct State;
    class FaultyFile;

    std::shared_ptr<FileSystem> m_inner;
    std::shared_ptr<State> m_state;  // shared with the files opened through this file system
};

}  // namespace stowbox
