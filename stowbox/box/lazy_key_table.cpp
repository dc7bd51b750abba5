// The lazy box's key index: the sorted array of loaded keys, and the keys added since beside it.
#include "stowbox/box/lazy_key_table.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "stowbox/box/key_comparator.h"
#include "stowbox/stowbox_error.h"

namespace stowbox {

void LazyKeyTable::Entry::setOffset(std::int64_t offset) {
    if (offset < 0 || offset > kMaxOffset) throw StowboxError("A box's log is too long for its key index");
    offsetLow = static_cast<std::uint32_t>(offset);
    offsetHigh = static_cast<std::uint16_t>(offset >> 32);
}

LazyKeyTable::Entry LazyKeyTable::entryOf(std::uint32_t keyOrTextAt, std::int64_t offset, std::uint32_t length,
                                          std::uint8_t textLength, bool text) {
    Entry entry{.keyOrTextAt = keyOrTextAt, .length = length, .offsetLow = 0, .offsetHigh = 0,
                .textLength = textLength, .text = text, .removed = false};
    entry.setOffset(offset);
    return entry;
}

bool LazyKeyTable::KeyLess::operator()(const Key& a, const Key& b) const {
    return defaultKeyComparator(a, b) < 0;
}

void LazyKeyTable::load(KeyLoad keys, std::size_t sortedLive, std::size_t superseded) {
    assert(size() == 0);
    assert(sortedLive <= keys.entries.size());
    GrowingArray<KeyLoad::Entry>& entries = keys.entries;
    const auto compare = [&keys](const KeyLoad::Entry& a, const KeyLoad::Entry& b) {
        return compareLoadEntries(a, b, [&keys](const KeyLoad::Entry& e) { return keys.textOf(e); });
    };
    // The frames of one key in file order, as a stable sort would leave them, without its buffer.
    const auto inOrder = [&compare](const KeyLoad::Entry& a, const KeyLoad::Entry& b) {
        const int byKey = compare(a, b);
        return byKey != 0 ? byKey < 0 : a.offset < b.offset;
    };
    // An index's keys are in order already; only the frames appended after it are sorted in.
    KeyLoad::Entry* const tail = entries.begin() + sortedLive;
    std::sort(tail, entries.end(), inOrder);
    if (sortedLive > 0 && tail != entries.end()) std::inplace_merge(entries.begin(), tail, entries.end(), inOrder);

    std::size_t textBytes = 0;
    const auto sameKey = [&compare](const KeyLoad::Entry& a, const KeyLoad::Entry& b) { return compare(a, b) == 0; };
    m_superseded = superseded + countSuperseded(entries, sameKey, [&](std::size_t, std::size_t last, bool present) {
        if (!present) return;
        const KeyLoad::Entry& newest = entries[last - 1];
        m_loaded.push_back(entryOf(newest.text ? static_cast<std::uint32_t>(newest.textAt)
                                               : static_cast<std::uint32_t>(newest.word),
                                   newest.offset, newest.length, newest.textLength, newest.text));
        textBytes += newest.textLength;
    });
    // The load's texts hold every frame's key; the table keeps the live ones only.
    m_texts.reserve(textBytes);
    for (Entry& entry : m_loaded) {
        if (!entry.text) continue;
        const std::string_view text(keys.texts.data() + entry.keyOrTextAt, entry.textLength);
        entry.keyOrTextAt = static_cast<std::uint32_t>(m_texts.size());
        m_texts.insert(m_texts.end(), text.begin(), text.end());
    }
    m_loaded.shrink_to_fit();
}

int LazyKeyTable::compare(const Entry& entry, const Key& key) const {
    if (entry.text != key.isText()) return entry.text ? 1 : -1;
    if (!entry.text) {
        const std::uint64_t other = key.asInt();
        return entry.keyOrTextAt == other ? 0 : (entry.keyOrTextAt < other ? -1 : 1);
    }
    return compareTextKeys(textOf(entry), key.asText());
}

const LazyKeyTable::Entry* LazyKeyTable::find(const Key& key) const {
    const auto at = std::lower_bound(m_loaded.begin(), m_loaded.end(), key,
                                     [this](const Entry& entry, const Key& k) { return compare(entry, k) < 0; });
    if (at == m_loaded.end() || compare(*at, key) != 0) return nullptr;
    return &*at;
}

LazyKeyTable::Entry* LazyKeyTable::find(const Key& key) {
    return const_cast<Entry*>(std::as_const(*this).find(key));
}

std::optional<KeyPlace> LazyKeyTable::get(const Key& key) const {
    if (const Entry* entry = find(key)) {
        if (entry->removed) return std::nullopt;
        return KeyPlace{entry->offset(), entry->length};
    }
    const auto added = m_added.find(key);
    if (added == m_added.end()) return std::nullopt;
    return added->second;
}

bool LazyKeyTable::place(const Key& key, KeyPlace place) {
    if (Entry* entry = find(key)) {
        entry->setOffset(place.offset);
        const bool displaced = !entry->removed;
        if (entry->removed) --m_removedLoaded;
        entry->removed = false;
        entry->length = place.length;
        return displaced;
    }
    const auto [at, added] = m_added.insert_or_assign(key, place);
    return !added;
}

bool LazyKeyTable::remove(const Key& key) {
    if (Entry* entry = find(key)) {
        if (entry->removed) return false;
        entry->removed = true;
        ++m_removedLoaded;
        return true;
    }
    return m_added.erase(key) > 0;
}

std::size_t LazyKeyTable::clear() {
    const std::size_t removed = size();
    m_loaded = {};
    m_texts = {};
    m_removedLoaded = 0;
    m_added.clear();
    m_superseded = 0;
    return removed;
}

KeyView LazyKeyTable::viewOf(const Entry& entry) const {
    return entry.text ? KeyView{true, 0, textOf(entry)} : KeyView{false, entry.keyOrTextAt, {}};
}

void LazyKeyTable::visit(const std::function<bool(const KeyView&, const KeyPlace&)>& visit) const {
    visitRange(m_loaded.begin(), m_added.begin(), visit);
}

void LazyKeyTable::visitFrom(const Key& from,
                             const std::function<bool(const KeyView&, const KeyPlace&)>& visit) const {
    const auto loaded = std::partition_point(m_loaded.begin(), m_loaded.end(),
                                             [&](const Entry& entry) { return compare(entry, from) < 0; });
    visitRange(loaded, m_added.lower_bound(from), visit);
}

void LazyKeyTable::visitRange(std::vector<Entry>::const_iterator loaded,
                              std::map<Key, KeyPlace, KeyLess>::const_iterator added,
                              const std::function<bool(const KeyView&, const KeyPlace&)>& visit) const {
    const auto visitAdded = [&] {
        const Key& key = added->first;
        const KeyView view = key.isText() ? KeyView{true, 0, key.asText()} : KeyView{false, key.asInt(), {}};
        return visit(view, (added++)->second);
    };
    for (; loaded != m_loaded.end(); ++loaded) {
        const Entry& entry = *loaded;
        // Added keys are never loaded ones: the two walks interleave without ties.
        while (added != m_added.end() && compare(entry, added->first) > 0)
            if (!visitAdded()) return;
        if (!entry.removed && !visit(viewOf(entry), KeyPlace{entry.offset(), entry.length})) return;
    }
    while (added != m_added.end())
        if (!visitAdded()) return;
}

std::vector<Key> LazyKeyTable::keys() const {
    std::vector<Key> keys;
    keys.reserve(size());
    visit([&keys](const KeyView& key, const KeyPlace&) {
        keys.push_back(key.toKey());
        return true;
    });
    return keys;
}

void LazyKeyTable::replacePlaces(std::span<const KeyPlace> placesInKeyOrder) {
    assert(placesInKeyOrder.size() == size());
    std::size_t next = 0;
    auto added = m_added.begin();
    for (Entry& entry : m_loaded) {
        while (added != m_added.end() && compare(entry, added->first) > 0) (added++)->second = placesInKeyOrder[next++];
        if (entry.removed) continue;
        entry.setOffset(placesInKeyOrder[next].offset);
        entry.length = placesInKeyOrder[next].length;
        ++next;
    }
    while (added != m_added.end()) (added++)->second = placesInKeyOrder[next++];
}

}  // namespace stowbox
