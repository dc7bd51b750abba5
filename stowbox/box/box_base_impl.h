// What every box does, normal or lazy: its name, key listings, writes, clearing and closing.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "stowbox/binary/key.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/change_notifier.h"
#include "stowbox/box/keystore.h"

namespace stowbox {

class StorageBackend;
class TypeRegistry;

// Box names are compared lower-cased everywhere.
std::string lowerCaseBoxName(std::string_view name);

// Boxes are owned by std::shared_ptr: stored objects and object lists refer back to them weakly.
class BoxBaseImpl : public std::enable_shared_from_this<BoxBaseImpl> {
public:
    using Entries = std::vector<std::pair<Key, Value>>;

    virtual ~BoxBaseImpl();
    BoxBaseImpl(const BoxBaseImpl&) = delete;
    BoxBaseImpl& operator=(const BoxBaseImpl&) = delete;

    const std::string& name() const { return m_name; }
    virtual bool lazy() const = 0;
    bool isOpen() const { return m_open; }
    // The class of the box's values; `Value` for an untyped box.
    std::type_index valueType() const { return m_valueType; }
    // "Box<BillModel>", "LazyBox<dynamic>": the box as messages name it.
    std::string typeDisplayName() const;

    // Every operation below fails with "Box has already been closed." once the box is closed.

    // The live keys in key order, copied: a caller may write to the box while walking them.
    virtual std::vector<Key> keys() const;
    virtual std::size_t length() const;
    bool isEmpty() const { return length() == 0; }
    bool isNotEmpty() const { return length() > 0; }
    virtual bool containsKey(const Key& key) const;
    // Frames in the file that a later one replaced or deleted; the compaction rule counts them.
    virtual std::size_t deletedEntries() const;

    void put(Key key, Value value);
    // One frame per entry, in order, written in one append.
    virtual void putAll(Entries entries) = 0;

    // Makes every write so far durable; a closed box has nothing to flush.
    void flush();
    // Syncs the file as the open found it, where it was never synced since and the box wrote
    // nothing yet, so that its first flush waits for the commit log alone; whether it did.
    bool syncFileFoundAtOpen();
    // Makes every write so far of each open box durable, as one commit where they share a commit
    // log (see flushBackendsTogether).
    static void flushTogether(std::span<BoxBaseImpl* const> boxes);
    // Whether what the boxes are written from now on until they are flushed together reaches the
    // disk, after a kill or a power cut, only as a prefix of the order it was written in (see
    // backendsKeepWriteOrder); false when one of them is closed.
    static bool keepWriteOrderUntilFlushedTogether(std::span<BoxBaseImpl* const> boxes);

    // Empties the file and the index; the number of entries removed.
    std::size_t clear();
    // Rewrites the file with the live frames only.
    virtual void compact();
    // Closing a closed box does nothing.
    void close();
    // Deletes the box's files, closing the box first when it is open.
    void deleteFromDisk();

    // Loads the box file into the index; the engine calls it once, right after construction.
    virtual void initialize();
    // Compacts when the superseded frames call for it, or once no CompactionHold stands, or after
    // the commit log's next checkpoint where it would otherwise checkpoint first; runs after every
    // successful write. Whether it compacted now, or began to where `offThread` lets the backend
    // write the copy on another thread.
    bool performCompactionIfNeeded(bool offThread = false);
    // The compaction that waited for the commit log's checkpoint, once the log took it, when the
    // rule still calls for it (it waits again while the log still holds bytes of the box); whether
    // it ran, or began: its copy is written on another thread where the backend can
    // (StorageBackend::startCompaction), and endCompactionUnderWay finishes it.
    bool compactAfterCheckpointAhead();
    // Waits for the copy of a compaction that began and takes it, or drops it when the box wrote
    // meanwhile; whether one was under way.
    bool endCompactionUnderWay();

    // Change events of the box; nothing in the app listens, the stream closes with the box.
    ChangeNotifier& notifier() { return m_notifier; }
    // The index of a normal box; a lazy box keeps its keys in a table of its own.
    const Keystore& keystore() const { return m_keystore; }

protected:
    // `engine` outlives its boxes.
    BoxBaseImpl(TypeRegistry& engine, std::string_view name, std::unique_ptr<StorageBackend> backend,
                const std::type_info& valueType);

    void checkOpen() const;
    static std::vector<Frame> valueFrames(Entries entries);
    StorageBackend& backend() { return *m_backend; }
    TypeRegistry& engine() { return m_engine; }
    Keystore& index() { return m_keystore; }
    // Empties the index after the file was emptied; how many entries it held.
    virtual std::size_t clearIndex();
    // Runs while the box is closing, before its files close.
    virtual void beforeClose() {}
    // compact(), the copy left to another thread: whether it is under way.
    virtual bool startCompaction();
    // The end of a compaction startCompaction began.
    virtual void endCompaction();

private:
    TypeRegistry& m_engine;
    const std::string m_name;  // lower-cased
    const std::type_index m_valueType;
    const std::string m_valueTypeName;  // for messages; "dynamic" for an untyped box
    const std::unique_ptr<StorageBackend> m_backend;
    ChangeNotifier m_notifier;
    Keystore m_keystore;
    bool m_open = true;
    bool m_compactionWaits = false;  // for the commit log's checkpoint ahead of need
    bool m_compactionUnderWay = false;  // its copy written on another thread
};

}  // namespace stowbox
