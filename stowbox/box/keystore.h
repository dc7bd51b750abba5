// The key index of one box: every live key with its newest frame, in key order, plus the
// pending write transactions that let a failed file write be undone.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "stowbox/binary/frame.h"
#include "stowbox/box/key_comparator.h"
#include "stowbox/box/key_load.h"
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
    // The same for the keys of a lazy box file: only the live keys become frames, in key order.
    void loadKeys(KeyLoad keys);

    // Inserts the frames of one write and queues its transaction; false (nothing queued) when
    // the write changes nothing.
    bool beginTransaction(const std::vector<Frame>& frames);
    void commitTransaction();  // drops the oldest transaction
    void cancelTransaction();  // undoes the oldest transaction in the index

    const Frame* get(const Key& key) const;
    bool containsKey(const Key& key) const;
    std::vector<Key> getKeys() const;
    std::vector<Value> getValues() const;
    // The live frames in key order, for the backend to copy and re-place during compaction.
    std::vector<Frame*> frames();
    std::vector<const Frame*> frames() const;
    // Sets the length and offset of the index's frame of each key once its append succeeded.
    void placeWritten(const std::vector<Frame>& written);

    std::size_t length() const;
    // Removes every frame (detaching stored objects, one event each) and returns their count.
    std::size_t clear();
    void close();

    std::size_t deletedEntries() const { return m_deletedEntries; }
    void resetDeletedEntries() { m_deletedEntries = 0; }

    std::size_t pendingTransactions() const { return m_transactions.size(); }

private:
    // One write whose append has not ended yet.
    struct KeyTransaction {
        std::set<Key, KeyLess> added;             // keys the write puts (not those it deletes)
        std::map<Key, Frame, KeyLess> displaced;  // the frame to restore per key if the write fails
    };

    bool pendingTouches(const KeyTransaction& transaction, const Key& key) const;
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
    std::size_t m_deletedEntries = 0;           // superseded frames still in the file
};

}  // namespace stowbox
