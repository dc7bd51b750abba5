// A lazy box: only keys and file places in memory, each value read from the file when asked.
#pragma once

#include <functional>
#include <optional>

#include "stowbox/box/box_base_impl.h"
#include "stowbox/box/lazy_box_places.h"
#include "stowbox/box/lazy_key_table.h"
#include "stowbox/box/lazy_value_cache.h"

namespace stowbox {

class LazyBoxImpl final : public BoxBaseImpl {
public:
    LazyBoxImpl(TypeRegistry& engine, std::string_view name, std::unique_ptr<StorageBackend> backend,
                const std::type_info& valueType);

    bool lazy() const override { return true; }

    std::vector<Key> keys() const override;
    std::size_t length() const override;
    bool containsKey(const Key& key) const override;
    std::size_t deletedEntries() const override;
    // The keys live in the table below; the normal boxes' index stays empty here.
    const Keystore& keystore() const = delete;
    // The count and fingerprint of the live keys, kept as they come and go.
    const KeyPrint& keyPrint() const;
    // Where the key's newest frame lies; none when absent.
    std::optional<KeyPlace> place(const Key& key) const;
    // The live keys in key order, for as long as `visit` returns true, without a copy of each;
    // `visit` must not write to the box.
    void visitKeys(const std::function<bool(const KeyView&)>& visit) const;
    // The same from the first key not before `from`.
    void visitKeysFrom(const Key& from, const std::function<bool(const KeyView&)>& visit) const;

    // The key's value read from the file, or kept from the box's last writes and reads when it is a
    // plain value; none when absent, without touching the file.
    std::optional<Value> get(const Key& key);
    // The same for a caller that writes the value anew once changed: what the box kept of it is
    // handed over rather than copied, and a value read from the file is not kept, so the next get
    // before that write reads the file.
    std::optional<Value> take(const Key& key);
    // Every live value with its key, in key order, each read from the file as `get` reads it but
    // without a look-up of its key: a walk of the whole box. `visit` must not write to the box.
    void visitValues(const std::function<void(const Key&, const Value&)>& visit);
    // Where the live keys' frames lie now, to be read on another thread in file order (see
    // LazyBoxPlaces for what the taker must hold while it reads), by as many threads at once as
    // `readers`. The places of the keys the box opened with are read by the reading thread: a box
    // of millions held the box's thread while they were read here.
    LazyBoxPlaces places(std::size_t readers = 1);
    // Only the frames at `places`, found by such a walk, to be read again on the box's thread.
    LazyBoxPlaces placesOf(std::vector<KeyPlace> places, std::size_t readers = 1);
    // Of the frames at `places`, found by such a walk, those still their keys' newest, read again in
    // file order and handed over as `get` gives them: a key written or deleted since is passed over.
    void visitNewestAt(std::vector<KeyPlace> places, const std::function<void(const Key&, Value&&)>& visit);
    // The live keys whose newest frames lie at `places`; one walk of the keys.
    std::vector<Key> keysAt(const std::vector<KeyPlace>& places) const;
    // The index changes only once the append succeeded: a failed write leaves it as it was.
    void putAll(Entries entries) override;
    // One delete frame per key present at the call, in one append; absent keys write nothing.
    void deleteAll(const std::vector<Key>& keys);
    // The live frames are copied to a new log; the key index beside it is written anew.
    void compact() override;
    void initialize() override;

private:
    // A handle on the log for each of `readers`, at least one.
    std::vector<DetachedLog> detachedLogs(std::size_t readers);
    bool startCompaction() override;
    void endCompaction() override;
    // The live frames handed to `rewrite`, which gives them their places in the new log when it
    // replaced the old one (true); the table and the values kept then take those places.
    void compactLiveFrames(const std::function<bool(const std::vector<Frame*>&)>& rewrite);
    std::size_t clearIndex() override;
    // The next open reads the keys from the key index instead of walking the log.
    void beforeClose() override;

    // The live keys as lazy frames in key order, for the backend's walks and compaction; only
    // those after `after` when it is given.
    std::vector<Frame> liveFrames(const Key* after = nullptr) const;
    Value read(const Key& key, const KeyPlace& place);
    // The value at the key's place. A place from the key index file that does not hold the key's
    // frame shows the index wrong: the keys are read from a walk of the log instead, and `place`
    // becomes the key's place there; none when the log holds no live frame of it.
    std::optional<Value> readNewest(const Key& key, KeyPlace& place);
    // A stored object read from the file learns its box and key.
    void attach(const Key& key, const Value& value);
    void write(std::vector<Frame> frames);
    void notifyListeners(const Key& key, const Value* value);

    LazyKeyTable m_table;
    LazyValueCache m_values;  // what the last writes and reads gave, for the next change to read again
};

}  // namespace stowbox
