/*
 * Collects movements into lists, day counts and stock sums in memory, then hands them over as
 * index entries: first the lists' chunks, then the counts, then the sums. Every take must come
 * before the first takeEntries, because the hand-over keeps only a position in the lowest-numbered
 * list, and a later movement could put another list before it.
 */
#include "features/inventory/data/movement_index_draft.h"

#include <optional>

#include "features/inventory/data/movement_index_lists.h"
#include "features/order/data/chunked_id_lists.h"

namespace morvane {

using stowbox::Key;
using stowbox::Value;
using namespace movement_lists;

// Number 0 is the empty tag, so untagged entries need no case of their own. The pointers stay good
// as the map grows, since a rehash of an unordered_map does not move its keys.
MovementIndexDraft::MovementIndexDraft() { m_tags.push_back(&m_tagNumbers.emplace(std::string(), 0).first->first); }

std::uint32_t MovementIndexDraft::tagNumber(std::string tag) {
    const auto [found, added] = m_tagNumbers.emplace(std::move(tag), std::uint32_t(m_tags.size()));
    if (added) m_tags.push_back(&found->first);
    return found->second;
}

void MovementIndexDraft::take(const StockMovementModel& movement) {
    // The id is stored once, and the movement's entries, up to four of them, share its number.
    const std::uint32_t id = m_ids.add(movement.id.toStdString());
    const auto list = [&](const Listing& listing) {
        m_lists[listing.list].push_back({.id = id, .tag = tagNumber(listing.tag), .ms = movement.createdAt});
    };
    list(dayListing(movement));
    ++m_dayCounts[dayOf(movement.createdAt)];
    m_sums.add(movement);
    for (const std::optional<Listing>& listing :
         {referenceListing(movement), productListing(movement), wastageListing(movement)})
        if (listing) list(*listing);
}

std::pair<Key, Value> MovementIndexDraft::takeChunk() {
    const auto first = m_lists.begin();
    const std::vector<Entry>& entries = first->second;
    const ChunkedIdLists::ChunkSizes sizes = chunkSizesOf(first->first);
    // The chunk's number follows from how many entries were handed over before it, so a list may
    // be split between two slices.
    const std::size_t chunk = ChunkedIdLists::chunkOf(sizes, m_listHanded);
    const std::size_t end = ChunkedIdLists::chunkEndFromEmpty(m_listHanded, entries.size(), sizes);
    IdChunk made;
    for (std::size_t i = m_listHanded; i < end; ++i)
        made.add(m_ids.at(entries[i].id), entries[i].ms, *m_tags[entries[i].tag]);
    const Key key(ChunkedIdLists::firstChunkOf(0, first->first) + std::uint32_t(chunk));
    m_listHanded = end;
    if (m_listHanded == entries.size()) {
        m_lists.erase(first);
        m_listHanded = 0;
    }
    return {key, std::move(made).toValue()};
}

std::vector<std::pair<Key, Value>> MovementIndexDraft::takeEntries(std::size_t count) {
    std::vector<std::pair<Key, Value>> entries;
    while (entries.size() < count && !m_lists.empty()) entries.push_back(takeChunk());
    while (entries.size() < count && !m_dayCounts.empty()) {
        const auto day = m_dayCounts.extract(m_dayCounts.begin());
        entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(countKeyOf(day.key())),
                             std::forward_as_tuple(day.mapped()));
    }
    // A skipped sum does not count towards the slice, so the loop goes on to the next product. An
    // empty result therefore means that nothing is left, which is how the caller knows to finish.
    while (entries.size() < count && !m_sums.empty()) {
        const auto [product, units] = m_sums.takeFirst();
        // None for a sum of nothing, as the index's own changes write none.
        if (const std::optional<Key> key = movement_sums::keyOf(product); key && units != 0)
            entries.emplace_back(*key, movement_sums::valueOf(units));
    }
    return entries;
}

}  // namespace morvane
