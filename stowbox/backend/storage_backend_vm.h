// The files of one open box on disk: its log, its lock and its compaction copy.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "stowbox/backend/appended_tail.h"
#include "stowbox/backend/disk_wait.h"
#include "stowbox/backend/storage_backend.h"
#include "stowbox/io/key_index_file.h"

namespace stowbox {

class BinaryWriterImpl;
class CommitLog;
class File;
class FileLock;
class FileSystem;
class StowboxCipher;
struct CommitPiece;
struct CommitPieceView;
struct LoadResult;

// Milliseconds since the epoch; injected so that the names of kept-aside files are predictable in tests.
using MillisecondClock = std::function<std::int64_t()>;
std::int64_t systemMilliseconds();

// Where the files of box `name` live. Paths join with '/', the Linux separator.
struct BoxFiles {
    std::string name;
    std::string folder;          // without a trailing separator
    std::string log;             // name".stowbox"
    std::string compactionCopy;  // name".stowboxc": exists while a compaction runs or after a crash in one
    std::string lock;            // name".lock": locked for as long as the box is open
    std::string keyIndex;        // name".stowboxi": a lazy box's keys up to a length of its log
    std::string keyIndexCopy;    // name".stowboxi.new": a key index being written

    // Drops one trailing separator from the folder.
    static BoxFiles of(std::string folder, const std::string& name);
    // The sibling file that keeps the bytes a recovery cut off the log: name".stowbox.cut-"ms.
    std::string cutFile(std::int64_t milliseconds) const;
    KeyIndexPaths keyIndexPaths() const { return {keyIndex, keyIndexCopy, folder}; }
};

// Takes the lock of the box's files without waiting; StowboxLockError ("Box "n" lock failed: it is
// being used by another process.") when another open, in this process or another, holds it.
std::unique_ptr<FileLock> lockBoxFiles(FileSystem& fs, const BoxFiles& files);

// The sibling of the file at `path` that keeps bytes cut off it: path".cut-"ms.
std::string cutFileOf(const std::string& path, std::int64_t milliseconds);

// Copies the bytes of `file`, at `path` in `folder`, from `offset` to its end into a new sibling
// file (cutFileOf, the first name not taken from the clock's time on), synced and findable after
// a crash, before whatever cuts them off the file.
void keepAside(FileSystem& fs, const std::string& folder, const std::string& path, File& file,
               std::uint64_t offset, const MillisecondClock& clock);
// The same for the log of a box.
void keepAside(FileSystem& fs, const BoxFiles& files, File& log, std::uint64_t offset,
               const MillisecondClock& clock);

class StorageBackendVm final : public StorageBackend {
public:
    // Opens the log for reading and for appending; the write offset becomes its length. The lock
    // must already be held, so that nothing here touches the files of a box open elsewhere.
    // Flushes go through `commitLog`, the folder's, when there is one.
    StorageBackendVm(std::shared_ptr<FileSystem> fs, BoxFiles files, std::shared_ptr<StowboxCipher> cipher,
                     std::unique_ptr<FileLock> lock, MillisecondClock clock,
                     std::shared_ptr<CommitLog> commitLog = nullptr);
    // Closes what is still open; errors are lost here, so the box layer closes explicitly.
    ~StorageBackendVm() override;
    StorageBackendVm(const StorageBackendVm&) = delete;
    StorageBackendVm& operator=(const StorageBackendVm&) = delete;

    std::string path() const override;
    // Besides cutting a damaged tail, refuses (and leaves untouched) a file whose first frame is
    // whole but fails its CRC under this box's cipher: it was written under another key or none.
    // A lazy box takes the keys its key index kept, when that still describes the log, and reads
    // the frames after it; else it walks the whole log and keeps a new index of it.
    void initialize(const TypeRegistry& registry, Keystore& keystore) override;
    void initializeLazy(const TypeRegistry& registry, LazyKeyTable& table) override;
    // Writes the key index anew once the log has grown past it by kWorthKeepingBytes, after
    // syncing the log, so that the index never covers bytes a crash could take back.
    void refreshKeyIndex(const LazyKeyTable& table) override;
    bool walkInsteadOfKeyIndex(LazyKeyTable& table) override;
    Value readValue(const Frame& frame) override;
    // Through a mapping of the log, made for the walk and let go of after it.
    void readValues(std::span<const Frame* const> frames,
                    const std::function<void(const Frame&, Value)>& visit) override;
    DetachedLog detach() const override;
    EncodedFrames encodeFrames(std::span<const Frame> frames) override;
    // After a failed sync, or a failed write that could not be cut off again, this and every
    // other write (flush, compact, clear) refuse with StowboxError until the box is reopened.
    void appendFrames(EncodedFrames& encoded, std::span<Frame> frames) override;
    // Syncs only when the log changed since its last sync: a commit flushes every box it may
    // have written, and a sync of an unchanged file costs as much as any other. Through the
    // commit log when the box has one, else by a sync of its own file.
    void flush() override;
    void startFlush() override;
    CommitLog* commitLog() const { return m_commitLog.get(); }
    // The copy is synced before it replaces the log by a rename; if the rename fails the box
    // goes on with the old log. A compaction that failed is not tried again while the box is open.
    // A lazy box's key index goes before the rename; the box has it written anew for the new log.
    void compact(const std::vector<Frame*>& frames) override;
    // Off the box's thread through the commit log's runner, when it has one. The copy replaces
    // the log only when the box appended nothing meanwhile and the log named nothing of it: a
    // record would give offsets in the old file. A lazy box whose copy is worth an index has the
    // copy's key index written and synced there too, beside the copy, and renamed in after it:
    // the end of the compaction on the box's thread then waits for no disk. The replaced log's
    // handles are closed there as well, since the last close of a file renamed over frees its
    // blocks.
    bool compactsOffThread() const override;
    bool startCompaction(const std::vector<Frame*>& frames) override;
    bool endCompaction(const std::vector<Frame*>& frames) override;
    void clear() override;
    void close() override;
    // Closes the box and deletes its log; the compaction copy is not touched. A backend that was
    // closed takes the lock again first, since the box may have been opened again meanwhile.
    void deleteFromDisk() override;

    // What the commit log asks of the box.
    enum class Pending {
        nothing,    // every change is durable
        bytes,      // frames appended since it was last durable, which a commit record can carry
        wholeFile,  // a change no record can carry (a cut, or a log just opened): a sync of the file
    };
    // Refuses as a write does once the box refuses writes.
    Pending pending() const;
    const std::string& boxName() const { return m_files.name; }
    // The bytes appended since the box was last durable, as the box last wrote them or read back
    // from its log. The piece shows bytes the box holds: it is valid until the box next writes,
    // commits, syncs or asks for another piece.
    CommitPieceView uncommitted();
    // A piece without bytes at the length the box is durable up to, which tells a replay after
    // a power cut where the file's durable bytes end; valid as long as uncommitted()'s.
    CommitPieceView durableMark();
    // A commit made the log durable up to `end`.
    void committed(std::uint64_t end);
    // Syncs the box's own file when it holds bytes that were never synced there; a failure is sticky.
    void syncFile();
    // The same sync, waited for on another thread while the box goes on: begun and ended on the
    // box's own thread, the wait alone (fileSyncWait) elsewhere, before the file changes otherwise
    // than by an append. What it makes durable is what the file held when it began.
    struct FileSyncStart {
        std::uint64_t syncedEnd;  // the log's length when the sync began
        std::uint64_t changes;    // of the file then, see m_changes
    };
    FileSyncStart beginFileSync() const;
    std::function<void()> fileSyncWait() const;
    // Takes what the wait found: on a failure the box refuses writes, as after a failed flush.
    void endFileSync(const FileSyncStart& start, std::exception_ptr failure);
    // Then the first commit that carries the box's appends needs no sync of its file beside the
    // commit log's.
    bool syncFoundFile() override;
    bool compactionWaitsForCheckpointAhead() override;
    bool refusesWrites() const { return !m_writeRefusal.empty(); }
    // Whether the file as the open found it was never synced since: bytes another process left in
    // the page cache may still be lost to a power cut.
    bool foundUnsynced() const { return m_foundUnsynced; }
    // Whether bytes it committed are durable through the commit log alone, until its file is synced.
    bool onlyInCommitLog() const { return m_onlyInCommitLog; }
    void refuseAfterFailedSync();

private:
    // The handles of a log a compaction replaced, until they are closed.
    struct ReplacedLog {
        std::unique_ptr<File> read;
        std::unique_ptr<File> write;
    };
    // Opens the log at its path and takes the new handles; the ones they replace, none at first.
    ReplacedLog openLog();
    std::uint32_t crcSeed() const;
    void forgetKeyIndex();
    // Cuts the tail the load found damaged, or refuses a log under another key.
    void recoverFrom(const LoadResult& loaded);
    void requireWritable() const;
    // The piece of the log's bytes from m_durableEnd to `end`.
    CommitPieceView pieceUpTo(std::uint64_t end);
    void keepAsideAndCut(std::uint64_t offset);
    // A live frame where it stands in the log, read once from the index.
    struct PlacedFrame {
        std::uint64_t offset;
        std::uint32_t length;
        Frame* frame;
    };
    static std::vector<PlacedFrame> placedInFileOrder(const std::vector<Frame*>& frames);
    // Settles the commit log and marks the compaction scheduled; false when none may run now.
    bool readyToCompact();
    // Only reads the log through `log` and writes the copy: it may run on another thread.
    void writeCompactionCopy(File& log, const std::vector<PlacedFrame>& frames) const;
    // The keys of a lazy box's copy of `frames`, `copyLength` bytes, at their places in it, in no
    // order, when the copy is long enough to keep an index of; none otherwise.
    std::shared_ptr<KeyLoad> keysOfCopy(const std::vector<PlacedFrame>& frames,
                                        std::uint64_t copyLength) const;
    // Only reads the copy and writes the index's temporary file: it may run on another thread. A
    // failure is reported and lost, as an index is a cache; whether the index waits, synced.
    bool writeKeyIndexOfCopy(KeyLoad keys, std::uint64_t copyLength, std::uint32_t seed) const;
    // Renames the synced copy over the log, and the copy's synced key index over the index when
    // `keyIndexBeside`, and gives the frames their places in the new log.
    ReplacedLog takeCompactionCopy(const std::vector<PlacedFrame>& frames, bool keyIndexBeside);
    // Removes what a compaction that is not taken left: the copy and the copy's index.
    void dropCompactionCopy();
    // Before anything else changes the file: a compaction under way waits for its copy, which is dropped.
    void dropCompactionUnderWay();
    void closeFiles(bool deleteLog);
    std::string where(std::uint64_t offset) const;

    // Constant after construction
    std::shared_ptr<FileSystem> m_fs;
    BoxFiles m_files;
    std::shared_ptr<StowboxCipher> m_cipher;  // none for a plain box
    MillisecondClock m_clock;

    std::unique_ptr<FileLock> m_lock;
    std::unique_ptr<File> m_readFile;
    std::unique_ptr<File> m_writeFile;
    std::uint64_t m_writeOffset = 0;           // where the next frame goes: the log's length
    const TypeRegistry* m_registry = nullptr;  // set by initialize
    std::unique_ptr<BinaryWriterImpl> m_encoder;  // made at the first write
    bool m_compactionScheduled = false;
    std::uint64_t m_keyIndexEnd = 0;      // the log length the key index on disk covers
    bool m_keyIndexKept = false;          // whether a key index of this log is on disk
    bool m_tableFromKeyIndex = false;     // whether the lazy table's base keys came from that index
    std::shared_ptr<CommitLog> m_commitLog;  // none: flushes sync the log itself
    // Whether the log may hold bytes, or lack bytes, that were never synced. Set by any attempt to
    // change it, a failed one too; a freshly opened log counts as unsynced, since another process
    // may have left it in the page cache.
    bool m_unsynced = true;
    // Whether one of those changes is one that no commit record can carry: a cut, or the log as
    // it was found at its open.
    bool m_fileUnsynced = true;
    bool m_foundUnsynced = true;  // see foundUnsynced()
    std::uint64_t m_durableEnd = 0;  // the log is durable up to here, synced or in the commit log
    AppendedTail m_tail;             // the log's last bytes for the next commit's piece; unused without a commit log
    std::vector<std::uint8_t> m_pieceRead;  // a piece's bytes read back from the log, where m_tail lacks them
    // Whether bytes below m_durableEnd are durable only through the commit log: its checkpoint
    // syncs the file before the log forgets them.
    bool m_onlyInCommitLog = false;
    std::string m_writeRefusal;  // why writes are refused until the box is reopened; empty while they are not
    // A compaction whose copy another thread writes: the frames as they were placed when it began.
    struct CompactionUnderWay {
        std::vector<PlacedFrame> frames;
        std::uint64_t changes;
        // Set by the copy's thread before its wait ends: the copy's key index waits beside it.
        std::shared_ptr<bool> keyIndexWritten;
    };
    std::optional<CompactionUnderWay> m_compacting;
    DiskWait m_compactionWait;
    DiskWait m_replacedLogClose;  // the close of the handles of the log a compaction replaced
    bool m_lazy = false;          // set by initializeLazy: the box keeps a key index
    // Counts the attempts to change the log's bytes or length, so that a sync waited for
    // elsewhere tells whether the file it synced is still the whole of it.
    std::uint64_t m_changes = 0;
};

}  // namespace stowbox
