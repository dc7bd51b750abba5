// The files of one open box on disk: its log, its lock and its compaction copy.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stowbox/backend/storage_backend.h"
#include "stowbox/io/key_index_file.h"

namespace stowbox {

class File;
class FileLock;
class FileSystem;
class StowboxCipher;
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

class StorageBackendVm final : public StorageBackend {
public:
    // Opens the log for reading and for appending; the write offset becomes its length. The lock
    // must already be held, so that nothing here touches the files of a box open elsewhere.
    StorageBackendVm(std::shared_ptr<FileSystem> fs, BoxFiles files, std::shared_ptr<StowboxCipher> cipher,
                     std::unique_ptr<FileLock> lock, MillisecondClock clock);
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
    Value readValue(const Frame& frame) override;
    // Through a mapping of the log, made for the walk and let go of after it.
    void readValues(std::span<const Frame* const> frames,
                    const std::function<void(const Frame&, Value)>& visit) override;
    DetachedLog detach() const override;
    EncodedFrames encodeFrames(std::span<const Frame> frames) override;
    // After a failed sync, or a failed write that could not be cut off again, this and every
    // other write (flush, compact, clear) refuse with StowboxError until the box is reopened.
    void appendFrames(const EncodedFrames& encoded, std::span<Frame> frames) override;
    // Syncs only when the log changed since its last sync: a commit flushes every box it may
    // have written, and a sync of an unchanged file costs as much as any other.
    void flush() override;
    void startFlush() override;
    // The copy is synced before it replaces the log by a rename; if the rename fails the box
    // goes on with the old log. A compaction that failed is not tried again while the box is open.
    // A lazy box's key index goes before the rename; the box has it written anew for the new log.
    void compact(const std::vector<Frame*>& frames) override;
    void clear() override;
    void close() override;
    // Closes the box and deletes its log; the compaction copy is not touched. A backend that was
    // closed takes the lock again first, since the box may have been opened again meanwhile.
    void deleteFromDisk() override;

private:
    void openLog();
    std::uint32_t crcSeed() const;
    void forgetKeyIndex();
    // Cuts the tail the load found damaged, or refuses a log under another key.
    void recoverFrom(const LoadResult& loaded);
    void requireWritable() const;
    void keepAsideAndCut(std::uint64_t offset);
    // A live frame where it stands in the log, read once from the index.
    struct PlacedFrame {
        std::uint64_t offset;
        std::uint32_t length;
        Frame* frame;
    };
    void writeCompactionCopy(const std::vector<PlacedFrame>& frames);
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
    bool m_compactionScheduled = false;
    std::uint64_t m_keyIndexEnd = 0;      // the log length the key index on disk covers
    bool m_keyIndexKept = false;          // whether a key index of this log is on disk
    // Whether the log may hold bytes, or lack bytes, that were never synced. Set by any attempt to
    // change it, a failed one too; a freshly opened log counts as unsynced, since another process
    // may have left it in the page cache.
    bool m_unsynced = true;
    std::string m_writeRefusal;  // why writes are refused until the box is reopened; empty while they are not
};

}  // namespace stowbox
