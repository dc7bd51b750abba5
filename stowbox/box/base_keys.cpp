// The keys a lazy box's table opened with, held whole or read from its index file a block at a time.
#include "stowbox/box/base_keys.h"

#include <algorithm>
#include <span>

#include "stowbox/box/key_comparator.h"
#include "stowbox/stowbox_error.h"

namespace stowbox {

namespace {

// Finds and walks keys kept in sorted order, either from one block in memory or from an index file
// read block by block. A look-up picks a block by its fence, gets it from a short list of recent
// blocks or the file, then searches it by halves. Walks read blocks directly, and placesLater
// reads bare entries without texts. The recent list is the state that look-ups change, and its
// mutex guards it.
constexpr std::size_t kRecentBlocks = 8;
constexpr std::size_t kPlacesReadEntries = 1 << 16;  // a megabyte of entries per read

// A short read is an error, so callers never go on with a partly filled buffer.
void readExactly(File& file, std::uint64_t at, std::span<std::uint8_t> out) {
    if (file.readAt(at, out) != out.size()) throw StowboxError("A box's key index ended before its keys did");
}

}  // namespace

// Halving works only because the entries are sorted by the same order as `before`. The result is
// one past the last entry when all keys are smaller.
const KeyEntry* KeyEntries::lowerBound(const KeyProbe& key) const {
    // The entries hold no words of their own, so a text is compared from its start: the keys of a
    // base often share far more than 8 bytes ("product-", ids of one shape).
    const auto before = [&](const KeyEntry& entry) {
        // When the types differ, the entry comes before the key exactly if the entry is the
        // integer one.
        if (entry.text() != key.text) return !entry.text();
        if (!key.text) return entry.keyOrTextAt < key.word;
        return compareTextKeys(textOf(entry), key.textKey) < 0;
    };
    return std::partition_point(entries.data(), entries.data() + entries.size(), before);
}

// m_count is declared before m_held and so is set first, while `held` still has its entries;
// swapping the members would count a moved-from vector.
BaseKeys::BaseKeys(KeyEntries held)
    : m_count(held.entries.size()), m_held(std::make_shared<const Block>(std::move(held))) {}

BaseKeys::BaseKeys(std::unique_ptr<File> index, KeyBlocksLayout layout)
    : m_count(layout.count), m_index(std::move(index)), m_layout(std::move(layout)) {}

std::size_t BaseKeys::blockOf(const KeyProbe& key) const {
    if (m_held) return 0;
    const std::vector<KeyEntry>& fences = m_layout.fences.entries;
    const auto after = std::partition_point(fences.begin(), fences.end(), [&](const KeyEntry& fence) {
        // `<=` puts a key equal to a fence into the block that fence opens. With fences 10, 20 and
        // 30, key 25 stops at 30 and gives block 1.
        return m_layout.fences.compare(fence, key) <= 0;
    });
    // A key before the first fence is in no block; block 0 is given, and the search there finds no
    // match.
    return after == fences.begin() ? 0 : static_cast<std::size_t>(after - fences.begin()) - 1;
}

std::shared_ptr<const BaseKeys::Block> BaseKeys::block(std::size_t index) const {
    if (m_held) return m_held;
    // The lock is held through the file read too, so threads that want the same block at once read
    // it once, and other look-ups wait meanwhile.
    const std::lock_guard lock(m_recent->guard);
    auto& blocks = m_recent->blocks;
    const auto recent =
        std::find_if(blocks.begin(), blocks.end(), [index](const auto& r) { return r.first == index; });
    if (recent != blocks.end()) {
        // Moves the block found to the front and keeps the order of the rest: looking up C in A,
        // B, C leaves C, A, B.
        std::rotate(blocks.begin(), recent, recent + 1);
        return blocks.front().second;
    }
    // Reading before evicting leaves the list as it was if the read throws. A block dropped from
    // the list lives on while a caller shares it.
    std::shared_ptr<const Block> read = readBlock(index);
    if (blocks.size() == kRecentBlocks) blocks.pop_back();
    blocks.insert(blocks.begin(), {index, read});
    return read;
}

std::shared_ptr<const BaseKeys::Block> BaseKeys::readBlock(std::size_t index) const {
    const std::size_t first = index * m_layout.blockEntries;
    // The last block may be short: with 10 keys in blocks of 4, block 2 starts at 8 and holds 2.
    // The index must lie within the base, or the subtraction wraps.
    const std::size_t count = std::min(m_layout.blockEntries, m_count - first);
    auto block = std::make_shared<Block>();
    block->entries.resize(count);
    readExactly(*m_index, m_layout.entriesAt + first * sizeof(KeyEntry),
                {reinterpret_cast<std::uint8_t*>(block->entries.data()), count * sizeof(KeyEntry)});
    // The index writes the texts in key order, so a block's texts lie together.
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    bool anyText = false;
    for (const KeyEntry& entry : block->entries) {
        if (!entry.text()) continue;
        if (!anyText) from = entry.keyOrTextAt;
        anyText = true;
        // Widened to 64 bits before adding, so a large offset and length can't wrap round and pass
        // the checks below.
        to = std::uint64_t(entry.keyOrTextAt) + entry.textLength;
    }
    // A block of integers alone leaves both at 0, passes, and reads no text bytes.
    if (from > to || to > m_layout.textBytes)
        throw StowboxError("A box's key index places a key's text outside it");
    block->texts.resize(to - from);
    readExactly(*m_index, m_layout.textsAt + from,
                {reinterpret_cast<std::uint8_t*>(block->texts.data()), block->texts.size()});
    for (KeyEntry& entry : block->entries) {
        if (!entry.text()) continue;
        // Checked for each entry, since the range came from the first and last texts alone; it
        // also keeps the subtraction below from wrapping.
        if (entry.keyOrTextAt < from || entry.keyOrTextAt + std::uint64_t(entry.textLength) > to)
            throw StowboxError("A box's key index places a key's text outside it");
        // Offsets now count from the block's own texts, as textOf expects: a text at 1000 in a
        // block whose texts start at 960 moves to 40.
        entry.keyOrTextAt -= static_cast<std::uint32_t>(from);
    }
    return block;
}

std::optional<KeyPlace> BaseKeys::find(const Key& key) const {
    if (m_count == 0) return std::nullopt;
    return find(KeyProbe::of(key));
}

std::optional<KeyPlace> BaseKeys::find(const KeyProbe& key) const {
    if (m_count == 0) return std::nullopt;
    const auto findIn = [&key](const Block& found) -> std::optional<KeyPlace> {
        const KeyEntry* const at = found.lowerBound(key);
        // The lower bound may be the end or a greater key, so only an equal entry counts as found.
        if (at == found.entries.data() + found.entries.size() || found.compare(*at, key) != 0)
            return std::nullopt;
        return at->place();
    };
    // A base held whole is searched where it lies, without taking a share of it.
    if (m_held) return findIn(*m_held);
    // The temporary share keeps the block alive until the search ends, and the place is returned
    // by value.
    return findIn(*block(blockOf(key)));
}

void BaseKeys::visitFrom(const Key* from,
                         const std::function<bool(const KeyView&, const KeyPlace&)>& visit) const {
    if (m_count == 0) return;
    // Rounds up, so 10 keys in blocks of 4 make 3 blocks. A held base has blockEntries 0 and must
    // not reach the division.
    const std::size_t blocks = m_held ? 1 : (m_count + m_layout.blockEntries - 1) / m_layout.blockEntries;
    const std::optional<KeyProbe> fromProbe = from ? std::optional(KeyProbe::of(*from)) : std::nullopt;
    const std::size_t firstBlock = fromProbe ? blockOf(*fromProbe) : 0;
    for (std::size_t index = firstBlock; index < blocks; ++index) {
        // A walk reads each block once and leaves the look-ups' blocks where they were.
        const std::shared_ptr<const Block> walked = m_held ? m_held : readBlock(index);
        const KeyEntry* at = walked->entries.data();
        // If `from` falls after the block's last key, this is the end and the walk goes on with
        // the next block.
        if (fromProbe && index == firstBlock) at = walked->lowerBound(*fromProbe);
        for (const KeyEntry* const end = walked->entries.data() + walked->entries.size(); at != end; ++at)
            if (!visit(walked->viewOf(*at), at->place())) return;
    }
}

std::function<std::vector<KeyPlace>()> BaseKeys::placesLater() const {
    // Captures copies and shares but not `this`, so the function may outlive the base.
    return [count = m_count, held = m_held, index = m_index, entriesAt = m_layout.entriesAt] {
        std::vector<KeyPlace> places;
        places.reserve(count);
        if (held) {
            for (const KeyEntry& entry : held->entries) places.push_back(entry.place());
            return places;
        }
        // The buffer is reused for each run: 100,000 entries are read as 65,536 and then 34,464.
        // With no keys the loop doesn't start and the index isn't touched.
        std::vector<KeyEntry> entries(std::min(count, kPlacesReadEntries));
        for (std::size_t first = 0; first < count; first += entries.size()) {
            const std::size_t read = std::min(entries.size(), count - first);
            readExactly(*index, entriesAt + first * sizeof(KeyEntry),
                        {reinterpret_cast<std::uint8_t*>(entries.data()), read * sizeof(KeyEntry)});
            for (std::size_t i = 0; i < read; ++i) places.push_back(entries[i].place());
        }
        return places;
    };
}

}  // namespace stowbox
