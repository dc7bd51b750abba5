// Many short texts held one after another in a few large blocks, each found by its number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/block_vector.h"

namespace morvane {

// A draft of years of records holds millions of ids: packed, each costs its bytes and its start in
// a few large allocations, where a string of its own cost an allocation and a header besides. The
// texts fill blocks of a megabyte in turn, none split between two, so that holding them never
// copies them: one string that doubled as it grew held up to three times their bytes while it
// copied. An id in the form the program makes them (a UUID's 8-4-4-4-12 lowercase hex digits) is
// held as its 16 bytes, where its text takes 36.
class PackedTexts final {
public:
    static constexpr std::size_t kBlockBytes = std::size_t(1) << 20;

    // The number `text` is found by, counting up from 0.
    std::uint32_t add(std::string_view text);
    // The text numbered `n`, as it was added.
    std::string at(std::uint32_t n) const;
    std::size_t size() const { return m_starts.size(); }

private:
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };
    struct Start {
        std::uint32_t block : 31;
        std::uint32_t packedId : 1;  // its bytes are a UUID's 16
        std::uint32_t offset;
    };
    // Room for `bytes` more at the end of the last block.
    Block& roomFor(std::size_t bytes);

    std::vector<Block> m_blocks;
    BlockVector<Start> m_starts;  // where each text begins
};

}  // namespace morvane
