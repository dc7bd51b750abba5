// A lazy box's last values: look-ups by key and place, least recently used out first.
#include "stowbox/box/lazy_value_cache.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace stowbox {

namespace {

// Keeps decoded values in a vector of entries, found through a hash table of entry numbers with
// linear probing and ordered by use through links between the entries. A keep replaces the key's
// entry or fills a free one, evicting from the oldest end while the entry count or the frame bytes
// would pass their bound; find and take answer only when the place asked for equals the one
// stored. Single entries leave through erase, which updates table, links, free list and byte total
// together, so those four agree between calls.
bool plain(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Record:
        case Value::Kind::LinkedList:
            return false;
        case Value::Kind::List: {
            const ValueList& items = value.as<ValueList>();
            // A record or linked list at any depth makes the whole value not plain; an empty list
            // passes, as all_of is true for no items.
            return std::all_of(items.begin(), items.end(), plain);
        }
        case Value::Kind::Map: {
            const ValueMap& entries = value.as<ValueMap>();
            return std::all_of(entries.begin(), entries.end(),
                               [](const ValueMap::Entry& entry) { return plain(entry.first) && plain(entry.second); });
        }
        default:
            return true;
    }
}

// The slot a hash looks from: its top bits after a multiplication that spreads every bit over them,
// since an integer key is its own hash and ids of one shape (a group's chunks) differ in high bits.
std::size_t homeSlot(std::size_t hash, std::size_t slots) {
    // The slot count must be a power of two above 1: for 2048 slots countr_zero gives 11, and the
    // shift by 53 leaves a number from 0 to 2047.
    return static_cast<std::size_t>((std::uint64_t(hash) * 0x9E3779B97F4A7C15u) >>
                                    (64 - std::countr_zero(slots)));
}

}  // namespace

LazyValueCache::Lookup LazyValueCache::lookup(const Key& key, std::size_t hash) const {
    assert(!m_index.empty());
    // The probe ends because at most kEntries of the twice as many slots are taken, so an empty
    // one is met.
    for (std::size_t slot = homeSlot(hash, kIndexSlots);; slot = (slot + 1) & (kIndexSlots - 1)) {
        const std::uint32_t entry = m_index[slot];
        if (entry == kNone) return {slot, false};
        if (m_entries[entry].hash == hash && m_entries[entry].key == key) return {slot, true};
    }
}

// The entry must be in the table, or the probe never ends; comparing entry numbers spares
// comparing keys.
std::size_t LazyValueCache::slotOf(std::uint32_t entry) const {
    std::size_t slot = homeSlot(m_entries[entry].hash, kIndexSlots);
    while (m_index[slot] != entry) slot = (slot + 1) & (kIndexSlots - 1);
    return slot;
}

// A missing neighbour means that end of the order, so m_newest or m_oldest moves instead. The
// entry's own links stay stale until linkNewest sets them again.
void LazyValueCache::unlink(std::uint32_t entry) {
    Entry& unlinked = m_entries[entry];
    (unlinked.newer == kNone ? m_newest : m_entries[unlinked.newer].older) = unlinked.older;
    (unlinked.older == kNone ? m_oldest : m_entries[unlinked.older].newer) = unlinked.newer;
}

void LazyValueCache::linkNewest(std::uint32_t entry) {
    Entry& linked = m_entries[entry];
    linked.newer = kNone;
    linked.older = m_newest;
    (m_newest == kNone ? m_oldest : m_entries[m_newest].newer) = entry;
    m_newest = entry;
}

void LazyValueCache::touch(std::uint32_t entry) {
    if (m_newest == entry) return;
    unlink(entry);
    linkNewest(entry);
}

const Value* LazyValueCache::find(const Key& key, const KeyPlace& place) {
    // Also covers the time before the first keep, when there is no index for lookup to search.
    if (m_size == 0) return nullptr;
    const Lookup found = lookup(key, KeyHash{}(key));
    if (!found.present) return nullptr;
    const std::uint32_t entry = m_index[found.slot];
    if (m_entries[entry].place != place) return nullptr;
    touch(entry);
    // Points into m_entries, so a later keep, which may grow the vector or evict this entry, can
    // end its use.
    return &m_entries[entry].value;
}

void LazyValueCache::keep(const Key& key, const KeyPlace& place, Value&& value) {
    if (!plain(value) || place.length > kFrameBytes) {
        // A frame longer than the whole bound could not fit even in an empty cache, and the key's
        // earlier value must not outlast this write.
        forget(key);
        return;
    }
    if (m_index.empty()) m_index.assign(kIndexSlots, kNone);
    const std::size_t hash = KeyHash{}(key);
    if (const Lookup found = lookup(key, hash); found.present) {
        const std::uint32_t entry = m_index[found.slot];
        Entry& kept = m_entries[entry];
        m_frameBytes += place.length;
        m_frameBytes -= kept.place.length;
        kept.place = place;
        kept.value = std::move(value);
        // Done before the closing eviction, so that older entries go first. With four frames of
        // 256 KiB, rewriting one at 512 KiB makes 1280, and erasing the oldest brings back 1024.
        touch(entry);
    } else {
        // The least recently used make room; the one kept now is the most recent and stays.
        while (m_size > 0 && (m_size == kEntries || m_frameBytes + place.length > kFrameBytes))
            erase(m_oldest);
        std::uint32_t entry = kNone;
        // Evicted entries land here, so the vector grows only while fewer than kEntries are kept.
        if (m_free.empty()) {
            entry = static_cast<std::uint32_t>(m_entries.size());
            m_entries.push_back({key, hash, place, std::move(value), kNone, kNone});
        } else {
            entry = m_free.back();
            m_free.pop_back();
            Entry& reused = m_entries[entry];
            reused.key = key;
            reused.hash = hash;
            reused.place = place;
            reused.value = std::move(value);
        }
        // Made room for since the look-up, the key's slot is found again.
        m_index[lookup(key, hash).slot] = entry;
        linkNewest(entry);
        ++m_size;
        m_frameBytes += place.length;
    }
    // A key written again may have grown its frame past what is left.
    while (m_frameBytes > kFrameBytes) erase(m_oldest);
}

void LazyValueCache::erase(std::uint32_t entry) {
    Entry& erased = m_entries[entry];
    m_frameBytes -= erased.place.length;
    unlink(entry);
    // Each entry after the freed slot that may take it moves back, so that a look-up from its
    // hash still meets it before an empty slot.
    std::size_t hole = slotOf(entry);
    for (std::size_t next = (hole + 1) & (kIndexSlots - 1); m_index[next] != kNone;
         next = (next + 1) & (kIndexSlots - 1)) {
        const std::size_t home = homeSlot(m_entries[m_index[next]].hash, kIndexSlots);
        // Moves the entry only if its home is not past the hole. With the hole at 5 and next at 6,
        // home 4 gives 2 >= 1 and it moves; home 6 gives 0 >= 1 and it stays. The mask keeps
        // distances right where the table wraps.
        if (((next - home) & (kIndexSlots - 1)) >= ((next - hole) & (kIndexSlots - 1))) {
            m_index[hole] = m_index[next];
            hole = next;
        }
    }
    m_index[hole] = kNone;
    erased.value = Value();
    m_free.push_back(entry);
    --m_size;
}

std::optional<Value> LazyValueCache::take(const Key& key, const KeyPlace& place) {
    if (m_size == 0) return std::nullopt;
    const Lookup found = lookup(key, KeyHash{}(key));
    if (!found.present) return std::nullopt;
    const std::uint32_t entry = m_index[found.slot];
    if (m_entries[entry].place != place) return std::nullopt;
    // Moved out first, since erase resets the entry's value.
    std::optional<Value> value(std::move(m_entries[entry].value));
    erase(entry);
    return value;
}

void LazyValueCache::forget(const Key& key) {
    if (m_size == 0) return;
    if (const Lookup found = lookup(key, KeyHash{}(key)); found.present) erase(m_index[found.slot]);
}

void LazyValueCache::keepOnly(const std::function<bool(const Key&, const KeyPlace&)>& newest) {
    for (std::uint32_t entry = m_newest; entry != kNone;) {
        // Read before the entry may be erased, so the walk doesn't lean on the links of a freed
        // one.
        const std::uint32_t older = m_entries[entry].older;
        if (!newest(m_entries[entry].key, m_entries[entry].place)) erase(entry);
        entry = older;
    }
}

// Table and order of use stay as they are, since slots depend on key hashes and not on places;
// only the byte total follows the new lengths, and nothing is evicted.
void LazyValueCache::movePlaces(const std::function<KeyPlace(const Key&)>& placeOf) {
    for (std::uint32_t entry = m_newest; entry != kNone; entry = m_entries[entry].older) {
        Entry& moved = m_entries[entry];
        const KeyPlace place = placeOf(moved.key);
        m_frameBytes += place.length;
        m_frameBytes -= moved.place.length;
        moved.place = place;
    }
}

void LazyValueCache::clear() {
    m_entries.clear();
    m_free.clear();
    m_index.clear();
    m_newest = m_oldest = kNone;
    m_size = 0;
    m_frameBytes = 0;
}

}  // namespace stowbox
