// The lazy box's key index: the sorted base the box opened with, and the keys written since over it.
#include "stowbox/box/lazy_key_table.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "stowbox/box/key_comparator.h"
#include "stowbox/box/text_key_order.h"

namespace stowbox {

namespace {

KeyView viewOfKey(const Key& key) {
    return key.isText() ? KeyView{true, 0, key.asText()} : KeyView{false, key.asInt(), {}};
}

}  // namespace

namespace {

std::uint64_t wordOf(const Key& key) {
    return key.isInt() ? key.asInt() : textPrefixWord(key.asText());
}

// defaultKeyComparator, deciding by the prefix words where they differ; where they agree, so
// do the texts' first bytes they hold.
int compareChanged(const Key& a, std::uint64_t aWord, const Key& b, std::uint64_t bWord) {
    if (a.isInt() != b.isInt()) return a.isInt() ? -1 : 1;
    if (a.isInt()) return aWord == bWord ? 0 : (aWord < bWord ? -1 : 1);
    if (aWord != bWord) return compareTextPrefixWords(aWord, bWord);
    const std::string_view ta = a.asText();
    const std::string_view tb = b.asText();
    return compareTextKeysFrom(ta, tb, std::min({std::size_t{8}, ta.size(), tb.size()})).order;
}

}  // namespace

LazyKeyTable::KeyProbe::KeyProbe(const Key& key) : key(key), word(wordOf(key)) {}

bool LazyKeyTable::KeyLess::operator()(const ChangedKey& a, const ChangedKey& b) const {
    return compareChanged(a.key, a.word, b.key, b.word) < 0;
}

bool LazyKeyTable::KeyLess::operator()(const ChangedKey& a, const KeyProbe& b) const {
    return compareChanged(a.key, a.word, b.key, b.word) < 0;
}

bool LazyKeyTable::KeyLess::operator()(const KeyProbe& a, const ChangedKey& b) const {
    return compareChanged(a.key, a.word, b.key, b.word) < 0;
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

    KeyEntries live;
    std::size_t textBytes = 0;
    const auto sameKey = [&compare](const KeyLoad::Entry& a, const KeyLoad::Entry& b) { return compare(a, b) == 0; };
    m_superseded = superseded + countSuperseded(entries, sameKey, [&](std::size_t, std::size_t last, bool present) {
        if (!present) return;
        const KeyLoad::Entry& newest = entries[last - 1];
        live.entries.push_back(KeyEntry::of(
            newest.text ? static_cast<std::uint32_t>(newest.textAt) : static_cast<std::uint32_t>(newest.word),
            {newest.offset, newest.length}, newest.textLength, newest.text));
        textBytes += newest.textLength;
    });
    // The load's texts hold every frame's key; the table keeps the live ones only.
    live.texts.reserve(textBytes);
    for (KeyEntry& entry : live.entries) {
        if (!entry.text()) continue;
        const std::string_view text(keys.texts.data() + entry.keyOrTextAt, entry.textLength);
        entry.keyOrTextAt = static_cast<std::uint32_t>(live.texts.size());
        live.texts.insert(live.texts.end(), text.begin(), text.end());
    }
    live.entries.shrink_to_fit();
    for (const KeyEntry& entry : live.entries) m_print.add(live.viewOf(entry));
    m_base = BaseKeys(std::move(live));
}

void LazyKeyTable::load(IndexedBase indexed, const KeyLoad& after) {
    assert(size() == 0);
    m_base = std::move(indexed.keys);
    m_superseded = indexed.superseded;
    m_print = indexed.print;
    for (const KeyLoad::Entry& frame : after.entries) {
        const Key key = frame.text ? Key(after.textOf(frame)) : Key(static_cast<std::uint32_t>(frame.word));
        if (frame.deleted ? remove(key) : place(key, {frame.offset, frame.length})) ++m_superseded;
    }
}

std::optional<KeyPlace> LazyKeyTable::get(const Key& key) const {
    if (const auto changed = m_changes.find(KeyProbe(key)); changed != m_changes.end()) {
        if (!changed->second.live) return std::nullopt;
        return changed->second.place;
    }
    return m_base.find(key);
}

bool LazyKeyTable::place(const Key& key, KeyPlace place) {
    // Refused at once, as the base's entries are, rather than when the index is written.
    KeyEntry::checkPlace(place);
    // One search finds the key among the changed ones or where it goes among them.
    const KeyProbe probe(key);
    const auto changed = m_changes.lower_bound(probe);
    if (changed != m_changes.end() && !KeyLess{}(probe, changed->first)) {
        Change& change = changed->second;
        const bool displaced = change.live;
        if (!change.live) {
            m_print.add(viewOfKey(key));
            if (change.inBase)
                --m_removedFromBase;
            else
                ++m_addedToBase;
        }
        change = {place, true, change.inBase};
        return displaced;
    }
    const bool inBase = m_base.find(key).has_value();
    m_changes.emplace_hint(changed, ChangedKey(probe), Change{place, true, inBase});
    if (!inBase) {
        ++m_addedToBase;
        m_print.add(viewOfKey(key));
    }
    return inBase;
}

bool LazyKeyTable::remove(const Key& key) {
    const KeyProbe probe(key);
    const auto changed = m_changes.lower_bound(probe);
    if (changed != m_changes.end() && !KeyLess{}(probe, changed->first)) {
        if (!changed->second.live) return false;
        m_print.remove(viewOfKey(key));
        if (changed->second.inBase) {
            changed->second.live = false;
            ++m_removedFromBase;
        } else {
            m_changes.erase(changed);
            --m_addedToBase;
        }
        return true;
    }
    if (!m_base.find(key)) return false;
    m_changes.emplace_hint(changed, ChangedKey(probe), Change{{0, 0}, false, true});
    ++m_removedFromBase;
    m_print.remove(viewOfKey(key));
    return true;
}

std::size_t LazyKeyTable::clear() {
    const std::size_t removed = size();
    m_base = BaseKeys();
    m_changes.clear();
    m_removedFromBase = 0;
    m_addedToBase = 0;
    m_print = {};
    m_superseded = 0;
    return removed;
}

void LazyKeyTable::visit(const std::function<bool(const KeyView&, const KeyPlace&)>& visit) const {
    visitRange(nullptr, visit);
}

void LazyKeyTable::visitFrom(const Key& from,
                             const std::function<bool(const KeyView&, const KeyPlace&)>& visit) const {
    visitRange(&from, visit);
}

void LazyKeyTable::visitRange(const Key* from,
                              const std::function<bool(const KeyView&, const KeyPlace&)>& visit) const {
    auto changed = from ? m_changes.lower_bound(KeyProbe(*from)) : m_changes.begin();
    // False once `visit` has had enough.
    const auto visitChange = [&] {
        const auto& [changedKey, change] = *changed++;
        return !change.live || visit(viewOfKey(changedKey.key), change.place);
    };
    bool going = true;
    m_base.visitFrom(from, [&](const KeyView& key, const KeyPlace& place) {
        while (changed != m_changes.end() && compareKeys(key, changed->first.key) > 0)
            if (!(going = visitChange())) return false;
        // A change of a base key stands for its entry.
        if (changed != m_changes.end() && compareKeys(key, changed->first.key) == 0) return going = visitChange();
        return going = visit(key, place);
    });
    while (going && changed != m_changes.end()) going = visitChange();
}

std::vector<KeyPlace> LazyKeyTable::places() const {
    std::vector<KeyPlace> places = m_base.places();
    if (m_changes.empty()) return places;
    // A change of a base key stands for its entry, whose frame lies elsewhere.
    std::vector<std::int64_t> replaced;
    for (const auto& [changedKey, change] : m_changes) {
        if (!change.inBase) continue;
        if (const std::optional<KeyPlace> was = m_base.find(changedKey.key)) replaced.push_back(was->offset);
    }
    std::ranges::sort(replaced);
    std::erase_if(places,
                  [&](const KeyPlace& place) { return std::ranges::binary_search(replaced, place.offset); });
    for (const auto& [key, change] : m_changes)
        if (change.live) places.push_back(change.place);
    return places;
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
    // The base becomes the live keys with their new places; nothing is changed since.
    KeyEntries live;
    live.entries.reserve(size());
    std::size_t next = 0;
    visit([&](const KeyView& key, const KeyPlace&) {
        const auto textAt = static_cast<std::uint32_t>(live.texts.size());
        if (key.text) live.texts.insert(live.texts.end(), key.textKey.begin(), key.textKey.end());
        live.entries.push_back(KeyEntry::of(key.text ? textAt : key.intKey, placesInKeyOrder[next++],
                                            static_cast<std::uint8_t>(key.textKey.size()), key.text));
        return true;
    });
    m_base = BaseKeys(std::move(live));
    m_changes.clear();
    m_removedFromBase = 0;
    m_addedToBase = 0;
}

}  // namespace stowbox
