#include "features/order/data/kept_box_edit.h"

namespace morvane {

using stowbox::Key;
using stowbox::Value;

const Value* KeptBoxEdit::find(const Key& key) {
    auto found = m_entries.find(key);
    if (found == m_entries.end())
        found = m_entries.emplace(key, Entry{m_box ? m_box->get(key) : std::nullopt}).first;
    return found->second.value ? &*found->second.value : nullptr;
}

std::optional<Value> KeptBoxEdit::take(const Key& key) {
    const auto found = m_entries.find(key);
    if (found == m_entries.end()) return m_box ? m_box->impl()->take(key) : std::nullopt;
    if (found->second.changed) return found->second.value;
    std::optional<Value> value = std::move(found->second.value);
    m_entries.erase(found);
    return value;
}

void KeptBoxEdit::put(Key key, Value value) {
    const auto at = m_entries.try_emplace(std::move(key)).first;
    Entry& entry = at->second;
    entry.value = std::move(value);
    if (!entry.changed) m_changed.push_back(&*at);
    entry.changed = true;
}

bool KeptBoxEdit::contains(const Key& key) const {
    if (const auto found = m_entries.find(key); found != m_entries.end()) return found->second.value.has_value();
    return m_box && m_box->containsKey(key);
}

std::size_t KeptBoxEdit::lengthAfterWrite() const {
    std::size_t length = m_box ? m_box->length() : 0;
    for (const Entries::value_type* changed : m_changed)
        if (!m_box || !m_box->containsKey(changed->first)) ++length;
    return length;
}

void KeptBoxEdit::write(std::optional<std::pair<Key, Value>> check) {
    if (m_changed.empty() && !check) return;
    // The changed values move into the write rather than being copied: what the edit is asked
    // for next is read from the box, which holds them once the write succeeds and holds what
    // it held before when it fails.
    std::vector<std::pair<Key, Value>> entries = handOverChanged(1);
    if (check) entries.push_back(std::move(*check));
    m_box->putAll(std::move(entries));
}

std::vector<std::pair<Key, Value>> KeptBoxEdit::takeChanged() {
    // Moved out rather than copied: a draft of years of entries is handed over whole, and a copy
    // kept here held it twice until the draft went.
    return handOverChanged(0);
}

std::vector<std::pair<Key, Value>> KeptBoxEdit::handOverChanged(std::size_t room) {
    std::vector<std::pair<Key, Value>> entries;
    entries.reserve(m_changed.size() + room);
    for (Entries::value_type* changed : m_changed)
        entries.emplace_back(changed->first, std::move(*changed->second.value));
    m_changed.clear();
    std::erase_if(m_entries, [](const Entries::value_type& entry) { return entry.second.changed; });
    return entries;
}

}  // namespace morvane
