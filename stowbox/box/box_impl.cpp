// Writes of a normal box: checked, encoded, entered into the index, appended, or undone.
#include "stowbox/box/box_impl.h"

#include <algorithm>

#include "stowbox/backend/storage_backend.h"
#include "stowbox/object/stowbox_object.h"

namespace stowbox {

// Answers reads from the index in memory and sends every change through write. putAll, deleteAll
// and putAllAndDelete each build one list of frames; write encodes it, enters it into the index as
// a transaction, appends it to the file and commits, or cancels the transaction if the append
// throws.
BoxImpl::BoxImpl(TypeRegistry& engine, std::string_view name, std::unique_ptr<StorageBackend> backend,
                 const std::type_info& valueType)
    : BoxBaseImpl(engine, name, std::move(backend), valueType) {}

const Value* BoxImpl::get(const Key& key) const {
    checkOpen();
    const Frame* frame = keystore().get(key);
    return frame ? &frame->value : nullptr;
}

std::vector<Value> BoxImpl::values() const {
    checkOpen();
    return keystore().getValues();
}

std::map<Key, Value, KeyLess> BoxImpl::toMap() const {
    std::map<Key, Value, KeyLess> map;
    // The end hint saves a search per entry when the frames come in key order; the map is right in
    // any order.
    for (const Frame* frame : keystore().frames()) map.emplace_hint(map.end(), frame->key, frame->value);
    return map;
}

void BoxImpl::putAll(Entries entries) {
    write(valueFrames(std::move(entries)));
}

void BoxImpl::deleteKey(const Key& key) {
    deleteAll({key});
}

void BoxImpl::deleteAll(const std::vector<Key>& keys) {
    checkOpen();
    std::vector<Frame> frames;
    for (const Key& key : keys)
        if (keystore().containsKey(key)) frames.push_back(Frame::deletedFrame(key));
    write(std::move(frames));
}

void BoxImpl::putAllAndDelete(Entries entries, const std::vector<Key>& keys) {
    checkOpen();
    std::vector<Frame> frames = valueFrames(std::move(entries));
    const std::size_t puts = frames.size();
    for (const Key& key : keys) {
        // Searches the first `puts` frames only, so delete frames added by this loop do not count
        // as puts. begin() is taken anew for each key because push_back may move the frames.
        const bool put = std::any_of(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(puts),
                                     [&key](const Frame& frame) { return frame.key == key; });
        if (put || keystore().containsKey(key)) frames.push_back(Frame::deletedFrame(key));
    }
    write(std::move(frames));
}

void BoxImpl::write(std::vector<Frame> frames) {
    checkOpen();
    if (frames.empty()) return;
    // Everything that can refuse the write runs before the index changes.
    checkStoredObjects(*this, frames);
    EncodedFrames encoded = backend().encodeFrames(frames);
    if (!index().beginTransaction(frames)) return;
    try {
        backend().appendFrames(encoded, frames);
    } catch (...) {
        index().cancelTransaction();
        throw;
    }
    // A frame's place in the file is known only after the append, so the index learns it here.
    index().placeWritten(frames);
    index().commitTransaction();
    // Comes after the commit, so the rule counts what this write superseded and a rewrite includes
    // its frames.
    performCompactionIfNeeded();
}

}  // namespace stowbox
