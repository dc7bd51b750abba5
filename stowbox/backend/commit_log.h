// The commit log of one folder's boxes: one sync of it makes the frames just appended to several
// box files durable, where a sync of every box file would wait for the disk once each.
//
// A commit reads the bytes each box appended since it was last durable and writes them, as one
// record, into the log (commits.stowboxlog), which it then syncs; the box files reach the disk
// when the system writes them back. Until a checkpoint syncs them, the log is the durable copy of
// those bytes: the first open in the folder after a crash writes every whole record back into
// the box files that lack it before any box is read. A box file whose bytes at a record's place
// differ from it has them kept aside in a sibling file first, as a torn tail is.
//
// A checkpoint syncs every box file the log holds bytes of, then gives the log a new epoch, so
// that none of its records is replayed again. It runs before the log would outgrow its capacity
// and before anything rewrites a box file otherwise than by an append (a compaction, a clear, a
// deletion) or lets it go (a close): a record replayed over such a file would put back bytes at
// places that now mean something else. The log is overwritten in place from its start after each
// checkpoint, so its length, and with it the metadata its sync must write, stops changing once it
// has been filled once.
//
// A checkpoint costs a sync of every box file the log holds bytes of, all at once: in the commit
// that meets the capacity, or before the compaction the rule calls for. Once the log is half full,
// or a compaction would need it, the log asks for its checkpoint ahead of need instead
// (whenCheckpointAheadWanted), which the engine's user takes a step at a time between its own
// writes: each step commits what those boxes wrote since their last commit or syncs one of their
// files, and the last starts the new epoch.
//
// A commit is whole or absent after a power cut in every box the log had named before it, that
// is every box open when an earlier record of its epoch was written: each record names, besides
// the boxes it carries bytes of, every open box it has not named yet, with the length its file is
// durable up to. The system writes box files back when it likes, so a power cut may leave in one
// of them bytes of a commit whose record never reached the disk; the first open after the system
// started again cuts, keeping them aside, every named box file's bytes past the end its last
// record gives. The header tells the boot the log was written under: a writer killed within the
// same boot left every byte it wrote in the page cache, and nothing is cut.
//
// One engine at a time uses a folder's log: it holds the log's lock from its first commit, or
// from the first open that finds a log left behind, until its last box of the folder closes, when
// the log, by then empty, is deleted. Another engine that finds the lock held syncs its box files
// itself, as before the log existed; the holder's records name only boxes the holder has open,
// whose locks keep others away.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "stowbox/backend/commit_record.h"
#include "stowbox/backend/disk_wait.h"
#include "stowbox/backend/storage_backend_vm.h"

namespace stowbox {

class File;
class FileLock;
class FileSystem;

class CommitLog {
public:
    static constexpr const char* kFileName = "commits.stowboxlog";
    static constexpr const char* kLockName = "commits.stowboxlog.lock";
    // The log grows to about this much before a checkpoint empties it.
    static constexpr std::uint64_t kCapacity = 8 << 20;
    // Past this much a commit asks for the checkpoint ahead of need.
    static constexpr std::uint64_t kHalfFull = kCapacity / 2;

    // The log of `folder`, not yet taken.
    CommitLog(std::shared_ptr<FileSystem> fs, std::string folder, MillisecondClock clock);
    // Deletes the log once it holds nothing, so that a folder whose boxes are all closed holds
    // only their files.
    ~CommitLog();
    CommitLog(const CommitLog&) = delete;
    CommitLog& operator=(const CommitLog&) = delete;

    // Before a box of the folder is read: a log that a crash left is taken and replayed into the
    // box files, unless another engine holds it. Raises when replaying fails, or when a box it
    // names is open elsewhere (StowboxLockError).
    void replayLeftovers();

    // Makes every frame the boxes appended durable: those whose pending bytes the log can carry
    // with one sync of it, the others with a sync of their own files. A box that refuses writes
    // refuses this too. A failed sync of the log is sticky for the boxes of that commit, as a
    // failed sync of their own files would be. A failed write of the log is not: the log takes no
    // more commits, and the boxes of that commit sync their own files instead.
    void commit(std::span<StorageBackendVm* const> boxes);
    // Whether what `boxes` append from now on until they commit together reaches the disk, after
    // a kill or a power cut, only as a prefix of the order it was written in: each is on this log,
    // which is taken, working, keeps nothing and cuts after a restart of the system; a record of
    // its epoch names each of them before its first append (nameBeforeAppend). A replay after a
    // power cut then cuts back every byte of theirs that no durable record carries, and a kill
    // leaves every byte written. A flush of some of them alone meanwhile makes theirs durable
    // without the others', and ends the promise.
    bool keepsWriteOrder(std::span<StorageBackendVm* const> boxes) const;
    // A box of the folder opened with this log; it is named before its first append.
    void attach(StorageBackendVm& box);
    // Before `box` appends while no record of this epoch names it: a record of its name, and of
    // every other open box no record names yet, each at the length its file is durable up to.
    // A power cut before the box's next commit then cuts back all it appended, where the system
    // could have written back part of one change (the first frames of a put of several) and a
    // restart would have read that part as the box's. Nothing where no replay could cut: another
    // engine holds the log, it is broken or keeps commits, or the system gives no boot stamp.
    void nameBeforeAppend(StorageBackendVm& box);
    // Before `box`'s file changes otherwise than by an append: a checkpoint when the log holds
    // bytes of it. Refuses (requireRewritable) while the log keeps commits of it.
    void settle(const StorageBackendVm& box);
    // When `box` closes: a checkpoint when the log holds bytes of it; it is forgotten either way.
    void leave(const StorageBackendVm& box);
    // After a checkpoint could not sync every box file it held bytes of, the log keeps its records
    // for the next open to replay, takes no more commits (every box syncs its own file instead)
    // and no box it keeps commits of may have its file rewritten: at the replay a record would
    // then find another file than the one it was written against.
    bool keeps(const std::string& box) const;
    // StowboxError while the log keeps commits of the box named `box`.
    void requireRewritable(const std::string& box) const;

    // Called after each commit that leaves the log past kHalfFull; it must not write to any box.
    // None by default: no step is taken ahead.
    void whenCheckpointAheadWanted(std::function<void()> call) { m_wanted = std::move(call); }
    // Before a compaction of `box` the rule calls for: whether it waits for the log's next
    // checkpoint. A checkpoint syncs every box file the log holds bytes of, about fifteen for a
    // shop; taken for each compaction of a busy box, it cost a shop as many syncs every other bill.
    // Waiting for the one the log takes anyway, ahead of need, costs none: the box grows meanwhile
    // by what the log carries of it, half the log's capacity at most before the steps begin. False
    // when the log holds no bytes of the box, so that the compaction costs no checkpoint, and when
    // no steps are taken ahead.
    bool compactionWaits(const StorageBackendVm& box) const;
    // One step of the checkpoint ahead of need, once it is wanted: one wait for the disk. It
    // commits together what the held boxes wrote that no commit carries yet, or else syncs one box
    // file whose committed bytes only the log holds, or, when none is left, checkpoints, which then
    // syncs only the directory and the log's header. Past twice as many steps as boxes held, it
    // checkpoints at once. Whether a step was taken: false while it is not wanted, and while the
    // log is broken, keeps commits or holds a box that refuses writes, which a checkpoint all at
    // once deals with. A failed sync raises, and that box refuses writes as after a failed flush.
    bool checkpointAheadStep();
    // From now on a step that syncs a box file leaves the wait for the disk to `runner`, and the
    // step returns while it waits; the next step, and anything else that touches the log or its
    // boxes' files first, takes its outcome, waiting for it if it has not ended. A failure the
    // next step takes raises there; elsewhere it is reported, and the box refuses writes either way.
    void runDiskWaitsWith(DiskWaitRunner runner);
    const DiskWaitRunner& diskWaitRunner() const { return m_runner; }
    // Whether a record since the last checkpoint names the box, with bytes or only its length.
    bool holdsRecordsOf(const StorageBackendVm& box) const { return holds(box); }

    // After a compaction between writes renamed its copy over `box`'s file, the copy synced: whether
    // the rename waits for the folder's next sync, which then makes every rename since durable at
    // once. That sync comes before any commit (the records give offsets in the new files) and
    // before the box leaves, or else as a step of its own (syncRenamesStep), asked for as the
    // checkpoint ahead of need is, after the other steps. A power cut before it finds the old
    // file, which holds every frame the copy does. False, for the caller to sync the folder
    // itself, where no steps are taken ahead.
    bool syncsRenameLater(StorageBackendVm& box);
    // The folder's sync that makes the renames since durable; whether there were any. A failed
    // sync raises, and the renamed boxes refuse writes as after a failed flush.
    bool syncRenamesStep();

private:
    // Takes the lock and replays what the log holds; false when another engine holds it.
    bool take();
    void recover(std::vector<std::uint8_t> bytes);
    void startEpoch(std::uint64_t epoch);
    // False, the boxes untouched, when the record could not be written. The record carries the
    // pieces of `boxes`, in their order, followed by the marks of `marked`.
    bool append(std::vector<CommitPieceView> pieces, std::span<StorageBackendVm* const> boxes,
                std::span<StorageBackendVm* const> marked);
    // The open boxes no record of this epoch named yet, but those that refuse writes.
    std::vector<StorageBackendVm*> unnamed(std::span<StorageBackendVm* const> besides) const;
    bool names(const StorageBackendVm& box) const;
    void hold(StorageBackendVm& box);
    // Whether a record of this epoch holds bytes of the box, not only its name.
    void carry(const StorageBackendVm& box);
    bool carries(const StorageBackendVm& box) const;
    // After a box's file was synced past what the log names of it: a checkpoint, so that no replay
    // cuts what the sync made durable.
    void renameSynced(std::span<StorageBackendVm* const> synced);
    // The log, kept for the next open, stops cutting what it names: the boxes it keeps go on
    // syncing their own files.
    void disarm();
    // Whether steps of the checkpoint ahead of need are asked for and the log can take them: it has
    // someone to ask, is not broken, keeps no commits and could stop cutting the boxes it names.
    bool takesStepsAhead() const;
    // Syncs every box file the log holds bytes of, then starts a new epoch; when a box file could
    // not be synced, keeps the log as it is instead and raises the failure.
    void checkpoint();
    void keepForReplay();
    void forget(const StorageBackendVm& box);
    bool holds(const StorageBackendVm& box) const;
    std::string path() const;
    std::string lockPath() const;
    // A step's sync of the box file, through the runner when there is one.
    void syncFileOfStep(StorageBackendVm& box);
    // Takes the outcome of the step's sync under way, if any; raises its failure only when `raise`.
    void endStepSync(bool raise);

    // Constant after construction
    std::shared_ptr<FileSystem> m_fs;
    std::string m_folder;
    MillisecondClock m_clock;
    std::uint64_t m_boot;  // the system's boot, written into the header

    std::unique_ptr<FileLock> m_lock;  // none until the log is taken
    std::unique_ptr<File> m_file;      // none until the first commit makes the log, or once it was given up
    std::uint64_t m_epoch = 0;
    std::uint64_t m_sequence = 0;                            // of the next record
    std::uint64_t m_end = CommitRecordFormat::kHeaderBytes;  // where the next record goes
    // The boxes whose bytes the log holds since its last checkpoint; each leaves before it closes.
    std::vector<StorageBackendVm*> m_holding;
    // After a failed write or sync of the log the rest of its content is not known: it takes no
    // more commits, and at its next checkpoint it is deleted rather than given a new epoch.
    bool m_broken = false;
    // The boxes whose commits the log keeps for the next open, since a checkpoint failed.
    std::vector<std::string> m_kept;
    std::vector<StorageBackendVm*> m_attached;  // every open box of the folder on this log
    // The boxes a record of this epoch names; each is held too, so that it leaves by a checkpoint.
    std::vector<const StorageBackendVm*> m_named;
    std::vector<const StorageBackendVm*> m_carried;  // the held boxes whose bytes a record holds
    // Whether the header on disk carries the boot stamp, so that a replay after a restart of the
    // system cuts the named box files back.
    bool m_armed = false;
    // The log could not be disarmed: a named box may no longer sync its file alone.
    bool m_disarmFailed = false;
    std::function<void()> m_wanted;  // see whenCheckpointAheadWanted
    std::vector<StorageBackendVm*> m_renamed;  // whose compaction's rename waits for the folder's sync
    std::size_t m_stepsAhead = 0;    // steps of the checkpoint ahead of need since the last checkpoint
    std::size_t m_nextAhead = 0;     // where in m_holding its next step looks for a file to sync
    DiskWaitRunner m_runner;         // see runDiskWaitsWith
    // The step's sync of a box file another thread waits for, until its outcome is taken.
    struct StepSync {
        StorageBackendVm* box;
        StorageBackendVm::FileSyncStart start;
    };
    std::optional<StepSync> m_stepSync;
    DiskWait m_stepWait;
    // The bytes of the last record made; the next takes their room while it is at most this long.
    static constexpr std::size_t kKeptRecordBytes = 1024 * 1024;
    std::vector<std::uint8_t> m_record;
};

}  // namespace stowbox
