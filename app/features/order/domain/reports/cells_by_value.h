// A report's number cells made once for each distinct value of a column.
#pragma once

#include <bit>
#include <cstdint>
#include <unordered_map>

namespace morvane::reports {

// A year of order lines repeats a few hundred rates, quantities and amounts: rows that share one
// text of a value spare its formatting, its allocation and, when the report goes, its free. Values
// are told apart by their bits, so two amounts a hair apart never share a text that rounds one of
// them wrongly.
template <class Cell>
class CellsByValue final {
public:
    // The cell of `value`, made by `make(value)` the first time the value comes. The reference
    // stays valid while this lives.
    template <class Make>
    const Cell& of(double value, Make make) {
        const auto [place, fresh] = m_cells.try_emplace(std::bit_cast<std::uint64_t>(value));
        if (fresh) place->second = make(value);
        return place->second;
    }

private:
    std::unordered_map<std::uint64_t, Cell> m_cells;
};

}  // namespace morvane::reports
