// Test support: planned failures of writes, syncs, truncations and renames.
#include "stowbox/testing/fault_injecting_file_system.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "stowbox/stowbox_error.h"

namespace stowbox {

struct FaultInjectingFileSystem::State {
    struct Fault {
        Operation operation;
        std::size_t remaining;  // operations of its kind until it fires, that one included
        Persistence persistence;
        std::size_t tornBytes;
    };

    // A box file's sync may be waited for on another thread while its box goes on: every
    // operation keeps the state under this lock, the wait of a sync excepted.
    std::recursive_mutex mutex;
    std::vector<Fault> faults;
    std::map<std::string, std::uint64_t> bytesRead;
    std::map<std::string, std::uint64_t> synced;  // each file's length at its last sync, by path
    // The start of the sync that gave each path its synced length: of two syncs that overlap,
    // the one begun later knows of more.
    std::map<std::string, std::uint64_t> syncStart;
    std::uint64_t syncsBegun = 0;
    std::size_t counts[static_cast<int>(Operation::SyncDirectory) + 1] = {};
    std::size_t fired = 0;
    std::uint64_t powerCuts = 0;
    std::map<std::string, std::uint64_t> writtenBack;  // bytes a power cut keeps beyond the synced ones

    // Counts the operation; true when a planned fault fails it, with that fault's torn prefix.
    bool failsNow(Operation operation, std::size_t* tornBytes = nullptr) {
        ++counts[static_cast<int>(operation)];
        bool fails = false;
        for (auto it = faults.begin(); it != faults.end();) {
            if (it->operation != operation || --it->remaining > 0) {
                ++it;
                continue;
            }
            fails = true;
            if (tornBytes) *tornBytes = it->tornBytes;
            if (it->persistence == Persistence::Persistent) {
                it->remaining = 1;
                ++it;
            } else {
                it = faults.erase(it);
            }
        }
        if (fails) ++fired;
        return fails;
    }
};

namespace {

[[noreturn]] void raiseInjected(const char* action, const std::string& path) {
    throw StowboxError(
        std::string("Could not ") + action + " " + path + ": Input/output error (injected fault)", path);
}

}  // namespace

class FaultInjectingFileSystem::FaultyFile final : public File {
public:
    FaultyFile(std::unique_ptr<File> inner, std::string path, std::shared_ptr<State> state)
        : m_inner(std::move(inner)), m_path(std::move(path)), m_state(std::move(state)) {}

    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        const std::lock_guard lock(m_state->mutex);
        const std::size_t read = m_inner->readAt(offset, out);
        m_state->bytesRead[m_path] += read;
        return read;
    }

    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        const std::lock_guard lock(m_state->mutex);
        std::size_t torn = 0;
        if (m_state->failsNow(Operation::Write, &torn)) {
            if (torn > 0) m_inner->writeAt(offset, bytes.first(std::min(torn, bytes.size())));
            raiseInjected("write", m_path);
        }
        m_inner->writeAt(offset, bytes);
    }

    // A copy is one write of its bytes: it fails, and tears, as a write would.
    std::uint64_t copyFrom(File& source, std::uint64_t sourceOffset, std::uint64_t length,
                           std::uint64_t offset) override {
        const std::lock_guard lock(m_state->mutex);
        // The file underneath copies from the one underneath the source, in the kernel where it can.
        auto* faulty = dynamic_cast<FaultyFile*>(&source);
        File& from = faulty != nullptr ? *faulty->m_inner : source;
        std::size_t torn = 0;
        if (m_state->failsNow(Operation::Write, &torn)) {
            if (torn > 0) m_inner->copyFrom(from, sourceOffset, std::min<std::uint64_t>(torn, length), offset);
            raiseInjected("write", m_path);
        }
        return m_inner->copyFrom(from, sourceOffset, length, offset);
    }

    std::uint64_t size() override { return m_inner->size(); }

    void truncate(std::uint64_t size) override {
        const std::lock_guard lock(m_state->mutex);
        if (m_state->failsNow(Operation::Truncate)) raiseInjected("truncate", m_path);
        m_inner->truncate(size);
    }

    // What the file held when the sync began is on disk when it returns; bytes written
    // meanwhile, from another thread, may not be.
    void sync() override {
        std::uint64_t size = 0;
        std::uint64_t begun = 0;
        {
            const std::lock_guard lock(m_state->mutex);
            if (m_state->failsNow(Operation::Sync)) raiseInjected("sync", m_path);
            size = m_inner->size();
            begun = ++m_state->syncsBegun;
        }
        m_inner->sync();
        const std::lock_guard lock(m_state->mutex);
        std::uint64_t& latest = m_state->syncStart[m_path];
        if (begun < latest) return;
        latest = begun;
        m_state->synced[m_path] = size;
    }

    void close() override { m_inner->close(); }

private:
    std::unique_ptr<File> m_inner;
    std::string m_path;
    std::shared_ptr<State> m_state;
};

FaultInjectingFileSystem::FaultInjectingFileSystem(std::shared_ptr<FileSystem> inner)
    : m_inner(std::move(inner)), m_state(std::make_shared<State>()) {}

void FaultInjectingFileSystem::failNth(Operation operation, std::size_t nth, Persistence persistence,
                                       std::size_t tornBytes) {
    const std::lock_guard lock(m_state->mutex);
    m_state->faults.push_back({operation, std::max<std::size_t>(nth, 1), persistence, tornBytes});
}

void FaultInjectingFileSystem::clearFaults() {
    const std::lock_guard lock(m_state->mutex);
    m_state->faults.clear();
}

std::size_t FaultInjectingFileSystem::count(Operation operation) const {
    const std::lock_guard lock(m_state->mutex);
    return m_state->counts[static_cast<int>(operation)];
}

std::size_t FaultInjectingFileSystem::faultsFired() const {
    const std::lock_guard lock(m_state->mutex);
    return m_state->fired;
}

std::uint64_t FaultInjectingFileSystem::bytesRead(const std::string& path) const {
    const std::lock_guard lock(m_state->mutex);
    const auto found = m_state->bytesRead.find(path);
    return found == m_state->bytesRead.end() ? 0 : found->second;
}

void FaultInjectingFileSystem::cutAsAPowerCut() {
    const std::lock_guard lock(m_state->mutex);
    for (const auto& [path, synced] : m_state->synced) {
        if (!m_inner->exists(path)) continue;
        const auto kept = m_state->writtenBack.find(path);
        const std::uint64_t length = kept != m_state->writtenBack.end() ? std::max(synced, kept->second) : synced;
        std::unique_ptr<File> file = m_inner->openForWrite(path);
        if (file->size() > length) file->truncate(length);
        file->close();
    }
    m_state->writtenBack.clear();
    ++m_state->powerCuts;
}

void FaultInjectingFileSystem::keepAtPowerCut(const std::string& path, std::uint64_t length) {
    const std::lock_guard lock(m_state->mutex);
    m_state->writtenBack[path] = length;
}

std::uint64_t FaultInjectingFileSystem::bootStamp() {
    const std::lock_guard lock(m_state->mutex);
    return m_inner->bootStamp() + m_state->powerCuts;
}

std::unique_ptr<File> FaultInjectingFileSystem::openForRead(const std::string& path) {
    const std::lock_guard lock(m_state->mutex);
    std::unique_ptr<File> file = m_inner->openForRead(path);
    m_state->synced.try_emplace(path, file->size());
    return std::make_unique<FaultyFile>(std::move(file), path, m_state);
}

std::unique_ptr<MappedFile> FaultInjectingFileSystem::mapForRead(const std::string& path) {
    const std::lock_guard lock(m_state->mutex);
    std::unique_ptr<MappedFile> mapped = m_inner->mapForRead(path);
    m_state->bytesRead[path] += mapped->bytes().size();
    return mapped;
}

std::unique_ptr<File> FaultInjectingFileSystem::openForWrite(const std::string& path, WriteMode mode) {
    const std::lock_guard lock(m_state->mutex);
    const bool existed = m_inner->exists(path);
    std::unique_ptr<File> file = m_inner->openForWrite(path, mode);
    m_state->synced.try_emplace(path, existed ? file->size() : 0);
    return std::make_unique<FaultyFile>(std::move(file), path, m_state);
}

bool FaultInjectingFileSystem::exists(const std::string& path) {
    return m_inner->exists(path);
}

void FaultInjectingFileSystem::rename(const std::string& from, const std::string& to) {
    const std::lock_guard lock(m_state->mutex);
    if (m_state->failsNow(Operation::Rename)) raiseInjected("rename", from);
    m_inner->rename(from, to);
    const auto found = m_state->synced.find(from);
    if (found != m_state->synced.end()) {
        m_state->synced[to] = found->second;
        m_state->synced.erase(from);
    }
}

void FaultInjectingFileSystem::remove(const std::string& path) {
    const std::lock_guard lock(m_state->mutex);
    if (m_state->failsNow(Operation::Remove)) raiseInjected("remove", path);
    m_inner->remove(path);
    m_state->synced.erase(path);
}

void FaultInjectingFileSystem::createDirectories(const std::string& path) {
    m_inner->createDirectories(path);
}

void FaultInjectingFileSystem::syncDirectory(const std::string& path) {
    const std::lock_guard lock(m_state->mutex);
    if (m_state->failsNow(Operation::SyncDirectory)) raiseInjected("sync the folder", path);
    m_inner->syncDirectory(path);
}

std::unique_ptr<FileLock> FaultInjectingFileSystem::tryLockExclusive(const std::string& path) {
    return m_inner->tryLockExclusive(path);
}

}  // namespace stowbox
