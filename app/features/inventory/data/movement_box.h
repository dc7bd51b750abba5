// The program's stock movements: the box "stock_movements", opened lazily so a start reads no
// movement, and beside it the kept index "stock_movements_index" that finds a day's, a product's,
// a bill's or document's movements and the wastage without reading the others. Every write of
// movements goes through here, so the index follows each one.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <future>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "features/inventory/data/stock_movement_model.h"
#include "stowbox/box/box.h"
#include "stowbox/box/key_entry.h"

namespace stowbox {
class StowboxImpl;
}

namespace morvane {

class LastChunks;
class MovementWalkLists;

// What a read of the ledger's day counts meets while the index is being made: the text says how far.
class MovementIndexPending final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The index holds, in short chunks (ChunkedIdLists), the ids of the movements with their times:
// under each UTC day number, each entry tagged with its row's detail lines; under a bucket of
// references; under a bucket of products and a month; and the wastage by month. A reader of a
// bucket checks each movement's own reference or product, so those entries carry no tag (an index
// from an earlier version tags them with the reference or product, which nothing reads). Under
// "ids" it keeps the count and a fingerprint of every id it holds, checked against the movements
// box's keys (which a lazy box keeps in memory) at open and before a look-up: a crash between a
// movement's write and its index's, or a device from before the index, shows as a disagreement,
// and `reconcile` mends the index from the movements it lacks or no longer has.
//
// Each day's count of entries stands beside its chunks, so the ledger knows its length from one
// small entry a day.
//
// Beside the lists stands each product's exact sum of its movements' signed stock changes
// (movement_index_sums.h), changed by every write and delete as the lists are, so that a sync pull
// reconciles a product's stock without reading the product's years. An index without it, from an
// earlier version, disagrees with the movements at open and is made again.
//
// A rewritten movement keeps its entries where its day, reference, product and kind stand; where
// one changed (a bill's number given later, a pulled edit) it gets a new entry there, and the old
// day's entry is taken out so the ledger counts each movement once. Readers check each movement's
// own fields, so an entry left behind elsewhere leads nowhere.
//
// The program's open leaves an index that disagrees to be made after the window shows
// (MovementIndexRebuild), marked on disk so that a stop before it stands leaves it to the next
// start. Meanwhile writes leave the index as it is and are noted. A read that must see every
// movement it asks for (by product, by reference, the wastage: a sale's, a return's or a
// purchase's own posting counts what stands; by time: a report adds up) answers from the worker's
// first walk of the file (MovementWalkLists) and the movements noted since, waiting for that walk
// if it has not ended, never for the whole making; any of them before the worker started makes
// the index at once, as an open did; a push waits for the making; the ledger's day counts (the
// stock screens) answer MovementIndexPending.
//
// Copies name the same boxes. Box errors (stowbox::StowboxError) reach the caller.
class MovementBox final {
public:
    using Entries = std::vector<std::pair<stowbox::Key, std::shared_ptr<StockMovementModel>>>;
    using Models = std::vector<std::shared_ptr<StockMovementModel>>;

    // When an index that disagrees with the movements at open is made again.
    enum class IndexAtOpen { madeNow, madeAfterWindow };

    // A making of the index put off at open, shared by every copy over the same boxes.
    struct Making {
        std::size_t done = 0;   // movements read so far
        std::size_t total = 0;  // movements to read; 0 until the reading starts
        // Each movement written since the reading began, as it stood before its first write then
        // (none: absent or unreadable), as the worker's walk meets it.
        std::map<std::string, std::shared_ptr<const StockMovementModel>> noted;
        // The worker's first walk, from its start; null when it gave up before the walk ended.
        std::shared_future<std::shared_ptr<const MovementWalkLists>> lists;
        int percent() const { return total == 0 ? 0 : int(100 * done / total); }
        // "Stock records are being prepared (41%)…"
        QString text() const;
    };

    MovementBox(stowbox::LazyBox<StockMovementModel> movements, stowbox::LazyBox<stowbox::Value> index);

    // Opens both boxes; an index whose check disagrees with the movements is mended now, or marked
    // to be made after the window shows.
    static MovementBox open(stowbox::StowboxImpl& engine, IndexAtOpen whenDisagreeing = IndexAtOpen::madeNow);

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
    // The movements of a reference that nothing used before the caller's own writes under it (a
    // new bill's number): while the index is made, those written since the worker's walk began
    // answer it whole, without waiting for the walk; else as ofReference.
    Models ofNewReference(const QString& referenceNo);
    Models wastage();
    // The product's movements made in the month of `fromMs` or later (so a few before it too);
    // none while the index is being made.
    std::optional<Models> ofProductFrom(const QString& productId, std::int64_t fromMs);
    // The sum of the signed stock changes of every movement of the product, as the index keeps it
    // exactly; none while the index is being made, or for an id too long for a key.
    std::optional<double> stockChangeSumOf(const QString& productId);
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

    // The making put off at open, while it stands.
    std::shared_ptr<Making> making() const;
    // Before the worker's entries are written back: the index emptied, still marked to be made.
    void emptyIndexForMaking();
    // The end of a making whose entries are written: the movements noted meanwhile taken in, those
    // whose frames the worker found unreadable (at `unreadable`) dropped from the box unless written
    // since, then the check of the movements, synced.
    void settleMaking(const std::vector<stowbox::KeyPlace>& unreadable);
    // Gives up a making whose entries could not be written: the index stays marked, so the next
    // look-up, or the next start, makes it.
    void dropMaking();

    const stowbox::LazyBox<StockMovementModel>& movements() const { return m_movements; }
    const stowbox::LazyBox<stowbox::Value>& index() const { return m_index; }

    static constexpr const char* kMovementsName = "stock_movements";
    static constexpr const char* kIndexName = "stock_movements_index";

private:
    // Marked on disk as agreeing with no movements, and a making started.
    void markToBeMade();
    void mendIndexIfBehind();
    // Before a read that must see every movement it asks for: a making under way is given up and
    // the index made at once.
    void settleIndex();
    // Before a read of the day counts: throws MovementIndexPending while a making stands.
    void refuseWhileMaking() const;
    // The movements whose frames a walk found unreadable at `places`, unless written since.
    void dropUnreadable(const std::vector<stowbox::KeyPlace>& places);
    // Each movement of `keys` that the making has not noted yet, as it stands before a write.
    void note(Making& making, const std::vector<stowbox::Key>& keys) const;
    // The movements of `ids` that stand and whose own fields `belongs` accepts, each once.
    template <class Belongs>
    Models readEach(const std::vector<std::string>& ids, Belongs belongs) const;
    // The movements the entries of a list lead to whose own fields `belongs` accepts, each once;
    // only entries listed at a time from `listedFrom` to `listedTo` (a movement is listed at its
    // own time) are read.
    template <class Belongs>
    Models readListed(std::uint32_t firstKey, std::uint32_t lastKey, Belongs belongs,
                      std::int64_t listedFrom = std::numeric_limits<std::int64_t>::min(),
                      std::int64_t listedTo = std::numeric_limits<std::int64_t>::max());
    // While a making stands and its worker walks: the movements that `listed` finds in the walk's
    // lists, with those noted since, whose own fields `belongs` accepts, each once; none when no
    // making stands or its worker gave the walk up (the index is then made at once).
    template <class Listed, class Belongs>
    std::optional<Models> readWhileMaking(Listed listed, Belongs belongs);

    stowbox::LazyBox<StockMovementModel> m_movements;
    stowbox::LazyBox<stowbox::Value> m_index;
    // The index's lists' last chunks as this box's writes left them, shared by its copies.
    std::shared_ptr<LastChunks> m_lastChunks;
};

}  // namespace morvane
