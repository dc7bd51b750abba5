/*
 * Passes file work on to the real file system while keeping count of the changes and of how much
 * of each written file is synced. Writers go through change() first, which numbers the change, may
 * hand control to the stop callback, and refuses once the disk is killed. The open files and the
 * disk share one map of synced lengths. That map, carried as text between processes, later tells
 * the cutting functions how far back the files may go.
 */
#include "tests/support/crash_disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

namespace morvane::test {

// Holds a reference to its disk, so the disk must outlive the files it opened for writing.
class CrashDisk::CrashFile final : public stowbox::File {
public:
    CrashFile(std::unique_ptr<stowbox::File> inner, std::string path, CrashDisk& disk)
        : m_inner(std::move(inner)), m_path(std::move(path)), m_disk(disk) {}

    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        return m_inner->readAt(offset, out);
    }
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        // A refused write returns as if it had succeeded. A landed one leaves the synced length
        // alone until sync().
        if (m_disk.change()) m_inner->writeAt(offset, bytes);
    }
    std::uint64_t size() override { return m_inner->size(); }
    void truncate(std::uint64_t size) override {
        if (!m_disk.change()) return;
        m_inner->truncate(size);
        std::uint64_t& synced = m_disk.m_synced[m_path];
        // With 100 bytes synced, truncating to 40 leaves 40 synced, while growing to 200 leaves
        // 100.
        synced = std::min(synced, size);
    }
    void sync() override {
        if (!m_disk.change()) return;
        m_inner->sync();
        // Recorded only after the inner sync returns, so one that throws leaves the old length
        // standing.
        m_disk.m_synced[m_path] = m_inner->size();
    }
    void startSync() override {
        // Takes no change number and records no length, as only sync() vouches for the bytes.
        if (!m_disk.m_killed) m_inner->startSync();
    }
    void close() override { m_inner->close(); }

private:
    std::unique_ptr<stowbox::File> m_inner;
    std::string m_path;
    CrashDisk& m_disk;
};

CrashDisk::CrashDisk(SyncedLengths unsynced, std::uint64_t powerCuts)
    : m_synced(std::move(unsynced)), m_powerCuts(powerCuts) {}

std::uint64_t CrashDisk::bootStamp() {
    return m_inner.bootStamp() + m_powerCuts;
}

void CrashDisk::stopBefore(long nth, std::function<void(const SyncedLengths&)> stop) {
    m_stopAt = nth;
    m_stop = std::move(stop);
}

bool CrashDisk::change() {
    if (m_killed) return false;
    // The count rises before the comparison, so a stop at 0 never matches. With a stop at 3,
    // changes 1 and 2 have landed and the lengths passed on are those before change 3.
    if (++m_changes == m_stopAt) m_stop(m_synced);
    return true;
}

std::uint64_t CrashDisk::syncedLengthOf(const std::string& path) {
    if (const auto found = m_synced.find(path); found != m_synced.end()) return found->second;
    // A file with no entry counts as synced at its present size, a missing one as 0.
    return m_inner.exists(path) ? m_inner.openForRead(path)->size() : 0;
}

std::unique_ptr<stowbox::File> CrashDisk::openForRead(const std::string& path) {
    return m_inner.openForRead(path);
}

std::unique_ptr<stowbox::MappedFile> CrashDisk::mapForRead(const std::string& path) {
    return m_inner.mapForRead(path);
}

std::unique_ptr<stowbox::File> CrashDisk::openForWrite(const std::string& path, WriteMode mode) {
    // Only emptying is a change; opening to keep the contents takes no number. After a kill the
    // mode falls back to Keep, so the old bytes survive.
    const bool empties = mode == WriteMode::Empty && !m_killed && change();
    std::unique_ptr<stowbox::File> file =
        m_inner.openForWrite(path, empties ? WriteMode::Empty : WriteMode::Keep);
    // A file cut short by an earlier process's power cut is never longer than it is now.
    std::uint64_t& synced = m_synced.try_emplace(path, file->size()).first->second;
    synced = empties ? 0 : std::min(synced, file->size());
    return std::make_unique<CrashFile>(std::move(file), path, *this);
}

bool CrashDisk::exists(const std::string& path) {
    return m_inner.exists(path);
}

void CrashDisk::rename(const std::string& from, const std::string& to) {
    // Read before the inner rename, after which `from` would no longer be there to measure.
    const std::uint64_t synced = syncedLengthOf(from);
    if (!change()) return;
    m_inner.rename(from, to);
    m_synced.erase(from);
    m_synced[to] = synced;
}

void CrashDisk::remove(const std::string& path) {
    if (!change()) return;
    m_inner.remove(path);
    // Forgotten, so that a new file under this path does not inherit the old length.
    m_synced.erase(path);
}

void CrashDisk::createDirectories(const std::string& path) {
    m_inner.createDirectories(path);
}

void CrashDisk::syncDirectory(const std::string& path) {
    // Takes a change number as a file's sync does, but moves no synced length.
    if (change()) m_inner.syncDirectory(path);
}

std::unique_ptr<stowbox::FileLock> CrashDisk::tryLockExclusive(const std::string& path) {
    return m_inner.tryLockExclusive(path);
}

std::string syncedLengthsText(const SyncedLengths& synced) {
    std::string text;
    for (const auto& [path, length] : synced) {
        // Tabs stand only between fields: a at 5 and b at 7 give a, 5, b, 7. A path must therefore
        // hold no tab itself.
        if (!text.empty()) text += '\t';
        text += path + '\t' + std::to_string(length);
    }
    return text;
}

SyncedLengths syncedLengthsOf(const std::string& text) {
    SyncedLengths synced;
    const QStringList fields = QString::fromStdString(text).split(u'\t', Qt::SkipEmptyParts);
    // Takes whole pairs only: a, 5, b yields just a at 5. A leading word such as "stopped" must be
    // taken off first, or the pairs shift by one.
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        bool isLength = false;
        const qulonglong length = fields[i + 1].trimmed().toULongLong(&isLength);
        if (isLength) synced[fields[i].toStdString()] = length;
    }
    return synced;
}

void cutAsAPowerCut(const SyncedLengths& synced, const PowerCutKeeps& keeps) {
    for (const auto& [path, length] : synced) {
        QFile file(QString::fromStdString(path));
        if (!file.exists()) continue;
        const auto now = static_cast<std::uint64_t>(file.size());
        // Leaves files that hold nothing unsynced, so `keeps` is asked only when `now` is the
        // larger.
        if (now <= length) continue;
        if (!file.resize(static_cast<qint64>(keeps(length, now))))
            throw std::runtime_error("cannot cut " + path + " back: " + file.errorString().toStdString());
    }
}

void copyFiles(const QString& from, const QString& to) {
    if (!QDir().mkpath(to)) throw std::runtime_error("cannot make " + to.toStdString());
    // Takes only files directly in the folder, not its subfolders. QFile::copy does not overwrite,
    // so a name already in `to` throws.
    for (const QString& name : QDir(from).entryList(QDir::Files))
        if (!QFile::copy(from + u'/' + name, to + u'/' + name))
            throw std::runtime_error("cannot copy " + name.toStdString());
}

void copyAsAPowerCutLeavesIt(const QString& from, const QString& to, const SyncedLengths& synced) {
    copyFiles(from, to);
    SyncedLengths copied;
    // Entries are matched by file name alone, so the copies are cut and the originals stay whole.
    for (const auto& [path, length] : synced)
        copied[(to + u'/' + QFileInfo(QString::fromStdString(path)).fileName()).toStdString()] = length;
    // The harshest outcome: with 100 bytes synced of 160, exactly 100 remain.
    cutAsAPowerCut(copied, [](std::uint64_t synced, std::uint64_t) { return synced; });
}

}  // namespace morvane::test
