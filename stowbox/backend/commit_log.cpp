// Commits of several boxes through the folder's shared log, its checkpoints and its replay.
#include "stowbox/backend/commit_log.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <map>
#include <utility>

#include "stowbox/backend/file_system.h"
#include "stowbox/crypto/crc32.h"
#include "stowbox/stowbox_error.h"

namespace stowbox {

namespace {

constexpr std::uint64_t kLargestRecord = CommitLog::kCapacity - CommitRecordFormat::kHeaderBytes;

std::vector<std::uint8_t> readAll(File& file) {
    std::vector<std::uint8_t> bytes(file.size());
    bytes.resize(file.readAt(0, bytes));
    return bytes;
}

// A box file that the replay writes into, under the box's lock.
struct ReplayedBox {
    BoxFiles files;
    std::unique_ptr<FileLock> lock;
    std::unique_ptr<File> reader;  // none while the file does not exist
    // Syncs what the file holds, the pieces a kill left in it too; none while it does not exist.
    std::unique_ptr<File> writer;
    // Set by the first piece that did not fit the file; the later ones build on it.
    bool refused = false;
    std::uint64_t durableEnd = 0;  // where the last piece of it ends
};

// Whether `piece` belongs to the file as the replay finds it: the file is at least as long as it
// was when the piece was appended, holds the same bytes just before the piece, and holds at the
// piece's place only the piece's bytes or the zeros of blocks the disk never wrote. Any other
// file was rewritten since (by a compaction, a clear, or a build that ignored the log), and the
// piece's bytes would land in the middle of other frames.
bool fits(File* file, const CommitPiece& piece) {
    const std::uint64_t size = file ? file->size() : 0;
    if (size < piece.offset) return false;
    std::vector<std::uint8_t> bytes(std::min(size, piece.end()) - piece.precedingStart());
    if (file && file->readAt(piece.precedingStart(), bytes) != bytes.size()) return false;
    const auto start = bytes.begin() + static_cast<std::ptrdiff_t>(piece.offset - piece.precedingStart());
    if (Crc32::compute({bytes.data(), static_cast<std::size_t>(start - bytes.begin())}) != piece.precedingCrc)
        return false;
    return std::equal(start, bytes.end(), piece.bytes.begin(),
                      [](std::uint8_t held, std::uint8_t logged) { return held == logged || held == 0; });
}

// Puts `piece` into its box file unless the file holds it already; false, touching nothing, when
// the file is not the one the piece was appended to.
bool replay(FileSystem& fs, ReplayedBox& box, const CommitPiece& piece, const MillisecondClock& clock) {
    if (box.refused || !fits(box.reader.get(), piece)) {
        box.refused = true;
        return false;
    }
    const std::uint64_t size = box.reader ? box.reader->size() : 0;
    std::vector<std::uint8_t> held(piece.bytes.size());
    if (box.reader) held.resize(box.reader->readAt(piece.offset, held));
    if (held == piece.bytes) return true;
    if (!box.writer) box.writer = fs.openForWrite(box.files.log);
    if (!box.reader) box.reader = fs.openForRead(box.files.log);
    if (size > piece.offset) keepAside(fs, box.files, *box.reader, piece.offset, clock);
    box.writer->writeAt(piece.offset, piece.bytes);
    box.writer->truncate(piece.end());
    return true;
}

void releaseReplayed(FileSystem& fs, ReplayedBox& box) {
    if (box.reader) box.reader->close();
    if (box.writer) box.writer->close();
    // As a box that closes does: its lock file goes while it is still locked.
    if (fs.exists(box.files.lock)) fs.remove(box.files.lock);
    box.lock.reset();
}

}  // namespace

CommitLog::CommitLog(std::shared_ptr<FileSystem> fs, std::string folder, MillisecondClock clock)
    : m_fs(std::move(fs)), m_folder(std::move(folder)), m_clock(std::move(clock)), m_boot(m_fs->bootStamp()) {}

CommitLog::~CommitLog() {
    // Each box took the outcome of its sync as it left; the wait must still end before its file goes.
    (void)m_stepWait.join();
    // A log whose checkpoint failed keeps its records for the next open to replay.
    if (!m_lock || !m_holding.empty() || !m_kept.empty()) return;
    try {
        if (m_file) {
            m_file->close();
            m_file.reset();
            m_fs->remove(path());
        }
        // As a box that closes does: its lock file goes while it is still locked.
        if (m_fs->exists(lockPath())) m_fs->remove(lockPath());
    } catch (const std::exception&) {
        // The log held nothing: whatever is left of it replays as nothing.
    }
}

std::string CommitLog::path() const {
    return m_folder + "/" + kFileName;
}

std::string CommitLog::lockPath() const {
    return m_folder + "/" + kLockName;
}

void CommitLog::replayLeftovers() {
    if (!m_lock && m_fs->exists(path())) take();
}

bool CommitLog::take() {
    if (m_lock) return true;
    m_lock = m_fs->tryLockExclusive(lockPath());
    if (!m_lock) return false;
    try {
        if (m_fs->exists(path())) {
            m_file = m_fs->openForWrite(path());
            recover(readAll(*m_fs->openForRead(path())));
        }
    } catch (...) {
        m_file.reset();
        m_lock.reset();
        throw;
    }
    return true;
}

void CommitLog::recover(std::vector<std::uint8_t> bytes) {
    const std::optional<std::uint64_t> epoch = CommitRecordFormat::epochOf(bytes);
    if (!epoch) {
        // A header cut short is one a checkpoint was writing, after the box files were synced, or
        // the first one, with its first record: nothing is lost with the records behind it, which
        // must not come back under a new header.
        m_file->truncate(0);
        startEpoch(1);
        return;
    }
    const CommitRecordFormat::Records found = CommitRecordFormat::records(bytes, *epoch);
    m_epoch = *epoch;
    if (found.commits.empty()) return;
    // Written under another boot: the box files hold of the unsynced bytes only what the system
    // happened to write back, maybe part of a commit whose record is not here.
    const std::uint64_t boot = CommitRecordFormat::bootOf(bytes);
    const bool afterRestart = boot != 0 && boot != m_boot;

    std::cerr << "Replaying " << found.commits.size() << " commit(s) of the boxes in " << m_folder << "."
              << std::endl;
    std::map<std::string, ReplayedBox> boxes;
    bool refused = false;
    for (const std::vector<CommitPiece>& commit : found.commits) {
        for (const CommitPiece& piece : commit) {
            auto [at, added] = boxes.try_emplace(piece.box);
            ReplayedBox& box = at->second;
            if (added) {
                box.files = BoxFiles::of(m_folder, piece.box);
                box.lock = lockBoxFiles(*m_fs, box.files);
                // A box whose file is gone while its compaction copy is there opens from the
                // copy, whose offsets are not the ones of the records.
                box.refused = !m_fs->exists(box.files.log) && m_fs->exists(box.files.compactionCopy);
                if (m_fs->exists(box.files.log)) {
                    box.writer = m_fs->openForWrite(box.files.log);
                    box.reader = m_fs->openForRead(box.files.log);
                }
            }
            if (replay(*m_fs, box, piece, m_clock)) {
                box.durableEnd = piece.end();
                continue;
            }
            std::cerr << "A commit of box " << piece.box << " at " << piece.offset
                      << " does not fit its file, which was rewritten since; it was not replayed." << std::endl;
            refused = true;
        }
    }
    for (auto& [name, box] : boxes) {
        if (!afterRestart || box.refused || !box.reader || box.reader->size() <= box.durableEnd) continue;
        std::cerr << "Box " << name << " holds bytes past its last durable commit; they were kept aside." << std::endl;
        keepAside(*m_fs, box.files, *box.reader, box.durableEnd, m_clock);
        box.writer->truncate(box.durableEnd);
    }
    for (auto& [name, box] : boxes)
        if (box.writer) box.writer->sync();
    // Box files the replay made are found after a crash only through the folder.
    m_fs->syncDirectory(m_folder);
    for (auto& [name, box] : boxes) releaseReplayed(*m_fs, box);
    // What was not replayed stays readable beside the folder's boxes.
    if (refused) keepAside(*m_fs, m_folder, path(), *m_fs->openForRead(path()), 0, m_clock);
    startEpoch(m_epoch + 1);
}

void CommitLog::startEpoch(std::uint64_t epoch) {
    m_file->writeAt(0, CommitRecordFormat::header(epoch, m_boot));
    m_file->sync();
    m_armed = m_boot != 0;
    m_epoch = epoch;
    m_sequence = 0;
    m_end = CommitRecordFormat::kHeaderBytes;
    m_named.clear();
}

bool CommitLog::keepsWriteOrder(std::span<StorageBackendVm* const> boxes) const {
    // Without the boot stamp in its header a replay cuts nothing, and a broken log lets each box
    // sync its own file, in no order. A log that keeps commits was disarmed, or failed to be; an
    // armed one was taken, and names each box before it appends.
    if (!m_armed || m_broken || m_disarmFailed || boxes.empty()) return false;
    return std::all_of(boxes.begin(), boxes.end(),
                       [this](const StorageBackendVm* box) { return box->commitLog() == this; });
}

void CommitLog::attach(StorageBackendVm& box) {
    m_attached.push_back(&box);
}

void CommitLog::nameBeforeAppend(StorageBackendVm& box) {
    if (names(box) || m_boot == 0 || m_broken || m_disarmFailed || !m_kept.empty() || !take()) return;
    // A mark gives an offset in the box's file as it is now: a compaction's rename over it must be
    // durable first, and the box refuses writes when that fails. Another box's rename waits for
    // the commit that syncs it, and so does its name. A step's sync under way is of a named box.
    const auto renamed = [this](const StorageBackendVm* b) {
        return std::find(m_renamed.begin(), m_renamed.end(), b) != m_renamed.end();
    };
    if (renamed(&box)) syncRenamesStep();
    // Its file as the open found it may hold bytes another process left in the page cache: synced
    // now, the mark's length is one a power cut cannot take back, and its first commit needs no
    // sync of the file beside the log's.
    box.syncFoundFile();
    std::vector<StorageBackendVm*> marked = unnamed({});
    std::erase_if(marked, renamed);
    if (std::find(marked.begin(), marked.end(), &box) == marked.end()) return;
    std::vector<CommitPieceView> pieces;
    for (StorageBackendVm* unnamedBox : marked) pieces.push_back(unnamedBox->durableMark());
    append(std::move(pieces), {}, marked);
}

bool CommitLog::names(const StorageBackendVm& box) const {
    return std::find(m_named.begin(), m_named.end(), &box) != m_named.end();
}

void CommitLog::hold(StorageBackendVm& box) {
    if (!holds(box)) m_holding.push_back(&box);
}

void CommitLog::carry(const StorageBackendVm& box) {
    if (!carries(box)) m_carried.push_back(&box);
}

bool CommitLog::carries(const StorageBackendVm& box) const {
    return std::find(m_carried.begin(), m_carried.end(), &box) != m_carried.end();
}

std::vector<StorageBackendVm*> CommitLog::unnamed(std::span<StorageBackendVm* const> besides) const {
    std::vector<StorageBackendVm*> found;
    for (StorageBackendVm* box : m_attached)
        if (!names(*box) && !box->refusesWrites() && std::find(besides.begin(), besides.end(), box) == besides.end())
            found.push_back(box);
    return found;
}

void CommitLog::commit(std::span<StorageBackendVm* const> boxes) {
    endStepSync(false);
    syncRenamesStep();
    if (m_disarmFailed)
        for (StorageBackendVm* box : boxes)
            if (names(*box))
                throw StowboxError("The commit log could not stop naming box \"" + box->boxName() +
                                       "\", whose file a sync of its own would not keep; the box takes no more "
                                       "commits until it is reopened.",
                                   path());
    const bool usable = !m_broken && m_kept.empty() && take();
    std::vector<StorageBackendVm*> logged;
    std::vector<StorageBackendVm*> own;
    std::vector<StorageBackendVm*> syncedToo;  // logged, and synced whole as well
    for (StorageBackendVm* box : boxes) {
        switch (box->pending()) {
            case StorageBackendVm::Pending::nothing:
                break;
            case StorageBackendVm::Pending::bytes:
                logged.push_back(box);
                break;
            case StorageBackendVm::Pending::wholeFile:
                if (!usable || m_boot == 0 || !names(*box)) {
                    own.push_back(box);
                    break;
                }
                // Once the log names the box, the record says where its file ends, so that the
                // change is whole or absent with the others: a replay after a restart of the
                // system cuts what a cut not yet on disk left behind. A file as it was found is
                // synced too, for the bytes before the record's.
                logged.push_back(box);
                if (box->foundUnsynced()) syncedToo.push_back(box);
                break;
        }
    }
    // Nothing to make durable costs nothing, not even the names a record would carry.
    if (logged.empty() && own.empty()) return;
    std::vector<StorageBackendVm*> recorded = logged;
    // Each over bytes its box holds, which nothing changes before the record is written.
    std::vector<CommitPieceView> pieces;
    std::vector<StorageBackendVm*> marked;
    if (usable && m_boot != 0) {
        // A box synced alone by this commit is named by a later record, at its new length. The
        // first flushes after an open sync box files whole: a record of the others' names goes
        // with them, so that those are named before any change of theirs can reach the disk.
        std::vector<StorageBackendVm*> besides = logged;
        besides.insert(besides.end(), own.begin(), own.end());
        marked = unnamed(besides);
        for (StorageBackendVm* box : recorded) pieces.push_back(box->uncommitted());
        for (StorageBackendVm* box : marked) pieces.push_back(box->durableMark());
    } else if (usable) {
        for (StorageBackendVm* box : recorded) pieces.push_back(box->uncommitted());
    }
    const std::uint64_t bytes = CommitRecordFormat::recordBytes(pieces);
    if (usable && !pieces.empty() && bytes <= kLargestRecord && m_end + bytes > kCapacity) {
        // The checkpoint syncs the change's box files with the others: it is durable in them
        // all once the new epoch begins, and in none that a replay would not cut back before.
        for (StorageBackendVm* box : recorded) hold(*box);
        for (StorageBackendVm* box : own) box->startFlush();
        checkpoint();
        for (StorageBackendVm* box : own) box->syncFile();
        return;
    }
    // A change too large for the log costs what it always did: a sync of each file.
    if (!usable || m_broken || bytes > kLargestRecord) {
        own.insert(own.end(), logged.begin(), logged.end());
        recorded.clear();
        syncedToo.clear();
        pieces.clear();
    }
    own.insert(own.end(), syncedToo.begin(), syncedToo.end());
    for (StorageBackendVm* box : own) box->startFlush();
    // A log that could not take the record leaves the change where a log too small for it would:
    // in the box files alone, which must then be synced, or the next flush or checkpoint would
    // make durable a change its caller was told had failed.
    if (!pieces.empty() && !append(std::move(pieces), recorded, marked)) {
        for (StorageBackendVm* box : recorded) {
            if (std::find(own.begin(), own.end(), box) != own.end()) continue;
            box->startFlush();
            own.push_back(box);
        }
        recorded.clear();
    }
    for (StorageBackendVm* box : own) box->syncFile();
    if (recorded.empty()) renameSynced(own);
}

void CommitLog::renameSynced(std::span<StorageBackendVm* const> synced) {
    if (!m_armed || std::none_of(synced.begin(), synced.end(), [this](StorageBackendVm* box) { return names(*box); }))
        return;
    checkpoint();
}

bool CommitLog::append(std::vector<CommitPieceView> pieces, std::span<StorageBackendVm* const> boxes,
                       std::span<StorageBackendVm* const> marked) {
    const bool first = !m_file;
    if (first) m_epoch = 1;
    // The room of a record far longer than a sale's (an import, a restore) is not kept for the next.
    if (m_record.capacity() > kKeptRecordBytes) std::vector<std::uint8_t>().swap(m_record);
    CommitRecordFormat::record(m_epoch, m_sequence, pieces, m_record);
    const std::vector<std::uint8_t>& record = m_record;
    try {
        if (first) {
            // The log's first sync carries its header with its first record.
            m_file = m_fs->openForWrite(path(), FileSystem::WriteMode::Empty);
            std::vector<std::uint8_t> opening = CommitRecordFormat::header(m_epoch, m_boot);
            opening.insert(opening.end(), record.begin(), record.end());
            m_file->writeAt(0, opening);
        } else {
            m_file->writeAt(m_end, record);
        }
    } catch (const std::exception& e) {
        // A torn record is never replayed; the box files are as they were.
        m_broken = true;
        std::cerr << "The commit log of " << m_folder << " could not be written, its boxes sync their own files: "
                  << e.what() << std::endl;
        return false;
    }
    try {
        m_file->sync();
        // The log must be found after a crash before anything relies on it.
        if (first) m_fs->syncDirectory(m_folder);
    } catch (const std::exception&) {
        // The record may be on disk whole: its boxes stay held, so that what rewrites them first
        // deletes the log.
        m_broken = true;
        if (first) m_armed = m_boot != 0;
        for (StorageBackendVm* box : boxes) {
            box->refuseAfterFailedSync();
            hold(*box);
            carry(*box);
        }
        // Their marks may be on disk: a sync of their own files must rename them.
        for (StorageBackendVm* box : marked) {
            hold(*box);
            if (!names(*box)) m_named.push_back(box);
        }
        throw;
    }
    if (first) m_armed = m_boot != 0;
    m_end += record.size();
    ++m_sequence;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        boxes[i]->committed(pieces[i].end());
        carry(*boxes[i]);
    }
    for (auto named : {boxes, marked}) {
        for (StorageBackendVm* box : named) {
            hold(*box);
            if (!names(*box)) m_named.push_back(box);
        }
    }
    if (m_end > kHalfFull && m_wanted) m_wanted();
    return true;
}

bool CommitLog::takesStepsAhead() const {
    return m_wanted && !m_broken && m_kept.empty() && !m_disarmFailed;
}

bool CommitLog::compactionWaits(const StorageBackendVm& box) const {
    return takesStepsAhead() && holds(box);
}

bool CommitLog::checkpointAheadStep() {
    endStepSync(true);
    if (!takesStepsAhead() || m_end <= kHalfFull || m_holding.empty()) return false;
    if (std::any_of(m_holding.begin(), m_holding.end(),
                    [](const StorageBackendVm* box) { return box->refusesWrites(); }))
        return false;
    // Bounded, so that a shop that writes between every step does not keep it going: past twice
    // the boxes held, the checkpoint syncs what is left at once.
    if (++m_stepsAhead <= 2 * m_holding.size() + 2) {
        // Writes no commit carries yet would wait for the checkpoint, which would sync their files
        // all at once: they are committed together, every write so far of those boxes, so that
        // the order they were written in holds, and their files are synced by the steps after.
        std::vector<StorageBackendVm*> uncommitted;
        for (StorageBackendVm* box : m_holding)
            if (box->pending() != StorageBackendVm::Pending::nothing) uncommitted.push_back(box);
        if (!uncommitted.empty()) {
            commit(uncommitted);
            return true;
        }
        // In turn from the box after the last one synced, so that one written again and again
        // does not keep the others waiting.
        for (std::size_t i = 0; i < m_holding.size(); ++i) {
            StorageBackendVm* box = m_holding[(m_nextAhead + i) % m_holding.size()];
            if (!box->onlyInCommitLog()) continue;
            syncFileOfStep(*box);
            m_nextAhead = (m_nextAhead + i + 1) % m_holding.size();
            return true;
        }
    }
    checkpoint();
    return true;
}

void CommitLog::runDiskWaitsWith(DiskWaitRunner runner) {
    endStepSync(false);
    m_runner = std::move(runner);
}

void CommitLog::syncFileOfStep(StorageBackendVm& box) {
    m_stepSync = StepSync{&box, box.beginFileSync()};
    m_stepWait.start(m_runner, box.fileSyncWait());
    // Waited for here: its outcome at once, as a sync of the step's own.
    if (!m_runner) endStepSync(true);
}

void CommitLog::endStepSync(bool raise) {
    if (!m_stepSync) return;
    const std::exception_ptr failure = m_stepWait.join();
    const StepSync ended = *std::exchange(m_stepSync, std::nullopt);
    ended.box->endFileSync(ended.start, failure);
    if (!failure) return;
    if (raise) std::rethrow_exception(failure);
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        std::cerr << "The box file of " << ended.box->boxName() << " could not be synced; the box refuses writes: "
                  << e.what() << std::endl;
    }
}

bool CommitLog::syncsRenameLater(StorageBackendVm& box) {
    endStepSync(false);
    if (!takesStepsAhead()) return false;
    if (std::find(m_renamed.begin(), m_renamed.end(), &box) == m_renamed.end()) m_renamed.push_back(&box);
    m_wanted();
    return true;
}

bool CommitLog::syncRenamesStep() {
    endStepSync(false);
    if (m_renamed.empty()) return false;
    const std::vector<StorageBackendVm*> renamed = std::move(m_renamed);
    m_renamed.clear();
    try {
        m_fs->syncDirectory(m_folder);
    } catch (const std::exception&) {
        // Whether a rename reached the disk is not known: a box that appended to its new file
        // could have its commits replayed into the old one.
        for (StorageBackendVm* box : renamed) box->refuseAfterFailedSync();
        throw;
    }
    return true;
}

bool CommitLog::holds(const StorageBackendVm& box) const {
    return std::find(m_holding.begin(), m_holding.end(), &box) != m_holding.end();
}

void CommitLog::checkpoint() {
    if (m_holding.empty()) return;
    // A box that refuses writes was told its bytes may not be on disk; its file is not synced,
    // and only the log is sure to hold what its commits made durable.
    bool synced = true;
    std::exception_ptr failure;
    for (StorageBackendVm* box : m_holding) {
        if (box->refusesWrites()) {
            synced = false;
            continue;
        }
        try {
            box->syncFile();
        } catch (const std::exception&) {
            synced = false;
            if (!failure) failure = std::current_exception();
        }
    }
    try {
        // Box files made since the folder's last sync are found after a crash only through it.
        if (!syncRenamesStep()) m_fs->syncDirectory(m_folder);
    } catch (const std::exception&) {
        synced = false;
        if (!failure) failure = std::current_exception();
    }
    if (!synced) {
        keepForReplay();
        if (failure) std::rethrow_exception(failure);
        return;
    }
    if (!m_broken) {
        try {
            startEpoch(m_epoch + 1);
        } catch (const std::exception&) {
            m_broken = true;
        }
    }
    if (m_broken && m_file) {
        // The handle goes with the file: while an armed log stays in the folder, disarm() writes
        // its header through it.
        if (m_fs->exists(path())) m_fs->remove(path());
        m_fs->syncDirectory(m_folder);
        m_armed = false;
        m_file->close();
        m_file.reset();
    }
    m_holding.clear();
    m_carried.clear();
    m_named.clear();
    m_stepsAhead = 0;
    m_nextAhead = 0;
}

void CommitLog::keepForReplay() {
    // A box the log only names holds nothing a replay would write.
    for (const StorageBackendVm* box : m_holding)
        if (carries(*box) && !keeps(box->boxName())) m_kept.push_back(box->boxName());
    m_holding.clear();
    m_carried.clear();
    disarm();
}

void CommitLog::disarm() {
    if (!m_armed) return;
    try {
        m_file->writeAt(0, CommitRecordFormat::header(m_epoch, 0));
        m_file->sync();
        m_armed = false;
    } catch (const std::exception& e) {
        m_disarmFailed = true;
        std::cerr << "The commit log of " << m_folder << " could not stop cutting the boxes it names: " << e.what()
                  << std::endl;
    }
}

bool CommitLog::keeps(const std::string& box) const {
    return std::find(m_kept.begin(), m_kept.end(), box) != m_kept.end();
}

void CommitLog::requireRewritable(const std::string& box) const {
    if (keeps(box))
        throw StowboxError("The commit log keeps commits of box \"" + box +
                               "\" that its file may lack; the box file is not rewritten until the next open "
                               "has replayed them.",
                           path());
}

void CommitLog::settle(const StorageBackendVm& box) {
    endStepSync(false);
    requireRewritable(box.boxName());
    if (holds(box)) checkpoint();
}

void CommitLog::leave(const StorageBackendVm& box) {
    try {
        endStepSync(false);
        if (std::find(m_renamed.begin(), m_renamed.end(), &box) != m_renamed.end()) syncRenamesStep();
        if (holds(box)) checkpoint();
    } catch (...) {
        forget(box);
        throw;
    }
    forget(box);
}

void CommitLog::forget(const StorageBackendVm& box) {
    std::erase(m_holding, &box);
    std::erase(m_carried, &box);
    std::erase(m_attached, &box);
    std::erase(m_named, &box);
    std::erase(m_renamed, &box);
}

}  // namespace stowbox
