// The key index: inserts with their bookkeeping, the one-pass load, and write transactions.
#include "stowbox/box/keystore.h"

#include <algorithm>
#include <cassert>
#include <typeinfo>

#include "stowbox/box/box_base_impl.h"
#include "stowbox/box/change_notifier.h"
#include "stowbox/box/key_load.h"
#include "stowbox/box/key_comparator.h"
#include "stowbox/box/text_key_order.h"
#include "stowbox/object/stowbox_object.h"

namespace stowbox {

namespace {

// The frames a pending write put into the index are marked with the write's entry of their key,
// below -1 ("not yet placed"), so that a key met again in the same write finds its entry at once.
std::int64_t pendingMark(std::size_t entry) {
    return -2 - static_cast<std::int64_t>(entry);
}
std::optional<std::size_t> markedEntry(std::int64_t offset) {
    if (offset > -2) return std::nullopt;
    return static_cast<std::size_t>(-2 - offset);
}

}  // namespace

void Keystore::WrittenKey::takeOverDisplaced(std::optional<Frame> frame) {
    if (!frame && displaced) absentKey = displaced->key;
    displaced = std::move(frame);
}

Keystore::Keystore(BoxBaseImpl& box, ChangeNotifier& notifier) : m_box(box), m_notifier(notifier) {}

Keystore::~Keystore() = default;

void Keystore::notifyListeners(const Key& key, const Value* value) {
    if (!m_notifier.hears(key)) return;
    m_notifier.notify(BoxEvent{key, value ? std::optional<Value>(*value) : std::nullopt});
}

void Keystore::detachStoredObject(const Frame& removed, const StowboxObject* keep) {
    StowboxObject* object = m_storedObject(removed.value);
    if (object != nullptr && object != keep) object->dispose();
}

std::optional<Frame> Keystore::insert(Frame frame, bool lazy, bool notify) {
    return insertFrame(std::move(frame), lazy, notify).displaced;
}

Keystore::Inserted Keystore::insertFrame(Frame&& frame, bool lazy, bool notify) {
    // The event is taken before the frame moves into the store; it is sent once the store has
    // changed, so a listener reads the new state.
    std::optional<BoxEvent> event;
    if (notify && m_notifier.hears(frame.key))
        event = BoxEvent{frame.key, frame.deleted ? std::nullopt : std::optional<Value>(frame.value)};

    Inserted inserted{nullptr, std::nullopt};
    StowboxObject* newObject = nullptr;
    if (frame.deleted) {
        inserted.displaced = m_store.remove(frame.key);
    } else {
        if (StowboxObject* object = m_storedObject(frame.value)) {
            object->checkStorable(m_box, frame.key);
            object->attach(m_box.shared_from_this(), frame.key);
            newObject = object;
        }
        IndexableSkipList::Inserted stored =
            lazy ? m_store.insert(frame.toLazy()) : m_store.insert(std::move(frame));
        inserted = {&stored.frame, std::move(stored.displaced)};
    }

    if (inserted.displaced) {
        ++m_deletedEntries;
        detachStoredObject(*inserted.displaced, newObject);
    }
    if (event && (inserted.displaced || !event->deleted())) m_notifier.notify(*event);
    return inserted;
}

void Keystore::loadFrames(std::vector<Frame> framesInFileOrder, bool lazy) {
    assert(m_store.size() == 0);
    std::vector<Frame>& frames = framesInFileOrder;

    // Sorting small entries keeps the sort in cache; the whole keys are read only when two texts
    // share their first 24 bytes. Keys of one kind share long prefixes ("sync_updated_bill_" and
    // an id, in a box that holds a stamp for each of hundreds of thousands of bills): reading whole
    // keys, two for every comparison, from all over memory is what made such a box slow to open.
    constexpr std::size_t kWords = 3;
    constexpr std::size_t kCached = 8 * kWords;
    struct Entry {
        std::uint64_t words[kWords];  // a text's first bytes, 8 to a word; an integer in the first
        std::uint32_t index;
        bool text;
        bool deleted;
    };
    std::vector<Entry> entries;
    entries.reserve(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Key& key = frames[i].key;
        Entry entry{{}, static_cast<std::uint32_t>(i), key.isText(), frames[i].deleted};
        if (key.isInt()) {
            entry.words[0] = key.asInt();
        } else {
            const std::string_view text = key.asText();
            for (std::size_t w = 0; w < kWords; ++w)
                entry.words[w] = text.size() > 8 * w ? textPrefixWord(text.substr(8 * w)) : 0;
        }
        entries.push_back(entry);
    }
    const auto compare = [&frames](const Entry& a, const Entry& b) {
        if (a.text != b.text) return a.text ? 1 : -1;
        if (!a.text) return a.words[0] == b.words[0] ? 0 : (a.words[0] < b.words[0] ? -1 : 1);
        for (std::size_t w = 0; w < kWords; ++w)
            if (const int order = compareTextPrefixWords(a.words[w], b.words[w]); order != 0) return order;
        // Both agree in the bytes cached, a shorter one padded with zero bytes: the rest decides.
        const std::string_view ta = frames[a.index].key.asText();
        const std::string_view tb = frames[b.index].key.asText();
        return compareTextKeysFrom(ta, tb, std::min({kCached, ta.size(), tb.size()})).order;
    };
    // Stable, so the frames of one key stay in file order.
    std::stable_sort(entries.begin(), entries.end(),
                     [&compare](const Entry& a, const Entry& b) { return compare(a, b) < 0; });

    std::vector<Frame*> live;
    live.reserve(entries.size());
    StoredObjectFinder storedObject;
    const std::shared_ptr<BoxBaseImpl> box = m_box.shared_from_this();
    const auto sameKey = [&compare](const Entry& a, const Entry& b) { return compare(a, b) == 0; };
    m_deletedEntries = countSuperseded(entries, sameKey, [&](std::size_t first, std::size_t last, bool present) {
        // Superseded values go now; the index keeps the frames' storage until it is cleared.
        for (std::size_t i = first; i + 1 < last; ++i) frames[entries[i].index].value = Value();
        if (!present) return;
        Frame& newest = frames[entries[last - 1].index];
        if (StowboxObject* object = storedObject(newest.value)) object->attach(box, newest.key);
        if (lazy && !newest.lazy) newest = newest.toLazy();
        live.push_back(&newest);
    });
    m_store.appendSorted(std::move(framesInFileOrder), live);
}

bool Keystore::beginTransaction(std::span<Frame> frames) {
    KeyTransaction transaction{std::move(m_spareKeys)};
    m_spareKeys.clear();
    std::vector<WrittenKey>& keys = transaction.keys;
    keys.reserve(frames.size());
    for (std::uint32_t i = 0; i < frames.size(); ++i) {
        const bool deleted = frames[i].deleted;
        Inserted inserted = insertFrame(std::move(frames[i]), false, true);
        frames[i].deleted = deleted;
        WrittenKey* entry = nullptr;
        if (inserted.displaced) {
            // A key written twice in one write restores what it held before the write.
            const std::optional<std::size_t> marked = markedEntry(inserted.displaced->offset);
            if (marked && *marked < keys.size() && keys[*marked].key() == inserted.displaced->key)
                entry = &keys[*marked];
        }
        if (entry == nullptr) {
            if (!inserted.indexed && !inserted.displaced) continue;  // an absent key stays absent
            entry = &keys.emplace_back();
            if (inserted.displaced)
                entry->displaced = std::move(inserted.displaced);
            else
                entry->absentKey = inserted.indexed->key;
        }
        entry->indexed = inserted.indexed;
        entry->lastFrame = i;
        entry->added = entry->added || !deleted;
        if (entry->indexed != nullptr)
            entry->indexed->offset = pendingMark(static_cast<std::size_t>(entry - keys.data()));
    }
    if (keys.empty()) {
        spare(std::move(keys));
        return false;
    }
    m_transactions.push_back(std::move(transaction));
    return true;
}

void Keystore::spare(std::vector<WrittenKey>&& keys) {
    keys.clear();
    if (keys.capacity() <= kKeptSpareKeys && keys.capacity() > m_spareKeys.capacity()) m_spareKeys = std::move(keys);
}

void Keystore::placeWritten(std::span<const Frame> written) {
    assert(!m_transactions.empty());
    for (const WrittenKey& entry : m_transactions.front().keys) {
        if (entry.indexed == nullptr) continue;
        const Frame& frame = written[entry.lastFrame];
        entry.indexed->length = frame.length;
        entry.indexed->offset = frame.offset;
    }
}

void Keystore::commitTransaction() {
    assert(!m_transactions.empty());
    std::vector<WrittenKey> keys = std::move(m_transactions.front().keys);
    m_transactions.pop_front();
    spare(std::move(keys));
}

void Keystore::restore(Frame frame) {
    const Key key = frame.key;
    StowboxObject* object = m_storedObject(frame.value);
    if (const Frame* current = m_store.get(key)) detachStoredObject(*current, object);
    if (object != nullptr) object->attach(m_box.shared_from_this(), key);
    const Frame& restored = m_store.insert(std::move(frame)).frame;
    notifyListeners(key, &restored.value);
}

Keystore::WrittenKey* Keystore::laterWriteOf(const Key& key) {
    for (KeyTransaction& later : m_transactions)
        for (WrittenKey& entry : later.keys)
            if (entry.key() == key) return &entry;
    return nullptr;
}

void Keystore::cancelTransaction() {
    assert(!m_transactions.empty());
    KeyTransaction cancelled = std::move(m_transactions.front());
    m_transactions.pop_front();

    for (WrittenKey& entry : cancelled.keys) {
        // A later write of the same key takes over the duty to restore what this one displaced;
        // what it displaced itself was this write's frame, which never reached the file.
        if (WrittenKey* later = laterWriteOf(entry.key())) {
            later->takeOverDisplaced(std::move(entry.displaced));
            continue;
        }
        if (entry.displaced) {
            restore(std::move(*entry.displaced));
        } else if (entry.added) {
            if (std::optional<Frame> removed = m_store.remove(*entry.absentKey))
                detachStoredObject(*removed, nullptr);
            notifyListeners(*entry.absentKey, nullptr);
        }
    }
    // The superseded count is left as it is: an overcount only brings the next compaction forward.
}

const Frame* Keystore::get(const Key& key) const {
    return m_store.get(key);
}

bool Keystore::containsKey(const Key& key) const {
    return m_store.get(key) != nullptr;
}

std::vector<Key> Keystore::getKeys() const {
    std::vector<Key> keys;
    keys.reserve(m_store.size());
    for (const Frame& frame : m_store) keys.push_back(frame.key);
    return keys;
}

std::vector<Value> Keystore::getValues() const {
    std::vector<Value> values;
    values.reserve(m_store.size());
    for (const Frame& frame : m_store) values.push_back(frame.value);
    return values;
}

std::vector<Frame*> Keystore::frames() {
    std::vector<Frame*> frames;
    frames.reserve(m_store.size());
    for (Frame& frame : m_store) frames.push_back(&frame);
    return frames;
}

std::vector<const Frame*> Keystore::frames() const {
    std::vector<const Frame*> frames;
    frames.reserve(m_store.size());
    for (const Frame& frame : m_store) frames.push_back(&frame);
    return frames;
}

void Keystore::visitFrom(const Key& first, const std::function<bool(const Frame&)>& visit) const {
    for (auto frame = m_store.lowerBound(first); frame != m_store.end(); ++frame)
        if (!visit(*frame)) return;
}

std::size_t Keystore::length() const {
    return m_store.size();
}

std::size_t Keystore::clear() {
    std::vector<Frame> taken;
    taken.reserve(m_store.size());
    for (Frame& frame : m_store) taken.push_back(std::move(frame));
    m_store.clear();
    for (const Frame& frame : taken) {
        detachStoredObject(frame, nullptr);
        notifyListeners(frame.key, nullptr);
    }
    m_deletedEntries = 0;
    return taken.size();
}

void Keystore::close() {
    m_notifier.close();
}

}  // namespace stowbox
