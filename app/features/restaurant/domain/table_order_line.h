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
    double price = 0;
    int quantity = 0;    // whole units ordered
    int kotSentQty = 0;  // units already sent to the kitchen, 0 to `quantity`
    QString note{};      // kitchen note: chosen modifiers and free text
    std::optional<QString> imagePath{};
    QString hsnCode{};
    double gstRate = 0;  // percent
    QString category{};  // decides the kitchen printer

    bool operator==(const TableOrderLine&) const = default;

    bool hasPendingKot() const { return quantity - kotSentQty > 0; }
};

}  // namespace morvane
