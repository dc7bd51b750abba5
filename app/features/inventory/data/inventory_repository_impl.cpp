/*
 * Carries out the shop's stock operations, each as one change: movements are posted into a
 * StockChange, the journal commits it whole, and alerts and a sync follow. A sale is checked
 * before it is posted unless overselling is allowed, and its recipe consumption is aligned after
 * its own movements are written. It can be applied in one call, or prepared, staged and applied
 * later. Refusals are thrown from deep inside and reach the caller as a Failure through
 * guardStoreCall(), which wraps the calls that return std::expected.
 */
#include "features/inventory/data/inventory_repository_impl.h"

#include <QHash>

#include <algorithm>
#include <memory>

#include "core/activity/activity_log.h"
#include "core/billing/qty_tolerance.h"
#include "core/error/store_guard.h"
#include "core/i18n/app_language_settings.h"
#include "core/utils/clock.h"
#include "core/utils/number_text.h"
#include "features/inventory/domain/ingredient_note.h"
#include "features/inventory/domain/recipe_sale_lookup.h"
#include "features/inventory/domain/recipe_sale_poster.h"
#include "features/inventory/domain/stock_movement_notes.h"
#include "features/inventory/domain/stock_refusal_texts.h"

namespace morvane {

namespace {

const QString kModule = QStringLiteral("stock");

QList<StockMovement> entitiesOf(const MovementBox::Models& models) {
    QList<StockMovement> movements;
    movements.reserve(static_cast<qsizetype>(models.size()));
    for (const std::shared_ptr<StockMovementModel>& model : models) movements.append(model->toEntity());
    return movements;
}

// Quantities added up per product id, in the order the ids first appear.
class QtyByProduct {
public:
    // A product met again adds to its first entry: A 2, B 1, A 3 gives A 5, B 1.
    void add(const QString& productId, double qty) {
        if (const auto place = m_places.constFind(productId); place != m_places.cend()) {
            m_totals[*place].second += qty;
            return;
        }
        // The size before the append is the index the new entry is about to get, so these two
        // steps must stay in this order.
        m_places.insert(productId, m_totals.size());
        m_totals.emplace_back(productId, qty);
    }
    // An unknown product counts as 0, so validateSale() can ask for the credit of a product that
    // gives nothing back.
    double of(const QString& productId) const {
        const auto place = m_places.constFind(productId);
        return place == m_places.cend() ? 0 : m_totals[*place].second;
    }
    // Walking the totals in order of first appearance makes a refusal name the first short product
    // of the bill; walking the hash would give no fixed order.
    auto begin() const { return m_totals.begin(); }
    auto end() const { return m_totals.end(); }

private:
    std::vector<std::pair<QString, double>> m_totals;
    QHash<QString, std::size_t> m_places;  // index into m_totals: a sale sums every line's product
};

// A sale's refusals are made in the screens' language here, where their numbers are known.
StockRefusal onlyLeft(double available, const QString& name) {
    return StockRefusal(onlyLeftText(available, name), FailureKind::lowStock);
}

// Used for ingredients, whose amounts need their unit. The three texts are filled in by one arg()
// call, so a "%1" inside a product's name is not replaced in turn.
StockRefusal onlyLeft(double available, const QString& unit, const QString& name) {
    return StockRefusal(t("Only %1 %2 left for %3").arg(shortestNumberText(available), unit, name),
                        FailureKind::lowStock);
}

StockRefusal outOfStock(const QString& name) { return StockRefusal(outOfStockText(name), FailureKind::outOfStock); }

StockRefusal onlyUnexpiredLeft(double unexpired, double expired, const QString& name) {
    return StockRefusal(t("Only %1 unexpired left for %2 (%3 expired). Write off expired stock or pick a batch.")
                            .arg(shortestNumberText(unexpired), name, shortestNumberText(expired)),
                        FailureKind::lowStock);
}

// The reference points into the change and does not outlive a posting that puts the same product
// anew, so use it for checks made before posting.
const Product& requireForSale(const StockChange& change, const QString& productId) {
    const Product* product = change.findProduct(productId);
    if (!product) throw StockRefusal(t("Product not found for sale"));
    return *product;
}

}  // namespace

// The helpers are built from m_boxes, m_services and m_lotStore, so those must be declared ahead
// of them: C++ initialises members in the order of declaration, not of this list.
InventoryRepositoryImpl::InventoryRepositoryImpl(StockBoxes boxes, Services services)
    : m_boxes(std::move(boxes)),
      m_services(std::move(services)),
      m_lotStore(m_boxes.lots, m_services.clock),
      m_posting(m_lotStore),
      m_journal(m_boxes, m_services.syncMeta),
      m_timeline(m_boxes.movements),
      m_lotsByProduct(m_boxes.lots) {}

// Operations that check or post stock start from a fresh change. A PreparedSale is the one place
// that keeps its change from one call to the next.
StockChange InventoryRepositoryImpl::newChange() {
    return StockChange(m_boxes, m_lotsByProduct, m_services.clock.nowMs());
}

// Settles an interrupted change first, so that the migration of lots starts from whole records.
// The migration goes straight to the journal and so raises no alerts and schedules no sync. There
// is no guard here: an exception reaches the caller.
void InventoryRepositoryImpl::prepareAtStart() {
    m_journal.recover();
    StockChange change = newChange();
    m_lotStore.migrateOpenLots(change);
    m_journal.commit(change);
}

std::expected<StockMovement, Failure> InventoryRepositoryImpl::createMovement(const CreateStockMovementParams& params) {
    return guardStoreCall([&] {
        StockChange change = newChange();
        // The last argument is the oversell switch, so a movement made through this call is posted
        // without leave to oversell.
        const PostedMovement posted = m_posting.post(change, params, false);
        commit(change, {posted});
        const StockMovement& movement = posted.movement;
        // Sales and their voids get no entry of their own here. The entry is written after the
        // commit, so a refused movement leaves none.
        if (movement.type != StockMovementType::sale && movement.type != StockMovementType::saleVoid)
            m_services.activityLog.record(
                movement.typeName(), kModule, movement.typeLabel() + QStringLiteral(" \u00b7 ") + movement.productName,
                {movement.id, shortestNumberText(movement.previousStock), shortestNumberText(movement.newStock)});
        return movement;
    });
}

std::expected<QList<StockMovement>, Failure> InventoryRepositoryImpl::getMovements(const QString& productId) {
    return guardStoreCall([&] {
        // An empty product id asks for the movements of all products.
        std::vector<std::shared_ptr<StockMovementModel>> models =
            productId.isEmpty() ? m_boxes.movements.values() : m_boxes.movements.ofProduct(productId);
        // Sorted on the stored milliseconds, before the records become movements with their times.
        std::stable_sort(models.begin(), models.end(),
                         [](const auto& a, const auto& b) { return a->createdAt > b->createdAt; });
        // The order is newest first, and movements of the same millisecond keep the order the box
        // gave them.
        return entitiesOf(models);
    });
}

std::expected<StockLedger, Failure> InventoryRepositoryImpl::ledger() {
    return guardStoreCall([&] { return m_timeline.snapshot(); });
}

std::expected<QList<StockMovement>, Failure> InventoryRepositoryImpl::movementsBetween(const QDateTime& from,
                                                                                      const QDateTime& to) {
    return guardStoreCall([&] { return m_timeline.between(from.toMSecsSinceEpoch(), to.toMSecsSinceEpoch()); });
}

// Gives the ingredients the product itself lists, per unit sold; callers multiply by the line's
// quantity, so a use of 0.2 on a line of 3 takes 0.6. Nothing is given when a sale recipe covers
// the line, as the recipe poster takes those ingredients and they would be counted twice.
std::vector<RecipeUse> InventoryRepositoryImpl::simpleUses(const Product& product, const SaleStockLine& line) const {
    std::vector<RecipeUse> uses = product.recipeUses();
    // A product without ingredients of its own posts none whatever the recipes say: the menu's
    // recipes are looked through only for one that lists some.
    if (uses.empty() || m_services.recipes.hasSaleRecipe(line.productId, line.note)) return {};
    // A product that lists itself is already taken by its own sale movement.
    std::erase_if(uses, [&](const RecipeUse& use) { return use.productId == line.productId; });
    return uses;
}

// For checks on a product's summed quantity: one line with a sale recipe exempts the whole sum,
// because the sum no longer tells the lines apart.
bool InventoryRepositoryImpl::recipeBacked(const QString& productId, const QSet<QString>& recipeLines) const {
    return m_services.recipes.sellsFromRecipe(productId) || recipeLines.contains(productId);
}

// For checks on one line, whose note takes part in finding the recipe. Two lines of the same
// product may therefore differ, one sold from a recipe and one from stock.
bool InventoryRepositoryImpl::recipeBacked(const SaleStockLine& line) const {
    return m_services.recipes.sellsFromRecipe(line.productId) ||
           m_services.recipes.hasSaleRecipe(line.productId, line.note);
}

// Asked once per line, not once per product and line: a sale checks every product it sums.
QSet<QString> InventoryRepositoryImpl::recipeLineProducts(const QList<SaleStockLine>& lines) const {
    QSet<QString> products;
    for (const SaleStockLine& line : lines)
        if (m_services.recipes.hasSaleRecipe(line.productId, line.note)) products.insert(line.productId);
    return products;
}

// Checks a sale without writing anything: its change is const and is never committed. Stock that
// the `restoring` lines give back counts as available. With 2 in stock and 3 restored, a need of 5
// passes and a need of 6 is refused with "Only 5 left".
std::expected<void, Failure> InventoryRepositoryImpl::validateSale(bool allowOversell,
                                                                   const QList<SaleStockLine>& lines,
                                                                   const ValidateSaleOptions& options) {
    return guardStoreCall([&] {
        if (!allowOversell && !options.productsCheckedByPreparation) {
            const StockChange change = newChange();
            QtyByProduct credit;
            for (const SaleStockLine& line : options.restoring) {
                if (isCustomItemId(line.productId)) continue;
                credit.add(line.productId, line.quantity);
                // A product that is gone has no ingredient list to read, so only its own quantity
                // is credited.
                if (const std::optional<Product> product = change.product(line.productId))
                    for (const RecipeUse& use : simpleUses(*product, line))
                        credit.add(use.productId, use.qty * line.quantity);
            }

            QtyByProduct need;
            // Lines of one product are summed first, since two lines of 3 would each pass against
            // a stock of 5 though together they need 6.
            for (const SaleStockLine& line : lines) need.add(line.productId, line.quantity);
            const QSet<QString> recipeLines = recipeLineProducts(lines);
            for (const auto& [productId, qty] : need) {
                if (isCustomItemId(productId) || recipeBacked(productId, recipeLines)) continue;
                const Product& product = requireForSale(change, productId);
                const double available = product.stock + credit.of(productId);
                // The tolerance absorbs the rounding of summed fractions: 0.1 + 0.2 comes out
                // slightly above 0.3 and must not be refused for that.
                if (qty > available + kQtyTolerance) throw onlyLeft(available, product.name);
            }

            QtyByProduct ingredients;
            for (const SaleStockLine& line : lines) {
                if (isCustomItemId(line.productId)) continue;
                if (const std::optional<Product> product = change.product(line.productId))
                    for (const RecipeUse& use : simpleUses(*product, line))
                        ingredients.add(use.productId, use.qty * line.quantity);
            }
            for (const auto& [ingredientId, qty] : ingredients) {
                const std::optional<Product> ingredient = change.product(ingredientId);
                // An ingredient missing from the catalogue refuses nothing, in step with
                // postSale(), which posts no movement for it.
                if (!ingredient) continue;
                const double available = ingredient->stock + credit.of(ingredientId);
                if (qty > available + kQtyTolerance)
                    throw onlyLeft(available, ingredient->unit, ingredient->name);
            }
        }
        // Stands outside the condition above, so a shortage found by the recipe poster refuses the
        // sale even when overselling is allowed.
        if (const std::optional<QString> shortage = m_services.recipePoster.shortageMessage(lines))
            throw StockRefusal(*shortage, FailureKind::lowStock);
    });
}

// Checks a sale against the stock as the change holds it before any posting. Unlike validateSale()
// it knows no credit for restored lines, and it also looks at the lots and their expiry.
void InventoryRepositoryImpl::checkSale(const StockChange& change, const QList<SaleStockLine>& lines) const {
    QtyByProduct totals;
    for (const SaleStockLine& line : lines) totals.add(line.productId, line.quantity);
    const QSet<QString> recipeLines = recipeLineProducts(lines);
    for (const auto& [productId, qty] : totals) {
        if (isCustomItemId(productId) || recipeBacked(productId, recipeLines)) continue;
        const Product& product = requireForSale(change, productId);
        if (qty > product.stock + kQtyTolerance) throw onlyLeft(product.stock, product.name);
    }

    QtyByProduct ingredients;
    for (const SaleStockLine& line : lines) {
        if (isCustomItemId(line.productId)) continue;
        const Product& product = requireForSale(change, line.productId);
        // Asked again for the single line: the check of the sums skipped this product altogether
        // if another of its lines sells from a recipe, and a line sold from stock is caught here.
        const bool backed = recipeBacked(line);
        if (!backed && product.stock <= kQtyTolerance)
            throw outOfStock(product.name);
        if (!backed && line.quantity > product.stock + kQtyTolerance)
            throw onlyLeft(product.stock, product.name);
        // A product without lots has no expiry to check. This test does not look at `backed`, so
        // lines sold from a recipe go through it too.
        if (const QList<StockLot> lots = change.lotsFor(line.productId); !lots.isEmpty()) {
            const double unexpired = unexpiredQtyOf(lots, change.at());
            if (line.quantity > unexpired + kQtyTolerance) {
                // What the lots do not hold as unexpired is counted as expired. With 10 in stock
                // and 4 unexpired, a line of 5 is refused with 4 unexpired and 6 expired; if the
                // stock were 4 as well, the plain "Only 4 left" is thrown.
                const double expired = product.stock - unexpired;
                if (expired > kQtyTolerance)
                    throw onlyUnexpiredLeft(unexpired, expired, product.name);
                throw onlyLeft(unexpired, product.name);
            }
        }
        // Collected over all lines and compared afterwards, so dishes that share an ingredient are
        // judged by what they take together.
        for (const RecipeUse& use : simpleUses(product, line)) ingredients.add(use.productId, use.qty * line.quantity);
    }
    for (const auto& [ingredientId, qty] : ingredients) {
        const std::optional<Product> ingredient = change.product(ingredientId);
        if (ingredient && qty > ingredient->stock + kQtyTolerance)
            throw onlyLeft(ingredient->stock, ingredient->unit, ingredient->name);
    }
}

// Posts the sale into the change only; the boxes are untouched until the change is committed, so a
// refusal half-way costs nothing but the change. Each line sold gives one movement, followed by
// one for each ingredient from simpleUses().
InventoryRepositoryImpl::PostedSale InventoryRepositoryImpl::postSale(
    StockChange& change, bool allowOversell, const QString& billNo, const QString& billId,
    const QList<SaleStockLine>& lines) const {
    if (!allowOversell) checkSale(change, lines);
    // One text for every line's movement, shared rather than made again for each.
    const QString saleNote = movement_notes::kSale.toString();
    PostedSale sale;
    // A movement a line at least, so the list is not moved as it grows.
    sale.posted.reserve(std::size_t(lines.size()));
    sale.applied.reserve(lines.size());
    for (const SaleStockLine& line : lines) {
        if (isCustomItemId(line.productId)) continue;
        const Product* product = change.findProduct(line.productId);
        if (!product) {
            // With overselling allowed, a line whose product is gone is left out altogether: no
            // movement, no ingredients and no place in `applied`.
            if (allowOversell) continue;
            throw StockRefusal(t("Product not found for sale"));
        }
        // Taken before the posting puts the product anew, which the pointer does not outlive.
        const QString name = product->name;
        // Worked out before the posting as well, for it reads the same product pointer.
        const std::vector<RecipeUse> uses = simpleUses(*product, line);
        // A line sold from a recipe may go below its product's own stock, which matches
        // checkSale(), where such a line skips the stock test.
        sale.posted.push_back(m_posting.post(change,
                                             {.productId = line.productId,
                                              .type = StockMovementType::sale,
                                              .quantity = line.quantity,
                                              .referenceNo = billNo,
                                              .billId = billId,
                                              .note = saleNote,
                                              .lotId = line.preferredLotId},
                                             allowOversell || recipeBacked(line)));
        // Has to come before the ingredients are posted, while back() is still this line's
        // movement. A posting that reports no lot consumption gives the snap of an empty one.
        sale.snaps[line.productId] = ConsumedLotSnap::of(sale.posted.back().consumption.value_or(LotConsumption{}));
        for (const RecipeUse& use : uses) {
            if (!change.findProduct(use.productId)) continue;
            sale.posted.push_back(m_posting.post(change,
                                                 {.productId = use.productId,
                                                  .type = StockMovementType::sale,
                                                  .quantity = use.qty * line.quantity,
                                                  .referenceNo = billNo,
                                                  .billId = billId,
                                                  .note = movement_notes::kIngredientFor.toString() + name},
                                                 allowOversell));
        }
        // Only lines that were posted are listed, so the per-line callback hears nothing of custom
        // items or skipped products.
        sale.applied.append(line);
    }
    return sale;
}

// Does what must wait for the sale's commit: the callbacks and the recipe consumption. The poster
// is given all the lines of the bill, not only the applied ones.
void InventoryRepositoryImpl::finishSale(const PostedSale& sale, const ApplySaleOptions& options, bool allowOversell,
                                         const QString& billNo, const QList<SaleStockLine>& lines) {
    if (options.onLineApplied)
        for (const SaleStockLine& line : sale.applied) options.onLineApplied(line);
    // The recipe poster counts the lines' sale movements, so it runs after they are written.
    align(allowOversell, billNo, lines, options.newBill,
          options.recordsFlushedByCaller ? StockJournal::PointOfCommit::withCallersFlush
                                         : StockJournal::PointOfCommit::flushed);
}

// Used for the sale's own change. When the caller flushes the records, that change ends after the
// flush, while the recipe movements from finishSale() go under withCallersFlush; otherwise both
// are flushed at their commit.
StockJournal::PointOfCommit InventoryRepositoryImpl::pointOf(const ApplySaleOptions& options) {
    return options.recordsFlushedByCaller ? StockJournal::PointOfCommit::afterCallersFlush
                                          : StockJournal::PointOfCommit::flushed;
}

std::expected<std::map<QString, ConsumedLotSnap>, Failure> InventoryRepositoryImpl::applySale(
    bool allowOversell, const QString& billNo, const QList<SaleStockLine>& lines, const ApplySaleOptions& options) {
    return guardStoreCall([&] {
        StockChange change = newChange();
        const PostedSale sale = postSale(change, allowOversell, billNo, options.billId, lines);
        commit(change, sale.posted, pointOf(options));
        // The sale's own movements are committed by now, so a refusal from the recipe step is
        // returned as a Failure without taking them back. repairRecipeConsumption() runs that step
        // again.
        finishSale(sale, options, allowOversell, billNo, lines);
        return sale.snaps;
    });
}

// What `prepareSale` worked out, until it is applied or given up.
class InventoryRepositoryImpl::PreparedSale final : public PreparedSaleStock {
public:
    // In this list the name inside the brackets is the parameter, the one outside the member; in
    // the body the plain names would mean the moved-from parameters.
    PreparedSale(StockChange change, StockJournal& journal, bool allowOversell, QString billNo,
                 QList<SaleStockLine> lines)
        : change(std::move(change)),
          allowOversell(allowOversell),
          billNo(std::move(billNo)),
          lines(std::move(lines)),
          m_journal(journal) {}
    // Withdraws the undo record of a sale that was never applied. It also runs when postSale()
    // refuses during preparation, with `staged` still as it was first made. Nothing may escape
    // from here, as an exception leaving a destructor ends the program.
    ~PreparedSale() override {
        if (handedOver) return;
        try {
            m_journal.unstage(staged);
        } catch (const std::exception& error) {
            // Left, the undo record finds the records as they are and puts nothing back.
            qWarning() << "[stock] the undo record of a sale given up stays for the next change:" << error.what();
        }
    }

    StockChange change;
    const bool allowOversell;
    const QString billNo;
    const QList<SaleStockLine> lines;
    PostedSale sale;
    StockJournal::Staged staged;
    bool handedOver = false;  // to the journal's commit, which undoes what it wrote itself

private:
    // Refers to the repository's own journal, so a prepared sale must be applied or dropped while
    // the repository is alive.
    StockJournal& m_journal;
};

// Does the checking, posting and staging ahead of time, so that applying has only the commit and
// the steps after it left. The stock is not checked again at that point: the figures are those of
// the preparation.
std::expected<std::unique_ptr<PreparedSaleStock>, Failure> InventoryRepositoryImpl::prepareSale(
    bool allowOversell, const QString& billNo, const QString& billId, const QList<SaleStockLine>& lines) {
    return guardStoreCall([&]() -> std::unique_ptr<PreparedSaleStock> {
        auto prepared = std::make_unique<PreparedSale>(newChange(), m_journal, allowOversell, billNo, lines);
        prepared->sale = postSale(prepared->change, allowOversell, billNo, billId, lines);
        // Staged only after all postings, when the change is complete.
        prepared->staged = m_journal.stage(prepared->change);
        return prepared;
    });
}

std::expected<std::map<QString, ConsumedLotSnap>, Failure> InventoryRepositoryImpl::applyPreparedSale(
    std::unique_ptr<PreparedSaleStock> given, const ApplySaleOptions& options) {
    return guardStoreCall([&] {
        // The cast is unchecked: `given` must be non-null and come from prepareSale(). It may be
        // used once, as it is destroyed with this call.
        PreparedSale& prepared = static_cast<PreparedSale&>(*given);
        // Set before the commit, not after. If the commit throws, the destructor must not withdraw
        // the undo record that the journal works with.
        prepared.handedOver = true;
        commit(prepared.change, prepared.sale.posted, pointOf(options), &prepared.staged);
        finishSale(prepared.sale, options, prepared.allowOversell, prepared.billNo, prepared.lines);
        return prepared.sale.snaps;
    });
}

// Puts a sale's products and ingredients back as void movements in one change. Lines without a
// positive quantity, custom items and products no longer in the catalogue are passed over and not
// reported as restored.
std::expected<void, Failure> InventoryRepositoryImpl::restoreSale(const QString& billNo,
                                                                  const QList<SaleStockLine>& lines,
                                                                  const RestoreSaleOptions& options) {
    return guardStoreCall([&] {
        StockChange change = newChange();
        std::vector<PostedMovement> posted;
        QList<SaleStockLine> restored;
        for (const SaleStockLine& line : lines) {
            if (line.quantity <= 0 || isCustomItemId(line.productId)) continue;
            // A copy, unlike the pointer in postSale(), so its name and ingredient list can still
            // be read after the line has been posted.
            const std::optional<Product> product = change.product(line.productId);
            if (!product) continue;
            posted.push_back(m_posting.post(change, {.productId = line.productId,
                                                     .type = StockMovementType::saleVoid,
                                                     .quantity = line.quantity,
                                                     .supplier = line.supplierName,
                                                     .referenceNo = billNo,
                                                     .billId = options.billId,
                                                     .note = options.note,
                                                     .batchNo = line.batchNo,
                                                     .expiry = line.expiry(),
                                                     .manufactured = line.manufactured(),
                                                     .sellingPrice = line.sellingPrice,
                                                     .mrp = line.mrp}));
            // The recipe subsystem puts back what it posted itself.
            if (m_services.recipes.postedMenuQty(billNo, line.productId) <= kQtyTolerance) {
                // Reached only when the recipes have posted nothing for this product on this bill;
                // giving the ingredients back here as well would return them twice.
                for (const RecipeUse& use : simpleUses(*product, line)) {
                    if (!change.product(use.productId)) continue;
                    posted.push_back(m_posting.post(
                        change, {.productId = use.productId,
                                 .type = StockMovementType::saleVoid,
                                 .quantity = use.qty * line.quantity,
                                 .referenceNo = billNo,
                                 .billId = options.billId,
                                 .note = movement_notes::kIngredientRestoredFor.toString() + product->name}));
                }
            }
            restored.append(line);
        }
        // The callbacks and the recipe step follow the commit, so neither runs for a restore that
        // was refused.
        commit(change, posted);
        if (options.onLineRestored)
            for (const SaleStockLine& line : restored) options.onLineRestored(line);
        // Oversell is allowed here, so a short ingredient is no reason to refuse. The poster gets
        // all the lines, including those passed over above.
        align(true, billNo, lines);
    });
}

// Closes a sale applied with `recordsFlushedByCaller`; call it once the caller's own flush is
// done.
std::expected<void, Failure> InventoryRepositoryImpl::endSaleAfterCallersFlush() {
    return guardStoreCall([&] { m_journal.endAfterCallersFlush(); });
}

// The same recovery as at the start, without the migration of lots.
std::expected<void, Failure> InventoryRepositoryImpl::settleInterruptedChange() {
    return guardStoreCall([&] { m_journal.recover(); });
}

// Runs the recipe step alone for a bill; the movements of its lines are not posted again.
std::expected<void, Failure> InventoryRepositoryImpl::repairRecipeConsumption(const QString& billNo,
                                                                              const QList<SaleStockLine>& lines) {
    return guardStoreCall([&] { align(true, billNo, lines); });
}

std::expected<void, Failure> InventoryRepositoryImpl::postPreparationBatch(
    const QString& batchNo, const std::optional<QDateTime>& expiry, const QString& preparedItemId,
    const QList<PreparationIngredient>& ingredients, double quantity, double unitCost) {
    return guardStoreCall([&] {
        const QString quantityRefusal = t("Quantity must be greater than 0");
        // Written as "not greater than 0" so that NaN is refused too, which a test for "0 or less"
        // would let through.
        if (!(quantity > 0)) throw StockRefusal(quantityRefusal);
        StockChange change = newChange();
        if (!change.product(preparedItemId)) throw StockRefusal(t("Preparation item was not found"));

        // An ingredient listed twice is checked for both uses together, so the batch never stops
        // half-way for want of stock.
        QtyByProduct need;
        for (const PreparationIngredient& ingredient : ingredients) {
            if (!(ingredient.quantity > 0)) throw StockRefusal(quantityRefusal);
            const std::optional<Product> product = change.product(ingredient.productId);
            if (!product) throw StockRefusal(t("Ingredient was not found"));
            need.add(ingredient.productId, ingredient.quantity);
            // The sum so far is compared, not the single use: with 5 in stock and two uses of 3,
            // the first passes and the second is refused at 6, naming the 5 in stock.
            if (need.of(ingredient.productId) > product->stock + kQtyTolerance)
                throw onlyLeft(product->stock, product->unit, product->name);
        }

        // Ingredients out and prepared item in share one change, so the batch is written whole or
        // not at all.
        std::vector<PostedMovement> posted;
        for (const PreparationIngredient& ingredient : ingredients)
            posted.push_back(m_posting.post(
                change, {.productId = ingredient.productId,
                         .type = StockMovementType::stockOut,
                         .quantity = ingredient.quantity,
                         .unitCost = ingredient.unitCost,
                         .referenceNo = batchNo,
                         .note = movement_notes::kIngredientRecipeBatch.toString() + batchNo}));
        // The batch number serves both as the movement's reference and as the batch of the stock
        // taken in, which also carries the expiry.
        posted.push_back(
            m_posting.post(change, {.productId = preparedItemId,
                                    .type = StockMovementType::stockIn,
                                    .quantity = quantity,
                                    .unitCost = unitCost,
                                    .referenceNo = batchNo,
                                    .note = movement_notes::kPreparationBatch.toString() + batchNo,
                                    .batchNo = batchNo,
                                    .expiry = expiry}));
        commit(change, posted);
    });
}

// Gives the recipe poster one function to write movements and one to read a bill's, so it never
// touches the boxes itself. What it posts is a change of its own, committed apart from the sale's.
void InventoryRepositoryImpl::align(bool allowOversell, const QString& billNo,
                                    const QList<SaleStockLine>& lines, bool newBill,
                                    StockJournal::PointOfCommit point) {
    const PostStockMovements post = [this, point](const QList<CreateStockMovementParams>& params,
                                                  bool oversell) {
        return postTogether(params, oversell, point);
    };
    // For a bill known to be new the box is asked through ofNewReference(); other callers leave
    // `newBill` at its default.
    const ReadBillMovements movements = [this, newBill](const QString& referenceNo) {
        return newBill ? entitiesOf(m_boxes.movements.ofNewReference(referenceNo)) : movementsOf(referenceNo);
    };
    const std::expected<void, Failure> aligned =
        m_services.recipePoster.align(allowOversell, post, movements, billNo, lines);
    // Thrown again so that the guard around the calling operation returns it; only the message is
    // passed on.
    if (!aligned) throw StockRefusal(aligned.error().message);
}

std::expected<QList<StockMovement>, Failure> InventoryRepositoryImpl::movementsOfReference(
    const QString& referenceNo) {
    return guardStoreCall([&] { return movementsOf(referenceNo); });
}

QList<StockMovement> InventoryRepositoryImpl::movementsOf(const QString& referenceNo) {
    return entitiesOf(m_boxes.movements.ofReference(referenceNo));
}

// Moves a bill's movements to its new number. The records are put straight into the box, outside
// any StockChange, so neither the journal nor the sync call of commit() takes part, and an
// exception reaches the caller.
void InventoryRepositoryImpl::renameBill(const QString& billId, const QString& from, const QString& to) {
    if (from.isEmpty() || from == to) return;
    for (const std::shared_ptr<StockMovementModel>& model : m_boxes.movements.ofReference(from)) {
        // A movement without a bill id is matched by its number alone. One with another bill's id
        // is left as it is, since two bills may have borne the same number.
        if (!(model->billId == billId || model->billId.isEmpty())) continue;
        // A copy is changed and put in place of the record, so whoever still shares the old model
        // does not see it change.
        auto renamed = std::make_shared<StockMovementModel>(*model);
        renamed->referenceNo = to;
        // Ingredient notes name what they were used for, and that text may hold the old number;
        // notes without such a context stay as they are.
        const QString context = contextOfNote(model->note);
        if (!context.isEmpty())
            renamed->note = ingredientNote(contextForRenamedBill(context, from, to));
        m_boxes.movements.put(recordKey(model->id), std::move(renamed));
    }
}

// Posts all the movements in one change. If one is refused, the exception comes before the commit
// and none is written. The results are in the order of `params`.
std::expected<QList<StockMovement>, Failure> InventoryRepositoryImpl::postTogether(
    const QList<CreateStockMovementParams>& params, bool allowOversell, StockJournal::PointOfCommit point) {
    return guardStoreCall([&] {
        StockChange change = newChange();
        std::vector<PostedMovement> posted;
        posted.reserve(std::size_t(params.size()));
        for (const CreateStockMovementParams& each : params) posted.push_back(m_posting.post(change, each, allowOversell));
        commit(change, posted, point);
        QList<StockMovement> written;
        written.reserve(qsizetype(posted.size()));
        for (const PostedMovement& each : posted) written.append(each.movement);
        return written;
    });
}

// The common end of the operations that post stock. `staged` is given only for a prepared sale,
// whose undo record exists already.
void InventoryRepositoryImpl::commit(const StockChange& change, const std::vector<PostedMovement>& posted,
                                     StockJournal::PointOfCommit point, StockJournal::Staged* staged) {
    // Comes first: if it throws, no alert is raised and no sync scheduled for stock that was not
    // changed.
    m_journal.commit(change, point, staged);
    // Switching stock tracking off silences the alerts only; the movements are written and synced
    // all the same.
    if (m_services.tracksStock())
        for (const PostedMovement& each : posted)
            if (each.alert) raise(*each.alert);
    m_services.scheduleSync();
}

void InventoryRepositoryImpl::raise(const StockAlert& alert) {
    const QString kind = alert.kind == StockAlertKind::out ? QStringLiteral("out") : QStringLiteral("low");
    try {
        // The time in the id keeps a later alert for the same product and kind apart from this
        // one.
        m_services.addNotice({.title = alert.shownTitle(),
                              .body = alert.shownText(),
                              .id = QStringLiteral("stock-") + alert.productId + u'-' + kind + u'-' +
                                    QString::number(m_services.clock.nowMs()),
                              .route = QStringLiteral("/products/low-stock")});
    } catch (...) {
        // A notice that cannot be stored never fails the stock change behind it.
    }
    // Stands outside the try block, so the alert enters the activity log even when its notice
    // could not be stored.
    m_services.activityLog.record(alert.action(), kModule, alert.text,
                                  {alert.productId, shortestNumberText(alert.previousStock),
                                   shortestNumberText(alert.newStock)});
}

}  // namespace morvane
