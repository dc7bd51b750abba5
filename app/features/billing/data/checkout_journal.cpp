#include "features/billing/data/checkout_journal.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "core/data/stored_fields.h"
#include "core/sync/setting_reads.h"
#include "core/utils/journal_fields.h"
#include "core/utils/json_text.h"
#include "features/billing/data/journal_stock_lines.h"
#include "features/inventory/domain/inventory_repository.h"
#include "features/order/domain/bill_notes.h"

namespace morvane {

using Json = nlohmann::ordered_json;

namespace {

constexpr double kQtyWithin = 0.0001;

const stowbox::Key kVoidJournalKey(CheckoutJournal::kVoidKey);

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

double netDeductedQty(InventoryRepository& inventory, const QString& billNo, const QString& productId) {
    const std::expected<QList<StockMovement>, Failure> movements = inventory.getMovements(productId);
    if (!movements) throw std::runtime_error(movements.error().message.toStdString());
    double net = 0;
    for (const StockMovement& movement : *movements) {
        if (movement.referenceNo != billNo || movement.productId != productId) continue;
        if (movement.note.startsWith(QLatin1String("Ingredient"))) continue;
        if (movement.type == StockMovementType::sale) net += movement.quantity;
        if (movement.type == StockMovementType::saleVoid) net -= movement.quantity;
    }
    return net;
}

CheckoutJournal::CheckoutJournal(stowbox::Box<stowbox::Value> settings, BillWriter bills)
    : m_settings(std::move(settings)), m_bills(std::move(bills)) {}

void CheckoutJournal::beginVoid(const QString& billId, const QString& billNo, const QList<SaleStockLine>& lines) {
    const Json journal = {{"billId", billId.toStdString()}, {"billNo", billNo.toStdString()},
                          {"lines", journalLinesJson(lines)}};
    m_settings.put(kVoidJournalKey, storedText(writeJsonText(journal)));
    m_settings.flush();
}

void CheckoutJournal::clearVoid() {
    m_settings.deleteKey(kVoidJournalKey);
    m_settings.flush();
}

bool CheckoutJournal::recoverVoid(InventoryRepository& inventory) {
    const QString text = settingText(m_settings.get(kVoidJournalKey));
    if (text.isEmpty()) return true;
    const std::optional<Json> journal = readJsonText(text);
    if (!journal) throw JournalFormatError("the void journal is not JSON");
    if (journal->is_object()) {
        const QString billId = journalText(*journal, "billId");
        const QString billNo = journalText(*journal, "billNo");
        const std::shared_ptr<BillModel> stored = billId.isEmpty() ? nullptr : m_bills.stored(billId);
        if (stored && !stored->isVoided) {
            const auto lines = journal->find("lines");
            for (const ProductTotal& total : totalsByProduct(journalLines(lines == journal->end() ? Json() : *lines))) {
                const double held = netDeductedQty(inventory, billNo, total.first.productId);
                if (held <= kQtyWithin) continue;
                SaleStockLine back = total.first;
                back.quantity = std::min(held, total.quantity);
                if (!inventory.restoreSale(billNo, {back}, {.note = QString::fromUtf8(kVoidRestoredNote)})) return false;
            }
            auto voided = std::make_shared<BillModel>(*stored);
            voided->isVoided = true;
            voided->notes = withNoteLineOverBlank(stored->notes, QString::fromUtf8(kInterruptedVoidNote));
            m_bills.putStamped(std::move(voided));
        }
    }
    clearVoid();
    return true;
}

}  // namespace morvane
