/*
 * Sorts records into one batch per box, then puts the batches into lazy boxes that stay open
 * between calls and flushes the boxes touched in one go.
 */
#include "bench/engine_records_store.h"

#include "stowbox/box/box_base_impl.h"

namespace morvane::bench {

EngineRecordsStore::EngineRecordsStore(const std::string& folder) {
    m_engine.init(folder);
}

EngineRecordsStore::Change EngineRecordsStore::changeOf(
    const std::vector<std::pair<std::string, std::string>>& records) {
    Change change;
    for (const auto& [name, bytes] : records) {
        // Only the first slash divides: "bills/a/b" is key "a/b" in box "bills".
        const std::size_t slash = name.find('/');
        change[name.substr(0, slash)].emplace_back(
            stowbox::Key(name.substr(slash + 1)), stowbox::Value(stowbox::Bytes(bytes.begin(), bytes.end())));
    }
    return change;
}

void EngineRecordsStore::putAll(Change change) {
    std::vector<stowbox::BoxBaseImpl*> written;
    for (auto& [name, entries] : change) {
        auto box = m_boxes.find(name);
        if (box == m_boxes.end())
            box = m_boxes.emplace(name, m_engine.openLazyBox<stowbox::Value>(name)).first;
        box->second.putAll(std::move(entries));
        // The pointer does not own the box; m_boxes keeps it open through the flush.
        written.push_back(box->second.impl().get());
    }
    stowbox::BoxBaseImpl::flushTogether(written);
}

}  // namespace morvane::bench
