// One line of the stock ledger: a single change of one product's stock.
#pragma once

#include <QDateTime>
#include <QString>

#include "features/inventory/domain/stock_movement_type.h"

namespace morvane {

// Written once by the stock writer and never edited; history keeps the product's name of the day.
struct StockMovement {
    QString id{};  // version-4 UUID, also the key in the box
    QString productId{};
    QString productName{};
    StockMovementType type = StockMovementType::stockIn;
    double quantity = 0;  // retail units, a positive magnitude; for adjustment |newStock - previousStock|
    double previousStock = 0;
    double newStock = 0;
    double unitCost = 0;    // per retail unit; 0 when none was passed
    QString supplier{};     // trimmed
    QString referenceNo{};  // trimmed: bill, invoice, batch or document number
    // The bill a sale, a void or a return of its lines moved the stock for, or the purchase
    // invoice a purchase came in on; empty for every other movement and for those stored before
    // movements named their document. Two bills or invoices can come to share a number, never an id.
    QString billId{};
    // A purchase return: the part of its value the supplier paid back in cash, beyond what the
    // shop owed them; 0 for every other movement.
    double supplierRefund = 0;
    QString note{};         // trimmed
    QDateTime createdAt{};  // local time, whole milliseconds
    // The stored name of an `unknown` kind, kept so the movement is written back as it came;
    // empty for every known kind.
    QString unknownTypeName{};

    // The kind's name as stored: the known kind's name, else the name it was read with.
    QString typeName() const;
    // The kind's label, or the stored name of an unknown kind.
    QString typeLabel() const;

    bool operator==(const StockMovement&) const = default;
};

}  // namespace morvane
