// Skip list nodes: a small header, the forward links, a text key's bytes, then the frame (or, for
// the nodes of a load, where the frame is).
#include "stowbox/util/indexable_skip_list.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "stowbox/box/key_comparator.h"
#include "stowbox/box/text_key_order.h"

namespace stowbox {

// A search reads the header and the links, which share a cache line for most nodes; a text key's
// bytes follow them, so telling two texts with equal 8-byte prefixes apart never leaves the node
// for the string's heap buffer.
struct IndexableSkipList::Node {
    std::uint64_t word;         // an integer key, or the prefix word of a text key
    std::uint16_t frameOffset;  // from the node's start: the frame, or in a block the frame's address
    std::uint8_t levels;        // forward links, 1 to kMaxLevels
    std::uint8_t textLength;    // bytes of a text key; at most 255
    bool text;
    bool inBlock;  // in the block of a sorted append, whose frames it points at

    Node** links() { return reinterpret_cast<Node**>(this + 1); }
    std::string_view keyText() { return {reinterpret_cast<const char*>(links() + levels), textLength}; }
    Frame& frame() {
        char* at = reinterpret_cast<char*>(this) + frameOffset;
        if (inBlock) return **std::launder(reinterpret_cast<Frame**>(at));
        return *std::launder(reinterpret_cast<Frame*>(at));
    }

    static std::size_t frameOffsetFor(std::size_t levels, const Key& key) {
        const std::size_t textEnd =
            sizeof(Node) + levels * sizeof(Node*) + (key.isText() ? key.asText().size() : 0);
        return (textEnd + alignof(void*) - 1) / alignof(void*) * alignof(void*);
    }
    static std::size_t blockBytesFor(std::size_t levels, const Key& key) {
        return frameOffsetFor(levels, key) + sizeof(Frame*);
    }

    // A node that owns its frame, in an allocation of its own.
    static Node* make(Frame&& frame, std::size_t levels) {
        const std::size_t frameOffset = frameOffsetFor(levels, frame.key);
        Node* node =
            start(::operator new(frameOffset + sizeof(Frame)), frame.key, levels, frameOffset, false);
        new (reinterpret_cast<char*>(node) + frameOffset) Frame(std::move(frame));
        return node;
    }

    // A node in `memory` of a block (blockBytesFor bytes) that points at a frame kept by the block.
    static Node* placeInBlock(void* memory, Frame& frame, std::size_t levels) {
        const std::size_t frameOffset = frameOffsetFor(levels, frame.key);
        Node* node = start(memory, frame.key, levels, frameOffset, true);
        new (reinterpret_cast<char*>(node) + frameOffset) Frame*(&frame);
        return node;
    }

    static void destroy(Node* node) {
        if (node->inBlock) return;  // its block and the block's frames go together
        const std::size_t bytes = node->frameOffset + sizeof(Frame);
        node->frame().~Frame();
        node->~Node();
        ::operator delete(node, bytes);
    }

private:
    static Node* start(void* memory, const Key& key, std::size_t levels, std::size_t frameOffset,
                       bool inBlock) {
        const std::string_view text = key.isText() ? std::string_view(key.asText()) : std::string_view();
        Node* node = new (memory) Node{key.isInt() ? key.asInt() : textPrefixWord(text),
                                       static_cast<std::uint16_t>(frameOffset),
                                       static_cast<std::uint8_t>(levels),
                                       static_cast<std::uint8_t>(text.size()),
                                       key.isText(),
                                       inBlock};
        for (std::size_t i = 0; i < levels; ++i) new (node->links() + i) Node*(nullptr);
        if (!text.empty()) std::memcpy(node->links() + levels, text.data(), text.size());
        return node;
    }
};

static_assert(alignof(Frame) <= alignof(void*), "frames and nodes are placed at a pointer's alignment");
static_assert(Key::kMaxTextKeyBytes <= 255, "a node holds its text key's length in one byte");

// A key prepared for comparing against nodes; it reads the key's text where the key keeps it.
struct IndexableSkipList::Probe {
    std::string_view text;  // empty for an integer key
    std::uint64_t word;
    bool isText;

    explicit Probe(const Key& k)
        : text(k.isText() ? std::string_view(k.asText()) : std::string_view()),
          word(k.isInt() ? k.asInt() : textPrefixWord(text)),
          isText(k.isText()) {}
};

namespace {

using Probe = IndexableSkipList::Probe;

// The order of the probe against a node, and the bytes their texts share: at least `known`,
// which the caller knows them to share, and whose bytes are not read again.
template <class NodeT>
int compareProbe(const Probe& probe, NodeT* node, std::size_t known, std::size_t& shared) {
    shared = 0;
    if (probe.isText != node->text) return probe.isText ? 1 : -1;
    if (!probe.isText) return probe.word == node->word ? 0 : (probe.word < node->word ? -1 : 1);
    if (known < 8) {
        if (probe.word != node->word) {
            shared = static_cast<std::size_t>(std::countl_zero(probe.word ^ node->word) / 8);
            return compareTextPrefixWords(probe.word, node->word);
        }
        // Equal prefix words: the first 8 bytes (or all of a shorter text) are known equal.
        known = std::min({std::size_t{8}, probe.text.size(), std::size_t{node->textLength}});
    }
    const TextOrder order = compareTextKeysFrom(probe.text, node->keyText(), known);
    shared = order.shared;
    return order.order;
}

// Whether the node holds the probe's key.
template <class NodeT>
bool holdsKey(const Probe& probe, NodeT* node) {
    if (probe.isText != node->text || probe.word != node->word) return false;
    if (!probe.isText) return true;
    // Equal prefix words of texts of one length hold the same first 8 bytes.
    const std::size_t known = std::min<std::size_t>(8, probe.text.size());
    return probe.text.size() == node->textLength && probe.text.substr(known) == node->keyText().substr(known);
}

// Keys of one box share their first bytes ("sync_updated_stock_" and an id) and differ in their
// last ones, so the hash takes the prefix word, the last 8 bytes and the length.
std::size_t recentSlotOf(const Probe& probe, std::size_t slots) {
    std::uint64_t hash = probe.word;
    if (probe.isText) {
        const std::size_t size = probe.text.size();
        hash ^= textPrefixWord(probe.text.substr(size > 8 ? size - 8 : 0)) * 0xC2B2AE3D27D4EB4FULL;
        hash ^= size;
    }
    return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ULL) >> 32) & (slots - 1);
}

}  // namespace

IndexableSkipList::IndexableSkipList() : m_random(0x9E3779B97F4A7C15ULL) {}

IndexableSkipList::~IndexableSkipList() {
    clear();
}

Frame& IndexableSkipList::frameOf(Node* node) {
    return node->frame();
}

IndexableSkipList::Node* IndexableSkipList::nextOf(Node* node) {
    return node->links()[0];
}

int IndexableSkipList::randomLevel() {
    m_random ^= m_random << 13;
    m_random ^= m_random >> 7;
    m_random ^= m_random << 17;
    // Each trailing zero bit is one coin flip that came up "go higher".
    return std::min(std::countr_zero(m_random), kMaxLevels - 1);
}

IndexableSkipList::Node*& IndexableSkipList::recentSlot(const Probe& probe) {
    if (const std::size_t slots = std::clamp(std::bit_ceil(m_size), kFewestRecentSlots, kMostRecentSlots);
        slots > m_recentSlots) {
        m_recent = std::make_unique<Node*[]>(slots);
        m_recentSlots = slots;
    }
    return m_recent[recentSlotOf(probe, m_recentSlots)];
}

IndexableSkipList::Node* IndexableSkipList::find(const Key& key) const {
    auto& self = const_cast<IndexableSkipList&>(*this);
    const Probe probe(key);
    Node*& recent = self.recentSlot(probe);
    if (recent != nullptr && holdsKey(probe, recent)) return recent;
    // One search for both: a look-up only leaves the predecessors unused.
    Node** predecessors[kMaxLevels];
    Node* found = self.findPredecessors(probe, predecessors);
    if (found != nullptr) recent = found;
    return found;
}

IndexableSkipList::const_iterator IndexableSkipList::lowerBound(const Key& key) const {
    Node** predecessors[kMaxLevels];
    const_cast<IndexableSkipList*>(this)->findPredecessors(Probe(key), predecessors);
    return const_iterator(predecessors[0][0]);
}

IndexableSkipList::Node* IndexableSkipList::findPredecessors(const Probe& probe,
                                                             Node** predecessors[kMaxLevels]) {
    Node** links = m_head;
    Node* found = nullptr;
    // The search stands between the last node ordering before the key and the first one not
    // before it. Every node between those two shares with the key at least the bytes both of
    // them share with it, so a comparison reads only the bytes behind those. Keys of one shape
    // ("stock_movements|" and an id) share many.
    std::size_t sharedBefore = 0;
    std::size_t sharedAfter = 0;  // none while nothing bounds the search from above
    // The node that stopped the search on a level above, which is often the next one on the
    // levels below as well: known not to order before the key, it is not compared again.
    Node* bound = nullptr;
    for (int level = m_height - 1; level >= 0; --level) {
        Node* next;
        while ((next = links[level]) != nullptr && next != bound) {
            std::size_t shared;
            const int order = compareProbe(probe, next, std::min(sharedBefore, sharedAfter), shared);
            if (order > 0) {
                links = next->links();
                sharedBefore = shared;
                continue;
            }
            sharedAfter = shared;
            bound = next;
            if (order == 0) found = next;
            break;
        }
        predecessors[level] = links;
    }
    return found;
}

Frame* IndexableSkipList::get(const Key& key) {
    Node* node = find(key);
    return node ? &node->frame() : nullptr;
}

const Frame* IndexableSkipList::get(const Key& key) const {
    Node* node = find(key);
    return node ? &node->frame() : nullptr;
}

IndexableSkipList::Inserted IndexableSkipList::insert(Frame&& frame) {
    Node** predecessors[kMaxLevels];
    // The probe reads the frame's key, so it is done with before the frame moves.
    Node** recent;
    Node* present;
    {
        const Probe probe(frame.key);
        recent = &recentSlot(probe);
        present = *recent != nullptr && holdsKey(probe, *recent) ? *recent : findPredecessors(probe, predecessors);
    }
    if (present != nullptr) {
        *recent = present;
        std::optional<Frame> old(std::move(present->frame()));
        present->frame() = std::move(frame);
        return {present->frame(), std::move(old)};
    }
    int level = randomLevel();
    if (level >= m_height) {
        // The height grows by one level at most per insert.
        level = m_height;
        predecessors[m_height] = m_head;
        ++m_height;
    }
    Node* node = Node::make(std::move(frame), static_cast<std::size_t>(level + 1));
    for (int i = 0; i <= level; ++i) {
        node->links()[i] = predecessors[i][i];
        predecessors[i][i] = node;
    }
    *recent = node;
    ++m_size;
    return {node->frame(), std::nullopt};
}

std::optional<Frame> IndexableSkipList::remove(const Key& key) {
    Node** predecessors[kMaxLevels];
    const Probe probe(key);
    Node* node = findPredecessors(probe, predecessors);
    if (node == nullptr) return std::nullopt;
    if (Node*& recent = recentSlot(probe); recent == node) recent = nullptr;
    for (std::uint32_t i = 0; i < node->levels; ++i) predecessors[i][i] = node->links()[i];
    if (static_cast<int>(node->levels) == m_height && m_height > 1 && m_head[m_height - 1] == nullptr)
        --m_height;
    std::optional<Frame> removed(std::move(node->frame()));
    Node::destroy(node);
    --m_size;
    return removed;
}

void IndexableSkipList::clear() {
    Node* node = m_head[0];
    while (node != nullptr) {
        Node* next = node->links()[0];
        Node::destroy(node);
        node = next;
    }
    for (Node*& link : m_head) link = nullptr;
    if (m_recent) std::fill_n(m_recent.get(), m_recentSlots, nullptr);
    m_blocks.clear();
    m_height = 1;
    m_size = 0;
}

void IndexableSkipList::appendSorted(std::vector<Frame> frames, const std::vector<Frame*>& inKeyOrder) {
    assert(m_size == 0);
    // One block for all nodes, which point at the frames where they are: a load touches no
    // memory for the frames again, and the nodes lie in key order. Levels are drawn first, since
    // they decide the nodes' sizes.
    std::vector<std::uint8_t> levels(inKeyOrder.size());
    std::size_t blockBytes = 0;
    // The frames lie where the file put them and their texts where the load allocated them, not
    // in key order: both are asked for some frames ahead, so that walking them in key order
    // does not wait on memory at every frame.
    constexpr std::size_t kAhead = 16;
    const auto fetchAhead = [&inKeyOrder](std::size_t i, bool text) {
        if (i + kAhead >= inKeyOrder.size()) return;
        const Frame* ahead = inKeyOrder[i + kAhead];
        __builtin_prefetch(ahead);
        if (text && ahead->key.isText()) __builtin_prefetch(ahead->key.asText().data());
    };
    for (std::size_t i = 0; i < inKeyOrder.size(); ++i) {
        fetchAhead(i, false);
        int level = randomLevel();
        if (level >= m_height) {
            level = m_height;
            ++m_height;
        }
        levels[i] = static_cast<std::uint8_t>(level + 1);
        blockBytes += Node::blockBytesFor(levels[i], inKeyOrder[i]->key);
    }
    Block block{std::unique_ptr<std::byte[]>(new std::byte[blockBytes]), std::move(frames)};
    std::byte* place = block.nodes.get();

    Node** tails[kMaxLevels];
    for (Node**& tail : tails) tail = m_head;
    [[maybe_unused]] Node* last = nullptr;
    for (std::size_t i = 0; i < inKeyOrder.size(); ++i) {
        fetchAhead(i, true);
        Node* node = Node::placeInBlock(place, *inKeyOrder[i], levels[i]);
        place += Node::blockBytesFor(levels[i], inKeyOrder[i]->key);
        [[maybe_unused]] std::size_t shared;
        assert(last == nullptr || compareProbe(Probe(node->frame().key), last, 0, shared) > 0);
        last = node;
        for (int level = 0; level < levels[i]; ++level) {
            tails[level][level] = node;
            tails[level] = node->links();
        }
        ++m_size;
    }
    m_blocks.push_back(std::move(block));
}

}  // namespace stowbox
