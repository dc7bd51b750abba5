// The program's stock movements: the box "stock_movements", opened lazily so a start reads no
// movement, and beside it the kept index "stock_movements_index" that finds a day's, a product's,
// a bill's or document's movements and the wastage without reading the others. Every write of
// movements goes through here, so the index follows each one.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "features/inventory/data/stock_movement_model.h"
#include "stowbox/box/box.h"

namespace stowbox {
class StowboxImpl;
}

namespace morvane {

// The index holds, in short chunks (ChunkedIdLists), the ids of the movements with their times:
// under each UTC day number; under a bucket of references, each entry tagged with its reference;
// under a bucket of products and a month, tagged with the product; and the wastage by month. Under
// "ids" it keeps the count and a fingerprint of every id it holds, checked against the movements
// box's keys (which a lazy box keeps in memory) at open and before a look-up: a crash between a
// movement's write and its index's, or a device from before the index, shows as a disagreement,
// and `reconcile` mends the index from the movements it lacks or no longer has.
//
// Each day's count of entries stands beside its chunks, so the ledger knows its length from one
// small entry a day.
//
// A rewritten movement keeps its entries where its day, reference, product and kind stand; where
// one changed (a bill's number given later, a pulled edit) it gets a new entry there, and the old
// day's entry is taken out so the ledger counts each movement once. Readers check each movement's
// own fields, so an entry left behind elsewhere leads nowhere.
//
// Copies name the same boxes. Box errors (stowbox::StowboxError) reach the caller.
class MovementBox final {
public:
    using Entries = std::vector<std::pair<stowbox::Key, std::shared_ptr<StockMovementModel>>>;
    using Models = std::vector<std::shared_ptr<StockMovementModel>>;

    MovementBox(stowbox::LazyBox<StockMovementModel> movements, stowbox::LazyBox<stowbox::Value> index);

    // Opens both boxes and mends the index when its check disagrees with the movements.
    static MovementBox open(stowbox::StowboxImpl& engine);

    std::shared_ptr<StockMovementModel> get(const stowbox::Key& key) const { return m_movements.get(key); }
    bool containsKey(const stowbox::Key& key) const { return m_movements.containsKey(key); }
    std::size_t length() const { return m_movements.length(); }
    bool isEmpty() const { return m_movements.isEmpty(); }

    void put(const stowbox::Key& key, std::shared_ptr<StockMovementModel> movement);
    void putAll(Entries entries);
    void deleteAll(const std::vector<stowbox::Key>& keys);
    // Empties both boxes; the number of movements removed.
    std::size_t clear();

    // Every movement, each read from the file in turn, all held at once: for a look at the whole
    // ledger after a crash and for tests, never for the program's lists.
    Models values() const;
    // Each read from the file, in no set order.
    Models ofProduct(const QString& productId);
    Models ofReference(const QString& referenceNo);
    Models wastage();
    // The movements made from `fromMs` to `toMs`, both included, newest first.
    Models between(std::int64_t fromMs, std::int64_t toMs);

    // Days (UTC day numbers) that hold movements, oldest first, with how many each holds.
    using DayCounts = std::vector<std::pair<std::uint32_t, std::size_t>>;
    DayCounts dayCounts();
    // The day whose count an entry of the index is, with that count; none for another entry.
    static std::optional<std::pair<std::uint32_t, std::size_t>> dayCountOf(const stowbox::Key& key,
                                                                           const stowbox::Value* value);
    // A day's movement as the index lists it: its id, time and how many of its supplier, reference
    // and note it holds (the stock history's row height), so a ledger is laid out without reading it.
    struct DayEntry {
        std::string id;
        std::int64_t ms;
        int detailLines;
    };
    // The day's entries in the order written; an id stands once.
    std::vector<DayEntry> dayEntries(std::uint32_t day);
    static std::uint32_t dayOf(std::int64_t ms);

    // Mends the index when its record of ids disagrees with the movements box; true when it had to.
    // Movements that cannot be read are dropped from the box on the way, as a start drops them.
    bool reconcile();

    const stowbox::LazyBox<StockMovementModel>& movements() const { return m_movements; }
    const stowbox::LazyBox<stowbox::Value>& index() const { return m_index; }

    static constexpr const char* kMovementsName = "stock_movements";
    static constexpr const char* kIndexName = "stock_movements_index";

private:
    void mendIndexIfBehind();
    // The movements the entries of a list lead to whose own fields `belongs` accepts, each once.
    template <class Belongs>
    Models readListed(std::uint32_t firstKey, std::uint32_t lastKey, Belongs belongs);

    stowbox::LazyBox<StockMovementModel> m_movements;
    stowbox::LazyBox<stowbox::Value> m_index;
};

}  // namespace morvane
