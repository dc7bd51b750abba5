// Loading, recovery, appends, value reads, compaction and removal of one box's files.
#include "stowbox/backend/storage_backend_vm.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <exception>
#include <iostream>

#include "stowbox/backend/commit_log.h"
#include "stowbox/backend/file_system.h"
#include "stowbox/binary/binary_reader_impl.h"
#include "stowbox/binary/binary_writer_impl.h"
#include "stowbox/box/keystore.h"
#include "stowbox/box/lazy_key_table.h"
#include "stowbox/crypto/crc32.h"
#include "stowbox/crypto/stowbox_cipher.h"
#include "stowbox/io/frame_io_helper.h"
#include "stowbox/stowbox_error.h"

namespace stowbox {

namespace {

constexpr const char* kWrongKey =
    "The box file was written with another encryption key or without one; it was left untouched.";
constexpr const char* kCorruptedValue = "Could not read value from box. Maybe your box is corrupted.";
constexpr const char* kCompactionEof = "Could not compact box: Unexpected EOF.";
constexpr const char* kSyncFailed =
    "The box file could not be synced to disk; the box refuses writes until it is reopened.";
constexpr const char* kUndoFailed =
    "A failed write could not be cut off the box file; the box refuses writes until it is reopened.";
constexpr const char* kReopenFailed =
    "The compacted box file could not be opened; the box refuses writes until it is reopened.";

// Whether the frame read at a lazy frame's place is that frame: of its key and length, holding a
// value. A place a key index gave that holds anything else shows the index wrong.
bool isFrameOf(const std::optional<Frame>& read, const Frame& lazy) {
    return read && !read->deleted && read->key == lazy.key && read->length == lazy.length;
}

}  // namespace

std::int64_t systemMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

BoxFiles BoxFiles::of(std::string folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    const std::string base = folder + "/" + name;
    return BoxFiles{name, folder, base + ".stowbox", base + ".stowboxc", base + ".lock", base + ".stowboxi",
                    base + ".stowboxi.new"};
}

std::string BoxFiles::cutFile(std::int64_t milliseconds) const {
    return cutFileOf(log, milliseconds);
}

std::unique_ptr<FileLock> lockBoxFiles(FileSystem& fs, const BoxFiles& files) {
    auto held = fs.tryLockExclusive(files.lock);
    if (!held)
        throw StowboxLockError("Box \"" + files.name + "\" lock failed: it is being used by another process.",
                               files.lock);
    return held;
}

std::string cutFileOf(const std::string& path, std::int64_t milliseconds) {
    return path + ".cut-" + std::to_string(milliseconds);
}

void keepAside(FileSystem& fs, const BoxFiles& files, File& log, std::uint64_t offset,
               const MillisecondClock& clock) {
    keepAside(fs, files.folder, files.log, log, offset, clock);
}

void keepAside(FileSystem& fs, const std::string& folder, const std::string& path, File& file,
               std::uint64_t offset, const MillisecondClock& clock) {
    const std::uint64_t size = file.size();
    std::string cutPath;
    for (std::int64_t stamp = clock();; ++stamp) {
        cutPath = cutFileOf(path, stamp);
        if (!fs.exists(cutPath)) break;
    }
    auto cut = fs.openForWrite(cutPath, FileSystem::WriteMode::Empty);
    cut->copyFrom(file, offset, size - offset, 0);
    cut->sync();
    cut->close();
    // The kept bytes must be findable after a crash before the file loses them.
    fs.syncDirectory(folder);
}

StorageBackendVm::StorageBackendVm(std::shared_ptr<FileSystem> fs, BoxFiles files,
                                   std::shared_ptr<StowboxCipher> cipher, std::unique_ptr<FileLock> lock,
                                   MillisecondClock clock, std::shared_ptr<CommitLog> commitLog)
    : m_fs(std::move(fs)),
      m_files(std::move(files)),
      m_cipher(std::move(cipher)),
      m_clock(std::move(clock)),
      m_lock(std::move(lock)),
      m_commitLog(std::move(commitLog)) {
    openLog();
    m_durableEnd = m_writeOffset;
    if (m_commitLog) m_commitLog->attach(*this);
}

StorageBackendVm::~StorageBackendVm() {
    try {
        closeFiles(false);
    } catch (const std::exception&) {
    }
}

StorageBackendVm::ReplacedLog StorageBackendVm::openLog() {
    auto readFile = m_fs->openForRead(m_files.log);
    auto writeFile = m_fs->openForWrite(m_files.log);
    m_writeOffset = writeFile->size();
    m_tail.forget();
    return {std::exchange(m_readFile, std::move(readFile)), std::exchange(m_writeFile, std::move(writeFile))};
}

std::string StorageBackendVm::path() const {
    return m_files.log;
}

std::string StorageBackendVm::where(std::uint64_t offset) const {
    return m_files.name + ".stowbox @ " + std::to_string(offset);
}

std::uint32_t StorageBackendVm::crcSeed() const {
    return m_cipher ? m_cipher->keyCrc() : 0;
}

void StorageBackendVm::initialize(const TypeRegistry& registry, Keystore& keystore) {
    m_registry = &registry;
    recoverFrom(FrameIoHelper(*m_fs).framesFromFile(m_files.log, keystore, registry, m_cipher.get()));
}

void StorageBackendVm::initializeLazy(const TypeRegistry& registry, LazyKeyTable& table) {
    m_registry = &registry;
    m_lazy = true;
    std::optional<IndexedKeys> indexed = KeyIndexFile::read(*m_fs, m_files.keyIndexPaths(), *m_readFile, crcSeed());
    // One of the older layout is read whole, as a walk of the log is, and written anew at once.
    m_tableFromKeyIndex = indexed.has_value();
    if (indexed && indexed->base) {
        m_keyIndexEnd = indexed->end;
        m_keyIndexKept = true;
    } else if (!indexed) {
        // Stale or damaged: it must not outlive the walk that replaces it.
        forgetKeyIndex();
    }
    recoverFrom(FrameIoHelper(*m_fs).keysFromFile(m_files.log, table, m_cipher.get(), std::move(indexed)));
    // Writing an index anew reads every key of it, which a start leaves to the close unless the
    // frames after it have grown long.
    if (!m_keyIndexKept || m_writeOffset - m_keyIndexEnd >= KeyIndexFile::kRewrittenAtOpenBytes)
        refreshKeyIndex(table);
}

void StorageBackendVm::recoverFrom(const LoadResult& loaded) {
    if (loaded.wholeFileValid()) return;
    // A writer that died leaves a first frame cut short; a whole first frame that fails under
    // our key was written under another one, and cutting it would throw the box away.
    if (m_cipher && loaded.recoveryOffset == 0 && loaded.frameComplete()) throw StowboxError(kWrongKey, where(0));
    keepAsideAndCut(static_cast<std::uint64_t>(loaded.recoveryOffset));
}

bool StorageBackendVm::walkInsteadOfKeyIndex(LazyKeyTable& table) {
    if (!m_tableFromKeyIndex) return false;
    m_tableFromKeyIndex = false;
    std::cerr << "The key index of " << m_files.name << " is set aside; its keys are read from its log." << std::endl;
    // The table lets go of the index file before it goes.
    table.clear();
    forgetKeyIndex();
    recoverFrom(FrameIoHelper(*m_fs).keysFromFile(m_files.log, table, m_cipher.get(), std::nullopt));
    return true;
}

void StorageBackendVm::forgetKeyIndex() {
    m_keyIndexKept = false;
    m_keyIndexEnd = 0;
    KeyIndexFile::remove(*m_fs, m_files.keyIndexPaths());
}

void StorageBackendVm::refreshKeyIndex(const LazyKeyTable& table) {
    if (!m_writeFile || !m_writeRefusal.empty()) return;
    // A compaction under way writes its own index into the same temporary file.
    dropCompactionUnderWay();
    if (m_writeOffset < KeyIndexFile::kWorthKeepingBytes) return;
    if (m_keyIndexKept && m_writeOffset - m_keyIndexEnd < KeyIndexFile::kWorthKeepingBytes) return;
    try {
        flush();
        KeyIndexFile::write(*m_fs, m_files.keyIndexPaths(), *m_readFile, m_writeOffset, crcSeed(), table);
        m_keyIndexEnd = m_writeOffset;
        m_keyIndexKept = true;
    } catch (const std::exception& e) {
        // Whatever a failed write left is checked at the next open like any index; the cost is
        // that open's walk of the whole log.
        std::cerr << "The key index of " << m_files.name << " was not written: " << e.what() << std::endl;
    }
}

void StorageBackendVm::keepAsideAndCut(std::uint64_t offset) {
    std::cerr << "Recovering corrupted box." << std::endl;
    keepAside(*m_fs, m_files, *m_readFile, offset, m_clock);

    // An index of bytes being cut must not survive them, though its check would refuse it.
    if (!m_keyIndexKept || m_keyIndexEnd > offset) forgetKeyIndex();
    m_tail.forget();
    m_unsynced = true;
    ++m_changes;
    m_writeFile->truncate(offset);
    m_writeFile->sync();
    m_unsynced = false;
    m_fileUnsynced = false;
    m_foundUnsynced = false;
    m_writeOffset = offset;
    m_durableEnd = offset;
}

Value StorageBackendVm::readValue(const Frame& frame) {
    assert(m_registry && frame.length && frame.offset >= 0);
    const auto offset = static_cast<std::uint64_t>(frame.offset);
    std::vector<std::uint8_t> bytes(*frame.length);
    bytes.resize(m_readFile->readAt(offset, bytes));
    BinaryReaderImpl reader(bytes, *m_registry);
    std::optional<Frame> read = reader.readFrame(m_cipher.get(), false, frame.offset);
    if (!isFrameOf(read, frame)) throw StowboxError(kCorruptedValue, where(offset));
    return std::move(read->value);
}

void StorageBackendVm::readValues(std::span<const Frame* const> frames,
                                  const std::function<void(const Frame&, Value)>& visit) {
    assert(m_registry);
    if (frames.empty()) return;
    // Every frame of the index was appended before the mapping is made, and the box's lock keeps
    // the log from shrinking while it is mapped.
    const std::unique_ptr<MappedFile> log = m_fs->mapForRead(m_files.log);
    const std::span<const std::uint8_t> bytes = log->bytes();
    for (const Frame* frame : frames) {
        assert(frame->length && frame->offset >= 0);
        const auto offset = static_cast<std::uint64_t>(frame->offset);
        if (offset > bytes.size() || *frame->length > bytes.size() - offset)
            throw StowboxError(kCorruptedValue, where(offset));
        BinaryReaderImpl reader(bytes.subspan(offset, *frame->length), *m_registry);
        std::optional<Frame> read = reader.readFrame(m_cipher.get(), false, frame->offset);
        if (!isFrameOf(read, *frame)) throw StowboxError(kCorruptedValue, where(offset));
        visit(*frame, std::move(read->value));
    }
}

DetachedLog StorageBackendVm::detach() const {
    assert(m_registry);
    return {.file = m_fs->openForRead(m_files.log), .cipher = m_cipher ? m_cipher->twin() : nullptr,
            .registry = m_registry};
}

EncodedFrames StorageBackendVm::encodeFrames(std::span<const Frame> frames) {
    assert(m_registry);
    // One writer serves every write of the box: an enciphered frame's plain bytes go through a
    // scratch buffer it keeps, where a writer made for each write allocated one every time.
    if (!m_encoder) m_encoder = std::make_unique<BinaryWriterImpl>(*m_registry);
    BinaryWriterImpl& writer = *m_encoder;
    EncodedFrames encoded;
    encoded.lengths.reserve(frames.size());
    try {
        for (const Frame& frame : frames) encoded.lengths.push_back(writer.writeFrame(frame, m_cipher.get()));
    } catch (...) {
        writer.takeBuffer();
        throw;
    }
    encoded.bytes = writer.toBytes();
    encoded.capacity = writer.capacity();
    encoded.buffer = writer.takeBuffer();
    return encoded;
}

void StorageBackendVm::requireWritable() const {
    if (!m_writeRefusal.empty()) throw StowboxError(m_writeRefusal, where(m_writeOffset));
}

void StorageBackendVm::appendFrames(EncodedFrames& encoded, std::span<Frame> frames) {
    assert(encoded.lengths.size() == frames.size());
    requireWritable();
    if (m_commitLog) m_commitLog->nameBeforeAppend(*this);
    m_unsynced = true;
    ++m_changes;
    try {
        m_writeFile->writeAt(m_writeOffset, encoded.bytes);
    } catch (const std::exception&) {
        m_tail.forget();
        // Whole frames of a failed write must not come back on the next open.
        try {
            m_fileUnsynced = true;
            m_writeFile->truncate(m_writeOffset);
        } catch (const std::exception&) {
            m_writeRefusal = kUndoFailed;
        }
        throw;
    }
    if (m_commitLog) m_tail.append(m_writeOffset, encoded.bytes);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        frames[i].length = encoded.lengths[i];
        frames[i].offset = static_cast<std::int64_t>(m_writeOffset);
        m_writeOffset += encoded.lengths[i];
    }
    // The next write encodes into the same memory, where each took a fresh buffer from the heap.
    encoded.bytes = {};
    if (m_encoder) m_encoder->adoptBuffer(std::move(encoded.buffer), encoded.capacity);
}

void StorageBackendVm::flush() {
    if (m_commitLog) {
        StorageBackendVm* const self[] = {this};
        m_commitLog->commit(self);
    } else {
        syncFile();
    }
}

void StorageBackendVm::syncFile() {
    requireWritable();
    if (!m_unsynced && !m_onlyInCommitLog) return;
    try {
        m_writeFile->sync();
        m_unsynced = false;
        m_fileUnsynced = false;
        m_foundUnsynced = false;
        m_onlyInCommitLog = false;
        m_durableEnd = m_writeOffset;
        m_tail.dropBefore(CommitPiece::precedingStartOf(m_durableEnd));
    } catch (const std::exception&) {
        refuseAfterFailedSync();
        throw;
    }
}

StorageBackendVm::FileSyncStart StorageBackendVm::beginFileSync() const {
    requireWritable();
    return {.syncedEnd = m_writeOffset, .changes = m_changes};
}

std::function<void()> StorageBackendVm::fileSyncWait() const {
    // The handle outlives the wait: nothing closes or replaces it before the wait is ended.
    return [file = m_writeFile.get()] { file->sync(); };
}

void StorageBackendVm::endFileSync(const FileSyncStart& start, std::exception_ptr failure) {
    if (failure) {
        refuseAfterFailedSync();
        return;
    }
    // Whatever the file held when the sync began is on disk, the bytes of the log as it was
    // found among them; what came after may not be.
    m_foundUnsynced = false;
    if (m_durableEnd <= start.syncedEnd) m_onlyInCommitLog = false;
    if (m_changes != start.changes) return;
    m_unsynced = false;
    m_fileUnsynced = false;
    m_durableEnd = m_writeOffset;
    m_tail.dropBefore(CommitPiece::precedingStartOf(m_durableEnd));
}

bool StorageBackendVm::syncFoundFile() {
    // A box written since the open is left to the commit that carries its writes, which syncs
    // its file with them.
    if (!m_foundUnsynced || !m_fileUnsynced || m_writeOffset != m_durableEnd || refusesWrites()) return false;
    syncFile();
    return true;
}

bool StorageBackendVm::compactionWaitsForCheckpointAhead() {
    return m_commitLog && m_writeRefusal.empty() && m_commitLog->compactionWaits(*this);
}

void StorageBackendVm::refuseAfterFailedSync() {
    // After a failed fdatasync the kernel may have dropped the dirty pages: what the file
    // holds is unknown, and a later sync that succeeds would not say so.
    m_writeRefusal = kSyncFailed;
    m_tail.forget();
}

void StorageBackendVm::startFlush() {
    if (m_unsynced && m_writeRefusal.empty() && m_writeFile) m_writeFile->startSync();
}

StorageBackendVm::Pending StorageBackendVm::pending() const {
    requireWritable();
    if (!m_unsynced) return Pending::nothing;
    return m_fileUnsynced ? Pending::wholeFile : Pending::bytes;
}

CommitPieceView StorageBackendVm::uncommitted() {
    return pieceUpTo(m_writeOffset);
}

CommitPieceView StorageBackendVm::durableMark() {
    return pieceUpTo(m_durableEnd);
}

CommitPieceView StorageBackendVm::pieceUpTo(std::uint64_t end) {
    assert(m_durableEnd <= end && end <= m_writeOffset);
    CommitPieceView piece{.box = m_files.name, .offset = m_durableEnd, .precedingCrc = 0, .bytes = {}};
    // The bytes before the piece are read with it, for the CRC that tells a replay its file.
    const std::uint64_t start = CommitPiece::precedingStartOf(m_durableEnd);
    std::optional<std::span<const std::uint8_t>> bytes = m_tail.bytes(start, end);
    if (!bytes) {
        m_pieceRead.resize(end - start);
        if (m_readFile->readAt(start, m_pieceRead) != m_pieceRead.size())
            throw StowboxError(kCorruptedValue, where(start));
        bytes = m_pieceRead;
        if (end == m_writeOffset && m_commitLog) {
            m_tail.restart(start, m_pieceRead);
            bytes = m_tail.bytes(start, end).value_or(*bytes);
        }
    }
    const std::size_t preceding = static_cast<std::size_t>(m_durableEnd - start);
    piece.precedingCrc = Crc32::compute(bytes->first(preceding));
    piece.bytes = bytes->subspan(preceding);
    return piece;
}

void StorageBackendVm::committed(std::uint64_t end) {
    // The record holds the bytes read back for its piece; a box that once lacked a long tail
    // keeps no copy of it.
    m_pieceRead = {};
    m_durableEnd = end;
    m_tail.dropBefore(CommitPiece::precedingStartOf(end));
    m_onlyInCommitLog = true;
    if (end == m_writeOffset) m_unsynced = false;
}

void StorageBackendVm::compact(const std::vector<Frame*>& frames) {
    if (!readyToCompact()) return;
    const std::vector<PlacedFrame> placed = placedInFileOrder(frames);
    writeCompactionCopy(*m_readFile, placed);
    // The replaced log's handles close here; the lazy box writes the new log's index after.
    takeCompactionCopy(placed, false);
}

bool StorageBackendVm::compactsOffThread() const {
    return m_commitLog && m_commitLog->diskWaitRunner();
}

bool StorageBackendVm::startCompaction(const std::vector<Frame*>& frames) {
    if (!compactsOffThread()) {
        compact(frames);
        return false;
    }
    if (!readyToCompact()) return false;
    CompactionUnderWay started{.frames = placedInFileOrder(frames),
                               .changes = m_changes,
                               .keyIndexWritten = std::make_shared<bool>(false)};
    std::uint64_t copyLength = 0;
    for (const PlacedFrame& placed : started.frames) copyLength += placed.length;
    std::shared_ptr<KeyLoad> keys = keysOfCopy(started.frames, copyLength);
    // The frames may be gone by the time the copy is taken: only their places go along.
    for (PlacedFrame& placed : started.frames) placed.frame = nullptr;
    m_compactionWait.start(m_commitLog->diskWaitRunner(),
                           [this, log = m_readFile.get(), places = started.frames, keys = std::move(keys), copyLength,
                            seed = crcSeed(), written = started.keyIndexWritten] {
                               writeCompactionCopy(*log, places);
                               if (keys) *written = writeKeyIndexOfCopy(std::move(*keys), copyLength, seed);
                           });
    m_compacting = std::move(started);
    return true;
}

std::shared_ptr<KeyLoad> StorageBackendVm::keysOfCopy(const std::vector<PlacedFrame>& frames,
                                                      std::uint64_t copyLength) const {
    if (!m_lazy || copyLength < KeyIndexFile::kWorthKeepingBytes) return nullptr;
    auto keys = std::make_shared<KeyLoad>();
    std::uint64_t offset = 0;
    for (const PlacedFrame& placed : frames) {
        const auto at = static_cast<std::int64_t>(offset);
        if (placed.frame->key.isInt())
            keys->addInt(placed.frame->key.asInt(), at, placed.length, false);
        else
            keys->addText(placed.frame->key.asText(), at, placed.length, false);
        offset += placed.length;
    }
    return keys;
}

bool StorageBackendVm::writeKeyIndexOfCopy(KeyLoad keys, std::uint64_t copyLength, std::uint32_t seed) const {
    try {
        // The table sorts the keys into their order here, off the box's thread.
        LazyKeyTable table;
        table.load(std::move(keys));
        const std::unique_ptr<File> copy = m_fs->openForRead(m_files.compactionCopy);
        const bool written = KeyIndexFile::writeTemporary(*m_fs, m_files.keyIndexPaths(), *copy, copyLength, seed, table);
        copy->close();
        return written;
    } catch (const std::exception& e) {
        // The copy is taken without it; the next refresh or open writes one.
        std::cerr << "The key index of the compacted " << m_files.name << " was not written: " << e.what()
                  << std::endl;
        return false;
    }
}

bool StorageBackendVm::endCompaction(const std::vector<Frame*>& frames) {
    if (!m_compacting) return false;
    const std::exception_ptr failure = m_compactionWait.join();
    const CompactionUnderWay started = *std::exchange(m_compacting, std::nullopt);
    // A failed copy stays where the next open deletes it, as compact()'s does, and the flag set.
    if (failure) std::rethrow_exception(failure);
    const std::vector<PlacedFrame> placed = placedInFileOrder(frames);
    const bool samePlaces = std::equal(placed.begin(), placed.end(), started.frames.begin(), started.frames.end(),
                                       [](const PlacedFrame& now, const PlacedFrame& then) {
                                           return now.offset == then.offset && now.length == then.length;
                                       });
    if (!samePlaces || m_changes != started.changes || refusesWrites() || m_commitLog->holdsRecordsOf(*this)) {
        dropCompactionCopy();
        return false;
    }
    // The last handles of the replaced file are closed on the runner's thread: a wait of the last
    // compaction's is long over by now.
    std::shared_ptr<ReplacedLog> replaced =
        std::make_shared<ReplacedLog>(takeCompactionCopy(placed, *started.keyIndexWritten));
    m_replacedLogClose.join();
    m_replacedLogClose.start(m_commitLog->diskWaitRunner(), [replaced] {
        replaced->read->close();
        replaced->write->close();
    });
    return true;
}

void StorageBackendVm::dropCompactionUnderWay() {
    if (!m_compacting) return;
    m_compacting.reset();
    if (m_compactionWait.join()) return;  // the next open deletes what the copy left
    dropCompactionCopy();
}

void StorageBackendVm::dropCompactionCopy() {
    if (m_fs->exists(m_files.compactionCopy)) m_fs->remove(m_files.compactionCopy);
    if (m_fs->exists(m_files.keyIndexCopy)) m_fs->remove(m_files.keyIndexCopy);
    m_compactionScheduled = false;
}

bool StorageBackendVm::readyToCompact() {
    if (m_compactionScheduled) return false;
    requireWritable();
    // A compaction can wait for the next open, which replays the commits the log keeps first.
    if (m_commitLog && m_commitLog->keeps(m_files.name)) return false;
    if (m_commitLog) m_commitLog->settle(*this);
    // The settling ends a sync of the file another thread waited for, which may have failed.
    requireWritable();
    // Stays set when the compaction fails, so a box whose log is shorter than its index says
    // is not copied again and again while it stays open.
    m_compactionScheduled = true;
    return true;
}

std::vector<StorageBackendVm::PlacedFrame> StorageBackendVm::placedInFileOrder(const std::vector<Frame*>& frames) {
    std::vector<PlacedFrame> placed;
    placed.reserve(frames.size());
    for (Frame* frame : frames) {
        assert(frame->offset < 0 || frame->length);
        if (frame->offset >= 0)
            placed.push_back({static_cast<std::uint64_t>(frame->offset), *frame->length, frame});
    }
    // No two live frames share an offset. A box written in key order is in file order already.
    const auto byOffset = [](const PlacedFrame& a, const PlacedFrame& b) { return a.offset < b.offset; };
    if (!std::is_sorted(placed.begin(), placed.end(), byOffset))
        std::sort(placed.begin(), placed.end(), byOffset);
    return placed;
}

StorageBackendVm::ReplacedLog StorageBackendVm::takeCompactionCopy(const std::vector<PlacedFrame>& placed,
                                                                   bool keyIndexBeside) {
    // The index names the old log's offsets; a crash after the rename must not find it.
    forgetKeyIndex();
    // Until the rename succeeds our handles still serve the old log.
    ++m_changes;
    m_fs->rename(m_files.compactionCopy, m_files.log);
    ReplacedLog replaced;
    try {
        replaced = openLog();
    } catch (const std::exception&) {
        // The old handles now point at the replaced file: reads there still find every frame at
        // its old offset, but appends would vanish with it.
        m_writeRefusal = kReopenFailed;
        throw;
    }
    std::uint64_t offset = 0;
    for (const PlacedFrame& live : placed) {
        live.frame->offset = static_cast<std::int64_t>(offset);
        offset += live.length;
    }
    // After the log's rename, and made durable by the same sync of the folder. A crash before it
    // may find either index beside either log; each is checked against the log it finds.
    if (keyIndexBeside) {
        try {
            KeyIndexFile::takeTemporary(*m_fs, m_files.keyIndexPaths());
            m_keyIndexEnd = m_writeOffset;
            m_keyIndexKept = true;
        } catch (const std::exception& e) {
            std::cerr << "The key index of the compacted " << m_files.name << " was not taken: " << e.what()
                      << std::endl;
        }
    }
    try {
        if (!m_commitLog || !m_commitLog->syncsRenameLater(*this)) m_fs->syncDirectory(m_files.folder);
    } catch (const std::exception&) {
        m_writeRefusal = kSyncFailed;
        throw;
    }
    // The new log is the copy, synced before the rename.
    m_unsynced = false;
    m_fileUnsynced = false;
    m_foundUnsynced = false;
    m_onlyInCommitLog = false;
    m_durableEnd = m_writeOffset;
    m_compactionScheduled = false;
    return replaced;
}

void StorageBackendVm::writeCompactionCopy(File& log, const std::vector<PlacedFrame>& frames) const {
    auto copy = m_fs->openForWrite(m_files.compactionCopy, FileSystem::WriteMode::Empty);
    // On any failure the partial copy stays where the next open deletes it; the log is untouched.
    std::uint64_t written = 0;
    // Frames that follow each other in the log are copied as one run of bytes, which the
    // system copies in the kernel where it can: they never pass through this process.
    for (std::size_t first = 0; first < frames.size();) {
        const std::uint64_t start = frames[first].offset;
        std::uint64_t end = start + frames[first].length;
        std::size_t next = first + 1;
        for (; next < frames.size() && frames[next].offset == end; ++next) end += frames[next].length;
        first = next;

        const std::uint64_t copied = copy->copyFrom(log, start, end - start, written);
        if (copied < end - start) throw StowboxError(kCompactionEof, where(start + copied));
        written += copied;
    }
    copy->sync();
    copy->close();
}

void StorageBackendVm::clear() {
    dropCompactionUnderWay();
    requireWritable();
    if (m_commitLog) m_commitLog->settle(*this);
    requireWritable();
    forgetKeyIndex();
    m_unsynced = true;
    m_fileUnsynced = true;
    ++m_changes;
    m_tail.forget();
    m_writeFile->truncate(0);
    m_writeOffset = 0;
    m_durableEnd = 0;
}

void StorageBackendVm::close() {
    closeFiles(false);
}

void StorageBackendVm::deleteFromDisk() {
    if (m_commitLog) m_commitLog->requireRewritable(m_files.name);
    if (!m_lock) m_lock = lockBoxFiles(*m_fs, m_files);
    closeFiles(true);
}

void StorageBackendVm::closeFiles(bool deleteLog) {
    std::exception_ptr failure;
    const auto attempt = [&failure](auto&& step) {
        try {
            step();
        } catch (const std::exception&) {
            if (!failure) failure = std::current_exception();
        }
    };
    attempt([this] { dropCompactionUnderWay(); });
    // What a failed close of a replaced file left is of no file the box still has.
    m_replacedLogClose.join();
    // Before anything else can open the box and rewrite its file.
    attempt([this] {
        if (m_commitLog) m_commitLog->leave(*this);
    });
    m_commitLog.reset();
    attempt([this] {
        if (m_readFile) m_readFile->close();
    });
    m_readFile.reset();
    attempt([this] {
        if (m_writeFile) m_writeFile->close();
    });
    m_writeFile.reset();
    if (m_lock) {
        if (deleteLog)
            attempt([this] {
                KeyIndexFile::remove(*m_fs, m_files.keyIndexPaths());
                if (m_fs->exists(m_files.log)) m_fs->remove(m_files.log);
            });
        // Deleted while still locked: a process that opened the file meanwhile finds its lock
        // on a file that is gone and tries again, instead of sharing the box with a newcomer.
        attempt([this] {
            if (m_fs->exists(m_files.lock)) m_fs->remove(m_files.lock);
        });
        m_lock.reset();
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace stowbox
