/*
 * Records purchases and supplier payments so that a stop or a refusal halfway can be finished or
 * undone later. A new invoice is entered in its journal, stored and flushed, and then posted line
 * by line to stock; the entry is closed only when no line is left to post, and a retry or a start
 * runs the same posting again. A payment works the other way round: the invoices are saved as they
 * were, paid down together with the payment record, and put back if a step throws. Both journals
 * share the settings box. Public calls run inside guardStoreCall, so the private helpers may
 * throw.
 */
#include "features/purchase/data/purchase_repository_impl.h"

#include <QDateTime>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "core/error/store_guard.h"
#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "core/utils/clock.h"
#include "core/utils/money_text.h"
#include "core/utils/number_text.h"
#include "features/inventory/data/stock_boxes.h"
#include "features/inventory/domain/inventory_repository.h"

namespace morvane {

namespace {

// Amounts up to this size count as nothing, which keeps rounding remainders of a double from
// passing for a debt or a payment. The comparisons are strict, so exactly 0.009 is still nothing.
constexpr double kMoneyWithin = 0.009;

// A line that takes stock: one with a product and a quantity.
bool postsStock(const PurchaseLine& line) {
    // A line that fails this test is stored with the invoice all the same; it makes no movement,
    // and its product is not looked up.
    return !line.productId.isEmpty() && line.qty > 0;
}

// What one unit of the line cost the shop. Tax a registered supplier charged comes back as input
// tax credit and is no cost of the goods: a cost typed with the GST in it goes to stock without it.
double stockUnitCost(const PurchaseInvoice& invoice, const PurchaseLine& line) {
    // If one of these is missing, the cost goes to stock as typed: no GST details, an unregistered
    // supplier, a cost typed without tax, or a line without its tax split.
    if (!invoice.gst || !invoice.gst->registered() || !invoice.gst->costIncludesGst || !line.tax) return line.unitCost;
    // The taxable amount covers the whole line, so 200 over a quantity of 2 gives 100 a unit. The
    // quantity is above zero here because post() has already passed the line through postsStock().
    return line.tax->taxable / line.qty;
}

// Flattens a guarded call whose operation has failures of its own.
template <class T>
std::expected<T, Failure> flatten(std::expected<std::expected<T, Failure>, Failure> result) {
    // The outer failure comes from the guard, the inner one from the operation itself. Callers get
    // either in the same form and need not tell them apart.
    if (!result) return std::unexpected(result.error());
    return std::move(*result);
}

}  // namespace

// The journals are built from m_boxes and not from the parameter, which has been moved from by
// then. This relies on m_boxes being declared before them in the class.
PurchaseRepositoryImpl::PurchaseRepositoryImpl(Boxes boxes, Services services)
    : m_boxes(std::move(boxes)),
      m_services(std::move(services)),
      m_entryJournal(m_boxes.settings),
      m_paymentJournal({m_boxes.invoices, m_boxes.payments, m_boxes.settings}) {}

int PurchaseRepositoryImpl::postedMovements(const QString& invoiceId, const QString& productId) const {
    const std::expected<QList<StockMovement>, Failure> movements = m_services.inventory.getMovements(productId);
    // The method returns a plain count, so a failed read is thrown. Counting it as zero would make
    // post() write movements that already stand a second time.
    if (!movements) throw std::runtime_error(movements.error().message.toStdString());
    return static_cast<int>(std::count_if(movements->begin(), movements->end(), [&](const StockMovement& movement) {
        return movement.type == StockMovementType::purchase && movement.billId == invoiceId &&
               movement.productId == productId;
    }));
}

std::expected<void, Failure> PurchaseRepositoryImpl::post(const PurchaseInvoiceModel& model, GoneProducts gone) {
    const PurchaseInvoice invoice = model.toEntity();
    // The invoice is stored under its own id and flushed before the first movement, so a stop in
    // between leaves an invoice that lacks stock, which the journal can complete, and not stock
    // without an invoice. A retry with the same id replaces the record and adds no second one.
    m_boxes.invoices.put(recordKey(model.id), std::make_shared<PurchaseInvoiceModel>(model));
    m_boxes.invoices.flush();
    m_services.syncMeta.touchPurchase(model.id);
    // Lines of one product post in line order, each movement whole or not at all, so the
    // movements that stand cover that product's first lines.
    std::map<QString, int> alreadyPosted;
    // Counts this run's lines for each product, to be held against the movements that stood before
    // it.
    std::map<QString, int> seen;
    for (const PurchaseLine& line : invoice.lines) {
        if (!postsStock(line)) continue;
        if (gone == GoneProducts::skip && !m_services.productExists(line.productId)) continue;
        auto posted = alreadyPosted.find(line.productId);
        // Looked up at the product's first line only, so the figure stays what it was before this
        // run added movements of its own.
        if (posted == alreadyPosted.end())
            posted = alreadyPosted.emplace(line.productId, postedMovements(invoice.id, line.productId)).first;
        // With two rice lines and one rice movement standing, the first line counts 1 <= 1 and is
        // passed over, the second counts 2 and is posted. This works by position, so a retry must
        // bring a product's lines in the same order.
        if (++seen[line.productId] <= posted->second) continue;
        const std::expected<StockMovement, Failure> movement = m_services.inventory.createMovement(
            {.productId = line.productId,
             .type = StockMovementType::purchase,
             .quantity = line.qty,
             .unitCost = stockUnitCost(invoice, line),
             .supplier = invoice.supplierName,
             .referenceNo = invoice.invoiceNo,
             .billId = invoice.id,
             .note = invoice.notes,
             .batchNo = line.batchNo,
             .expiry = line.expiry,
             .manufactured = line.manufactured,
             .sellingPrice = line.sellingPrice,
             .mrp = line.mrp});
        // Returning here leaves the journal entry open and the earlier movements in place; the
        // next run counts those and goes on from this line.
        if (!movement)
            return std::unexpected(CacheFailure(QStringLiteral("Invoice saved but stock update failed for ") +
                                                line.name + QStringLiteral(": ") + movement.error().message));
    }
    // Reached only when each line that takes stock has its movement or was skipped for a product
    // that is gone. Closing the entry sooner would lose track of the lines still to post.
    m_entryJournal.finish(model.id);
    return {};
}

std::expected<PurchaseInvoice, Failure> PurchaseRepositoryImpl::create(const PurchaseInvoice& invoice) {
    if (invoice.lines.empty()) return std::unexpected(CacheFailure(QStringLiteral("Add at least one product line")));
    return flatten(guardStoreCall([&]() -> std::expected<PurchaseInvoice, Failure> {
        // All lines are checked before the first write, so a missing product on the last line
        // cannot leave the earlier ones posted.
        for (const PurchaseLine& line : invoice.lines)
            if (postsStock(line) && !m_services.productExists(line.productId))
                return std::unexpected(CacheFailure(line.name + QStringLiteral(": Product not found")));
        PurchaseInvoice entered = invoice;
        // Later payments raise the paid amount; what was paid as it came in stays told apart.
        if (!entered.paidAtEntry) entered.paidAtEntry = entered.paidAmount;
        const PurchaseInvoiceModel model = PurchaseInvoiceModel::fromEntity(entered);
        // The entry has to exist before post() writes anything; otherwise a stop after the invoice
        // was stored would leave nothing to tell the next start that its stock is incomplete.
        m_entryJournal.begin(model);
        if (std::expected<void, Failure> posted = post(model, GoneProducts::refuse); !posted)
            return std::unexpected(posted.error());
        // Sync and the activity log follow only a complete posting, so an invoice that is refused
        // and then retried is logged once. Either function may be left empty.
        if (m_services.scheduleSync) m_services.scheduleSync();
        if (m_services.recordActivity)
            m_services.recordActivity(QStringLiteral("created"), QStringLiteral("purchases"),
                                      QStringLiteral("Purchase %1 \u00b7 %2 \u00b7 \u20b9%3")
                                          .arg(invoice.invoiceNo, invoice.supplierName,
                                               fixedNumberText(invoice.subtotal, 2)),
                                      {.entityId = invoice.id, .after = invoice.paymentMode});
        return entered;
    }));
}

std::expected<void, Failure> PurchaseRepositoryImpl::finishInterruptedWork() {
    return flatten(guardStoreCall([&]() -> std::expected<void, Failure> {
        m_paymentJournal.settle();
        bool posted = false;
        // A refused movement ends the loop: this invoice and those after it keep their entries for
        // the next start.
        for (const PurchaseInvoiceModel& model : m_entryJournal.pending()) {
            if (std::expected<void, Failure> finished = post(model, GoneProducts::skip); !finished)
                return std::unexpected(finished.error());
            posted = true;
        }
        if (posted && m_services.scheduleSync) m_services.scheduleSync();
        return {};
    }));
}

std::expected<std::vector<PurchaseInvoice>, Failure> PurchaseRepositoryImpl::getAll() {
    return guardStoreCall([&] {
        std::vector<PurchaseInvoice> invoices;
        for (const std::shared_ptr<PurchaseInvoiceModel>& model : m_boxes.invoices.values())
            if (model) invoices.push_back(model->toEntity());
        // The stable sort leaves invoices of the same date in the order the box gave them.
        std::stable_sort(invoices.begin(), invoices.end(),
                         [](const PurchaseInvoice& a, const PurchaseInvoice& b) { return a.date > b.date; });
        return invoices;
    });
}

std::vector<SupplierPayment> PurchaseRepositoryImpl::paymentsWhere(
    const std::function<bool(const SupplierPaymentModel&)>& keeps) {
    // Filters on the stored model, so only the payments that are kept get converted. Box errors
    // pass through to the guard in the two public callers.
    std::vector<SupplierPayment> payments;
    for (const std::shared_ptr<SupplierPaymentModel>& model : m_boxes.payments.values())
        if (model && keeps(*model)) payments.push_back(model->toEntity());
    std::stable_sort(payments.begin(), payments.end(),
                     [](const SupplierPayment& a, const SupplierPayment& b) { return a.createdAt > b.createdAt; });
    return payments;
}

std::expected<std::vector<SupplierPayment>, Failure> PurchaseRepositoryImpl::getPayments(const QString& supplierId) {
    return guardStoreCall(
        [&] { return paymentsWhere([&](const SupplierPaymentModel& model) { return model.supplierId == supplierId; }); });
}

std::expected<std::vector<SupplierPayment>, Failure> PurchaseRepositoryImpl::getAllPayments() {
    return guardStoreCall([&] { return paymentsWhere([](const SupplierPaymentModel&) { return true; }); });
}

std::expected<SupplierPayment, Failure> PurchaseRepositoryImpl::collectAgainstDues(const QString& supplierId,
                                                                                  double amount,
                                                                                  const QString& paymentMode,
                                                                                  const QString& note) {
    // Written as a negation so that NaN is refused too, since each comparison with it is false.
    if (!(amount > kMoneyWithin)) return std::unexpected(CacheFailure(QStringLiteral("Enter a valid payment amount")));
    return flatten(guardStoreCall([&]() -> std::expected<SupplierPayment, Failure> {
        // Holds copies, so the records in the box stay as they are until putAll, and the same
        // copies can serve as the undo state.
        std::vector<PurchaseInvoiceModel> open;
        for (const std::shared_ptr<PurchaseInvoiceModel>& model : m_boxes.invoices.values())
            if (model && model->supplierId == supplierId && model->dueAmount > kMoneyWithin) open.push_back(*model);
        std::stable_sort(open.begin(), open.end(), [](const PurchaseInvoiceModel& a, const PurchaseInvoiceModel& b) {
            return a.dateMs < b.dateMs;
        });
        double totalDue = 0;
        for (const PurchaseInvoiceModel& invoice : open) totalDue += invoice.dueAmount;
        // Each open invoice owes more than the tolerance by itself, so this is the case where none
        // was found.
        if (!(totalDue > kMoneyWithin))
            return std::unexpected(CacheFailure(QStringLiteral("No outstanding dues for this supplier")));
        // With 800 owed, 800.009 is let through and 1000 is refused. What lies above the debt is
        // not recorded, as appliedTotal leaves it out.
        if (amount > totalDue + kMoneyWithin)
            return std::unexpected(CacheFailure(QStringLiteral("Amount is more than the outstanding \u20b9") +
                                                groupedAmountText(totalDue, 2)));

        double remaining = amount;
        QString firstInvoiceId;
        stowbox::Box<PurchaseInvoiceModel>::Entries paidDown;
        std::vector<PurchaseInvoiceModel> before;
        std::vector<SyncRef> touched;
        for (const PurchaseInvoiceModel& invoice : open) {
            if (!(remaining > kMoneyWithin)) break;
            // With dues of 300 and 500, a payment of 400 takes 300 from the older invoice and 100
            // from the newer, leaving 0 and 400.
            const double applied = std::min(remaining, invoice.dueAmount);
            auto updated = std::make_shared<PurchaseInvoiceModel>(invoice);
            updated->dueAmount = std::max(0.0, invoice.dueAmount - applied);
            updated->paidAmount = invoice.paidAmount + applied;
            before.push_back(invoice);
            paidDown.emplace_back(recordKey(invoice.id), std::move(updated));
            touched.push_back({QStringLiteral("purchase"), invoice.id});
            // The payment names only the oldest invoice it touched, even when it is spread over
            // several.
            if (firstInvoiceId.isEmpty()) firstInvoiceId = invoice.id;
            remaining -= applied;
        }
        // Records what the invoices took and not what was typed: 800.009 against 800 leaves 0.009
        // over and records 800.
        const double appliedTotal = amount - std::clamp(remaining, 0.0, amount);
        if (!(appliedTotal > kMoneyWithin))
            return std::unexpected(CacheFailure(QStringLiteral("Could not apply payment to any invoice")));

        const std::int64_t nowMs = m_services.clock.nowMs();
        const SupplierPayment payment{.id = SupplierPayment::newId(),
                                      .supplierId = supplierId,
                                      .invoiceId = firstInvoiceId,
                                      .amount = appliedTotal,
                                      .paymentMode = paymentMode,
                                      .note = note,
                                      .createdAt = QDateTime::fromMSecsSinceEpoch(nowMs)};
        touched.push_back({QStringLiteral("supplier_payment"), payment.id});
        // The untouched copies go into the journal before the first write, because after putAll
        // the old amounts are nowhere else.
        m_paymentJournal.begin(payment.id, before);
        try {
            m_boxes.invoices.putAll(std::move(paidDown));
            m_boxes.payments.put(recordKey(payment.id),
                                 std::make_shared<SupplierPaymentModel>(SupplierPaymentModel::fromEntity(payment)));
            stowbox::flushTogether(m_boxes.invoices, m_boxes.payments);
            m_services.syncMeta.touchAll(touched);
            // Commit comes last. Until then a failure is undone, so the payment does not stand
            // before both boxes are flushed and the sync stamps are set.
            m_paymentJournal.commit();
        } catch (...) {
            try {
                m_paymentJournal.settle();
            } catch (...) {
                // The journal stays; the next start puts the invoices back.
            }
            // Rethrows the first error, not one from settle(), which the inner handler has already
            // dealt with. The guard then turns it into the failure the caller sees.
            throw;
        }
        if (m_services.scheduleSync) m_services.scheduleSync();
        return payment;
    }));
}

}  // namespace morvane
