// The owner of the box "recipe_docs": recipes with their versions, the consumption of sales,
// preparation batches, stock counts and audit entries, each one JSON document under its "id".
//
// The box is opened lazily, so years of sales stay on disk: the documents of kind "recipe",
// "batch" and "count" are held decoded, and the rest are read when asked for, found through the
// kept index beside the box (RecipeDocIndex) by bill, by recipe and by time of change. The index
// is checked against the box's keys at construction and made again only when they disagree, so
// an open reads no consumption or audit document. The program's open leaves a disagreeing index
// to be made after the window shows (RecipeIndexRebuild); until then writes are only noted. A sale's
// reads (the held documents, a bill's consumption) and the recipe home's (what changed today) wait
// only for the worker's first quick walk (RecipeWalkFinds) and add the writes since; any other
// read that needs the index makes it at once, as an open did, while a push of changes waits. Box errors
// (stowbox::StowboxError) reach the caller; the writes already made in the same operation stay. Everything
// runs on the UI thread.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/auth/auth_user.h"
#include "core/sync/sync_sections.h"
#include "features/product/data/product_model.h"
#include "features/recipe/data/recipe_doc_index.h"
#include "features/recipe/data/recipe_doc_peek.h"
#include "features/recipe/data/recipe_walk_finds.h"
#include "features/recipe/domain/consumption_item.h"
#include "features/recipe/domain/recipe_batch.h"
#include "features/recipe/domain/recipe_doc.h"
#include "features/recipe/domain/recipe_enums.h"
#include "features/recipe/domain/recipe_explosion.h"
#include "features/recipe/domain/stock_count_item.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class Clock;

// What a push of the recipe changes meets while the index is being made: the text says how far.
class RecipeIndexPending final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RecipeStore final : public RecipeSyncDocs {
public:
    using Json = nlohmann::ordered_json;
    using SignedInUser = std::function<std::optional<AuthUser>()>;

    // When an index that disagrees with the documents at construction is made again.
    enum class IndexAtOpen { madeNow, madeAfterWindow };

    // A making of the index put off at open: while it stands, writes leave the index as it is and
    // are noted here, each document with how it stood at its first write.
    struct Making {
        std::size_t done = 0;   // documents read so far
        std::size_t total = 0;  // documents to read; 0 until the reading starts
        // Every document written since the worker's walk began, taken in at the making's end: those
        // its finds no longer tell.
        std::map<std::string, RecipeDocIndex::DocChange> noted;
        std::vector<std::string> written;  // the same keys, in the order of their first write
        // What the worker's first walk found; none when it gave the walk up.
        std::shared_future<std::shared_ptr<const RecipeWalkFinds>> finds;
        bool heldTaken = false;  // the finds' held documents are in the store's
        int percent() const { return total == 0 ? 0 : int(100 * done / total); }
        // "Recipe records are being prepared (41%)…"
        QString text() const;
        // A write while the making stands.
        void note(const RecipeDocIndex::DocChange& change);
        // As the worker's walk begins: what was written before is in what it reads.
        void beginWalk(std::shared_future<std::shared_ptr<const RecipeWalkFinds>> walked);
    };

    static constexpr std::int64_t kNoEnd = std::numeric_limits<std::int64_t>::max();
    // How long the set of items that sell from a recipe is trusted before it is built again.
    static constexpr std::int64_t kSaleSetMaxAgeMs = 400;
    // Where a consumption document keeps the preparation batches its items moved, as
    // [{"batchId", "ingredientId", "qty"}] in batch units: what a sale drew, what a reversal gave back.
    static constexpr const char* kBatchMovesKey = "batchMoves";

    // `docs` is the box "recipe_docs" and `index` the box RecipeDocIndex::kBoxName, both lazy;
    // `settings` the box "settings" (for the install id), `products` the box "products"; the
    // clock and the user source outlive the store.
    RecipeStore(stowbox::LazyBox<stowbox::Value> docs, stowbox::LazyBox<stowbox::Value> index,
                stowbox::Box<stowbox::Value> settings, stowbox::Box<ProductModel> products, const Clock& clock,
                SignedInUser signedInUser, IndexAtOpen whenDisagreeing = IndexAtOpen::madeNow);

    // The making put off at open, while it stands.
    std::shared_ptr<Making> indexMaking() const { return m_making; }

    // Reading.
    QList<Json> allDocs() const;
    // Every ingredient's consumption over every consumption document, sales less reversals, in the
    // order the ingredients were first consumed. Kept beside the documents: only the first call
    // after an update, or after a stop that left the totals in doubt, reads the documents.
    QList<RecipeDocIndex::ConsumedTotal> consumedTotals() const;
    // The documents whose "updatedAtMs" is from `sinceMs` to `untilMs`, both included, oldest
    // change first, found through the index by time of change, or while it is made through the
    // worker's first walk; only those are read.
    QList<Json> changedSince(std::int64_t sinceMs, std::int64_t untilMs = kNoEnd) const;
    // The recipes, batches and counts are read without a wait: no making stands, or its worker's
    // first walk has handed them over (until then a read of them waits, or makes the index at once).
    bool heldAtHand() const;
    // What a read of them would wait for, as a wait to run off the screen thread: none when they
    // are at hand, or when no walk has begun (a read then makes the index at once).
    std::function<void()> heldWait() const;
    QList<RecipeDoc> recipes() const;  // in key order, those with an id
    std::optional<RecipeDoc> recipe(const QString& recipeId) const;
    QList<RecipeBatch> batches() const;  // newest production first
    QList<Json> counts() const;
    // For each ingredient, the item of its latest count.
    QHash<QString, StockCountItem> latestCount() const;
    bool sellsFromRecipe(const QString& productId) const;
    // Some recipe is picked for the menu item sold with this note.
    bool hasSaleRecipe(const QString& menuItemId, const QString& note) const;
    // The stored product as an ingredient; none when no such product.
    std::optional<IngredientSnap> ingredient(const QString& productId) const;
    IngredientLookup ingredientLookup() const;
    QList<Json> consumptionForBill(const QString& billId) const;
    // The bill's consumption document of the posting context; none for an empty context.
    std::optional<Json> consumptionByClientId(const QString& billId, const QString& clientTransactionId) const;
    // Whether there is one, without a copy of it: a posting asks for each context it looks at.
    bool hasConsumption(const QString& billId, const QString& clientTransactionId) const;
    // Sold less reversed, over the bill's consumption of the menu item.
    double postedMenuQty(const QString& billId, const QString& menuItemId) const;
    std::optional<QString> pinnedVersion(const QString& billId, const QString& menuItemId) const;
    QList<OpenRecipeSale> openSales(const QString& billId, const QString& menuItemId) const;
    // Some consumption or batch names the recipe.
    bool referenced(const QString& recipeId) const;
    // Initials of the name (or "PREP"), today's local date, and the day's next number: "PBM-20250307-001".
    QString nextBatchNo(const QString& recipeName) const;

    // Writing.
    RecipeDoc save(const RecipeDoc& recipe, RecipeAuditAction action);
    // Activates the last draft version (a copy of the active lines when there is none) and
    // archives every other active recipe of the same menu item, variant and modifier.
    RecipeDoc activate(const RecipeDoc& recipe);
    void archive(const QString& recipeId);
    // Deletes a draft that nothing names; whether it did.
    bool removeDraft(const QString& recipeId);
    // Records a sale's or a reversal's consumption; a sale draws the preparation batches of its
    // items, earliest expiry first; a reversal gives back to the batches its sale drew from.
    void putConsumption(Json consumption);
    // The same for several, in order: each draws from the batches as the ones before it left them.
    // Documents that draw from no batch are written together, with their audit entries, in one
    // append; one that draws is written with those before it, and its batches after; a reversal
    // is worked out once those before it are written.
    void putConsumptions(std::vector<Json> consumptions);
    void saveBatch(const RecipeBatch& batch);
    void saveCount(const QList<StockCountItem>& items);
    void auditWastage(const QString& entityId, const QString& detail);
    void auditAdjustment(const QString& entityId);

    // Sync.
    SyncJson payloadSince(std::int64_t since, std::int64_t until) const override;
    SyncJson payloadSince(std::int64_t since) const { return payloadSince(since, kNoEnd); }
    std::optional<QString> pushWaitsFor(std::int64_t since) const override;
    void markSynced(const QStringList& ids, std::int64_t cut) override;
    void markSynced(const QStringList& ids) { markSynced(ids, kNoEnd); }
    void replaceFromSync(const SyncJson& incoming) override;
    // "sourceId" and the bill part of "clientTransactionId" move to the new number.
    void renameBill(const QString& from, const QString& to) override;

private:
    friend class RecipeIndexRebuild;

    struct BatchMove {
        QString batchId;
        QString ingredientId;
        double qty = 0.0;  // in the batch's unit
    };

    // The consumption of the bill asked for last, as the index and the box gave it: a posting
    // reads its bill's documents many times over between its writes. put() appends a new
    // document of the bill, as the index lists it last, and drops the cache on any other change
    // of the bill's documents.
    struct BillDocs {
        QString billId;
        QList<Json> docs;               // in the index's order
        std::vector<std::string> tags;  // each one's client transaction, as the index lists it
        bool everyEntryRead = true;     // each key the index listed led to a document of the bill
    };

    std::optional<Json> read(const std::string& key) const;
    void put(Json doc, bool touch = true);
    // Documents of distinct keys, written after one change of the index, in one append.
    void putAll(std::vector<Json> docs, bool touch = true);
    Json auditEntry(RecipeAuditAction action, const QString& entityId, const QString& detail) const;
    void audit(RecipeAuditAction action, const QString& entityId, const QString& detail);
    // Makes the kept index again from every document; `print` counts the box's keys.
    void rebuildIndex(const BillIdPrint& print) const;
    // Before a read of the index: a making still under way is given up and the index made at once.
    void settleIndex() const;
    // While a making stands, what its worker's first walk found, waited for, with its held
    // documents taken in the first time; none when no making stands, and none when the walk has
    // not begun or was given up, the index then made at once.
    const RecipeWalkFinds* walkFinds() const;
    // Before a read of the held documents.
    void settleHeld() const { (void)walkFinds(); }
    // The bill's consumption as the walk found it, with the documents written since.
    BillDocs billDocsWhileMaking(const QString& billId, const RecipeWalkFinds& finds) const;
    // While a making stands: each document at the places the walk `found`, as the walk met it,
    // unless written since, then every document written since, as it stands.
    void visitWhileMaking(
        std::vector<stowbox::KeyPlace> found,
        const std::function<void(const std::string& key, std::optional<Json> doc)>& visit) const;
    // The noted writes, each from how it stood first to how it stands now; the notes are emptied.
    std::vector<RecipeDocIndex::DocChange> takeNotedChanges();
    // A making whose entries are written ends: the noted writes and the check; the held documents
    // stay as the walk found them with the writes since.
    void endMaking();
    // The held documents as the index lists them.
    void loadHeld() const;
    void hold(const std::string& key, const Json& doc) const;
    const BillDocs& billDocs(const QString& billId) const;
    // The bill's document of the context, held in the cached bill until its next change; none for
    // an empty context.
    const Json* findConsumption(const QString& billId, const QString& clientTransactionId) const;
    // Batches of a prepared product, earliest expiry first (none last), then oldest first.
    QList<RecipeBatch> preparationBatchesByExpiry() const;
    QString userLabel() const;
    QString outlet() const;
    QString device() const;
    QList<BatchMove> drawBatches(const Json& items) const;
    QList<BatchMove> restoreBatches(const Json& reversal) const;
    void writeBatchMoves(const QList<BatchMove>& moves, bool give);

    // Each item (a map) of every consumption document, in store order, with whether its document
    // reverses a sale: every document is read once and scanned for these fields, not built.
    void visitConsumptionItems(const std::function<void(const ConsumptionItem& item, bool reversal)>& visit) const;

    stowbox::LazyBox<stowbox::Value> m_box;
    mutable RecipeDocIndex m_index;  // a read may make its consumption totals, once
    stowbox::Box<stowbox::Value> m_settings;
    stowbox::Box<ProductModel> m_products;
    const Clock& m_clock;
    SignedInUser m_signedInUser;

    // Recipe, batch and count documents by key; a making finished by a read fills them.
    mutable std::map<std::string, Json> m_held;
    mutable std::shared_ptr<Making> m_making;
    mutable std::optional<QList<RecipeDoc>> m_recipes;    // those of m_held, decoded on first ask
    mutable std::optional<QList<RecipeBatch>> m_batches;  // the same, as batches() orders them
    mutable std::optional<BillDocs> m_bill;

    mutable std::set<QString> m_saleSet;
    mutable std::optional<std::int64_t> m_saleSetBuiltMs;
};

}  // namespace morvane
