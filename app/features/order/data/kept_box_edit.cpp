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

void KeptBoxEdit::put(const Key& key, Value value) {
    Entry& entry = m_entries[key];
    entry.value = std::move(value);
    if (!entry.changed) m_changed.push_back(key);
    entry.changed = true;
}

bool KeptBoxEdit::contains(const Key& key) const {
    if (const auto found = m_entries.find(key); found != m_entries.end()) return found->second.value.has_value();
    return m_box && m_box->containsKey(key);
}

std::size_t KeptBoxEdit::lengthAfterWrite() const {
    std::size_t length = m_box ? m_box->length() : 0;
    for (const Key& key : m_changed)
        if (!m_box || !m_box->containsKey(key)) ++length;
    return length;
}

void KeptBoxEdit::write(std::optional<std::pair<Key, Value>> check) {
    if (m_changed.empty() && !check) return;
    std::vector<std::pair<Key, Value>> entries = changedEntries();
    if (check) entries.push_back(std::move(*check));
    m_box->putAll(std::move(entries));
    forgetChanges();
}

std::vector<std::pair<Key, Value>> KeptBoxEdit::takeChanged() {
    std::vector<std::pair<Key, Value>> entries = changedEntries();
    forgetChanges();
    return entries;
}

std::vector<std::pair<Key, Value>> KeptBoxEdit::changedEntries() const {
    std::vector<std::pair<Key, Value>> entries;
    entries.reserve(m_changed.size() + 1);
    for (const Key& key : m_changed) entries.emplace_back(key, *m_entries.at(key).value);
    return entries;
}

void KeptBoxEdit::forgetChanges() {
    for (const Key& key : m_changed) m_entries.at(key).changed = false;
    m_changed.clear();
}

}  // namespace morvane
