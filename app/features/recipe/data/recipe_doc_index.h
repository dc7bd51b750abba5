// The kept index beside the box "recipe_docs", so that opening the recipe store, posting a sale
// and pushing the changes read only the documents they need, however many years of sales the
// box holds.
//
// Its entries:
//   - under integer keys, in chunks by UTC day (ChunkedIdLists): each document's key with its
//     "updatedAtMs"; a document changed again stands again under its new time, and readers check
//     each document's own time, so an entry left behind is harmless;
//   - "held": the keys of the recipes, preparation batches and counts, the documents the store
//     holds decoded;
//   - "bill:" + bill: the bill's consumption documents, with their client transactions as tags;
//   - "recipe:" + recipe: how many consumption and batch documents name the recipe;
//   - "consumed": each ingredient's consumption over every consumption document (sales less
//     reversals), so the consumption report reads none of them; absent until made once, and
//     marked in doubt while a stored consumption document is written again;
//   - "check": the count and fingerprint of the document keys it has taken in.
// A change is written before its documents (one, or several written together), in one append
// with the check last. A stop between leaves the check counting a document the box lacks (a new
// one) or an entry ahead of its document (a changed one): the store compares the check with the
// box at open and makes the index again when they disagree, and readers skip what the box does
// not bear out. In the program that making is put off until the window shows (RecipeIndexRebuild):
// the index is marked at open, on disk, as agreeing with no documents until it ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/data/block_vector.h"
#include "features/order/data/bill_id_print.h"
#include "features/order/data/packed_texts.h"
#include "features/recipe/data/consumption_peek.h"
#include "features/recipe/data/recipe_doc_peek.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class RecipeDocIndexDraft;

class RecipeDocIndex final {
public:
    static constexpr const char* kBoxName = "recipe_doc_index_v1";

    struct BillEntry {
        std::string key;                  // of the consumption document
        std::string clientTransactionId;  // its posting's context
    };

    // One ingredient's consumption, in its stock unit as its latest item named it.
    struct ConsumedTotal {
        QString ingredientId;
        double qty = 0;
        double cost = 0;
        QString unit;

        bool operator==(const ConsumedTotal&) const = default;
    };
    // Adds `item` counted `way` (1 in, -1 back out) to its ingredient's total in `totals`; an item
    // counted in names the unit.
    static void countConsumed(QList<ConsumedTotal>& totals, const ConsumptionItem& item, double way, bool countedIn);

    explicit RecipeDocIndex(stowbox::LazyBox<stowbox::Value> box) : m_box(std::move(box)) {}

    // Whether the index has taken in exactly the documents whose keys `docs` counts.
    bool agreesWith(const BillIdPrint& docs) const;
    // Empties the index and writes what `draft` made of every document, in one append; `docs`
    // counts every key of the documents' box, unreadable documents included.
    void rebuild(RecipeDocIndexDraft& draft, const BillIdPrint& docs);
    // In place of a rebuild at open: agreeing with no documents, on disk, until settleMade.
    void markToBeMade();
    const stowbox::LazyBox<stowbox::Value>& box() const { return m_box; }

    std::vector<std::string> heldKeys() const;
    // What the index lists for the bill; the caller checks each document's own "sourceId".
    std::vector<BillEntry> billEntries(const std::string& billId) const;
    bool referenced(const std::string& recipeId) const;
    // The keys whose latest listed time is from `sinceMs` to `untilMs`, both included, each once,
    // oldest first.
    std::vector<std::string> changedSince(std::int64_t sinceMs,
                                          std::int64_t untilMs = std::numeric_limits<std::int64_t>::max()) const;

    // Every ingredient's consumption, in the order the ingredients were first consumed; none when
    // not made yet or in doubt, and the caller makes them with keepConsumed.
    std::optional<QList<ConsumedTotal>> consumed() const;
    // The totals of a walk over every consumption document, kept from now on.
    void keepConsumed(const QList<ConsumedTotal>& totals);
    // After a write of stored consumption documents landed: the totals stand again.
    void settleConsumed();

    // A document about to be written (`now`) or deleted (no `now`): its entries move from its
    // fields as stored (`old`: none for a new key or an unreadable document) to the new ones.
    struct DocChange {
        std::string key;
        bool existed = false;  // the documents' box holds the key
        std::optional<RecipeDocIndexFields> old;
        std::optional<RecipeDocIndexFields> now;
        // Of a consumption document, what it consumed as stored and as written.
        std::optional<ConsumptionPeek> oldConsumed{};
        std::optional<ConsumptionPeek> nowConsumed{};
    };
    // Before documents of distinct keys are written together: all their entries in one append.
    void change(const std::vector<DocChange>& changes);
    // The same for one document.
    void change(const std::string& key, bool existed, const std::optional<RecipeDocIndexFields>& old,
                const std::optional<RecipeDocIndexFields>& now) {
        change({DocChange{key, existed, old, now}});
    }
    // Whether any of `changes` writes a stored consumption document again, after which the
    // caller settles the totals.
    static bool rewritesConsumption(const std::vector<DocChange>& changes);
    // The end of a making whose entries are written: `changes` (documents written since those
    // entries were made, already in the box) taken in, then the check of `docs`, all synced.
    void settleMade(const std::vector<DocChange>& changes, const BillIdPrint& docs);

private:
    stowbox::LazyBox<stowbox::Value> m_box;
};

// An index made in memory from every document, off any box, so that a worker thread can make it:
// each stored document taken in, then its entries handed over a slice at a time to be written; the
// documents written meanwhile are taken in by the index once they are. The consumption totals are
// made with it. Years of sales make millions of list entries: each document's key is held once,
// packed, its lists' entries as numbers, and they are made into the index's chunks only as a slice
// of them is handed over, so the draft holds a fraction of what the entries would.
class RecipeDocIndexDraft final {
public:
    RecipeDocIndexDraft();
    RecipeDocIndexDraft(RecipeDocIndexDraft&&) = delete;

    // Takes in the stored value under `key`; a document of a kind the store holds decoded comes
    // back decoded. A value that does not read as a document is taken in as none.
    std::optional<nlohmann::ordered_json> take(const std::string& key, const stowbox::Value& value);
    // After the last take, on the thread that took them: the lists put in the order they are handed
    // over in; takeEntries does it when it is not done yet.
    void stage();
    // The next `count` entries at most, the check left out, each handed over once and in the order
    // of the index's keys within each kind; none once every one is.
    std::vector<std::pair<stowbox::Key, stowbox::Value>> takeEntries(std::size_t count);

private:
    // A client transaction names its bill, as a sale's does ("SALE:<bill>:<item>:<before>:<after>"):
    // the texts on either side of the bill repeat across years of bills and are held once each.
    struct BillEntry {
        std::uint32_t bill;     // its bill's number among m_billKeys
        std::uint32_t doc;      // the consumption document's number among m_keys
        std::uint32_t tagHead;  // its client transaction up to the bill among m_tagParts; kWholeTag when apart
        std::uint32_t tagTail;  // the rest among m_tagParts, or the whole among m_wholeTags
    };
    static constexpr std::uint32_t kWholeTag = UINT32_MAX;
    std::uint32_t tagPart(std::string_view part);
    BillEntry billEntry(std::uint32_t bill, std::uint32_t doc, const std::string& billId, const std::string& tag);
    std::string tagOf(const BillEntry& entry) const;
    // The next chunk of the first day's list not yet handed over whole.
    std::pair<stowbox::Key, stowbox::Value> takeDayChunk();
    // The list of the next bill.
    std::pair<stowbox::Key, stowbox::Value> takeBill();

    PackedTexts m_keys;                   // each document's key, by its number, in the order taken
    BlockVector<std::int64_t> m_times;    // each document's "updatedAtMs", by its number
    std::vector<std::uint32_t> m_held;    // the documents of the kinds the store holds decoded
    std::unordered_map<std::string, std::uint32_t> m_billNumbers;  // by the bill's index key
    std::vector<const std::string*> m_billKeys;                     // by number, the keys of m_billNumbers
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> m_tagPartNumbers;
    std::vector<const std::string*> m_tagParts;  // by number, the keys of m_tagPartNumbers
    PackedTexts m_wholeTags;  // those naming no bill, or a bill whose key holds its hash in place of its id
    BlockVector<BillEntry> m_bills;       // in the order taken
    std::vector<std::uint32_t> m_byBill;  // of m_bills, by bill once staged, as taken within a bill
    std::map<std::string, std::int64_t> m_recipes;  // by the recipe's index key
    QList<RecipeDocIndex::ConsumedTotal> m_consumed;

    bool m_staged = false;
    std::vector<std::uint32_t> m_byDay;  // the documents by day once staged, as taken within a day
    std::size_t m_dayBegin = 0;          // of m_byDay: where the day being handed over begins
    std::size_t m_dayEnd = 0;            // and where it ends
    std::size_t m_daysHanded = 0;        // of m_byDay
    bool m_heldHanded = false;
    std::size_t m_billsHanded = 0;  // of m_byBill
    bool m_consumedHanded = false;
};

}  // namespace morvane
