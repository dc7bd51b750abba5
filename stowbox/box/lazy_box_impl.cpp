// Reads and writes of a lazy box.
#include "stowbox/box/lazy_box_impl.h"

#include "stowbox/backend/storage_backend.h"
#include "stowbox/object/stowbox_object.h"

namespace stowbox {

LazyBoxImpl::LazyBoxImpl(TypeRegistry& engine, std::string_view name, std::unique_ptr<StorageBackend> backend,
                         const std::type_info& valueType)
    : BoxBaseImpl(engine, name, std::move(backend), valueType) {}

std::optional<Value> LazyBoxImpl::get(const Key& key) {
    checkOpen();
    const Frame* frame = keystore().get(key);
    if (frame == nullptr) return std::nullopt;
    return read(key, *frame);
}

void LazyBoxImpl::visitValues(const std::function<void(const Key&, const Value&)>& visit) {
    checkOpen();
    std::vector<const Frame*> frames = keystore().frames();
    std::erase_if(frames, [](const Frame* frame) { return frame->deleted; });
    backend().readValues(frames, [&](const Frame& frame, Value value) {
        attach(frame.key, value);
        visit(frame.key, value);
    });
}

Value LazyBoxImpl::read(const Key& key, const Frame& frame) {
    Value value = backend().readValue(frame);
    attach(key, value);
    return value;
}

void LazyBoxImpl::attach(const Key& key, const Value& value) {
    if (const std::shared_ptr<StowboxObject> object = value.asRecord<StowboxObject>()) {
        object->checkStorable(*this, key);
        object->attach(shared_from_this(), key);
    }
}

void LazyBoxImpl::putAll(Entries entries) {
    checkOpen();
    write(valueFrames(std::move(entries)));
}

void LazyBoxImpl::deleteAll(const std::vector<Key>& keys) {
    checkOpen();
    std::vector<Frame> frames;
    for (const Key& key : keys)
        if (keystore().containsKey(key)) frames.push_back(Frame::deletedFrame(key));
    write(std::move(frames));
}

void LazyBoxImpl::write(std::vector<Frame> frames) {
    if (frames.empty()) return;
    checkStoredObjects(*this, frames);
    const EncodedFrames encoded = backend().encodeFrames(frames);
    backend().appendFrames(encoded, frames);
    for (Frame& frame : frames) index().insert(std::move(frame), /*lazy=*/true);
    performCompactionIfNeeded();
}

}  // namespace stowbox
