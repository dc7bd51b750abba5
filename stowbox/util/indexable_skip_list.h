// The sorted store of a key index: frames by key in the default key order, as a skip list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "stowbox/binary/frame.h"

namespace stowbox {

class IndexableSkipList final {
    struct Node;

public:
    static constexpr int kMaxLevels = 12;

    IndexableSkipList();
    ~IndexableSkipList();
    IndexableSkipList(const IndexableSkipList&) = delete;
    IndexableSkipList& operator=(const IndexableSkipList&) = delete;

    std::size_t size() const { return m_size; }
    int height() const { return m_height; }

    Frame* get(const Key& key);
    const Frame* get(const Key& key) const;

    struct Inserted {
        Frame& frame;                    // where the list keeps the frame, as long as its key stays
        std::optional<Frame> displaced;  // the key's frame before, when it was present
    };
    // Stores the frame under its key. A present key keeps its node and takes the new frame.
    Inserted insert(Frame&& frame);
    // Removes the key; its frame, or none when absent.
    std::optional<Frame> remove(const Key& key);
    void clear();

    // Fills an empty list from `inKeyOrder`, frames of `frames` whose keys strictly ascend,
    // linking each node behind the last one on its levels: no searches. The list keeps `frames`
    // (the others among them too) and the nodes in one block until clear() or its end; removing
    // a key of the block moves its frame out and frees nothing.
    void appendSorted(std::vector<Frame> frames, const std::vector<Frame*>& inKeyOrder);

    // Walks level 0 in key order. An iterator stays valid while its own node is in the list.
    template <bool kConst>
    class BasicIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Frame;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<kConst, const Frame&, Frame&>;
        using pointer = std::conditional_t<kConst, const Frame*, Frame*>;

        BasicIterator() = default;
        reference operator*() const { return frameOf(m_node); }
        pointer operator->() const { return &frameOf(m_node); }
        BasicIterator& operator++() {
            m_node = nextOf(m_node);
            return *this;
        }
        BasicIterator operator++(int) {
            BasicIterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const BasicIterator&, const BasicIterator&) = default;

    private:
        friend class IndexableSkipList;
        explicit BasicIterator(Node* node) : m_node(node) {}
        Node* m_node = nullptr;
    };
    using iterator = BasicIterator<false>;
    using const_iterator = BasicIterator<true>;

    iterator begin() { return iterator(m_head[0]); }
    iterator end() { return iterator(); }
    const_iterator begin() const { return const_iterator(m_head[0]); }
    const_iterator end() const { return const_iterator(); }
    // The first frame whose key does not order before `key`; end() when there is none.
    const_iterator lowerBound(const Key& key) const;

    // A key prepared for the list's searches; defined beside them.
    struct Probe;

private:
    // Slots of nodes found lately, by a hash of their keys: about one for each key, from a few
    // hundred to a few thousand, so that a key written again some sales later is often still there.
    static constexpr std::size_t kFewestRecentSlots = 256;
    static constexpr std::size_t kMostRecentSlots = 4096;

    static Frame& frameOf(Node* node);
    static Node* nextOf(Node* node);

    Node* find(const Key& key) const;
    // For each level below the height, the link array whose link at that level is the last
    // one ordering before key. Returns the node of key when present.
    Node* findPredecessors(const Probe& probe, Node** predecessors[kMaxLevels]);
    // The slot of the probe's key among the nodes found lately; its node, when it holds one, may
    // be another key's.
    Node*& recentSlot(const Probe& probe);
    int randomLevel();

    Node* m_head[kMaxLevels] = {};  // the head's forward links
    int m_height = 1;               // levels in use, 1 to kMaxLevels
    std::size_t m_size = 0;
    struct Block {
        std::unique_ptr<std::byte[]> nodes;
        std::vector<Frame> frames;  // the nodes point at some of them
    };
    std::vector<Block> m_blocks;  // of sorted appends
    // A write of a present key, or a look-up of one just looked up, finds its node here without a
    // search: a box's writer reads a key and then writes it (a queue's record, a summary's row),
    // and a sale writes the same stamps of a few dozen keys again and again. A node leaves its
    // slot when it leaves the list; made at the first search, and made again, empty and larger,
    // as the list grows.
    std::unique_ptr<Node*[]> m_recent;
    std::size_t m_recentSlots = 0;  // a power of two
    std::uint64_t m_random;       // xorshift state for node levels
};

}  // namespace stowbox
