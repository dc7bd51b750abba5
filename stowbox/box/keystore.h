// The key index of one box: every live key with its newest frame, in key order, plus the
// pending write transactions that let a failed file write be undone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <typeinfo>
#include <vector>

#include "stowbox/binary/frame.h"
#include "stowbox/box/key_comparator.h"
#include "stowbox/object/stowbox_object.h"
#include "stowbox/util/indexable_skip_list.h"

namespace stowbox {

class BoxBaseImpl;
class ChangeNotifier;
class StowboxObject;

class Keystore final {
public:
    // The box owns the keystore and outlives it; stored objects are attached to that box.
    Keystore(BoxBaseImpl& box, ChangeNotifier& notifier);
    ~Keystore();
    Keystore(const Keystore&) = delete;
    Keystore& operator=(const Keystore&) = delete;

    // Stores a value or lazy frame under its key (its lazy copy when `lazy`), or removes the key
    // for a deleted frame. Counts a displaced frame as superseded, detaches a displaced stored
    // object and, when `notify`, emits a box event. Returns the displaced frame.
    std::optional<Frame> insert(Frame frame, bool lazy = false, bool notify = true);

    // Loads the frames of a box file, in file order, into an empty index: the same result as
    // inserting each in turn with notify off, built in one pass.
    void loadFrames(std::vector<Frame> framesInFileOrder, bool lazy);

    // Moves the frames of one write into the index, leaving each its deleted flag and room for
    // its place, and queues its transaction; false (nothing queued) when the write changes
    // nothing. Until the transaction is placed or undone, the index's frames of its keys carry
    // marks of it in place of an offset.
    bool beginTransaction(std::span<Frame> frames);
    // Gives the index's frames of the oldest transaction the lengths and offsets its append gave
    // `written`, the frames it began with; a key written twice takes its last frame's. Runs before
    // another transaction begins, which may take over its keys.
    void placeWritten(std::span<const Frame> written);
    void commitTransaction();  // drops the oldest transaction
    void cancelTransaction();  // undoes the oldest transaction in the index

    const Frame* get(const Key& key) const;
    bool containsKey(const Key& key) const;
    std::vector<Key> getKeys() const;
    std::vector<Value> getValues() const;
    // The live frames in key order, for the backend to copy and re-place during compaction.
    std::vector<Frame*> frames();
    std::vector<const Frame*> frames() const;
    // The live frames from the first key that does not order before `first`, in key order, for
    // as long as `visit` returns true: a walk of one stretch of keys without a copy of the others.
    void visitFrom(const Key& first, const std::function<bool(const Frame&)>& visit) const;

    std::size_t length() const;
    // Removes every frame (detaching stored objects, one event each) and returns their count.
    std::size_t clear();
    void close();

    std::size_t deletedEntries() const { return m_deletedEntries; }
    void resetDeletedEntries() { m_deletedEntries = 0; }

    std::size_t pendingTransactions() const { return m_transactions.size(); }

private:
    // A key of a write whose append has not ended yet: what undoes the write there, and where
    // the index keeps the write's frame of it.
    struct WrittenKey {
        std::optional<Frame> displaced;  // what the key held before the write; none when absent
        std::optional<Key> absentKey;    // the key, while nothing displaced names it
        Frame* indexed = nullptr;        // the write's frame in the index; null once the write deleted it
        std::uint32_t lastFrame = 0;     // the write's last frame of the key
        bool added = false;              // some frame of the write puts the key (not only deletes it)

        const Key& key() const { return displaced ? displaced->key : *absentKey; }
        // Hands the duty to restore a key over to this write, which displaced a frame of an
        // earlier write that failed.
        void takeOverDisplaced(std::optional<Frame> frame);
    };
    struct KeyTransaction {
        std::vector<WrittenKey> keys;  // one per key, in the order the write first touched them
    };

    struct Inserted {
        Frame* indexed;  // null for a deleted frame
        std::optional<Frame> displaced;
    };
    // Keeps the room of a transaction's keys for the next one; what they displaced goes now.
    void spare(std::vector<WrittenKey>&& keys);
    // Takes the frame by reference so that it moves once, into the store.
    Inserted insertFrame(Frame&& frame, bool lazy, bool notify);
    WrittenKey* laterWriteOf(const Key& key);
    // Puts a displaced frame back after its write failed, re-attaching its stored object.
    void restore(Frame frame);
    // Disposes the stored object of a frame leaving the index, unless it is `keep`, the object
    // of the frame taking its place.
    void detachStoredObject(const Frame& removed, const StowboxObject* keep);
    // Not named emit: the app includes this header after Qt, whose emit is a macro.
    void notifyListeners(const Key& key, const Value* value);

    BoxBaseImpl& m_box;
    ChangeNotifier& m_notifier;
    IndexableSkipList m_store;
    std::deque<KeyTransaction> m_transactions;  // oldest first
    // The room of the last transaction's keys, emptied, for the next: a sale writes a box a dozen
    // times. Kept only while it holds at most kKeptSpareKeys.
    static constexpr std::size_t kKeptSpareKeys = 4096;
    std::vector<WrittenKey> m_spareKeys;
    std::size_t m_deletedEntries = 0;           // superseded frames still in the file
    StoredObjectFinder m_storedObject;
};

}  // namespace stowbox
