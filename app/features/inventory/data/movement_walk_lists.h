// What the worker's first walk of the stock movements found, handed to the screen thread before
// the rest of the index is made: where each reference's and product's movements, the wastage and
// each movement of a stretch of time lay in the file, so that a read that must see every movement
// it asks for need not wait for the whole making.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "features/inventory/data/stock_movement_model.h"
#include "stowbox/box/key_entry.h"

namespace morvane {

// Filled on the worker, then sealed and only read on the screen thread. The lists name frames by
// a hash of the text, so a look-up gives a few more than it asks for, and each frame as it stood
// at the walk: the reader reads them again and checks each movement's own fields.
class MovementWalkLists final {
public:
    // Room for the lists of `movements` at once, taken from the count of the places the walk reads:
    // lists of a million movements each doubled into a copy of twice their size as they grew. Room
    // a list never fills is never written, so the system never gives it pages.
    explicit MovementWalkLists(std::size_t movements = 0);

    void take(const stowbox::KeyPlace& place, const StockMovementModel& movement);
    // After the last take.
    void seal();

    std::vector<stowbox::KeyPlace> ofReference(const QString& referenceNo) const;
    std::vector<stowbox::KeyPlace> ofProduct(const QString& productId) const;
    const std::vector<stowbox::KeyPlace>& wastage() const { return m_wastage; }
    // Those made from `fromMs` to `toMs`, both included.
    std::vector<stowbox::KeyPlace> madeBetween(std::int64_t fromMs, std::int64_t toMs) const;

private:
    using Listed = std::vector<std::pair<std::uint64_t, stowbox::KeyPlace>>;  // text hash, place
    static std::vector<stowbox::KeyPlace> placesOf(const Listed& listed, const QString& text);

    Listed m_references;
    Listed m_products;
    std::vector<stowbox::KeyPlace> m_wastage;
    std::vector<std::pair<std::int64_t, stowbox::KeyPlace>> m_made;  // creation time, place
};

}  // namespace morvane
