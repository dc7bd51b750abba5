// Reads and writes of a lazy box.
#include "stowbox/box/lazy_box_impl.h"

#include <algorithm>

#include "stowbox/backend/storage_backend.h"
#include "stowbox/box/change_notifier.h"
#include "stowbox/box/key_comparator.h"
#include "stowbox/object/stowbox_object.h"

namespace stowbox {

LazyBoxImpl::LazyBoxImpl(TypeRegistry& engine, std::string_view name, std::unique_ptr<StorageBackend> backend,
                         const std::type_info& valueType)
    : BoxBaseImpl(engine, name, std::move(backend), valueType) {}

void LazyBoxImpl::initialize() {
    backend().initializeLazy(engine(), m_table);
}

std::vector<Key> LazyBoxImpl::keys() const {
    checkOpen();
    return m_table.keys();
}

std::size_t LazyBoxImpl::length() const {
    checkOpen();
    return m_table.size();
}

bool LazyBoxImpl::containsKey(const Key& key) const {
    checkOpen();
    return m_table.contains(key);
}

std::size_t LazyBoxImpl::deletedEntries() const {
    return m_table.superseded();
}

const KeyPrint& LazyBoxImpl::keyPrint() const {
    checkOpen();
    return m_table.print();
}

std::optional<KeyPlace> LazyBoxImpl::place(const Key& key) const {
    checkOpen();
    return m_table.get(key);
}

void LazyBoxImpl::visitKeys(const std::function<bool(const KeyView&)>& visit) const {
    checkOpen();
    m_table.visit([&visit](const KeyView& key, const KeyPlace&) { return visit(key); });
}

void LazyBoxImpl::visitKeysFrom(const Key& from, const std::function<bool(const KeyView&)>& visit) const {
    checkOpen();
    m_table.visitFrom(from, [&visit](const KeyView& key, const KeyPlace&) { return visit(key); });
}

// Looks up the key's place, then a value kept for that key at that place, and only then reads the
// log. Asking by place as well as key keeps a value of an older frame from being returned.
std::optional<Value> LazyBoxImpl::get(const Key& key) {
    checkOpen();
    std::optional<KeyPlace> place = m_table.get(key);
    if (!place) return std::nullopt;
    if (const Value* kept = m_values.find(key, *place)) return *kept;
    std::optional<Value> value = readNewest(key, *place);
    // readNewest may have corrected the place, so the value is kept under the place it was really
    // read from. The copy is needed because the original is returned.
    if (value) m_values.keep(key, *place, Value(*value));
    return value;
}

// Unlike get, leaves a value read from the log out of the kept ones.
std::optional<Value> LazyBoxImpl::take(const Key& key) {
    checkOpen();
    std::optional<KeyPlace> place = m_table.get(key);
    if (!place) return std::nullopt;
    if (std::optional<Value> kept = m_values.take(key, *place)) return kept;
    return readNewest(key, *place);
}

// Reads at the given place and, if that throws, has the backend walk the log and tries once more.
// If the table said 100 and the walk finds the key at 140, `place` becomes 140 for the caller too.
// A key the walk does not find is absent, and a second failure goes to the caller.
std::optional<Value> LazyBoxImpl::readNewest(const Key& key, KeyPlace& place) {
    try {
        return read(key, place);
    } catch (const std::exception&) {
        // False means there is no walk to fall back on, so the first error stands.
        if (!backend().walkInsteadOfKeyIndex(m_table)) throw;
    }
    const std::optional<KeyPlace> walked = m_table.get(key);
    if (!walked) return std::nullopt;
    place = *walked;
    return read(key, place);
}

// Builds a lazy frame for each live key in key order, or only for the keys after `after`. With
// keys 3, 5 and 9 and `after` 5, the result holds 9 alone.
std::vector<Frame> LazyBoxImpl::liveFrames(const Key* after) const {
    std::vector<Frame> frames;
    const auto take = [&frames, after](const KeyView& key, const KeyPlace& place) {
        Key taken = key.toKey();
        // The walk may start at `after` itself when that key is still live, so it is left out
        // here.
        if (!after || !(taken == *after)) frames.push_back(Frame::lazyFrame(std::move(taken), place.length, place.offset));
        return true;
    };
    if (after) {
        m_table.visitFrom(*after, take);
    } else {
        frames.reserve(m_table.size());
        m_table.visit(take);
    }
    return frames;
}

// Each round lists the live frames after the last key visited. If reading c fails once a and b
// were visited, the next round starts after b, so neither is visited twice. This relies on
// readValues handing the frames over in the order given.
void LazyBoxImpl::visitValues(const std::function<void(const Key&, const Value&)>& visit) {
    checkOpen();
    std::optional<Key> visited;  // the last key handed to `visit`
    for (;;) {
        const std::vector<Frame> frames = liveFrames(visited ? &*visited : nullptr);
        std::vector<const Frame*> placed;
        placed.reserve(frames.size());
        for (const Frame& frame : frames) placed.push_back(&frame);
        // Tells an error thrown by `visit` from one in reading: the visitor's own error must reach
        // the caller and not start another round.
        bool inVisit = false;
        try {
            backend().readValues(placed, [&](const Frame& frame, Value value) {
                attach(frame.key, value);
                inVisit = true;
                visit(frame.key, value);
                inVisit = false;
                visited = frame.key;
            });
            return;
        } catch (const std::exception&) {
            // A frame the key index placed wrongly: the walk goes on from the keys of the log's own
            // walk, after the last one visited.
            if (inVisit || !backend().walkInsteadOfKeyIndex(m_table)) throw;
        }
    }
}

LazyBoxPlaces LazyBoxImpl::places(std::size_t readers) {
    checkOpen();
    return LazyBoxPlaces(m_table.placesLater(), detachedLogs(readers));
}

LazyBoxPlaces LazyBoxImpl::placesOf(std::vector<KeyPlace> places, std::size_t readers) {
    checkOpen();
    return LazyBoxPlaces(std::move(places), detachedLogs(readers));
}

std::vector<DetachedLog> LazyBoxImpl::detachedLogs(std::size_t readers) {
    std::vector<DetachedLog> logs;
    // At least one log is opened, so 0 readers get one and 3 get three.
    for (std::size_t i = 0; i < std::max<std::size_t>(1, readers); ++i) logs.push_back(backend().detach());
    return logs;
}

void LazyBoxImpl::visitNewestAt(std::vector<KeyPlace> places,
                                const std::function<void(const Key&, Value&&)>& visit) {
    placesOf(std::move(places)).visitFrames([&](const KeyPlace& place, Key&& key, Value&& value) {
        // A place may have been superseded since it was collected. The frame counts only while the
        // table names this very place for its key: one read at 40 is passed over when the key now
        // lies at 90 or is gone.
        if (m_table.get(key) != place) return true;
        attach(key, value);
        visit(key, std::move(value));
        return true;
    });
}

// Walks the table once and searches the sorted offsets for each key. Keys come in table order, not
// in the order of `places`, and a place given twice yields its key once. With a at 50, b at 30 and
// c at 10, places 10 and 50 give a, then c.
std::vector<Key> LazyBoxImpl::keysAt(const std::vector<KeyPlace>& places) const {
    checkOpen();
    std::vector<Key> keys;
    if (places.empty()) return keys;
    std::vector<std::int64_t> offsets;
    offsets.reserve(places.size());
    for (const KeyPlace& place : places) offsets.push_back(place.offset);
    std::ranges::sort(offsets);
    m_table.visit([&](const KeyView& key, const KeyPlace& place) {
        if (std::ranges::binary_search(offsets, place.offset)) keys.push_back(key.toKey());
        return true;
    });
    return keys;
}

Value LazyBoxImpl::read(const Key& key, const KeyPlace& place) {
    Value value = backend().readValue(Frame::lazyFrame(key, place.length, place.offset));
    attach(key, value);
    return value;
}

void LazyBoxImpl::attach(const Key& key, const Value& value) {
    if (const std::shared_ptr<StowboxObject> object = value.asRecord<StowboxObject>()) {
        // Checked first, so an object that may not be stored here is refused before it is tied to
        // the box.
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
    // Absent keys get no deletion frame, and if none is left nothing is appended. A key listed
    // twice passes twice, because the table changes only in write, which handles the repeat.
    for (const Key& key : keys)
        if (m_table.contains(key)) frames.push_back(Frame::deletedFrame(key));
    write(std::move(frames));
}

void LazyBoxImpl::notifyListeners(const Key& key, const Value* value) {
    // Asked first to save copying the value when nobody listens to this key.
    if (!notifier().hears(key)) return;
    notifier().notify(BoxEvent{key, value ? std::optional<Value>(*value) : std::nullopt});
}

// Appends the frames to the log first and changes the table after, so a failed check, encoding or
// append leaves the table and the kept values as they were.
void LazyBoxImpl::write(std::vector<Frame> frames) {
    if (frames.empty()) return;
    checkStoredObjects(*this, frames);
    EncodedFrames encoded = backend().encodeFrames(frames);
    // The loop below needs the offset and length the append gives each frame.
    backend().appendFrames(encoded, frames);
    for (Frame& frame : frames) {
        if (frame.deleted) {
            m_values.forget(frame.key);
            if (!m_table.remove(frame.key)) continue;  // deleted twice in one write
            m_table.addSuperseded(1);
            notifyListeners(frame.key, nullptr);
            continue;
        }
        // Frames are taken in write order, so a key put twice ends at its later place.
        if (m_table.place(frame.key, {frame.offset, *frame.length})) m_table.addSuperseded(1);
        attach(frame.key, frame.value);
        notifyListeners(frame.key, &frame.value);
        // Comes last because it moves the value out, which attaching and notifying still need.
        m_values.keep(frame.key, {frame.offset, *frame.length}, std::move(frame.value));
    }
    // Waits until the table names every new frame, since a compaction writes only what the table
    // names.
    performCompactionIfNeeded();
}

void LazyBoxImpl::compact() {
    checkOpen();
    // The new log holds only what the table names: taken from a key index, a key it left out
    // would be gone for good. A compaction reads every live frame anyway; the walk costs as much.
    backend().walkInsteadOfKeyIndex(m_table);
    if (m_table.superseded() == 0) return;
    compactLiveFrames([this](const std::vector<Frame*>& placed) {
        backend().compact(placed);
        return true;
    });
}

// Lists the live frames for the backend but changes no place in the table. endCompaction lists
// them again, so it also sees the writes made in between.
bool LazyBoxImpl::startCompaction() {
    checkOpen();
    backend().walkInsteadOfKeyIndex(m_table);
    if (m_table.superseded() == 0) return false;
    std::vector<Frame> frames = liveFrames();
    std::vector<Frame*> placed;
    placed.reserve(frames.size());
    for (Frame& frame : frames) placed.push_back(&frame);
    return backend().startCompaction(placed);
}

void LazyBoxImpl::endCompaction() {
    compactLiveFrames([this](const std::vector<Frame*>& placed) { return backend().endCompaction(placed); });
}

// Gives `rewrite` pointers to the live frames, which it re-places in the new log, then copies
// their places back into the table and the kept values. Frames at 0 and 45, each 20 long, might
// end at 0 and 20. The table must not gain or lose keys meanwhile, because the places go back by
// position.
void LazyBoxImpl::compactLiveFrames(const std::function<bool(const std::vector<Frame*>&)>& rewrite) {
    std::vector<Frame> frames = liveFrames();
    std::vector<Frame*> placed;
    placed.reserve(frames.size());
    for (Frame& frame : frames) placed.push_back(&frame);
    // The frames carry the places the log holds them at, whether the compaction ended, failed
    // before the new log replaced the old, or failed after it had re-placed them.
    // The values kept go with their frames: the next sale's change of an index reads again what
    // the last ones wrote, compaction or not. Each kept key's frame is found among the live ones,
    // in key order side by side, where a look-up in the table may read its base from the key
    // index file; a box compacted every few sales keeps a thousand values.
    const auto placeOf = [&frames](const Key& key) -> std::optional<KeyPlace> {
        const auto at = std::lower_bound(frames.begin(), frames.end(), key, [](const Frame& frame, const Key& k) {
            return defaultKeyComparator(frame.key, k) < 0;
        });
        // lower_bound stops at the first key not ordered before this one, which may be a different
        // key.
        if (at == frames.end() || !(at->key == key)) return std::nullopt;
        return KeyPlace{at->offset, *at->length};
    };
    // Has to run before the rewrite, while the frames still carry the places the values were kept
    // under. It also leaves only keys with a live frame, so movePlaces can dereference what
    // placeOf returns.
    m_values.keepOnly([&placeOf](const Key& key, const KeyPlace& place) { return placeOf(key) == place; });
    const auto takePlaces = [&] {
        std::vector<KeyPlace> places;
        places.reserve(frames.size());
        for (const Frame& frame : frames) places.push_back({frame.offset, *frame.length});
        m_table.replacePlaces(places);
        m_values.movePlaces([&placeOf](const Key& key) { return *placeOf(key); });
    };
    bool rewritten = false;
    try {
        rewritten = rewrite(placed);
    } catch (...) {
        // The superseded count is not reset here, so a compaction remains due after a failure.
        takePlaces();
        throw;
    }
    if (!rewritten) return;
    takePlaces();
    m_table.resetSuperseded();
    // Refreshed last, so that the key index takes in the new places and the reset count.
    backend().refreshKeyIndex(m_table);
}

std::size_t LazyBoxImpl::clearIndex() {
    // The keys are copied before the table is emptied, because the events go out afterwards and a
    // listener should find the box already empty.
    std::vector<Key> removed = m_table.keys();
    m_table.clear();
    m_values.clear();
    for (const Key& key : removed) notifyListeners(key, nullptr);
    return removed.size();
}

void LazyBoxImpl::beforeClose() {
    backend().refreshKeyIndex(m_table);
}

}  // namespace stowbox
