/*
 * Keeps each text as raw bytes at the end of the last block, or as 16 bytes if it is a lowercase
 * UUID, and builds it again from its number. add() chooses the form, has roomFor() open a new
 * block when the text does not fit, writes the bytes and records where they start. No length is
 * stored: at() works it out from the next start in the same block, or from the block's used count,
 * so starts must stay in the order of the bytes.
 */
#include "features/order/data/packed_texts.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace morvane {

namespace {

constexpr std::size_t kIdText = 36;
constexpr std::size_t kIdBytes = 16;
constexpr std::array<std::size_t, 4> kDashes{8, 13, 18, 23};
constexpr char kHex[] = "0123456789abcdef";

// Gives -1 for capitals too: unpackId() writes lowercase only, so an id with capitals must be kept
// as text to read back unchanged.
int lowerHexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool isDash(std::size_t at) { return std::ranges::find(kDashes, at) != kDashes.end(); }

// Whether `text` is a UUID as the program writes one, which its 16 bytes give back exactly.
bool isPlainId(std::string_view text) {
    if (text.size() != kIdText) return false;
    for (std::size_t at = 0; at < kIdText; ++at)
        if (isDash(at) ? text[at] != '-' : lowerHexValue(text[at]) < 0) return false;
    return true;
}

void packId(std::string_view text, char* out) {
    std::size_t digit = 0;
    for (std::size_t at = 0; at < kIdText; ++at) {
        if (isDash(at)) continue;
        const int value = lowerHexValue(text[at]);
        // The first digit of a pair assigns the whole byte, since the block's memory starts
        // uninitialised; the second is then or-ed in. "6f" becomes 0x60, then 0x6f.
        if (digit % 2 == 0) out[digit / 2] = char(value << 4);
        else out[digit / 2] = char(out[digit / 2] | value);
        ++digit;
    }
}

std::string unpackId(const char* bytes) {
    std::string text;
    text.reserve(kIdText);
    for (std::size_t n = 0; n < kIdBytes; ++n) {
        // The length so far is the position of the next character, so a dash goes in once 8, 13,
        // 18 or 23 characters are written.
        if (isDash(text.size())) text += '-';
        const auto byte = static_cast<unsigned char>(bytes[n]);
        text += kHex[byte >> 4];
        text += kHex[byte & 0xf];
    }
    return text;
}

}  // namespace

PackedTexts::Block& PackedTexts::roomFor(std::size_t bytes) {
    // What is left of the old block stays unused for good, as texts are added to the last block
    // only.
    if (m_blocks.empty() || m_blocks.back().used + bytes > m_blocks.back().capacity) {
        const std::size_t capacity = std::max(kBlockBytes, bytes);
        m_blocks.push_back({std::make_unique_for_overwrite<char[]>(capacity), capacity, 0});
    }
    return m_blocks.back();
}

std::uint32_t PackedTexts::add(std::string_view text) {
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("a packed text is longer than a block can hold");
    const bool packed = isPlainId(text);
    Block& block = roomFor(packed ? kIdBytes : text.size());
    char* const at = block.bytes.get() + block.used;
    if (packed) packId(text, at);
    else if (!text.empty()) std::memcpy(at, text.data(), text.size());
    // Must come before `used` grows, because the old value is where this text starts.
    m_starts.push_back({.block = std::uint32_t(m_blocks.size() - 1), .packedId = packed, .offset = std::uint32_t(block.used)});
    block.used += packed ? kIdBytes : text.size();
    return std::uint32_t(m_starts.size() - 1);
}

std::string PackedTexts::at(std::uint32_t n) const {
    const Start start = m_starts[n];
    const Block& block = m_blocks[start.block];
    const char* const from = block.bytes.get() + start.offset;
    if (start.packedId) return unpackId(from);
    // The next text of the same block begins where this one ends; the last of a block ends with
    // what the block holds.
    const bool nextAlongside = n + 1 < m_starts.size() && m_starts[n + 1].block == start.block;
    const std::size_t end = nextAlongside ? m_starts[n + 1].offset : block.used;
    return std::string(from, end - start.offset);
}

}  // namespace morvane
