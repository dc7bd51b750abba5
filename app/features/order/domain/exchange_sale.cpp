/*
 * Settles an exchange and writes its sale bill. ExchangeFigures::of splits the refund between the
 * old bill's due and the new items, which leaves an amount to collect, one to give back, or
 * neither. exchangeSaleBill takes those figures as given, copies the priced lines and the old
 * bill's customer and tax details, books the amount to collect under one tender, and records the
 * settlement in the notes.
 */
#include "features/order/domain/exchange_sale.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

#include "core/billing/qty_tolerance.h"
#include "core/utils/number_text.h"

namespace morvane {

namespace {

constexpr double kCountsAbove = 0.009;

QString returnedQtyText(double qty) {
    return std::abs(qty - std::round(qty)) < kQtyTolerance ? fixedNumberText(qty, 0) : fixedNumberText(qty, 2);
}

QString returnedLineText(const BillLineItem& line, double qty) {
    const QString variant = line.variantLabel.trimmed();
    return line.name + (variant.isEmpty() ? QString() : QStringLiteral(" · ") + variant) + QStringLiteral(" × ") +
           returnedQtyText(qty);
}

}  // namespace

ExchangeFigures ExchangeFigures::of(double refund, double newTotal, double saleDue) {
    ExchangeFigures figures{.refund = refund, .newTotal = newTotal};
    // With a refund of 500, a sale due of 200 and new items at 450, dueCut is 200, credit 300 and
    // collect 150; new items at 250 would give back 50 instead. A negative saleDue counts as 0.
    figures.dueCut = refund > kQtyTolerance ? std::min(std::max(saleDue, 0.0), refund) : 0;
    figures.credit = refund - figures.dueCut;
    figures.collect = newTotal > figures.credit ? newTotal - figures.credit : 0;
    figures.giveBack = figures.credit > newTotal ? figures.credit - newTotal : 0;
    return figures;
}

Bill exchangeSaleBill(const ExchangeSaleInputs& in) {
    const QString pay = in.pay.trimmed().toLower();
    const bool onDue = pay == QLatin1String("due") || pay == QLatin1String("credit");
    const double collect = in.figures.collect;

    Bill bill;
    bill.id = in.id;
    bill.billNo = in.billNo;
    bill.createdAt = in.createdAt;
    bill.items = in.priced.lines;
    bill.subtotal = in.priced.subtotal;
    bill.gstAmount = in.priced.gst;
    bill.cgstAmount = in.priced.cgst;
    bill.sgstAmount = in.priced.sgst;
    bill.igstAmount = in.priced.igst;
    bill.roundOffAmount = in.priced.roundOff;
    bill.total = in.priced.total;
    bill.gstPercent = in.priced.effectivePercent;
    bill.isInterstate = in.sale.isInterstate;
    bill.shopGstin = in.sale.shopGstin;
    bill.customerGstin = in.sale.customerGstin;
    bill.customerName = in.sale.customerName;
    bill.customerMobile = in.sale.customerMobile;
    // Text that names no known tender falls through to cash.
    if (pay == QLatin1String("card"))
        bill.cardAmount = collect;
    else if (pay == QLatin1String("upi"))
        bill.upiAmount = collect;
    else if (onDue)
        bill.dueAmount = collect;
    else
        bill.cashAmount = collect;
    // With nothing to collect every tender is 0, so the method is set to cash rather than derived.
    bill.paymentMethod = collect > 0 ? Bill::deriveMethod(bill.cashAmount, bill.cardAmount, bill.upiAmount,
                                                          bill.dueAmount)
                                     : PaymentMethod::cash;
    // Only an amount above the margin put on due leaves the bill unpaid.
    bill.isPaid = collect <= kCountsAbove || !onDue;
    bill.gstInclusive = in.gstInclusive;

    QStringList returned;
    for (const ReturnedLine& line : in.returned) returned.append(returnedLineText(in.sale.items[line.index], line.qty));
    QStringList notes{QStringLiteral("EXCHANGE for ") + in.sale.billNo,
                      QStringLiteral("Returned: ") + returned.join(QStringLiteral(", "))};
    if (collect > kCountsAbove) notes.append(QStringLiteral("Collect ₹") + fixedNumberText(collect, 2));
    if (in.figures.giveBack > kCountsAbove)
        notes.append(QStringLiteral("Refund ₹") + fixedNumberText(in.figures.giveBack, 2));
    // Two entries mean that neither a collect nor a refund line was added above.
    if (notes.size() == 2) notes.append(QStringLiteral("Even exchange"));
    bill.notes = notes.join(u'\n');
    return bill;
}

}  // namespace morvane
