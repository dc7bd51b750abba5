// The lazy box's key index: the sorted base the box opened with, and the keys written since over it.
#include "stowbox/box/lazy_key_table.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace stowbox {

namespace {

// For a text key the view refers to the key's own characters, so it must not outlive `key`; the
// callers here hand it straight to the print.
KeyView viewOfKey(const Key& key) {
    return key.isText() ? KeyView{true, 0, key.asText()} : KeyView{false, key.asInt(), {}};
}

}  // namespace

// Sorting by key and then offset puts each key's frames side by side with the newest last, so one
// pass finds both the live keys and the count. Frames a@0, b@20, a@40 sort to a@0, a@40, b@20: the
// table keeps a@40 and b@20, and a@0 is superseded.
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
    // `last` is one past the key's group of frames, so `entries[last - 1]` is its newest. A key
    // whose frames end in a deletion is not present and gets no entry. Groups come in key order,
    // which leaves `live.entries` sorted.
    m_superseded = superseded + countSuperseded(entries, sameKey, [&](std::size_t, std::size_t last, bool present) {
        if (!present) return;
        const KeyLoad::Entry& newest = entries[last - 1];
        // A text key's position still points into the load's texts here; the loop below moves it
        // to the table's own.
        live.entries.push_back(KeyEntry::of(
            newest.text ? static_cast<std::uint32_t>(newest.textAt) : static_cast<std::uint32_t>(newest.word),
            {newest.offset, newest.length}, newest.textLength, newest.text));
        textBytes += newest.textLength;
    });
    // The load's texts hold every frame's key; the table keeps the live ones only.
    live.texts.reserve(textBytes);
    for (KeyEntry& entry : live.entries) {
        if (!entry.text()) continue;
        // The old position is read before it is overwritten, and from `keys.texts`, so growing
        // `live.texts` cannot disturb it. If the live texts "a" and "b" lay at 2 and 1 in the
        // load, they end at 0 and 1.
        const std::string_view text(keys.texts.data() + entry.keyOrTextAt, entry.textLength);
        entry.keyOrTextAt = static_cast<std::uint32_t>(live.texts.size());
        live.texts.insert(live.texts.end(), text.begin(), text.end());
    }
    live.entries.shrink_to_fit();
    // The print is taken after the texts have moved, since the entries' positions now refer to
    // `live.texts`, and before `live` is given away.
    for (const KeyEntry& entry : live.entries) m_print.add(live.viewOf(entry));
    m_base = BaseKeys(std::move(live));
}

// The base and its print must be in place before the later frames are applied, because `place` and
// `remove` look keys up in the base and adjust the print. Over an index holding a, the frames "a
// written, a deleted, a deleted" add two to the count: the last deletion meets no live key.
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

// The changes are asked first because they override the base. A removed base key must answer none
// here, as the base still holds its old place.
std::optional<KeyPlace> LazyKeyTable::get(const Key& key) const {
    const KeyProbe probe = KeyProbe::of(key);
    if (const ChangedKeys::Found changed = m_changes.locate(probe); changed.present) {
        const ChangedKey& change = m_changes.at(changed.position);
        if (!change.live) return std::nullopt;
        return change.place();
    }
    return m_base.find(probe);
}

// The place is checked before anything changes, so a refused one throws and leaves the key as it
// was. `m_superseded` is left to the caller, who learns from the result whether a frame was
// displaced.
bool LazyKeyTable::place(const Key& key, KeyPlace place) {
    // Refused at once, as the base's entries are, rather than when the index is written.
    KeyEntry::checkPlace(place);
    // One search finds the key among the changed ones or where it goes among them.
    const KeyProbe probe = KeyProbe::of(key);
    const ChangedKeys::Found changed = m_changes.locate(probe);
    if (changed.present) {
        ChangedKey& change = m_changes.at(changed.position);
        const bool displaced = change.live;
        // Putting back a removed key undoes what its removal counted. With three base keys, a
        // removal makes the size 3 - 1 = 2, and this brings it back to 3.
        if (!change.live) {
            m_print.add(viewOfKey(key));
            if (change.inBase)
                --m_removedFromBase;
            else
                ++m_addedToBase;
        }
        change.setPlace(place);
        change.live = true;
        return displaced;
    }
    const bool inBase = m_base.find(probe).has_value();
    // Whether the base holds the key is kept with the change, so later writes of the key need not
    // search the base again.
    m_changes.insert(changed.position, probe, place, true, inBase);
    if (!inBase) {
        ++m_addedToBase;
        m_print.add(viewOfKey(key));
    }
    return inBase;
}

bool LazyKeyTable::remove(const Key& key) {
    const KeyProbe probe = KeyProbe::of(key);
    const ChangedKeys::Found changed = m_changes.locate(probe);
    if (changed.present) {
        ChangedKey& change = m_changes.at(changed.position);
        if (!change.live) return false;
        m_print.remove(viewOfKey(key));
        if (change.inBase) {
            // A base key's change stays as a mark of removal: without it, look-ups and walks would
            // find the base's old entry again. A key the base lacks can simply be erased.
            change.live = false;
            ++m_removedFromBase;
        } else {
            m_changes.erase(changed.position);
            --m_addedToBase;
        }
        return true;
    }
    if (!m_base.find(probe)) return false;
    // The zero place is only a filler; readers check `live` before they take a change's place.
    m_changes.insert(changed.position, probe, {0, 0}, false, true);
    ++m_removedFromBase;
    m_print.remove(viewOfKey(key));
    return true;
}

std::size_t LazyKeyTable::clear() {
    // Counted first, since the size is worked out from the base and the counters reset below.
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

// Merges two sorted sequences, the base and the changes. With base keys a and c, a new key b and c
// removed, it visits a, then b ahead of c, and skips c. Changes past the last base key follow once
// the base is done.
void LazyKeyTable::visitRange(const Key* from,
                              const std::function<bool(const KeyView&, const KeyPlace&)>& visit) const {
    ChangedKeys::Position changed = from ? m_changes.locate(KeyProbe::of(*from)).position : m_changes.begin();
    // False once `visit` has had enough.
    const auto visitChange = [&] {
        const ChangedKey& change = m_changes.at(changed);
        const KeyView key = m_changes.viewAt(changed);
        // The cursor moves on before `visit` is called, so a removed key, which is passed over
        // without a call, is stepped past as well.
        changed = m_changes.next(changed);
        return !change.live || visit(key, change.place());
    };
    // Carries a stop out of the base's walk, so that the changes left over are not visited after
    // `visit` has returned false.
    bool going = true;
    m_base.visitFrom(from, [&](const KeyView& key, const KeyPlace& place) {
        const KeyProbe probe = KeyProbe::of(key);
        int order = 0;
        while (!m_changes.atEnd(changed) && (order = compareProbes(probe, m_changes.probeAt(changed))) > 0)
            if (!(going = visitChange())) return false;
        // A change of a base key stands for its entry.
        if (!m_changes.atEnd(changed) && order == 0) return going = visitChange();
        return going = visit(key, place);
    });
    while (going && !m_changes.atEnd(changed)) going = visitChange();
}

KeyPlacesLater LazyKeyTable::placesLater() const {
    KeyPlacesLater later;
    later.base = m_base.placesLater();
    later.baseCount = m_base.size();
    // A change of a base key stands for its entry, whose frame lies elsewhere.
    for (ChangedKeys::Position at = m_changes.begin(); !m_changes.atEnd(at); at = m_changes.next(at)) {
        // A removed base key adds only to `replaced`, a rewritten one to both lists, a new one
        // only to `changed`. Five base keys with one removed, one rewritten and one new give 5 - 2
        // + 2 = 5 places.
        if (m_changes.at(at).inBase)
            if (const std::optional<KeyPlace> was = m_base.find(m_changes.probeAt(at)))
                later.replaced.push_back(was->offset);
        if (m_changes.at(at).live) later.changed.push_back(m_changes.at(at).place());
    }
    // The changes come in key order, not offset order, and `take` searches these offsets by
    // halves.
    std::ranges::sort(later.replaced);
    return later;
}

std::vector<KeyPlace> KeyPlacesLater::take() && {
    std::vector<KeyPlace> places = base();
    if (!replaced.empty())
        std::erase_if(places,
                      [&](const KeyPlace& place) { return std::ranges::binary_search(replaced, place.offset); });
    places.insert(places.end(), changed.begin(), changed.end());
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

// The new base is built aside, because the walk still reads the old base and the changes. The
// print stays as it is, since the keys are the same, and so does the superseded count, which has
// its own reset.
void LazyKeyTable::replacePlaces(std::span<const KeyPlace> placesInKeyOrder) {
    assert(placesInKeyOrder.size() == size());
    // The base becomes the live keys with their new places; nothing is changed since.
    KeyEntries live;
    live.entries.reserve(size());
    std::size_t next = 0;
    visit([&](const KeyView& key, const KeyPlace&) {
        // Taken before the key's text is appended, so it marks where that text starts: for the
        // keys "ab" and "c" the positions are 0 and 2.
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
