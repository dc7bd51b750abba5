#include "features/order/data/chunked_id_lists.h"

#include <utility>

#include "stowbox/binary/frame.h"

namespace morvane {

using stowbox::Key;
using stowbox::Value;

namespace {

// Ids and times, and in a tagged list tags, side by side.
bool isChunk(const Value& value) {
    const stowbox::ValueList* parts = value.tryAs<stowbox::ValueList>();
    if (!parts || (parts->size() != 2 && parts->size() != 3)) return false;
    const auto* ids = (*parts)[0].tryAs<stowbox::TextList>();
    const auto* times = (*parts)[1].tryAs<stowbox::IntList>();
    if (!ids || !times || ids->size() != times->size()) return false;
    if (parts->size() == 2) return true;
    const auto* tags = (*parts)[2].tryAs<stowbox::TextList>();
    return tags && tags->size() == ids->size();
}

}  // namespace

IdChunk IdChunk::of(const Value* value) {
    return value ? of(std::optional<Value>(*value)) : IdChunk();
}

IdChunk IdChunk::of(std::optional<Value> value) {
    IdChunk chunk;
    if (!value || !isChunk(*value)) return chunk;
    stowbox::ValueList& parts = value->as<stowbox::ValueList>();
    chunk.ids = std::move(parts[0].as<stowbox::TextList>());
    chunk.times = std::move(parts[1].as<stowbox::IntList>());
    if (parts.size() == 3) chunk.tags = std::move(parts[2].as<stowbox::TextList>());
    return chunk;
}

Value IdChunk::toValue() const& {
    return IdChunk(*this).toValue();
}

Value IdChunk::toValue() && {
    // Built part by part: a list made from braces would copy every id.
    stowbox::ValueList parts;
    parts.reserve(3);
    parts.emplace_back(std::move(ids));
    parts.emplace_back(std::move(times));
    if (!tags.empty()) parts.emplace_back(std::move(tags));
    return parts;
}

void IdChunk::add(std::string id, std::int64_t ms, std::string tag) {
    // A tagged chunk holds a tag for every entry; an untagged one holds none.
    if (!tag.empty() && tags.size() < ids.size()) tags.resize(ids.size());
    ids.push_back(std::move(id));
    times.push_back(ms);
    if (!tag.empty() || !tags.empty()) tags.push_back(std::move(tag));
}

bool IdChunk::keepOnly(const std::function<bool(const std::string& id, std::int64_t ms)>& keep) {
    std::size_t kept = 0;
    const bool tagged = !tags.empty();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (!keep(ids[i], times[i])) continue;
        if (kept != i) {
            ids[kept] = std::move(ids[i]);
            times[kept] = times[i];
            if (tagged) tags[kept] = std::move(tags[i]);
        }
        ++kept;
    }
    const bool dropped = kept != ids.size();
    ids.resize(kept);
    times.resize(kept);
    if (tagged) tags.resize(kept);
    return dropped;
}

void LastChunks::forgetUnless(const stowbox::KeyPrint& keys) {
    if (m_keys == keys) return;
    m_last.clear();
    m_keys = keys;
}

std::optional<std::uint32_t> LastChunks::of(std::uint32_t group) const {
    const auto found = m_last.find(group);
    return found == m_last.end() ? std::nullopt : std::optional(found->second);
}

void LastChunks::learn(const std::map<std::uint32_t, std::uint32_t>& lastChunks,
                       const stowbox::KeyPrint& before, const stowbox::KeyPrint& after) {
    const bool held = m_keys == before;
    m_keys = after;
    // Another write between the change's look-ups and its own may have moved any group's end,
    // the change's own groups too. Past the bound every group is forgotten at once: a search
    // finds each again in a few look-ups.
    if (!held || m_last.size() + lastChunks.size() > kGroups) m_last.clear();
    if (held)
        for (const auto& [group, key] : lastChunks) m_last[group] = key;
}

ChunkedIdLists::ChunkedIdLists(KeptBoxEdit& edit, std::uint32_t base, LastChunks* known, ChunkSizesOf sizesOf)
    : m_edit(edit), m_base(base), m_known(known), m_sizesOf(sizesOf) {
    if (m_known) m_known->forgetUnless(m_edit.box().impl()->keyPrint());
}

std::size_t ChunkedIdLists::entriesBefore(ChunkSizes sizes, std::size_t n) {
    if (sizes == ChunkSizes::even || n <= kSmallChunks) {
        const std::size_t each = sizes == ChunkSizes::even ? kChunkEntries : kSmallChunkEntries;
        return n * each;
    }
    return kSmallChunks * kSmallChunkEntries + (n - kSmallChunks) * kChunkEntries;
}

std::size_t ChunkedIdLists::chunkOf(ChunkSizes sizes, std::size_t entry) {
    constexpr std::size_t kSmallEntries = kSmallChunks * kSmallChunkEntries;
    const std::size_t chunk = sizes == ChunkSizes::even ? entry / kChunkEntries
                              : entry < kSmallEntries  ? entry / kSmallChunkEntries
                                                       : kSmallChunks + (entry - kSmallEntries) / kChunkEntries;
    return std::min<std::size_t>(chunk, kChunksPerGroup - 1);
}

ChunkedIdLists::Held& ChunkedIdLists::held(std::uint32_t key) {
    auto found = m_chunks.find(key);
    if (found == m_chunks.end())
        found = m_chunks.emplace(key, Held{IdChunk::of(m_edit.take(Key(key)))}).first;
    return found->second;
}

void ChunkedIdLists::add(std::uint32_t group, const std::string& id, std::int64_t ms, const std::string& tag) {
    Held& open = held(openChunk(group));
    open.chunk.add(id, ms, tag);
    open.changed = true;
}

void ChunkedIdLists::keepOnly(std::uint32_t group, const std::function<bool(const std::string&, std::int64_t)>& keep) {
    const std::uint32_t first = firstChunkOf(m_base, group);
    const std::uint32_t last = lastChunk(group).value_or(first);
    for (std::uint32_t key = first; key <= last; ++key) {
        if (!m_chunks.contains(key) && !m_edit.contains(Key(key))) continue;
        Held& kept = held(key);
        if (kept.chunk.keepOnly(keep)) kept.changed = true;
    }
}

void ChunkedIdLists::stage() {
    for (auto at = m_chunks.begin(); at != m_chunks.end();) {
        if (!at->second.changed) {
            ++at;
            continue;
        }
        m_edit.put(Key(at->first), std::move(at->second.chunk).toValue());
        at = m_chunks.erase(at);
    }
    if (m_known) m_keysStaged = m_edit.box().impl()->keyPrint();
}

void ChunkedIdLists::written() {
    if (m_known && m_keysStaged) m_known->learn(m_last, *m_keysStaged, m_edit.box().impl()->keyPrint());
}

void ChunkedIdLists::visit(const stowbox::LazyBox<Value>& box, std::uint32_t firstKey, std::uint32_t lastKey,
                           const std::function<void(const IdChunk&)>& visitor) {
    std::vector<Key> chunks;
    box.impl()->visitKeysFrom(Key(firstKey), [&](const stowbox::KeyView& key) {
        if (key.text || key.intKey > lastKey) return false;  // integer keys come first
        chunks.emplace_back(key.intKey);
        return true;
    });
    // Read once the walk is done: a read may change the index's place of a key (it never does
    // today, but the walk's contract forbids it).
    for (const Key& key : chunks) {
        const std::optional<Value> value = box.get(key);
        visitor(IdChunk::of(value ? &*value : nullptr));
    }
}

std::uint32_t ChunkedIdLists::openChunk(std::uint32_t group) {
    const std::uint32_t first = firstChunkOf(m_base, group);
    std::uint32_t key = lastChunk(group).value_or(first);
    const ChunkSizes sizes = m_sizesOf ? m_sizesOf(group) : ChunkSizes::even;
    const std::size_t n = key - first;
    if (chunk(key).ids.size() >= entriesBefore(sizes, n + 1) - entriesBefore(sizes, n) && key + 1 < first + kChunksPerGroup)
        ++key;
    m_last[group] = key;
    return key;
}

std::optional<std::uint32_t> ChunkedIdLists::lastChunk(std::uint32_t group) {
    if (const auto found = m_last.find(group); found != m_last.end()) return found->second;
    if (const std::optional<std::uint32_t> known = m_known ? m_known->of(group) : std::nullopt) {
        m_last[group] = *known;
        return known;
    }
    const std::uint32_t first = firstChunkOf(m_base, group);
    const auto stands = [&](std::int64_t n) { return m_edit.contains(Key(first + std::uint32_t(n))); };
    std::int64_t held = -1;                // the last n known to stand
    std::int64_t absent = kChunksPerGroup;  // the first n known not to
    // Most groups hold a few chunks: doubling steps from the first bound the search in a few
    // look-ups, where halving the whole range took ten for every group a change touched.
    for (std::int64_t n = 0; n < kChunksPerGroup; n = 2 * n + 1) {
        if (!stands(n)) {
            absent = n;
            break;
        }
        held = n;
    }
    while (absent - held > 1) {
        const std::int64_t n = (held + absent) / 2;
        (stands(n) ? held : absent) = n;
    }
    if (held < 0) return std::nullopt;
    m_last[group] = first + std::uint32_t(held);
    return m_last[group];
}

}  // namespace morvane
