// Many short texts held one after another in one buffer, each found by its number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// A draft of years of records holds millions of ids: packed, each costs its bytes and an end in a
// few large allocations, where a string of its own cost an allocation and a header besides.
class PackedTexts final {
public:
    // The number `text` is found by, counting up from 0.
    std::uint32_t add(std::string_view text) {
        m_texts += text;
        m_ends.push_back(m_texts.size());
        return std::uint32_t(m_ends.size() - 1);
    }
    // Valid until the next add.
    std::string_view at(std::uint32_t n) const {
        const std::size_t from = n == 0 ? 0 : m_ends[n - 1];
        return std::string_view(m_texts).substr(from, m_ends[n] - from);
    }
    std::size_t size() const { return m_ends.size(); }

private:
    std::string m_texts;              // every text, one after another
    std::vector<std::size_t> m_ends;  // where each text ends
};

}  // namespace morvane
