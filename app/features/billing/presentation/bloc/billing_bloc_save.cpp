// Saving the sale as a bill, by the checkout or by quick print: the bill number, the stock guard,
// the checkout journal around the bill and its stock, and the number committed or given back.
#include "features/billing/presentation/bloc/billing_bloc.h"

#include <QDebug>

#include <algorithm>
#include <exception>
#include <map>

#include "core/i18n/app_language_settings.h"
#include "core/printer/outbox/pending_receipts.h"
#include "core/utils/clock.h"
#include "core/utils/next_turn.h"
#include "features/billing/data/checkout_journal.h"
#include "features/billing/domain/sale_guards.h"
#include "features/billing/domain/sale_table_bridge.h"
#include "features/inventory/domain/consumed_lot_snap.h"
#include "features/inventory/domain/inventory_repository.h"
#include "features/inventory/domain/stock_movement_notes.h"
#include "features/order/domain/bill_notes.h"
#include "features/order/domain/bill_stock_lines.h"
#include "features/order/domain/order_repository.h"
#include "stowbox/box/compaction_hold.h"

namespace morvane {

namespace {

// The save's refusals are made in the screens' language here, where they are known, and the
// checkout shows them as they stand.
QString interruptedSale() { return t("Could not finish an interrupted sale. Try again."); }
QString tableBilled() { return t("This table's bill is already saved."); }

SaleErrorKind saleErrorKindOf(FailureKind kind) {
    switch (kind) {
        case FailureKind::lowStock:
            return SaleErrorKind::lowStock;
        case FailureKind::outOfStock:
            return SaleErrorKind::outOfStock;
        case FailureKind::other:
            break;
    }
    return SaleErrorKind::refusal;
}

// A refusal of the sale's stock with what the cashier does about it; anything else the stock
// check meets is the disk's.
SaleError stockRefusal(const Failure& failure) {
    if (failure.kind == FailureKind::other)
        return t("The bill was not saved: this computer could not read its items (%1). Free some disk space, then "
                 "save again.")
            .arg(failure.message);
    return {t("%1. Lower the quantity or remove the item, then save again.").arg(failure.message),
            saleErrorKindOf(failure.kind)};
}

// A save the disk refused, nothing of it kept.
QString notWritten(const QString& message) {
    return t("The bill was not saved: this computer could not write it (%1). Free some disk space, then save again.")
        .arg(message);
}

// The edited bill's stock goes back before the new lines come out, unless a void put it back.
QList<SaleStockLine> givenBackBy(const BillingState& sale) {
    if (!sale.editingBill || sale.editingBill->isVoided) return {};
    return stockLinesStillSold(*sale.editingBill);
}

// Whether a lot the sale took from holds a batch number, an expiry or an MRP for the bill's lines:
// a sale from the products' open stock alone leaves every line as it was saved.
bool givesLotDetails(const std::map<QString, ConsumedLotSnap>& consumed) {
    return std::any_of(consumed.begin(), consumed.end(),
                       [](const auto& each) { return !(each.second == ConsumedLotSnap{}); });
}

// Holds the compactions the sale's writes call for until the turn after the save ends: the
// copying of a box's file takes longer than the flush that makes it durable, and the cashier
// waits for the save, not for the copy.
class CompactionsAfterSave final {
public:
    explicit CompactionsAfterSave(QObject& bloc) : m_bloc(bloc) {}
    ~CompactionsAfterSave() {
        onNextTurn(m_bloc, [hold = m_hold] {});
    }

private:
    QObject& m_bloc;
    std::shared_ptr<stowbox::CompactionHold> m_hold = std::make_shared<stowbox::CompactionHold>();
};

}  // namespace

QString BillingBloc::noBillNumber() {
    return t("The bill was not saved: no bill number could be given. Free some disk space, then save again.");
}

std::optional<SaleError> BillingBloc::guardSaleStock(const BillingState& sale) {
    // A journal left behind is replayed, never begun over, stock tracked or not: it may still
    // have a table session to close on its bill.
    if (!m_services.journal.recover(m_services.inventory, m_services.tracksStock())) return interruptedSale();
    if (!sale.editingBill)
        if (const std::optional<SaleTableDetails> table = m_services.tables.activeSession();
            table && !m_services.tables.canBill(table->sessionId))
            return tableBilled();
    if (!m_services.tracksStock()) return std::nullopt;
    // The products' stock is read once a sale: where the preparation follows without a wait, its
    // check is the one that refuses. A token drawn from the back office comes first here, and
    // the preparation checks again after it, since other writes may take stock meanwhile.
    const std::expected<void, Failure> valid = m_services.inventory.validateSale(
        m_services.allowOversell(), saleStockLines(sale.cartItems),
        {.restoring = givenBackBy(sale), .productsCheckedByPreparation = stockPreparedNext(sale)});
    if (!valid) return stockRefusal(valid.error());
    return std::nullopt;
}

bool BillingBloc::stockPreparedNext(const BillingState& sale) const {
    return !sale.editingBill && !m_services.tables.drawsTokenNo();
}

// A new bill's stock change is worked out before the bill is written, so that its undo record
// reaches the disk in the journal's first flush rather than in one of its own, and stock it cannot
// take stops the save with nothing written. An edit's stock first goes back, after its bill is
// written, so its change is worked out then.
std::expected<std::unique_ptr<PreparedSaleStock>, Failure> BillingBloc::prepareSaleStock(const Bill& bill,
                                                                                         const BillingState& sale) {
    if (!m_services.tracksStock() || sale.editingBill) return nullptr;
    return m_services.inventory.prepareSale(m_services.allowOversell(), bill.billNo, bill.id,
                                            saleStockLines(sale.cartItems));
}

BillingBloc::SaleCommit BillingBloc::commitSaleStock(const Bill& bill, const BillingState& sale,
                                                     std::unique_ptr<PreparedSaleStock> prepared) {
    if (!m_services.tracksStock()) return {};
    CheckoutJournal& journal = m_services.journal;
    if (const QList<SaleStockLine> previous = givenBackBy(sale); !previous.isEmpty()) {
        QList<SaleStockLine> putBack;
        const std::expected<void, Failure> restored = m_services.inventory.restoreSale(
            sale.editingBill->billNo, previous,
            {.note = movement_notes::kEditReversed.toString(),
             .billId = sale.editingBill->id,
             .onLineRestored = [&](const SaleStockLine& line) { putBack.append(line); }});
        journal.noteRedos(putBack);
        if (!restored) return {restored.error().message, {}};
    }
    QList<SaleStockLine> deducted;
    // The save makes the stock records durable with the bill in one flush (flushSaleBoxes), and
    // until the stock's point of commit follows it, the checkout journal stands to finish the
    // sale's stock.
    const ApplySaleOptions options{.billId = bill.id,
                                   .onLineApplied = [&](const SaleStockLine& line) { deducted.append(line); },
                                   .recordsFlushedByCaller = true,
                                   .newBill = !sale.editingBill};
    const auto applied =
        prepared ? m_services.inventory.applyPreparedSale(std::move(prepared), options)
                 : m_services.inventory.applySale(m_services.allowOversell(), bill.billNo,
                                                  saleStockLines(sale.cartItems), options);
    journal.noteSales(deducted);
    if (!applied) return {applied.error().message, {}};
    return {std::nullopt, *applied};
}

SaleBillHeader BillingBloc::headerFor(const BillingState& sale, const QString& id, const QString& billNo,
                                      const TenderSplit& tenders, const QString& gstNumberFallback,
                                      const SaleTableDetails& table) const {
    const SaleSwitches switches = m_services.switches();
    QString shopGstin;
    if (switches.tax.gstOnBills) {
        const std::optional<Shop> stored = m_services.storedShop();
        shopGstin = stored ? stored->gstNumber : gstNumberFallback;
    }
    const std::optional<Bill>& edited = sale.editingBill;
    return {.id = id,
            .billNo = billNo,
            .createdAt = edited ? edited->createdAt : QDateTime::fromMSecsSinceEpoch(m_services.clock.nowMs()),
            .customerName = sale.customerName,
            .customerMobile = sale.customerMobile,
            .customerGstin = sale.customerGstin,
            .isInterstate = sale.isInterstate,
            .discountType = sale.discountType,
            .discountValue = sale.discountValue,
            .tenders = tenders,
            .shopGstin = shopGstin,
            .table = table,
            .gstInclusive = switches.pricing.gstInclusive};
}

bool BillingBloc::settleTable(const Bill& bill, bool edit) {
    if (edit || bill.sessionId.isEmpty()) return true;
    if (m_services.tables.onBillCompleted(bill)) return true;
    qWarning().noquote() << "[BillingBloc] the table of bill" << bill.billNo << "is closed at the next start";
    return false;
}

bool BillingBloc::billStands(const Bill& bill) {
    const std::expected<Bill, Failure> stored = m_services.orders.getBillById(bill.id);
    return stored && *stored == bill;
}

BillingBloc::SaleWritten BillingBloc::standingSale(const Bill& bill, const SaleError& refused) {
    try {
        m_services.orders.commitBillNo(bill.billNo);
        // The disk may take it all now; the journal's replay then leaves nothing to finish.
        if (m_services.journal.recover(m_services.inventory, m_services.tracksStock())) return {.bill = bill};
        m_services.flushSaleBoxes();
    } catch (const std::exception& error) {
        qWarning().noquote() << "[BillingBloc] bill" << bill.billNo << "is finished at the next save or start:"
                             << error.what();
    }
    return {.error = refused, .bill = bill};
}

// The steps shared by checkout and quick print, from the journal's begin to its clear. Whatever the
// disk refuses, a sale comes out of here either with its bill standing, or with nothing of it
// written: a bill that landed is never reported as failed, or the cashier sells the cart again.
QCoro::Task<BillingBloc::SaleWritten> BillingBloc::writeSale(BillingState sale, Bill bill, bool withLotDetails,
                                                             bool printsReceipt) {
    const CompactionsAfterSave compactions(*this);
    const bool edit = sale.editingBill.has_value();
    OrderRepository& orders = m_services.orders;
    CheckoutJournal& journal = m_services.journal;
    std::unique_ptr<PreparedSaleStock> stock;
    std::optional<SaleError> refused;  // why the bill did not land, as the cashier reads it
    try {
        std::expected<std::unique_ptr<PreparedSaleStock>, Failure> prepared = prepareSaleStock(bill, sale);
        if (!prepared) {
            refused = stockRefusal(prepared.error());
        } else {
            stock = std::move(*prepared);
            // Named before the bill can land, on disk with the journal: a bill whose receipt never
            // printed is never left unnamed.
            if (printsReceipt && m_services.pendingReceipts) m_services.pendingReceipts->expect(bill.id);
            // Where the boxes keep the order of the save's writes until its flush, that one flush
            // makes the journal durable with everything it guards: the save waits for the disk once.
            const bool keptInOrder = m_services.saleKeepsWriteOrder && m_services.saleKeepsWriteOrder();
            journal.begin(bill.id, bill.billNo, edit, saleStockLines(sale.cartItems),
                          keptInOrder ? CheckoutJournal::BeginOnDisk::aheadOfTheSale
                                      : CheckoutJournal::BeginOnDisk::flushed);
            // A store that reports a failure after the bill's own write still holds the bill.
            if (const std::expected<Bill, Failure> saved = orders.saveBill(bill); !saved && !billStands(bill))
                refused = notWritten(saved.error().message);
        }
    } catch (const std::exception& error) {
        if (!billStands(bill)) refused = notWritten(QString::fromUtf8(error.what()));
    }
    if (refused) {
        stock.reset();
        try {
            journal.recover(m_services.inventory, m_services.tracksStock());
        } catch (const std::exception& error) {
            // Nothing of the sale landed: the journal left replays as nothing at the next save or start.
            qWarning().noquote() << "[BillingBloc] the journal of an unsaved sale stays:" << error.what();
        }
        if (!edit) co_await orders.releaseBillNo(bill.billNo);
        co_return SaleWritten{.error = refused};
    }

    Bill completed = bill;
    std::optional<QString> leftOver;  // what the disk refused once the bill stood
    try {
        journal.markSaved();
        const SaleCommit commit = commitSaleStock(bill, sale, std::move(stock));
        if (commit.error && !journal.recover(m_services.inventory, true)) {
            // The bill stands; the journal stays for the next start or save to repair its stock.
            orders.commitBillNo(bill.billNo);
            m_services.flushSaleBoxes();
            settleTable(bill, edit);
            co_return SaleWritten{.error = commit.error, .bill = bill};
        }
        if (withLotDetails && !commit.error && givesLotDetails(commit.consumed)) {
            Bill withLots = bill;
            withLots.items =
                billItemsFromCart(sale.cartItems, m_services.switches().tax, sale.gstPercent, commit.consumed);
            // Lines sold from no batch read as they were saved; a second save would only stamp,
            // queue and log the bill again.
            if (withLots.items != bill.items)
                if (const std::expected<Bill, Failure> resaved = orders.saveBill(withLots)) completed = *resaved;
        }
        orders.commitBillNo(completed.billNo);
        // Durable before the journal goes and the screen says saved.
        m_services.flushSaleBoxes();
        // The stock's point of commit, then the journal's end, one after the other in the settings
        // box, so that no power cut keeps the second without the first. Where the disk refuses the
        // first, the journal stays for the next save or start to finish the sale's stock.
        const std::expected<void, Failure> ended = m_services.inventory.endSaleAfterCallersFlush();
        if (!ended)
            qWarning().noquote() << "[BillingBloc] the sale's stock is finished at the next save:"
                                 << ended.error().message;
        // The table's session is closed on the bill now on disk, before the journal that would
        // close it at the next start goes: a stop between never leaves the session open to be
        // billed again beside its bill.
        if (settleTable(completed, edit) && ended) journal.clear();
    } catch (const std::exception& error) {
        leftOver = QString::fromUtf8(error.what());
    }
    if (leftOver) co_return standingSale(completed, *leftOver);
    co_return SaleWritten{.bill = completed};
}

QCoro::Task<> BillingBloc::untilSaleReadsStand() {
    if (m_services.untilSaleReadsStand) co_await m_services.untilSaleReadsStand();
}

QCoro::Task<> BillingBloc::onCompleteBill(CompleteBillEvent event) {
    if (m_saving || m_state.billCompleted) co_return;
    m_saving = true;
    // The save's end is a change of state even where its refusal reads as the last one did:
    // the checkout waits for it.
    emitState(m_state.copyWith({.isSaving = true}));
    const auto failSave = [this](const SaleError& message) {
        m_saving = false;
        emitState(m_state.copyWith({.error = message, .isSaving = false}));
    };
    if (m_state.cartItems.isEmpty()) co_return failSave(t("Cart is empty"));
    if (const std::optional<QString> refused = m_services.billingRefusal(m_services.tables.activeSession().has_value()))
        co_return failSave(*refused);
    const BillingState sale = m_state;
    co_await untilSaleReadsStand();
    QString takenNo;  // a new sale's number, until its bill is written or the number given back
    std::optional<QString> crashed;
    try {
        const BillTotals totals = sale.totals(m_services.switches().pricing);
        const TenderSplit tenders = normalizeTender(event.cash, event.card, event.upi, event.due,
                                                    totals.totalBeforeRound + totals.roundOffAmount);
        if (tenders.error) co_return failSave(*tenders.error);
        const std::optional<Bill>& edited = sale.editingBill;
        if (const std::optional<QString> credit =
                m_services.creditLimitError(sale.customerMobile, tenders.due, edited ? edited->id : QString()))
            co_return failSave(*credit);
        if (edited) {
            // Returns made since the bill was loaded would be lost by saving over it.
            const std::expected<Bill, Failure> current = m_services.orders.getBillById(edited->id);
            if (current)
                if (const std::optional<QString> refusal = editRefusal(*current)) co_return failSave(*refusal);
        }

        QString billNo;
        if (edited) {
            billNo = edited->billNo;
        } else {
            const std::expected<QString, Failure> next = co_await m_services.orders.nextBillNo();
            if (!next) co_return failSave(noBillNumber());
            billNo = *next;
            takenNo = billNo;
        }
        const QString id = edited ? edited->id : m_services.newBillId();

        if (const std::optional<SaleError> refused = guardSaleStock(sale)) {
            takenNo.clear();
            if (!edited) co_await m_services.orders.releaseBillNo(billNo);
            co_return failSave(*refused);
        }

        const std::optional<SaleTableDetails> session = m_services.tables.activeSession();
        SaleTableDetails table;
        if (edited) {
            table = {edited->tableId, edited->tableLabel, edited->waiterName, edited->guestCount, edited->sessionId,
                     edited->tokenNo};
        } else {
            table = session.value_or(SaleTableDetails{});
            if (!sale.tableLabel.trimmed().isEmpty()) table.tableLabel = sale.tableLabel.trimmed();
            table.tokenNo = co_await m_services.tables.ensureTokenNo();
        }
        SaleBillHeader header = headerFor(sale, id, billNo, tenders, event.gstNumber, table);
        header.cashReceived = event.cashReceived;
        header.notes = savedBillNotes(event.notes, event.paymentReference);
        if (edited)
            header.notes = withNoteLine(header.notes, revisionLine(QDateTime::fromMSecsSinceEpoch(m_services.clock.nowMs())));
        const Bill bill =
            saleBill(header, billItemsFromCart(sale.cartItems, m_services.switches().tax, sale.gstPercent), totals);

        takenNo.clear();  // committed or given back by the save
        const SaleWritten written = co_await writeSale(sale, bill, true, event.printsReceipt);
        if (!written.bill) co_return failSave(*written.error);
        m_saving = false;
        // A bill that stands is shown as saved even when its stock waits for a repair, so the
        // cashier cannot save the same cart a second time.
        emitState(m_state.copyWith({.error = written.error,
                                    .isPrinting = false,
                                    .printSuccess = false,
                                    .billCompleted = true,
                                    .lastCompletedBill = *written.bill,
                                    .isSaving = false,
                                    .clearError = !written.error}));
        co_return;
    } catch (const std::exception& error) {
        qWarning().noquote() << "[BillingBloc] the bill could not be saved:" << error.what();
        crashed = notWritten(QString::fromUtf8(error.what()));
    }
    // Refused before its bill was written: nothing of the sale stands, and its number is given
    // back before the checkout can save again.
    if (!takenNo.isEmpty()) co_await m_services.orders.releaseBillNo(takenNo);
    failSave(*crashed);
}

}  // namespace morvane
