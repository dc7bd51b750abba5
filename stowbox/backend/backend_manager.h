// Makes the storage backends of boxes and deletes the files of boxes that are not open.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "stowbox/backend/disk_wait.h"
#include "stowbox/backend/file_system.h"
#include "stowbox/backend/storage_backend_vm.h"

namespace stowbox {

class CommitLog;
class StowboxCipher;

class BackendManager {
public:
    explicit BackendManager(std::shared_ptr<FileSystem> fs = std::make_shared<PosixFileSystem>(),
                            MillisecondClock clock = systemMilliseconds);

    // The engine's default manager.
    static BackendManager select();

    // Creates the folder when missing, settles the folder's commit log (what a crash left in it
    // is replayed into the box files first), takes the box's lock (StowboxLockError when another
    // open holds it, in this process or another), settles the log and its compaction copy, and
    // opens the log. The box layer then calls initialize.
    std::unique_ptr<StorageBackendVm> open(const std::string& name, const std::optional<std::string>& folder,
                                           std::shared_ptr<StowboxCipher> cipher);

    // Deletes the log, the compaction copy and the lock file of a box that is not open, under its
    // lock, once the folder's commit log is settled, so that no replay brings the box back.
    // Files that recovery kept aside stay. Without a folder: std::invalid_argument.
    void deleteBox(const std::string& name, const std::optional<std::string>& folder);

    // The log to open: an existing log wins over a leftover compaction copy, which is deleted
    // (a crash cut the compaction short); a copy alone is all there is of the box, so it becomes
    // the log; with neither an empty log is made. Call it only under the box's lock.
    std::string findStowboxFileAndCleanUp(const std::string& name, const std::string& folder);

    // The commit logs' checkpoint ahead of need (CommitLog::whenCheckpointAheadWanted and
    // checkpointAheadStep), for every folder's log, those made later too.
    void whenCheckpointAheadWanted(std::function<void()> call);
    bool checkpointAheadStep();
    // CommitLog::runDiskWaitsWith, for every folder's log, those made later too.
    void runDiskWaitsWith(DiskWaitRunner runner);
    // CommitLog::syncRenamesStep, for the first folder whose log has renames waiting.
    bool syncRenamesStep();

private:
    // The folder's commit log, shared by the boxes of the folder opened here, after it replayed
    // what a crash left in it.
    std::shared_ptr<CommitLog> commitLogFor(const std::string& folder);

    std::shared_ptr<FileSystem> m_fs;
    MillisecondClock m_clock;
    std::map<std::string, std::weak_ptr<CommitLog>> m_commitLogs;  // by folder
    std::function<void()> m_checkpointAheadWanted;
    DiskWaitRunner m_diskWaitRunner;
};

}  // namespace stowbox
