// A supplier the shop buys stock from.
#pragma once

#include <QDateTime>
#include <QString>

namespace morvane {

// Suppliers have identity, not value equality: two entries with the same fields are still two
// suppliers, so there is deliberately no operator==; compare ids.
struct Supplier {
    QString id{};  // version-4 UUID made by the supplier form; key of the stored record
    QString name{};
    QString mobile{};
    QString address{};
    QString notes{};
    QDateTime createdAt{};  // first save; an edit keeps it
    QString gstin{};        // "" for a supplier not registered for GST; checked by the form
};

}  // namespace morvane
