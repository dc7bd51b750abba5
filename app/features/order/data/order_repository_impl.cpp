/*
 * Reads, saves and voids bills, and carries out returns and exchanges, answering a refusal as a
 * Failure. Reads go to the bills box, changes through m_writer, and bill numbers through
 * m_numbers. Work that moves both stock and bills is written to a journal first: a void in
 * m_checkoutJournal, a return in m_returnJournal, which is asked to finish any earlier return
 * before a new one starts. An exchange is a return followed by a new sale, and once the return is
 * stored it stands even when the sale fails.
 */
#include "features/order/data/order_repository_impl.h"

#include <QSet>
#include <QUuid>

#include <algorithm>
#include <stdexcept>

#include "core/activity/activity_log.h"
#include "core/billing/qty_tolerance.h"
#include "core/data/stowbox_database.h"
#include "core/error/store_guard.h"
#include "core/utils/clock.h"
#include "core/utils/number_text.h"
#include "features/inventory/domain/inventory_repository.h"
#include "features/inventory/domain/stock_movement_notes.h"
#include "features/order/domain/bill_notes.h"
#include "features/order/domain/bill_stock_lines.h"
#include "features/order/domain/credit_note.h"
#include "features/order/domain/exchange_sale.h"

namespace morvane {

namespace {

// A return must refund more than this to go ahead: 0.01 passes, while 0.009 or less is refused as
// nothing selected.
constexpr double kCountsAbove = 0.009;
constexpr qsizetype kMaxReturnIdLength = 64;
constexpr qsizetype kNameSearchLetters = 3;
// Bounds a name search: a name shared by many customers costs at most this many look-ups by
// mobile.
constexpr qsizetype kNamedCustomers = 20;

// A refusal the store answers with; its text is the failure's message.
class Refusal final : public std::runtime_error {
public:
    explicit Refusal(const QString& message) : std::runtime_error(message.toStdString()) {}
};

std::unexpected<Failure> failure(const QString& message) {
    return std::unexpected<Failure>(CacheFailure(message));
}

// Names from callers become part of a key; only a plain id may.
bool isPlainId(const QString& id) {
    // An empty id passes, as it has no character to fail on; returnWith takes it to mean that the
    // caller gave none.
    if (id.size() > kMaxReturnIdLength) return false;
    return std::all_of(id.begin(), id.end(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' ||
               c == u'_';
    });
}

QList<Bill> entitiesOf(const std::vector<std::shared_ptr<BillModel>>& models) {
    QList<Bill> bills;
    bills.reserve(static_cast<qsizetype>(models.size()));
    for (const std::shared_ptr<BillModel>& model : models) bills.append(model->toEntity());
    return bills;
}

// What an exchange has worked out before anything is written.
struct ExchangeDraft {
    // The bill the goods come back from, as it stood before the return, not the new sale.
    Bill sale{};
    std::vector<ReturnedLine> returned{};
    PricedSale priced{};
    ExchangeFigures figures{};
    QList<SaleStockLine> stockLines{};
};

}  // namespace

OrderBoxes OrderBoxes::ofDatabase() {
    return {StowboxDatabase::billBox(), StowboxDatabase::settingsBox(), StowboxDatabase::productBox(),
            StowboxDatabase::shopBox(), StowboxDatabase::syncQueueBox()};
}

// The writer, the numbers and the journals are built from m_boxes and m_services, not from the
// parameters, which are moved from by then. Members are initialised in the order the class
// declares them, so those two must stay declared first, and m_writer and m_numbers before the
// journals that take them.
OrderRepositoryImpl::OrderRepositoryImpl(OrderBoxes boxes, Services services)
    : m_boxes(std::move(boxes)),
      m_services(std::move(services)),
      m_writer(m_boxes.bills, m_boxes.settings, m_boxes.syncQueue, m_services.syncMeta,
               m_services.activityLog),
      m_numbers({.settings = m_boxes.settings,
                 .shop = m_boxes.shop,
                 .bills = m_boxes.bills,
                 .deviceId = m_services.deviceId,
                 .sessionToken = m_services.sessionToken,
                 .server = m_services.invoiceNumbers}),
      m_checkoutJournal(m_boxes.settings, m_writer, m_numbers, m_boxes.products, m_services.clock),
      m_returnJournal({.bills = m_writer,
                       .settings = m_boxes.settings,
                       .products = m_boxes.products,
                       .inventory = m_services.inventory,
                       .scheduleOrderSync = m_services.scheduleOrderSync,
                       .tracksStock = m_services.tracksStock}) {}

std::expected<QList<Bill>, Failure> OrderRepositoryImpl::getBills(const BillPeriod& period) {
    return guardStoreCall([&] {
        return entitiesOf(m_boxes.bills.between(period.from.toMSecsSinceEpoch(), period.to.toMSecsSinceEpoch()));
    });
}

// No earlier bill is a success holding an empty optional; a Failure means that the store could not
// answer.
std::expected<std::optional<QDateTime>, Failure> OrderRepositoryImpl::latestBillBefore(const QDateTime& before) {
    return guardStoreCall([&]() -> std::optional<QDateTime> {
        const std::optional<std::int64_t> latest = m_boxes.bills.latestBefore(before.toMSecsSinceEpoch());
        if (!latest) return std::nullopt;
        return QDateTime::fromMSecsSinceEpoch(*latest);
    });
}

// Matches by bill number, by mobile and by customer name go into one list, which is sorted and cut
// only at the end. One bill may therefore be in the list more than once, and no source is favoured
// over another when the limit is reached.
std::expected<QList<Bill>, Failure> OrderRepositoryImpl::findBills(const QString& text, int limit) {
    return guardStoreCall([&] {
        const QString wanted = text.trimmed();
        QList<Bill> found;
        // Besides answering a blank search with nothing, this keeps a negative limit from turning
        // into a huge count in the std::size_t conversions below.
        if (wanted.isEmpty() || limit <= 0) return found;
        std::vector<std::shared_ptr<BillModel>> models = m_boxes.bills.numbered(wanted);
        const auto add = [&](std::vector<std::shared_ptr<BillModel>> more) {
            models.insert(models.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        };
        add(m_boxes.bills.ofMobile(wanted, std::size_t(limit)));
        // A name of a few letters names the customers who hold it, the first of them only.
        if (m_services.customerMobilesNamed && wanted.size() >= kNameSearchLetters)
            for (const QString& mobile : m_services.customerMobilesNamed(wanted).mid(0, kNamedCustomers))
                add(m_boxes.bills.ofMobile(mobile, std::size_t(limit)));
        // Newest first; bills made in the same millisecond are ordered by id, so equal times do
        // not leave their order to chance.
        std::sort(models.begin(), models.end(), [](const auto& a, const auto& b) {
            return a->createdAtMs != b->createdAtMs ? a->createdAtMs > b->createdAtMs : a->id > b->id;
        });
        QSet<QString> seen;
        for (const std::shared_ptr<BillModel>& model : models) {
            // The limit counts bills kept, not models passed over, so a repeat takes no place:
            // with a limit of 2, the models a, a, b still give both a and b.
            if (found.size() >= limit) break;
            if (!seen.contains(model->id)) {
                seen.insert(model->id);
                found.append(model->toEntity());
            }
        }
        return found;
    });
}

std::expected<CustomerBillDues, Failure> OrderRepositoryImpl::duesOf(const QString& mobile) {
    return guardStoreCall([&] { return m_boxes.bills.duesOf(mobile); });
}

std::expected<QList<TopSellerRow>, Failure> OrderRepositoryImpl::soldItems() {
    return guardStoreCall([&] { return m_boxes.bills.soldItems(); });
}

std::expected<ListPriceSales, Failure> OrderRepositoryImpl::listPriceSales() {
    return guardStoreCall([&] { return m_boxes.bills.listPriceSales(); });
}

// The listener is told only which bill changed and reads the bill itself if it needs it. Nothing
// is returned to stop listening with, so whatever `changed` refers to must live as long as events
// may come.
void OrderRepositoryImpl::watchBills(std::function<void(const QString& billId)> changed) {
    m_boxes.bills.bills().impl()->notifier().listen([changed = std::move(changed)](const stowbox::BoxEvent& event) {
        changed(QString::fromStdString(billIdOf(event.key)));
    });
}

std::expected<Bill, Failure> OrderRepositoryImpl::getBillById(const QString& id) {
    return guardStoreCall([&] {
        const std::shared_ptr<BillModel> stored = m_writer.stored(id);
        if (!stored) throw Refusal(QStringLiteral("Bill not found"));
        return stored->toEntity();
    });
}

std::expected<Bill, Failure> OrderRepositoryImpl::saveBill(const Bill& bill) {
    return guardStoreCall([&] {
        // A save that throws asks for no sync. The caller gets back the bill it passed in, not one
        // read again from the store.
        m_writer.save(bill);
        m_services.scheduleOrderSync();
        return bill;
    });
}

// A number taken here has two ends: commitBillNo once a bill is stored under it, or releaseBillNo
// when no bill will hold it. exchangeItems shows both.
QCoro::Task<std::expected<QString, Failure>> OrderRepositoryImpl::nextBillNo() {
    return m_numbers.next();
}

void OrderRepositoryImpl::commitBillNo(const QString& billNo) {
    m_numbers.commit(billNo);
}

QCoro::Task<> OrderRepositoryImpl::releaseBillNo(QString billNo) {
    return m_numbers.release(std::move(billNo));
}

// With stock tracked, the order is journal, stock, bill, flush, journal cleared. The refusals all
// come before the journal is begun, so a refused void leaves no trace.
std::expected<void, Failure> OrderRepositoryImpl::voidBill(const QString& id) {
    return guardStoreCall([&] {
        const std::shared_ptr<BillModel> stored = m_writer.stored(id);
        if (!stored) throw Refusal(QStringLiteral("Bill not found"));
        if (stored->isVoided) throw Refusal(QStringLiteral("Bill is already voided"));
        const Bill bill = stored->toEntity();
        // Its stock went back with the return that wrote it; a void would put it back twice.
        if (isCreditNote(bill)) throw Refusal(QStringLiteral("Credit notes cannot be voided"));

        // Without stock tracking the sale took no stock, so its void puts none back.
        const bool tracksStock = m_services.tracksStock();
        if (tracksStock) {
            const QList<SaleStockLine> lines = stockLinesStillSold(bill);
            // Begun before any stock moves, so that a void cut short after this point leaves a
            // record for recoverVoid to work from.
            m_checkoutJournal.beginVoid(id, bill.billNo, lines);
            const std::expected<void, Failure> restored =
                m_services.inventory.restoreSale(bill.billNo, lines, {.billId = id});
            if (!restored) {
                // When recoverVoid reports the void as done, the call succeeds here and the steps
                // below do not run. Otherwise the caller is told why the stock could not be put
                // back.
                if (m_checkoutJournal.recoverVoid(m_services.inventory, true)) return;
                throw Refusal(restored.error().message);
            }
        }
        // The mark goes on a copy, so the model behind the shared pointer stays as it was read
        // even if the put throws.
        auto voided = std::make_shared<BillModel>(*stored);
        voided->isVoided = true;
        const QString at = QDateTime::fromMSecsSinceEpoch(m_services.clock.nowMs()).toString(Qt::ISODateWithMs);
        voided->notes = withNoteLineOverBlank(stored->notes, QStringLiteral("Voided ") + at);
        m_writer.putStamped(std::move(voided));
        m_services.scheduleOrderSync();
        if (tracksStock) {
            // The voided bill is flushed before the journal is cleared. The other way round, a
            // stop in between could leave the stock put back, the bill still standing as sold, and
            // no record of either.
            m_writer.flush();
            m_checkoutJournal.clearVoid();
        }
        m_services.activityLog.record(QStringLiteral("voided"), QStringLiteral("bills"),
                                      QStringLiteral("Cancelled ") + bill.billNo,
                                      {.entityId = id,
                                       .before = QStringLiteral("₹") + fixedNumberText(bill.total, 2),
                                       .after = QStringLiteral("cancelled")});
    });
}

std::expected<Bill, Failure> OrderRepositoryImpl::returnItems(const QString& billId, const ReturnRequest& requested,
                                                              const QString& mode, const ReturnOptions& options) {
    // Without stock tracking the sale took no stock, so its return puts none back.
    return returnWith(billId, requested, mode, options, m_services.tracksStock());
}

// Shared by returnItems and exchangeItems. It plans the return, writes the plan to the journal,
// then lets the journal carry it out, and answers with the sale as it stands afterwards, not with
// the credit note. The caller passes moveStock so that an exchange can use one reading of the
// setting for both its sides.
std::expected<Bill, Failure> OrderRepositoryImpl::returnWith(const QString& billId, const ReturnRequest& requested,
                                                             const QString& mode, const ReturnOptions& options,
                                                             bool moveStock) {
    // A return left unfinished is finished first: writing this one's journal over it would lose it.
    if (const std::expected<void, Failure> recovered = m_returnJournal.recover(); !recovered)
        return failure(QStringLiteral("An earlier return could not be finished: ") + recovered.error().message);
    if (!isPlainId(options.returnId)) return failure(QStringLiteral("Invalid return id"));

    // Stays empty when there is nothing to carry out. `planned` then tells the two cases apart: a
    // failure for a refused return, or the sale as stored for one that was already made.
    std::optional<ReturnPlan> plan;
    const std::expected<Bill, Failure> planned = guardStoreCall([&] {
        const std::shared_ptr<BillModel> stored = m_writer.stored(billId);
        if (!stored) throw Refusal(QStringLiteral("Bill not found"));
        const Bill sale = stored->toEntity();
        if (sale.isVoided) throw Refusal(QStringLiteral("Cannot return a voided bill"));
        // Its lines already came back once: returning them again would refund and restock twice.
        if (isCreditNote(sale)) throw Refusal(QStringLiteral("Credit notes cannot be returned"));
        // An id given by the caller makes the credit note's id the same on each try, so repeating
        // a return that went through finds its note and refunds nothing more. With no id given, a
        // new one is made and the check below is skipped.
        const QString creditId = options.returnId.isEmpty() ? newCreditNoteId() : QLatin1String(kCreditNoteIdPrefix) + options.returnId;
        if (!options.returnId.isEmpty() && m_writer.stored(creditId)) return sale;  // this return stands already

        const std::vector<ReturnedLine> quoted = ReturnQuote::lines(sale, requested);
        if (quoted.empty() || ReturnQuote::refundOf(quoted) <= kCountsAbove)
            throw Refusal(QStringLiteral("Select at least one returnable qty"));
        plan = planReturn(sale, quoted, mode, options, creditId, moveStock);
        // The last step of the planning: if it throws, `planned` holds the failure and complete is
        // not reached, so nothing moves without a journal entry.
        m_returnJournal.begin(*plan);
        return sale;
    });
    if (!planned || !plan) return planned;
    // After a failure here, the next return or exchange asks recover to finish this one before it
    // starts its own.
    if (const std::expected<void, Failure> done = m_returnJournal.complete(*plan); !done)
        return std::unexpected(done.error());
    return getBillById(billId);
}

// Works the whole return out in memory and has no write of its own. The time, the credit note's
// number and the amounts are fixed here, before the journal begins, so carrying the plan out needs
// no second calculation.
ReturnPlan OrderRepositoryImpl::planReturn(const Bill& sale, const std::vector<ReturnedLine>& quoted,
                                           const QString& mode, const ReturnOptions& options,
                                           const QString& creditId, bool moveStock) {
    ReturnPlan plan{.billId = sale.id,
                    .billNo = sale.billNo,
                    .creditId = creditId,
                    .creditNo = nextCreditNoteNo(sale),
                    .gstInclusive = sale.gstInclusive,
                    .isInterstate = sale.isInterstate,
                    .gstPercent = sale.gstPercent,
                    .mode = refundModeOf(mode),
                    .customerName = sale.customerName,
                    .customerMobile = sale.customerMobile,
                    .noteExtra = options.noteExtra,
                    .createdAtMs = m_services.clock.nowMs()};
    for (const ReturnedLine& line : quoted) {
        plan.refund += line.refund;
        plan.lineNets += line.gross;
        plan.discShare += line.discShare;
        plan.gstRefund += line.tax;
        // line.index is a position in this sale's items, so `quoted` must have been worked out
        // from the same sale.
        const BillLineItem& sold = sale.items[line.index];
        plan.takes.append(ReturnTake::of(line.index, sold, line.qty));
        // The amounts and takes above count for each quoted line; only stock is decided from here
        // on. A line that moves no stock is still refunded in full.
        if (!moveStock) continue;
        const std::shared_ptr<ProductModel> product = m_boxes.products.get(billKey(sold.productId));
        if (!product) continue;  // a custom item: refunded, no stock
        // The goods go back under the batch, expiry and mrp they were sold with; an expiry below 1
        // is written as 0.
        plan.movements.push_back({.productId = sold.productId,
                                  .quantity = line.qty,
                                  .note = returnStockNote(creditId),
                                  .batchNo = sold.batchNo,
                                  .expiryMs = sold.expiryMs >= 1 ? sold.expiryMs : 0,
                                  .mrp = sold.mrp});
        // What the product's recipe uses goes back as well, in proportion: 0.2 per unit with 3
        // units returned gives 0.6. Skipped are the product itself, which was added above, a
        // quantity that is zero, negative or not a number, and an ingredient the products box no
        // longer holds.
        for (const RecipeUse& use : product->toEntity().recipeUses()) {
            if (use.productId == sold.productId || !(use.qty > 0) || !m_boxes.products.containsKey(billKey(use.productId)))
                continue;
            // The credit note's id tells this return's ingredients from an earlier one's on replay.
            plan.movements.push_back(
                {.productId = use.productId,
                 .quantity = use.qty * line.qty,
                 .note = (movement_notes::kIngredientReturnedFor.toString() + product->name +
                          QStringLiteral(" · ") + returnStockNote(creditId))
                             .trimmed()});
        }
    }
    // A given tenderOverride caps the payout. The split is then worked out as cash whatever the
    // mode, though the plan keeps the mode asked for. With a split payout of 60, an override of 25
    // pays 25 and one of 80 pays 60. The clamp needs a split payout that is not below 0.
    const bool capped = options.tenderOverride.has_value();
    const RefundSplit split =
        ReturnQuote::settle(capped ? QStringLiteral("cash") : plan.mode, sale.dueAmount, plan.refund);
    plan.dueCut = split.dueCut;
    plan.payout = capped ? std::clamp(*options.tenderOverride, 0.0, split.payout) : split.payout;
    return plan;
}

QString OrderRepositoryImpl::nextCreditNoteNo(const Bill& sale) {
    // The numbers kept beside the bills tell which are taken: a sale's returns are few, and no
    // other bill is read. While they are being made, the bills since the sale tell it, from a day
    // before it for a clock set back in between.
    constexpr std::int64_t kDayMs = 86'400'000;
    const std::int64_t fromMs = sale.createdAt.toMSecsSinceEpoch() - kDayMs;
    // The first free count wins: with 1 and 2 taken, the answer is the number for 3. The loop ends
    // only because creditNoteNo must give a different number for each count.
    for (int count = 1;; ++count) {
        const QString number = creditNoteNo(sale.billNo, count);
        if (m_boxes.bills.numberedSince(number, fromMs).empty()) return number;
    }
}

// The parameters are taken by value because the task can be suspended at a co_await, when the
// caller's own arguments may be gone. Up to the return, a refusal leaves nothing of this exchange
// written; after it the return stands, and the failure messages say so.
QCoro::Task<std::expected<Bill, Failure>> OrderRepositoryImpl::exchangeItems(QString billId, QString pay,
                                                                             ReturnRequest requested, QString mode,
                                                                             std::vector<ExchangeItem> items,
                                                                             QString returnId) {
    if (const std::expected<void, Failure> recovered = m_returnJournal.recover(); !recovered)
        co_return failure(QStringLiteral("An earlier return could not be finished: ") + recovered.error().message);

    const std::expected<ExchangeDraft, Failure> drafted = guardStoreCall([&] {
        const std::shared_ptr<BillModel> stored = m_writer.stored(billId);
        if (!stored) throw Refusal(QStringLiteral("Bill not found"));
        ExchangeDraft draft{.sale = stored->toEntity()};
        std::vector<SaleItem> given;
        for (const ExchangeItem& item : items) {
            // Written as a negation so that a quantity that is not a number is skipped too, along
            // with zero, negative and negligible ones.
            if (!(item.qty > kQtyTolerance)) continue;
            const std::shared_ptr<ProductModel> product = m_boxes.products.get(billKey(item.productId));
            if (!product) throw Refusal(QStringLiteral("Replacement item was not found"));
            given.emplace_back(product->toEntity(), item.qty);
        }
        if (given.empty()) throw Refusal(QStringLiteral("Add the item you are giving in exchange"));
        draft.returned = ReturnQuote::lines(draft.sale, requested);
        if (draft.returned.empty()) throw Refusal(QStringLiteral("Select at least one item to take back"));
        // The new items are priced with the settings of the moment, but keep the interstate flag
        // of the sale being returned.
        draft.priced = ReturnQuote::priceSale(m_services.salePricing(), draft.sale.isInterstate, given);
        // Worked out from the amount due before the return, since the return plans a cut in that
        // due. giveBack later caps what the return pays out.
        draft.figures = ExchangeFigures::of(ReturnQuote::refundOf(draft.returned), draft.priced.total,
                                            draft.sale.dueAmount);
        for (const auto& [product, qty] : given)
            draft.stockLines.append(
                {.productId = product.id, .quantity = qty, .sellingPrice = product.price, .mrp = product.mrp});
        return draft;
    });
    if (!drafted) co_return std::unexpected(drafted.error());
    const ExchangeDraft& draft = *drafted;

    // With stock not tracked, sales take nothing from stock, so neither side of the exchange moves it.
    const bool tracked = m_services.tracksStock();
    // Both settings are read once and kept, as the task may be suspended further down. The return
    // and the new sale then agree on whether stock moves, and applySale goes by the same oversell
    // rule as validateSale.
    const bool oversell = m_services.allowOversell();
    // Checked before the return is written, so that a shortage refuses the whole exchange rather
    // than leaving a return without its new item. The goods being handed back are not in stock yet
    // at this point.
    if (tracked)
        if (const std::expected<void, Failure> valid = m_services.inventory.validateSale(oversell, draft.stockLines);
            !valid)
            co_return std::unexpected(valid.error());

    const std::expected<Bill, Failure> returned =
        returnWith(billId, requested, mode,
                   {.noteExtra = QStringLiteral("Exchange — difference settled on the new sale"),
                    .tenderOverride = draft.figures.giveBack,
                    .returnId = std::move(returnId)},
                   tracked);
    if (!returned) co_return std::unexpected(returned.error());

    const std::expected<QString, Failure> number = co_await nextBillNo();
    if (!number)
        co_return failure(QStringLiteral("The return was saved, but a bill number for the new item could not be created"));
    // The sale's id is made before the bill exists, so that the stock movement can already name
    // the bill it belongs to.
    const QString saleId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (tracked) {
        // Stock is taken before the bill is saved, so each failure from here on gives back what
        // was taken by then: only the number when the stock is refused, both stock and number when
        // the save fails.
        const auto applied =
            m_services.inventory.applySale(oversell, *number, draft.stockLines, {.billId = saleId});
        if (!applied) {
            co_await releaseBillNo(*number);
            co_return failure(QStringLiteral("The return was saved, but the new item could not be sold: ") +
                              applied.error().message);
        }
    }
    const Bill sale = exchangeSaleBill({.sale = draft.sale,
                                        .returned = draft.returned,
                                        .priced = draft.priced,
                                        .figures = draft.figures,
                                        .pay = pay,
                                        .gstInclusive = m_services.salePricing().bill.gstInclusive,
                                        .id = saleId,
                                        .billNo = *number,
                                        .createdAt = QDateTime::fromMSecsSinceEpoch(m_services.clock.nowMs())});
    const std::expected<Bill, Failure> saved = saveBill(sale);
    if (!saved) {
        // No bill holds the new items, so neither does their stock or their number.
        if (tracked)
            (void)m_services.inventory.restoreSale(
                *number, draft.stockLines,
                {.note = movement_notes::kExchangeNotSaved.toString(), .billId = saleId});
        co_await releaseBillNo(*number);
        co_return failure(QStringLiteral("The return was saved, but the new sale could not be stored: ") +
                          saved.error().message);
    }
    // The number counts as used only now that a stored bill holds it; the failing paths above have
    // released it instead.
    commitBillNo(*number);
    co_return *saved;
}

}  // namespace morvane
