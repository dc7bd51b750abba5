// A stock writer for tests that passes everything to the real one but can refuse movements.
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

#include "features/inventory/domain/inventory_repository.h"

namespace morvane::test {

// The real stock writer, told to refuse movements while `refusal` is set: every one, or only the
// `refuseCall`-th call of createMovement (counted from 1).
class RefusingInventory final : public InventoryRepository {
public:
    // The real writer is borrowed and must outlive this one.
    explicit RefusingInventory(InventoryRepository& real) : m_real(real) {}

    // The text becomes the message of the CacheFailure returned. It stays in force until the test
    // resets it, and it affects createMovement alone: sales, restores and preparation batches
    // still go through.
    std::optional<QString> refusal;
    // With 2 and a `refusal` set, the first movement passes, the second is refused and the third
    // passes again. Calls made before `refusal` was set count too.
    int refuseCall = 0;  // 0: every call
    // Every movement requested, refused ones included. Its size is the call number that
    // `refuseCall` is compared with, so clearing the list starts the count again.
    QList<CreateStockMovementParams> asked;
    // Runs while a movement or a preparation batch is being made, before its answer: a screen
    // closing meanwhile.
    std::function<void()> meanwhile;

    std::expected<StockMovement, Failure> createMovement(const CreateStockMovementParams& params) override {
        // Recorded before anything else, so the size already includes this call when it is
        // compared below: the first call sees 1.
        asked << params;
        // The hook is taken out of its field before it runs, so it runs once, and a movement made
        // from inside it does not start it again.
        if (meanwhile) std::exchange(meanwhile, nullptr)();
        // Checked after the hook, which can therefore still set or lift the refusal for this very
        // call. A refused movement never reaches the real writer, so the stock stays as it was.
        if (refusal && (refuseCall == 0 || refuseCall == asked.size())) return std::unexpected(CacheFailure(*refusal));
        return m_real.createMovement(params);
    }
    std::expected<QList<StockMovement>, Failure> getMovements(const QString& productId) override {
        return m_real.getMovements(productId);
    }
    std::expected<QList<StockMovement>, Failure> movementsOfReference(const QString& referenceNo) override {
        return m_real.movementsOfReference(referenceNo);
    }
    std::expected<StockLedger, Failure> ledger() override { return m_real.ledger(); }
    std::expected<QList<StockMovement>, Failure> movementsBetween(const QDateTime& from, const QDateTime& to) override {
        return m_real.movementsBetween(from, to);
    }
    std::expected<void, Failure> validateSale(bool allowOversell, const QList<SaleStockLine>& lines,
                                              const ValidateSaleOptions& options) override {
        return m_real.validateSale(allowOversell, lines, options);
    }
    std::expected<std::map<QString, ConsumedLotSnap>, Failure> applySale(
        bool allowOversell, const QString& billNo, const QList<SaleStockLine>& lines,
        const ApplySaleOptions& options) override {
        return m_real.applySale(allowOversell, billNo, lines, options);
    }
    std::expected<std::unique_ptr<PreparedSaleStock>, Failure> prepareSale(
        bool allowOversell, const QString& billNo, const QString& billId,
        const QList<SaleStockLine>& lines) override {
        return m_real.prepareSale(allowOversell, billNo, billId, lines);
    }
    // Ownership of the prepared sale passes through to the real writer; the caller's pointer is
    // empty afterwards.
    std::expected<std::map<QString, ConsumedLotSnap>, Failure> applyPreparedSale(
        std::unique_ptr<PreparedSaleStock> prepared, const ApplySaleOptions& options) override {
        return m_real.applyPreparedSale(std::move(prepared), options);
    }
    std::expected<void, Failure> restoreSale(const QString& billNo, const QList<SaleStockLine>& lines,
                                             const RestoreSaleOptions& options) override {
        return m_real.restoreSale(billNo, lines, options);
    }
    std::expected<void, Failure> endSaleAfterCallersFlush() override {
        return m_real.endSaleAfterCallersFlush();
    }
    std::expected<void, Failure> settleInterruptedChange() override { return m_real.settleInterruptedChange(); }
    std::expected<void, Failure> repairRecipeConsumption(const QString& billNo,
                                                         const QList<SaleStockLine>& lines) override {
        return m_real.repairRecipeConsumption(billNo, lines);
    }
    std::expected<void, Failure> postPreparationBatch(const QString& batchNo,
                                                      const std::optional<QDateTime>& expiry,
                                                      const QString& preparedItemId,
                                                      const QList<PreparationIngredient>& ingredients,
                                                      double quantity, double unitCost) override {
        // Shares the one-time hook with createMovement: whichever is called first uses it up. A
        // batch is not added to `asked`, so it does not shift the count for `refuseCall`.
        if (meanwhile) std::exchange(meanwhile, nullptr)();
        return m_real.postPreparationBatch(batchNo, expiry, preparedItemId, ingredients, quantity, unitCost);
    }

private:
    // Not owned.
    InventoryRepository& m_real;
};

}  // namespace morvane::test
