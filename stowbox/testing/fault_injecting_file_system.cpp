// Test support: planned failures of writes, syncs, truncations and renames.
#include "stowbox/testing/fault_injecting_file_system.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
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
    std::size_t untilPowerLoss = 0;  // operations until the power goes, that one included; 0: none planned
    bool powerLost = false;

    // A file a folder change took from a name, kept under a link of its own for a power cut that
    // gives it back, with its length at its last sync.
    struct Linked {
        std::string link;
        std::uint64_t synced = 0;
    };
    // A rename or removal since its folder's last sync.
    struct FolderChange {
        std::string folder;
        std::string from;              // the name it took a file from
        std::string to;                // where a rename put it; empty for a removal
        Linked taken;                  // the file it took from `from`
        std::optional<Linked> replaced;  // the file a rename put its own over, if any
    };
    bool tracksFolderChanges = false;
    std::string links;  // the folder of the links, made beside the first changed folder
    std::size_t linksMade = 0;
    std::vector<FolderChange> folderChanges;

    ~State() {
        std::error_code ignored;
        if (!links.empty()) std::filesystem::remove_all(links, ignored);
    }

    // A folder's path as its sync and the paths of its files both give it.
    static std::string normalFolder(const std::string& folder) {
        const std::filesystem::path normal = std::filesystem::path(folder).lexically_normal();
        return (normal.has_filename() ? normal : normal.parent_path()).string();
    }
    static std::string folderOf(const std::string& path) {
        return normalFolder(std::filesystem::path(path).parent_path().string());
    }
    std::uint64_t syncedOf(const std::string& path) const {
        const auto found = synced.find(path);
        return found != synced.end() ? found->second : std::filesystem::file_size(path);
    }
    // A link to the file at `path`, which a later change may take from it.
    Linked linkTo(const std::string& path) {
        if (links.empty()) {
            std::string pattern = folderOf(path) + ".folder-changes-XXXXXX";
            if (!::mkdtemp(pattern.data())) throw std::runtime_error("Could not make a folder for " + path);
            links = pattern;
        }
        Linked linked{links + "/" + std::to_string(linksMade++), syncedOf(path)};
        std::filesystem::create_hard_link(path, linked.link);
        return linked;
    }
    // Puts the linked file back under `path`, as the name held it before the change that is undone.
    void giveBack(const std::string& path, const Linked& linked) {
        std::filesystem::remove(path);
        std::filesystem::create_hard_link(linked.link, path);
        synced[path] = linked.synced;
    }
    static bool shareAName(const FolderChange& a, const FolderChange& b) {
        const auto names = [](const FolderChange& change, const std::string& name) {
            return !name.empty() && (change.from == name || change.to == name);
        };
        return names(a, b.from) || names(a, b.to);
    }
    // The sets of changes a power cut may keep, a bit for each change, the set of all of them
    // first: a kept change keeps the earlier ones that share a name with it.
    std::vector<std::uint32_t> outcomes() const {
        const std::size_t count = folderChanges.size();
        if (count > 16) throw std::runtime_error("Too many folder changes to try each outcome of");
        std::vector<std::uint32_t> kept;
        for (std::uint32_t mask = (1u << count) - 1;; --mask) {
            bool whole = true;
            for (std::size_t later = 0; later < count && whole; ++later)
                for (std::size_t earlier = 0; earlier < later && whole; ++earlier)
                    whole = !(mask >> later & 1) || (mask >> earlier & 1) ||
                            !shareAName(folderChanges[earlier], folderChanges[later]);
            if (whole) kept.push_back(mask);
            if (mask == 0) break;
        }
        return kept;
    }
    // Undoes, latest first, the changes `kept` has no bit of; a lost change's later ones on its
    // names are lost too, so each finds its names as it left them.
    void undoAllBut(std::uint32_t kept) {
        for (std::size_t i = folderChanges.size(); i-- > 0;) {
            if (kept >> i & 1) continue;
            const FolderChange& change = folderChanges[i];
            if (change.to.empty()) {
                giveBack(change.from, change.taken);
                continue;
            }
            giveBack(change.from, {change.taken.link, syncedOf(change.to)});
            if (change.replaced) giveBack(change.to, *change.replaced);
            else {
                std::filesystem::remove(change.to);
                synced.erase(change.to);
            }
        }
        folderChanges.clear();
    }

    // Counts the operation; true when a planned fault fails it, with that fault's torn prefix.
    bool failsNow(Operation operation, std::size_t* tornBytes = nullptr) {
        ++counts[static_cast<int>(operation)];
        if (untilPowerLoss > 0 && --untilPowerLoss == 0) powerLost = true;
        if (powerLost) {
            ++fired;
            return true;
        }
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

void FaultInjectingFileSystem::loseThePowerAt(std::size_t nth) {
    const std::lock_guard lock(m_state->mutex);
    m_state->untilPowerLoss = std::max<std::size_t>(nth, 1);
}

void FaultInjectingFileSystem::clearFaults() {
    const std::lock_guard lock(m_state->mutex);
    m_state->faults.clear();
    m_state->untilPowerLoss = 0;
    m_state->powerLost = false;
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

void FaultInjectingFileSystem::trackFolderChanges() {
    const std::lock_guard lock(m_state->mutex);
    m_state->tracksFolderChanges = true;
}

std::size_t FaultInjectingFileSystem::powerCutOutcomes() const {
    const std::lock_guard lock(m_state->mutex);
    return m_state->outcomes().size();
}

void FaultInjectingFileSystem::cutAsAPowerCut() {
    cutAsAPowerCut(0);
}

void FaultInjectingFileSystem::cutAsAPowerCut(std::size_t outcome) {
    const std::lock_guard lock(m_state->mutex);
    m_state->undoAllBut(m_state->outcomes().at(outcome));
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
    // Neither a new file nor an emptied one reaches a disk without power.
    if (m_state->powerLost) raiseInjected("open", path);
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
    std::optional<State::FolderChange> change;
    // A rename of nothing fails below as the file system underneath fails it.
    if (m_state->tracksFolderChanges && m_inner->exists(from)) {
        change = State::FolderChange{.folder = State::folderOf(from), .from = from, .to = to,
                                     .taken = m_state->linkTo(from), .replaced = std::nullopt};
        if (m_inner->exists(to)) change->replaced = m_state->linkTo(to);
    }
    m_inner->rename(from, to);
    if (change) m_state->folderChanges.push_back(std::move(*change));
    const auto found = m_state->synced.find(from);
    if (found != m_state->synced.end()) {
        m_state->synced[to] = found->second;
        m_state->synced.erase(from);
    }
}

void FaultInjectingFileSystem::remove(const std::string& path) {
    const std::lock_guard lock(m_state->mutex);
    if (m_state->failsNow(Operation::Remove)) raiseInjected("remove", path);
    std::optional<State::FolderChange> change;
    if (m_state->tracksFolderChanges && m_inner->exists(path))
        change = State::FolderChange{.folder = State::folderOf(path), .from = path, .to = {},
                                     .taken = m_state->linkTo(path), .replaced = std::nullopt};
    m_inner->remove(path);
    if (change) m_state->folderChanges.push_back(std::move(*change));
    m_state->synced.erase(path);
}

void FaultInjectingFileSystem::createDirectories(const std::string& path) {
    m_inner->createDirectories(path);
}

void FaultInjectingFileSystem::syncDirectory(const std::string& path) {
    const std::lock_guard lock(m_state->mutex);
    if (m_state->failsNow(Operation::SyncDirectory)) raiseInjected("sync the folder", path);
    m_inner->syncDirectory(path);
    const std::string folder = State::normalFolder(path);
    std::erase_if(m_state->folderChanges,
                  [&folder](const State::FolderChange& change) { return change.folder == folder; });
}

std::unique_ptr<FileLock> FaultInjectingFileSystem::tryLockExclusive(const std::string& path) {
    return m_inner->tryLockExclusive(path);
}

}  // namespace stowbox
