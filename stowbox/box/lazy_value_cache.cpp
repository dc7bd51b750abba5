// A lazy box's last values: look-ups by key and place, least recently used out first.
#include "stowbox/box/lazy_value_cache.h"

#include <algorithm>

namespace stowbox {

namespace {

bool plain(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Record:
        case Value::Kind::LinkedList:
            return false;
        case Value::Kind::List: {
            const ValueList& items = value.as<ValueList>();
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

}  // namespace

const Value* LazyValueCache::find(const Key& key, const KeyPlace& place) {
    const auto found = m_entries.find(key);
    if (found == m_entries.end() || found->second.place != place) return nullptr;
    m_uses.splice(m_uses.begin(), m_uses, found->second.use);
    return &found->second.value;
}

void LazyValueCache::keep(const Key& key, const KeyPlace& place, Value&& value) {
    if (!plain(value) || place.length > kFrameBytes) {
        forget(key);
        return;
    }
    if (const auto found = m_entries.find(key); found != m_entries.end()) {
        m_frameBytes += place.length;
        m_frameBytes -= found->second.place.length;
        found->second.place = place;
        found->second.value = std::move(value);
        m_uses.splice(m_uses.begin(), m_uses, found->second.use);
    } else {
        m_uses.push_front(key);
        m_entries.emplace(key, Entry{place, std::move(value), m_uses.begin()});
        m_frameBytes += place.length;
    }
    // The least recently used make room; the one just kept is the most recent and stays.
    while (m_entries.size() > kEntries || m_frameBytes > kFrameBytes) erase(m_entries.find(m_uses.back()));
}

void LazyValueCache::erase(std::unordered_map<Key, Entry, KeyHash>::iterator entry) {
    m_frameBytes -= entry->second.place.length;
    m_uses.erase(entry->second.use);
    m_entries.erase(entry);
}

std::optional<Value> LazyValueCache::take(const Key& key, const KeyPlace& place) {
    const auto found = m_entries.find(key);
    if (found == m_entries.end() || found->second.place != place) return std::nullopt;
    std::optional<Value> value(std::move(found->second.value));
    erase(found);
    return value;
}

void LazyValueCache::forget(const Key& key) {
    if (const auto found = m_entries.find(key); found != m_entries.end()) erase(found);
}

void LazyValueCache::keepOnly(const std::function<bool(const Key&, const KeyPlace&)>& newest) {
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
        if (newest(entry->first, entry->second.place)) {
            ++entry;
            continue;
        }
        erase(entry++);
    }
}

void LazyValueCache::movePlaces(const std::function<KeyPlace(const Key&)>& placeOf) {
    for (auto& [key, entry] : m_entries) {
        const KeyPlace moved = placeOf(key);
        m_frameBytes += moved.length;
        m_frameBytes -= entry.place.length;
        entry.place = moved;
    }
}

void LazyValueCache::clear() {
    m_entries.clear();
    m_uses.clear();
    m_frameBytes = 0;
}

}  // namespace stowbox
