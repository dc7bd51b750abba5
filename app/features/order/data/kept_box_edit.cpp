#include "features/order/data/kept_box_edit.h"

namespace morvane {

using stowbox::Key;
using stowbox::Value;

const Value* KeptBoxEdit::find(const Key& key) {
    auto found = m_entries.find(key);
    if (found == m_entries.end()) found = m_entries.emplace(key, Entry{m_box.get(key)}).first;
    return found->second.value ? &*found->second.value : nullptr;
}

void KeptBoxEdit::put(const Key& key, Value value) {
    Entry& entry = m_entries[key];
    entry.value = std::move(value);
    if (!entry.changed) m_changed.push_back(key);
    entry.changed = true;
}

bool KeptBoxEdit::contains(const Key& key) const {
    if (const auto found = m_entries.find(key); found != m_entries.end()) return found->second.value.has_value();
    return m_box.containsKey(key);
}

std::size_t KeptBoxEdit::lengthAfterWrite() const {
    std::size_t length = m_box.length();
    for (const Key& key : m_changed)
        if (!m_box.containsKey(key)) ++length;
    return length;
}

void KeptBoxEdit::write(std::optional<std::pair<Key, Value>> check) {
    if (m_changed.empty() && !check) return;
    stowbox::BoxBase<Value, stowbox::LazyBoxImpl>::Entries entries;
    entries.reserve(m_changed.size() + 1);
    for (const Key& key : m_changed) {
        Entry& entry = m_entries.at(key);
        entries.emplace_back(key, *entry.value);
        entry.changed = false;
    }
    if (check) entries.push_back(std::move(*check));
    m_box.putAll(std::move(entries));
    m_changed.clear();
}

}  // namespace morvane
