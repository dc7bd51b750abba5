// One item of a table's order.
#pragma once

#include <QString>

#include <optional>

namespace morvane {

struct TableOrderLine {
    QString lineId{};  // identity within the session
    QString productId{};
    QString name{};
    QString barcode{};
    double price = 0;  // the unit price as the cart charged it: with chosen modifiers, before the line discount
    double quantity = 0;    // ordered, to the thousandth: counted items are whole, weighed ones need not be
    double kotSentQty = 0;  // already sent to the kitchen, 0 to `quantity`
    QString note{};      // kitchen note: chosen modifiers and free text
    std::optional<QString> imagePath{};
    QString hsnCode{};
    double gstRate = 0;  // percent
    QString category{};  // decides the kitchen printer
    double discountPercent = 0;  // the line's own discount

    bool operator==(const TableOrderLine&) const = default;

    // Half a thousandth is the least quantity a line can hold, so a rounding residue is no order.
    bool hasPendingKot() const { return quantity - kotSentQty >= 0.0005; }
};

}  // namespace morvane
