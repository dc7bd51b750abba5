// The GST a supplier's invoice charged: per line the taxable value, the rate and the tax, as CGST
// and SGST from a supplier in the shop's own state or IGST from another.
#pragma once

#include <QString>

namespace morvane {

struct PurchaseLineTax {
    double rate = 0;     // percent
    double taxable = 0;  // rupees, to the paisa
    double cgst = 0;
    double sgst = 0;
    double igst = 0;

    double tax() const { return cgst + sgst + igst; }

    friend bool operator==(const PurchaseLineTax&, const PurchaseLineTax&) = default;
};

// How an invoice's GST was recorded. An invoice without one was stored before purchases carried
// their GST: nothing is known of its tax, and it claims no input tax credit.
struct PurchaseGst {
    QString supplierGstin{};       // "" for a supplier not registered for GST, who charges none
    bool costIncludesGst = false;  // the typed costs hold the tax; else the tax comes on top
    bool interstate = false;       // IGST, the supplier being registered in another state

    bool registered() const { return !supplierGstin.isEmpty(); }

    friend bool operator==(const PurchaseGst&, const PurchaseGst&) = default;
};

// The tax of a line worth `value` as typed (quantity × cost) at `rate` percent. Taxable value and
// tax are rounded to the paisa, as the supplier's invoice states them; CGST is half the tax rounded
// and SGST the rest, so the two add up to it. An unregistered supplier charges nothing: the whole
// value is taxable value, with no tax on it.
PurchaseLineTax purchaseLineTax(double value, double rate, const PurchaseGst& gst);

// Whether a supplier with this GSTIN is in another state than the shop: only when both state codes
// are known and differ. A shop that has not set its state is taken to buy within it.
bool isInterstateSupply(const QString& supplierGstin, const QString& shopStateCode);

}  // namespace morvane
