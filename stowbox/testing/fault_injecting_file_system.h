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
    // The nth operation from now on of any kind and every later one fail, as on a machine whose
    // power went at that moment: nothing after it reaches the disk.
    void loseThePowerAt(std::size_t nth);
    // Ends the planned faults and a power loss.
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

    // From now on every rename and removal is one a power cut may lose until its folder is synced
    // (see powerCutOutcomes); off at first, since it keeps a link to each file they move aside.
    // The paths must lie on one file system with the folder beside their own, where the links go.
    void trackFolderChanges();
    // The ways a power cut at this moment may leave the renames and removals since their folder's
    // last sync: each is kept or lost, but none is kept without the earlier ones of the same
    // names, as a journal keeps a change only with those it rests on. 1 when none is pending.
    // A file made since is kept, under the name it was made with or moved to.
    std::size_t powerCutOutcomes() const;
    // cutAsAPowerCut() with the folder changes of `outcome` (below powerCutOutcomes()) kept and
    // the others undone: a name a lost change took away names its file again, and a file a lost
    // rename moved lies under its old name.
    void cutAsAPowerCut(std::size_t outcome);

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
