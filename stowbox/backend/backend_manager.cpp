// Opening the files of a box under its lock, and deleting the files of a closed box.
#include "stowbox/backend/backend_manager.h"

#include <iostream>
#include <stdexcept>

#include "stowbox/backend/commit_log.h"
#include "stowbox/stowbox_error.h"

namespace stowbox {

BackendManager::BackendManager(std::shared_ptr<FileSystem> fs, MillisecondClock clock)
    : m_fs(std::move(fs)), m_clock(std::move(clock)) {}

BackendManager BackendManager::select() {
    return BackendManager();
}

std::unique_ptr<StorageBackendVm> BackendManager::open(const std::string& name,
                                                       const std::optional<std::string>& folder,
                                                       std::shared_ptr<StowboxCipher> cipher) {
    if (!folder) throw StowboxError("You need to initialize Stowbox or provide a path to store the box.");
    BoxFiles files = BoxFiles::of(*folder, name);
    m_fs->createDirectories(files.folder);
    std::shared_ptr<CommitLog> commitLog = commitLogFor(files.folder);
    // The lock comes first: the clean-up below must never delete or rename the compaction copy
    // of a box that another process has open.
    auto held = lockBoxFiles(*m_fs, files);
    findStowboxFileAndCleanUp(name, files.folder);
    return std::make_unique<StorageBackendVm>(m_fs, std::move(files), std::move(cipher), std::move(held),
                                              m_clock, std::move(commitLog));
}

std::shared_ptr<CommitLog> BackendManager::commitLogFor(const std::string& folder) {
    std::weak_ptr<CommitLog>& kept = m_commitLogs[folder];
    std::shared_ptr<CommitLog> log = kept.lock();
    if (!log) {
        log = std::make_shared<CommitLog>(m_fs, folder, m_clock);
        log->whenCheckpointAheadWanted(m_checkpointAheadWanted);
        log->runDiskWaitsWith(m_diskWaitRunner);
        kept = log;
    }
    // At each open while another engine holds it: once it lets go, the next open here must
    // replay what it left.
    log->replayLeftovers();
    return log;
}

std::string BackendManager::findStowboxFileAndCleanUp(const std::string& name, const std::string& folder) {
    const BoxFiles files = BoxFiles::of(folder, name);
    if (m_fs->exists(files.log)) {
        if (m_fs->exists(files.compactionCopy)) m_fs->remove(files.compactionCopy);
    } else if (m_fs->exists(files.compactionCopy)) {
        std::cerr << "Restoring compacted file." << std::endl;
        // Of the log the copy replaces, if any survived; its check would refuse it anyway.
        if (m_fs->exists(files.keyIndex)) m_fs->remove(files.keyIndex);
        m_fs->rename(files.compactionCopy, files.log);
        m_fs->syncDirectory(files.folder);
    } else {
        m_fs->openForWrite(files.log)->close();
    }
    // A key index that was being written when the program stopped.
    if (m_fs->exists(files.keyIndexCopy)) m_fs->remove(files.keyIndexCopy);
    return files.log;
}

void BackendManager::whenCheckpointAheadWanted(std::function<void()> call) {
    m_checkpointAheadWanted = std::move(call);
    for (const auto& [folder, kept] : m_commitLogs)
        if (const std::shared_ptr<CommitLog> log = kept.lock())
            log->whenCheckpointAheadWanted(m_checkpointAheadWanted);
}

void BackendManager::runDiskWaitsWith(DiskWaitRunner runner) {
    m_diskWaitRunner = std::move(runner);
    for (const auto& [folder, kept] : m_commitLogs)
        if (const std::shared_ptr<CommitLog> log = kept.lock()) log->runDiskWaitsWith(m_diskWaitRunner);
}

bool BackendManager::checkpointAheadStep() {
    for (const auto& [folder, kept] : m_commitLogs)
        if (const std::shared_ptr<CommitLog> log = kept.lock(); log && log->checkpointAheadStep())
            return true;
    return false;
}

bool BackendManager::syncRenamesStep() {
    for (const auto& [folder, kept] : m_commitLogs)
        if (const std::shared_ptr<CommitLog> log = kept.lock(); log && log->syncRenamesStep()) return true;
    return false;
}

void BackendManager::deleteBox(const std::string& name, const std::optional<std::string>& folder) {
    if (!folder) throw std::invalid_argument("Invalid argument (path): the folder of the box must be given.");
    const BoxFiles files = BoxFiles::of(*folder, name);
    if (!m_fs->exists(files.folder)) return;
    const std::shared_ptr<CommitLog> commitLog = commitLogFor(files.folder);
    commitLog->requireRewritable(name);
    const auto held = lockBoxFiles(*m_fs, files);
    for (const std::string& path :
         {files.keyIndex, files.keyIndexCopy, files.log, files.compactionCopy, files.lock}) {
        if (m_fs->exists(path)) m_fs->remove(path);
    }
}

}  // namespace stowbox
