// The stock writer over the boxes: every operation builds one stock change and has the posting
// journal write it whole, then raises its stock notices and asks for a sync.
#pragma once

#include <QString>

#include <functional>
#include <QSet>
#include <vector>

#include "features/inventory/data/lots_by_product.h"
#include "features/inventory/data/movement_timeline.h"
#include "features/inventory/data/stock_boxes.h"
#include "features/inventory/data/stock_journal.h"
#include "features/inventory/data/stock_lot_store.h"
#include "features/inventory/data/stock_posting.h"
#include "features/inventory/domain/inventory_repository.h"

namespace morvane {

class ActivityLog;
class Clock;
class RecipeSaleLookup;
class RecipeSalePoster;
class SyncMeta;

// One notice for the notification inbox.
struct InboxNotice {
    QString title;
    QString body;
    QString id;
    QString route;
};

class InventoryRepositoryImpl final : public InventoryRepository {
public:
    // Everything outlives the repository.
    struct Services {
        SyncMeta& syncMeta;  // over the boxes' settings and sync queue
        const Clock& clock;
        ActivityLog& activityLog;
        std::function<bool()> tracksStock;  // whether the shop tracks stock; notices only then
        std::function<void(const InboxNotice&)> addNotice;  // may throw; its failures are ignored
        std::function<void()> scheduleSync;
        const RecipeSaleLookup& recipes;
        RecipeSalePoster& recipePoster;
    };

    InventoryRepositoryImpl(StockBoxes boxes, Services services);

    std::expected<StockMovement, Failure> createMovement(const CreateStockMovementParams& params) override;
    std::expected<QList<StockMovement>, Failure> getMovements(const QString& productId = {}) override;
    std::expected<QList<StockMovement>, Failure> movementsOfReference(const QString& referenceNo) override;
    std::expected<StockLedger, Failure> ledger() override;
    std::expected<QList<StockMovement>, Failure> movementsBetween(const QDateTime& from, const QDateTime& to) override;
    std::expected<void, Failure> validateSale(bool allowOversell, const QList<SaleStockLine>& lines,
                                              const ValidateSaleOptions& options = {}) override;
    std::expected<std::map<QString, ConsumedLotSnap>, Failure> applySale(
        bool allowOversell, const QString& billNo, const QList<SaleStockLine>& lines,
        const ApplySaleOptions& options = {}) override;
    std::expected<std::unique_ptr<PreparedSaleStock>, Failure> prepareSale(
        bool allowOversell, const QString& billNo, const QString& billId,
        const QList<SaleStockLine>& lines) override;
    std::expected<std::map<QString, ConsumedLotSnap>, Failure> applyPreparedSale(
        std::unique_ptr<PreparedSaleStock> prepared, const ApplySaleOptions& options = {}) override;
    std::expected<void, Failure> restoreSale(const QString& billNo, const QList<SaleStockLine>& lines,
                                             const RestoreSaleOptions& options = {}) override;
    std::expected<void, Failure> endSaleAfterCallersFlush() override;
    std::expected<void, Failure> settleInterruptedChange() override;
    std::expected<void, Failure> repairRecipeConsumption(const QString& billNo,
                                                         const QList<SaleStockLine>& lines) override;
    std::expected<void, Failure> postPreparationBatch(const QString& batchNo, const std::optional<QDateTime>& expiry,
                                                      const QString& preparedItemId,
                                                      const QList<PreparationIngredient>& ingredients,
                                                      double quantity, double unitCost) override;

    // The stored movements of a bill, invoice or batch number, in no set order.
    // The server gave the bill `billId` the number `to`: its movements under `from` (those that
    // name it, and the ingredient movements, which name no bill) move with it, the posting
    // contexts of their notes too, so a later void or edit finds what the first number posted.
    // Not stamped, not queued, as the bill's own rename. Throws when the box cannot be written.
    void renameBill(const QString& billId, const QString& from, const QString& to);

    // At start, before anything reads stock: settles a change cut short, then gives every product
    // with stock and no lot its open lot. Throws when either cannot be written.
    void prepareAtStart();

private:
    class PreparedSale;
    // A sale's movements posted into a change, with what they took from lots and the lines they
    // were posted for.
    struct PostedSale {
        std::map<QString, ConsumedLotSnap> snaps;
        std::vector<PostedMovement> posted;
        QList<SaleStockLine> applied;
    };

    StockChange newChange();
    PostedSale postSale(StockChange& change, bool allowOversell, const QString& billNo, const QString& billId,
                        const QList<SaleStockLine>& lines) const;
    // Once the sale's change is on disk: tells the caller of each line and posts recipe use.
    void finishSale(const PostedSale& sale, const ApplySaleOptions& options, bool allowOversell,
                    const QString& billNo, const QList<SaleStockLine>& lines);
    static StockJournal::PointOfCommit pointOf(const ApplySaleOptions& options);
    // Stock that a line's simple ingredient uses take: item products with ingredients of their own
    // and no sale recipe for the line.
    std::vector<RecipeUse> simpleUses(const Product& product, const SaleStockLine& line) const;
    // Whether the recipe subsystem posts the product's stock: it sells from a recipe, or one of
    // the sale's lines has a sale recipe of its own (`recipeLines`, from recipeLineProducts).
    bool recipeBacked(const QString& productId, const QSet<QString>& recipeLines) const;
    bool recipeBacked(const SaleStockLine& line) const;
    QSet<QString> recipeLineProducts(const QList<SaleStockLine>& lines) const;
    void checkSale(const StockChange& change, const QList<SaleStockLine>& lines) const;
    // `newBill`: as ApplySaleOptions says; `point`: how the recipe stock it posts is committed
    // (withCallersFlush when the sale's caller flushes after it).
    void align(bool allowOversell, const QString& billNo, const QList<SaleStockLine>& lines,
               bool newBill = false,
               StockJournal::PointOfCommit point = StockJournal::PointOfCommit::flushed);
    // Box errors reach the caller.
    QList<StockMovement> movementsOf(const QString& referenceNo);
    // The movements as one change: all of them on disk, or none; answers those it wrote.
    std::expected<QList<StockMovement>, Failure> postTogether(const QList<CreateStockMovementParams>& params,
                                                              bool allowOversell,
                                                              StockJournal::PointOfCommit point);
    void commit(const StockChange& change, const std::vector<PostedMovement>& posted,
                StockJournal::PointOfCommit point = StockJournal::PointOfCommit::flushed,
                StockJournal::Staged* staged = nullptr);
    void raise(const StockAlert& alert);

    StockBoxes m_boxes;
    Services m_services;
    StockLotStore m_lotStore;
    StockPosting m_posting;
    StockJournal m_journal;
    MovementTimeline m_timeline;
    LotsByProduct m_lotsByProduct;
};

}  // namespace morvane
