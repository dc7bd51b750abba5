#include "features/billing/data/checkout_journal.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include <QDebug>

#include <nlohmann/json.hpp>

#include "core/data/stored_fields.h"
#include "core/sync/setting_reads.h"
#include "core/sync/sync_requests.h"
#include "core/utils/clock.h"
#include "core/utils/journal_fields.h"
#include "core/utils/json_text.h"
#include "core/utils/json_text_writer.h"
#include "features/billing/data/checkout_stock_gaps.h"
#include "features/billing/data/journal_stock_lines.h"
#include "features/billing/data/sale_journal_text.h"
#include "features/inventory/data/stock_boxes.h"
#include "features/inventory/domain/inventory_repository.h"
#include "features/inventory/domain/stock_movement_notes.h"
#include "features/order/domain/bill_notes.h"

namespace morvane {

using Json = nlohmann::ordered_json;

namespace {

constexpr double kQtyWithin = kJournalQtyWithin;
constexpr double kStockFigureWithin = 0.001;

const stowbox::Key kSaleJournalKey(CheckoutJournal::kSaleKey);
const stowbox::Key kVoidJournalKey(CheckoutJournal::kVoidKey);

bool g_checkoutWriting = false;

QList<SaleStockLine> linesAt(const Json& journal, const char* key) {
    const auto found = journal.find(key);
    return journalLines(found == journal.end() ? Json() : *found);
}

bool countsTowardsSale(const StockMovement& movement, const QString& billId, const QString& billNo) {
    return isOfBill(movement, billId, billNo) && !movement.productId.isEmpty() &&
           (movement.type == StockMovementType::sale || movement.type == StockMovementType::saleVoid);
}

// Quantities summed per product, in the order each product first appears, with its first line.
struct ProductTotal {
    SaleStockLine first;
    double quantity = 0;
};

std::vector<ProductTotal> totalsByProduct(const QList<SaleStockLine>& lines) {
    std::vector<ProductTotal> totals;
    for (const SaleStockLine& line : lines) {
        const auto found = std::find_if(totals.begin(), totals.end(),
                                        [&](const ProductTotal& total) { return total.first.productId == line.productId; });
        if (found == totals.end())
            totals.push_back({line, line.quantity});
        else
            found->quantity += line.quantity;
    }
    return totals;
}

}  // namespace

bool isOfBill(const StockMovement& movement, const QString& billId, const QString& billNo) {
    return movement.referenceNo == billNo && (movement.billId.isEmpty() || movement.billId == billId);
}

double netDeductedQty(InventoryRepository& inventory, const QString& billId, const QString& billNo,
                      const QString& productId) {
    const std::expected<QList<StockMovement>, Failure> movements = inventory.getMovements(productId);
    if (!movements) throw std::runtime_error(movements.error().message.toStdString());
    double net = 0;
    for (const StockMovement& movement : *movements) {
        if (!isOfBill(movement, billId, billNo) || movement.productId != productId) continue;
        if (movement.note.startsWith(QLatin1String("Ingredient"))) continue;
        if (movement.type == StockMovementType::sale) net += movement.quantity;
        if (movement.type == StockMovementType::saleVoid) net -= movement.quantity;
    }
    return net;
}

CheckoutJournal::CheckoutJournal(stowbox::Box<stowbox::Value> settings, BillWriter bills,
                                 BillNumbers& numbers, stowbox::Box<ProductModel> products,
                                 const Clock& clock)
    : m_settings(std::move(settings)),
      m_bills(std::move(bills)),
      m_numbers(numbers),
      m_products(std::move(products)),
      m_clock(clock) {}

bool CheckoutJournal::isWriting() { return g_checkoutWriting; }

void CheckoutJournal::begin(const QString& billId, const QString& billNo, bool edit,
                            const QList<SaleStockLine>& expected, BeginOnDisk onDisk) {
    g_checkoutWriting = true;
    m_beganAhead = false;
    try {
        putSale(SaleJournalText(billId, billNo, edit, m_clock.nowMs(), expected));
        m_beganAhead = onDisk == BeginOnDisk::aheadOfTheSale;
        // On disk before the bill or any stock it guards can be.
        if (onDisk == BeginOnDisk::flushed) m_settings.flush();
    } catch (const std::exception&) {
        // Nothing it would guard is written after it.
        g_checkoutWriting = false;
        throw;
    }
}

void CheckoutJournal::noteSales(const QList<SaleStockLine>& lines) {
    if (m_beganAhead && ownSale()) return;
    note(&SaleJournalText::noteSales, "undoSales", lines);
}

void CheckoutJournal::noteRedos(const QList<SaleStockLine>& lines) {
    note(&SaleJournalText::noteRedos, "redoPrevious", lines);
}

void CheckoutJournal::note(void (SaleJournalText::*add)(const QList<SaleStockLine>&), const char* key,
                           const QList<SaleStockLine>& lines) {
    if (lines.isEmpty()) return;
    if (SaleJournalText* journal = ownSale()) {
        (journal->*add)(lines);
        putSale(std::move(*journal));
    } else {
        appendLines(key, lines);
    }
}

void CheckoutJournal::markSaved() {
    if (SaleJournalText* journal = ownSale()) {
        if (m_beganAhead) return;
        journal->markSaved();
        putSale(std::move(*journal));
        return;
    }
    std::optional<Json> journal = readJsonText(settingText(m_settings.get(kSaleJournalKey)));
    if (!journal || !journal->is_object()) return;
    (*journal)["saved"] = true;
    putSale(*journal);
}

void CheckoutJournal::appendLines(const char* key, const QList<SaleStockLine>& lines) {
    std::optional<Json> journal = readJsonText(settingText(m_settings.get(kSaleJournalKey)));
    if (!journal || !journal->is_object()) return;
    Json& noted = (*journal)[key];
    if (!noted.is_array()) noted = Json::array();
    for (Json& line : journalLinesJson(lines)) noted.push_back(std::move(line));
    putSale(*journal);
}

SaleJournalText* CheckoutJournal::ownSale() {
    if (!m_lastSale) return nullptr;
    if (settingIsText(m_settings.impl()->get(kSaleJournalKey), m_lastSale->text)) return &m_lastSale->journal;
    m_lastSale.reset();
    return nullptr;
}

void CheckoutJournal::putSale(SaleJournalText journal) {
    m_lastSale.reset();
    std::string text = journal.text();
    m_settings.put(kSaleJournalKey, stowbox::Value(text));
    m_lastSale = WrittenSale{std::move(text), std::move(journal)};
}

void CheckoutJournal::putSale(const Json& journal) {
    m_lastSale.reset();
    m_settings.put(kSaleJournalKey, stowbox::Value(writeJsonUtf8(journal)));
}

void CheckoutJournal::clear() {
    // Not flushed: a journal whose sale is whole on disk replays as nothing to repair, so losing
    // its deletion to a crash costs one look at the ledger at the next start.
    m_settings.deleteKey(kSaleJournalKey);
    m_beganAhead = false;
    g_checkoutWriting = false;
    scheduleSync();
}

void CheckoutJournal::keepAside(const char* key, const QString& text, const std::exception& why) {
    const QString asideKey = QString::fromLatin1(key) + QString::fromLatin1(kUnreadableSuffix);
    // Not one of ours: kept for whoever looks into it, out of the way of the next start and save.
    qWarning().noquote() << "[CheckoutJournal] an unreadable journal was kept under" << asideKey << ":" << why.what();
    m_settings.put(stowbox::Key(asideKey.toStdString()), storedText(text));
}

bool CheckoutJournal::recover(InventoryRepository& inventory, bool tracksStock) {
    const QString text = settingText(m_settings.get(kSaleJournalKey));
    if (text.isEmpty()) return true;
    // A repair the disk refuses keeps the journal for the next try, but must not keep sync held
    // meanwhile.
    struct SyncAgainUnlessDone {
        bool done = false;
        ~SyncAgainUnlessDone() {
            if (!done) g_checkoutWriting = false;
        }
    } unlessDone;
    try {
        const std::optional<Json> journal = readJsonText(text);
        if (!journal) throw JournalFormatError("the sale journal is not JSON");
        if (!journal->is_object()) return true;
        const QString billId = journalText(*journal, "billId");
        if (!billId.isEmpty()) {
            // A stop between the bill's write and the end of its save may have left its number's
            // commit undone. Held before the repair, whatever becomes of it, so that the next
            // sale never takes a number a bill holds.
            m_numbers.holdStoredNumbers();
            if (tracksStock && !repairSale(inventory, *journal)) return false;
            keepWhatStands(billId);
            if (!journalFlag(*journal, "edit") && !settleTableOf(billId)) return false;
        }
        clear();
        unlessDone.done = true;
        return true;
    } catch (const JournalFormatError& error) {
        keepAside(CheckoutJournal::kSaleKey, text, error);
        clear();
        return true;
    }
}

// A power cut may take back the bill's stamp while keeping the bill, so it is sent again. What the
// repair leaves, the bill and the stock figures it caught up too, is on disk before the journal's
// deletion can be, or a power cut could take the bill, or a figure, and keep the stock taken.
void CheckoutJournal::keepWhatStands(const QString& billId) {
    if (m_bills.stored(billId)) m_bills.stamp(billId);
    m_bills.flush();
    m_products.flush();
}

// A stop between a table's bill and the close of its session left the session open beside its
// bill: closed now, before the journal goes, or the next waiter bills it again and takes its
// stock twice.
bool CheckoutJournal::settleTableOf(const QString& billId) {
    if (!m_settleTable) return true;
    const std::shared_ptr<BillModel> stored = m_bills.stored(billId);
    if (!stored || stored->sessionId.isEmpty()) return true;
    return m_settleTable(stored->toEntity());
}

bool CheckoutJournal::repairSale(InventoryRepository& inventory, const Json& journal) {
    const QString billId = journalText(journal, "billId");
    const QString billNo = journalText(journal, "billNo");
    const QList<SaleStockLine> expectedLines = linesAt(journal, "expected");
    const QList<SaleStockLine> undoSales = linesAt(journal, "undoSales");
    const QList<SaleStockLine> redoPrevious = linesAt(journal, "redoPrevious");
    const ProductQuantities expected = quantitiesPerProduct(expectedLines);
    const std::shared_ptr<BillModel> stored = m_bills.stored(billId);
    const std::optional<Bill> bill = stored ? std::optional<Bill>(stored->toEntity()) : std::nullopt;

    const auto realignRecipes = [&] {
        return inventory.repairRecipeConsumption(billNo, expectedLines).has_value();
    };
    // A stock change of this sale cut short holds movements that its own journal will undo: the
    // ledger tells what was deducted only once that has happened.
    if (!inventory.settleInterruptedChange()) return false;

    ProductQuantities saved;
    if (bill)
        for (const BillLineItem& item : bill->items) addQuantity(saved, item.productId, item.quantity);
    ProductQuantities putBack;
    for (const auto& entry : quantitiesPerProduct(redoPrevious))
        putBack.emplace_back(entry.first, netDeductedQty(inventory, billId, billNo, entry.first));
    if (editCheckoutLanded(putBack, bill.has_value(), saved, expected)) return realignRecipes();

    catchUpStockFigures(inventory, billId, billNo);

    ProductQuantities required;
    if (bill && !bill->isVoided) {
        for (const BillLineItem& item : bill->items)
            if (!isCustomItemId(item.productId) && !item.productId.isEmpty())
                addQuantity(required, item.productId, item.quantity);
    } else if (journalFlag(journal, "edit")) {
        required = quantitiesPerProduct(redoPrevious);
    }

    QList<QString> products;
    const auto consider = [&](const QString& productId) {
        if (!productId.isEmpty() && !products.contains(productId)) products.append(productId);
    };
    for (const SaleStockLine& line : undoSales) consider(line.productId);
    for (const auto& entry : required) consider(entry.first);
    const std::expected<QList<StockMovement>, Failure> ledger = inventory.movementsOfReference(billNo);
    if (!ledger) return false;
    for (const StockMovement& movement : *ledger)
        if (countsTowardsSale(movement, billId, billNo) &&
            !movement.note.startsWith(QLatin1String("Ingredient")))
            consider(movement.productId);

    ProductQuantities deducted;
    ProductQuantities requiredOfChecked;
    for (const QString& productId : products) {
        deducted.emplace_back(productId, netDeductedQty(inventory, billId, billNo, productId));
        requiredOfChecked.emplace_back(productId, quantityOf(required, productId));
    }
    for (const CheckoutStockGap& gap : checkoutStockGaps(deducted, requiredOfChecked)) {
        if (gap.excess > 0 &&
            !inventory.restoreSale(
                billNo, coveringLines(gap.productId, gap.excess, undoSales),
                {.note = movement_notes::kCheckoutInterrupted.toString(), .billId = billId}))
            return false;
        if (gap.shortfall > 0 &&
            !inventory.applySale(true, billNo, coveringLines(gap.productId, gap.shortfall, redoPrevious),
                                 {.billId = billId}))
            return false;
    }
    return realignRecipes();
}

void CheckoutJournal::catchUpStockFigures(InventoryRepository& inventory, const QString& billId,
                                          const QString& billNo) {
    if (billNo.isEmpty()) return;
    const std::expected<QList<StockMovement>, Failure> ledger = inventory.movementsOfReference(billNo);
    if (!ledger) return;
    QList<StockMovement> movements;
    for (const StockMovement& movement : *ledger)
        if (countsTowardsSale(movement, billId, billNo)) movements.append(movement);
    std::stable_sort(movements.begin(), movements.end(),
                     [](const StockMovement& a, const StockMovement& b) { return a.createdAt < b.createdAt; });
    // Movements of one millisecond have no order between them: a figure that some movement of the
    // bill left is taken as current, or a sale put back in the same millisecond would be taken again.
    const auto leftBySome = [&](const QString& productId, double figure) {
        return std::any_of(movements.begin(), movements.end(), [&](const StockMovement& movement) {
            return movement.productId == productId && std::abs(figure - movement.newStock) < kStockFigureWithin;
        });
    };
    for (const StockMovement& movement : movements) {
        const stowbox::Key key = recordKey(movement.productId);
        const std::shared_ptr<ProductModel> stored = m_products.get(key);
        if (!stored) continue;
        if (std::abs(stored->stock - movement.previousStock) > kStockFigureWithin) continue;
        if (leftBySome(movement.productId, stored->stock)) continue;
        Product caughtUp = stored->toEntity();
        caughtUp.stock = movement.newStock;
        m_products.put(key, std::make_shared<ProductModel>(ProductModel::fromEntity(caughtUp)));
    }
}

void CheckoutJournal::beginVoid(const QString& billId, const QString& billNo, const QList<SaleStockLine>& lines) {
    JsonTextWriter out;
    out.beginObject().key("billId").text(billId).key("billNo").text(billNo).key("lines").beginArray();
    writeJournalLines(out, lines);
    m_settings.put(kVoidJournalKey, stowbox::Value(out.endArray().endObject().take()));
    m_settings.flush();
}

void CheckoutJournal::clearVoid() {
    m_settings.deleteKey(kVoidJournalKey);
    m_settings.flush();
}

bool CheckoutJournal::recoverVoid(InventoryRepository& inventory, bool tracksStock) {
    const QString text = settingText(m_settings.get(kVoidJournalKey));
    if (text.isEmpty()) return true;
    const std::optional<Json> journal = readJsonText(text);
    try {
        if (!journal) throw JournalFormatError("the void journal is not JSON");
        if (journal->is_object() && !finishVoid(inventory, *journal, tracksStock)) return false;
    } catch (const JournalFormatError& error) {
        keepAside(CheckoutJournal::kVoidKey, text, error);
    }
    clearVoid();
    return true;
}

bool CheckoutJournal::finishVoid(InventoryRepository& inventory, const Json& journal, bool tracksStock) {
    const QString billId = journalText(journal, "billId");
    const QString billNo = journalText(journal, "billNo");
    const std::shared_ptr<BillModel> stored = billId.isEmpty() ? nullptr : m_bills.stored(billId);
    if (!stored || stored->isVoided) return true;
    const QList<SaleStockLine> lines = tracksStock ? linesAt(journal, "lines") : QList<SaleStockLine>();
    for (const ProductTotal& total : totalsByProduct(lines)) {
        const double held = netDeductedQty(inventory, billId, billNo, total.first.productId);
        if (held <= kQtyWithin) continue;
        SaleStockLine back = total.first;
        back.quantity = std::min(held, total.quantity);
        if (!inventory.restoreSale(billNo, {back},
                                   {.note = movement_notes::kVoidRestored.toString(), .billId = billId}))
            return false;
    }
    auto voided = std::make_shared<BillModel>(*stored);
    voided->isVoided = true;
    voided->notes = withNoteLineOverBlank(stored->notes, QString::fromUtf8(kInterruptedVoidNote));
    m_bills.putStamped(std::move(voided));
    // The stock is back for good; so must the mark be before the journal goes.
    m_bills.flush();
    return true;
}

}  // namespace morvane
