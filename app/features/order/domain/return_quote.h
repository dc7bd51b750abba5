// What returned items of a saved bill are worth, and what the new items of an exchange cost: the
// figures the return screen shows and the bill store saves are made by these same functions.
#pragma once

#include <QList>
#include <QString>

#include <map>
#include <utility>
#include <vector>

#include "core/business/business_type.h"
#include "features/billing/domain/bill_totals.h"
#include "features/order/domain/bill.h"
#include "features/product/domain/product.h"

namespace morvane {

class BusinessProfileSettings;

// Quantities asked back, keyed by ReturnQuote::lineKey of a line's position, or (older callers)
// by a product id that stands on one line only.
using ReturnRequest = std::map<QString, double>;

// One returned line; nothing here is rounded.
struct ReturnedLine {
    int index = 0;         // position in Bill::items
    double qty = 0;        // returned now
    double gross = 0;      // after the line discount
    double discShare = 0;  // its share of the bill discount
    double tax = 0;        // GST inside the net value (inclusive prices) or on it (exclusive)
    double refund = 0;     // what the customer gets back for it, service-charge share included

    friend bool operator==(const ReturnedLine&, const ReturnedLine&) = default;
};

// How a refund is split: what lowers the bill's due, and what is paid out.
struct RefundSplit {
    double dueCut = 0;
    double payout = 0;

    friend bool operator==(const RefundSplit&, const RefundSplit&) = default;
};

// The new items of an exchange, priced as a sale.
struct PricedSale {
    QList<BillLineItem> lines;
    double subtotal = 0;  // 2 decimals
    double gst = 0;
    double cgst = 0;
    double sgst = 0;
    double igst = 0;
    double roundOff = 0;
    double total = 0;
    double effectivePercent = 0;

    friend bool operator==(const PricedSale&, const PricedSale&) = default;
};

// The switches that price a new sale, as the shop has them now.
struct SalePricing {
    BillPricing bill{};
    BusinessType type = BusinessType::general;

    // As the shop has them stored now.
    static SalePricing current(const BusinessProfileSettings& profile);

    friend bool operator==(const SalePricing&, const SalePricing&) = default;
};

using SaleItem = std::pair<Product, double>;  // a catalogue item and its quantity

class ReturnQuote final {
public:
    ReturnQuote() = delete;

    static QString lineKey(int position);  // "line:3"
    // The quantity asked back of one line, not yet capped to what is left of it.
    static double asked(const Bill& bill, int position, const ReturnRequest& requested);
    // The lines with something to return, in line order, each capped to what is left of it.
    static std::vector<ReturnedLine> lines(const Bill& bill, const ReturnRequest& requested);
    static double refundOf(const std::vector<ReturnedLine>& lines);
    // `mode` "credit" credits the whole refund to the customer; any other first clears the due.
    static RefundSplit settle(const QString& mode, double due, double refund);
    static PricedSale priceSale(const SalePricing& pricing, bool interstate, const std::vector<SaleItem>& items);
};

}  // namespace morvane
