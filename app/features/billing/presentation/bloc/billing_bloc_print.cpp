// Printing a saved bill's receipt, and quick print: the whole cart saved as a bill paid in cash
// and printed in one step, after which the counter starts a new sale at once.
#include "features/billing/presentation/bloc/billing_bloc.h"

#include <QDebug>

#include <exception>

#include "core/i18n/app_language_settings.h"
#include "core/printer/outbox/pending_receipts.h"
#include "features/billing/domain/sale_guards.h"
#include "features/billing/domain/sale_printer.h"
#include "features/billing/domain/sale_table_bridge.h"
#include "features/order/domain/order_repository.h"

namespace morvane {

namespace {

// The print's refusals are made in the screens' language where they arise; the pages show them as
// they stand.
QString plugInPrinter() {
    return t("Plug in the USB printer. It is used automatically when Windows shows POS58 Printer.");
}
// The text says the bill is saved, so it fits only after writeSale has handed back a stored bill.
QString selectPrinter() { return t("Bill saved. Select a printer to print receipts."); }
QString tableDiscountNeedsApproval() {
    return t("A discount on a table bill needs the manager PIN. Use Checkout to save this bill.");
}

// The screen's text wins unless it is empty; then the stored shop's field, picked by the member
// pointer, stands in. With no stored shop either, the answer is an empty string.
QString orStored(const QString& text, const std::optional<Shop>& stored, QString Shop::*field) {
    if (!text.isEmpty()) return text;
    return stored ? (*stored).*field : QString();
}

}  // namespace

Shop BillingBloc::shopFor(const ShopTexts& texts, const std::optional<QString>& gstNumberFallback) const {
    const std::optional<Shop> stored = m_services.storedShop();
    Shop shop{.name = orStored(texts.shopName, stored, &Shop::name),
              .addressLine1 = orStored(texts.addressLine1, stored, &Shop::addressLine1),
              .addressLine2 = orStored(texts.addressLine2, stored, &Shop::addressLine2),
              .phoneNumber = orStored(texts.phoneNumber, stored, &Shop::phoneNumber),
              .upiId = texts.upiId,
              .footerText = orStored(texts.footerText, stored, &Shop::footerText),
              .logoPath = orStored(texts.logoPath, stored, &Shop::logoPath),
              .payQrPath = texts.payQrPath};
    if (stored) {
        shop.gstNumber = stored->gstNumber;
        shop.invoicePrefix = stored->invoicePrefix;
        shop.stateCode = stored->stateCode;
    } else {
        shop.gstNumber = gstNumberFallback.value_or(QString());
    }
    return shop;
}

// With the two methods below, this follows one receipt: sending is noted before the print starts,
// then the result either strikes it or marks it refused. Without a PendingReceipts service all
// three do nothing.
void BillingBloc::sendingReceipt(const QString& billId) {
    if (m_services.pendingReceipts) m_services.pendingReceipts->sending(billId);
}

void BillingBloc::refusedReceipt(const QString& billId) {
    if (m_services.pendingReceipts) m_services.pendingReceipts->refused(billId);
}

void BillingBloc::strikeReceipt(const QString& billId) {
    if (m_services.pendingReceipts) m_services.pendingReceipts->strike(billId);
}

// Either way is enough: a login that sends to the counter printer can print with no saved printer
// of its own.
bool BillingBloc::canPrint() const {
    return m_services.printer.sendsToCounterPrinter() || m_services.printer.hasSavedPrinter();
}

// The bill and shop are taken by value, so the coroutine holds its own copies while it waits. A
// token of nothing but spaces counts as none, and a login that sends to the counter printer gets
// no slip here even with a saved printer.
QCoro::Task<> BillingBloc::maybePrintTokenSlip(Bill bill, Shop shop) {
    SalePrinter& printer = m_services.printer;
    if (!printer.printsTokenSlipSeparately() || bill.tokenNo.trimmed().isEmpty() || printer.sendsToCounterPrinter() ||
        !printer.hasSavedPrinter())
        co_return;
    co_await printer.printTokenSlip(bill, shop);
}

QCoro::Task<> BillingBloc::onPrintReceipt(PrintReceiptEvent event) {
    if (m_state.isPrinting) co_return;
    // This goes before canPrint, so a USB printer made ready here already counts in that check.
    co_await m_services.printer.ensureUsbPrinter();
    if (!canPrint()) {
        emitState(m_state.copyWith(
            {.error = plugInPrinter(), .isPrinting = false, .printSuccess = false, .clearPrintMessage = true}));
        co_return;
    }
    emitState(m_state.copyWith({.isPrinting = true, .printSuccess = false, .clearError = true, .clearPrintMessage = true}));
    const Shop shop = shopFor(event.shop, std::nullopt);
    sendingReceipt(event.bill.id);
    const SalePrintResult result = co_await m_services.printer.printReceipt(event.bill, shop, event.copyType);
    if (result.status == SalePrintResult::Status::printed) {
        // Struck before the slip is tried, because the receipt itself is out whatever becomes of
        // the slip.
        strikeReceipt(event.bill.id);
        co_await maybePrintTokenSlip(event.bill, shop);
        emitState(m_state.copyWith(
            {.isPrinting = false, .printSuccess = true, .printMessage = result.message, .clearError = true}));
    } else {
        if (result.status == SalePrintResult::Status::failed) refusedReceipt(event.bill.id);
        emitState(m_state.copyWith(
            {.error = result.message, .isPrinting = false, .printSuccess = false, .clearPrintMessage = true}));
    }
}

QCoro::Task<> BillingBloc::onQuickPrint(QuickPrintEvent event) {
    // Quick print takes a new bill number and id further down, so an edited bill sent this way
    // would be stored as a second bill.
    if (m_state.editingBill) {
        fail(t("Use Checkout to save changes on this bill"));
        co_return;
    }
    if (m_state.cartItems.isEmpty()) {
        fail(t("Cart is empty"));
        co_return;
    }
    // One save at a time, whichever way it came: two saves of one cart would make two bills.
    if (m_state.isQuickPrinting || m_state.isPrinting || m_saving) co_return;
    // Read once before the waits: the refusal, the discount check and the bill's table details
    // below rest on the same session.
    const std::optional<SaleTableDetails> session = m_services.tables.activeSession();
    if (const std::optional<QString> refused = m_services.billingRefusal(session.has_value())) {
        fail(*refused);
        co_return;
    }
    // The discount's value is compared whatever its type, so a flat 20 is refused, while a type
    // chosen with value 0 passes.
    if (session && m_state.discountType != DiscountType::none && m_state.discountValue > kMoneyEpsilon) {
        fail(tableDiscountNeedsApproval());
        co_return;
    }
    emitState(m_state.copyWith({.isPrinting = true,
                                .printSuccess = false,
                                .billCompleted = false,
                                .isQuickPrinting = true,
                                .clearError = true,
                                .clearPrintMessage = true}));
    // Set before the first wait, since other events are handled during it; a second quick print
    // then stops at the check above. Each way out from here has to drop it again.
    m_saving = true;
    // The bill is built from this copy, so a cart change handled during a wait cannot leave its
    // lines, totals and stock disagreeing.
    const BillingState sale = m_state;
    co_await untilSaleReadsStand();
    // Ends an attempt that does not reach the normal finish. It copies from the current state, not
    // from the snapshot, and drops m_saving before publishing, so a listener finds the engine
    // free. A bill is passed along only when one was stored despite the error.
    const auto stop = [this](const std::optional<SaleError>& error, const std::optional<Bill>& saved = std::nullopt) {
        m_saving = false;
        emitState(m_state.copyWith({.error = error,
                                    .isPrinting = false,
                                    .billCompleted = saved ? std::optional<bool>(true) : std::nullopt,
                                    .lastCompletedBill = saved,
                                    .isQuickPrinting = false}));
    };
    try {
        const std::expected<QString, Failure> number = co_await m_services.orders.nextBillNo();
        if (!number) co_return stop(noBillNumber());
        const QString billNo = *number;
        const QString id = m_services.newBillId();
        if (const std::optional<SaleError> refused = guardSaleStock(sale)) {
            // The number was drawn before the stock check, so a refused sale hands it back. No
            // token has been asked for yet at this point.
            co_await m_services.orders.releaseBillNo(billNo);
            co_return stop(refused);
        }

        const BillTotals totals = sale.totals(m_services.switches().pricing);
        // The round-off carries its own sign: 100.40 with a round-off of -0.40 gives 100.
        const double total = totals.totalBeforeRound + totals.roundOffAmount;
        SaleTableDetails table = session.value_or(SaleTableDetails{});
        table.tokenNo = co_await m_services.tables.ensureTokenNo();
        // The whole total goes in as cash, so amounts split or left due in the sale's own
        // settlement do not reach the bill.
        const SaleBillHeader header =
            headerFor(sale, id, billNo, TenderSplit{.cash = total}, event.gstNumber.value_or(QString()), table);
        const Bill bill = saleBill(header, billItemsFromCart(sale.cartItems, m_services.switches().tax, sale.gstPercent), totals);

        const SaleWritten written = co_await writeSale(sale, bill, false, true);
        // No bill means nothing was stored. A bill with an error did land, so it is shown as
        // completed, but its receipt is not printed here.
        if (!written.bill) co_return stop(written.error);
        if (written.error) co_return stop(written.error, written.bill);

        const Shop shop = shopFor(event.shop, event.gstNumber);
        co_await m_services.printer.ensureUsbPrinter();
        // A fresh state, not a copy: the empty cart and walk-in customer start the next sale even
        // if the print below fails, as the bill is already stored.
        BillingState next = BillingState{};
        next.billCompleted = true;
        next.lastCompletedBill = written.bill;
        if (canPrint()) {
            sendingReceipt(written.bill->id);
            const SalePrintResult result =
                co_await m_services.printer.printReceipt(*written.bill, shop, QStringLiteral("customer"));
            if (result.status == SalePrintResult::Status::printed) {
                strikeReceipt(written.bill->id);
                co_await maybePrintTokenSlip(*written.bill, shop);
                next.printSuccess = true;
                next.printMessage = result.message;
            } else if (result.status == SalePrintResult::Status::failed) {
                refusedReceipt(written.bill->id);
                next.error = result.message;
            }
        } else {
            // writeSale was told a receipt would follow; with no way to print it, it must not stay
            // due.
            strikeReceipt(written.bill->id);
            next.error = selectPrinter();
        }
        m_saving = false;
        emitState(std::move(next));
    } catch (const std::exception& error) {
        qWarning().noquote() << "[BillingBloc] the quick print could not save the bill:" << error.what();
        // Clears the saving and printing flags too, so that an exception does not block the next
        // attempt.
        stop(QString::fromUtf8(error.what()));
    }
}

}  // namespace morvane
