// Copies of a customer and what its notes say about QR orders.
#include "features/customer/domain/customer.h"

#include <QRegularExpression>

namespace morvane {

Customer Customer::copyWith(const QDateTime& newUpdatedAt, const CustomerChanges& changes) const {
    // value_or looks at whether the optional is set, not at what it holds, so a present but empty
    // text clears a field: notes set to an empty string are removed, notes left unset are kept.
    return Customer{
        .id = changes.id.value_or(id),
        .name = changes.name.value_or(name),
        .mobile = changes.mobile.value_or(mobile),
        .gstin = changes.gstin.value_or(gstin),
        .creditLimit = changes.creditLimit.value_or(creditLimit),
        .openingDue = changes.openingDue.value_or(openingDue),
        .address = changes.address.value_or(address),
        .notes = changes.notes.value_or(notes),
        .createdAt = changes.createdAt.value_or(createdAt),
        .updatedAt = newUpdatedAt,
    };
}

bool Customer::fromQrOrder() const {
    return notes.contains(QStringLiteral("QR order"), Qt::CaseInsensitive);
}

std::optional<QString> Customer::latestQrOrder() const {
    static const QRegularExpression kTaggedLine(QStringLiteral(R"(^\[qr:\d+\]\s*(.*)$)"));
    std::optional<QString> latest;
    for (const QString& line : notes.split(QLatin1Char('\n'))) {
        // Each line is matched by itself after trimming, so indentation or a trailing carriage
        // return does not hide the tag: "[qr:7] Table 4" gives "Table 4".
        const QRegularExpressionMatch match = kTaggedLine.match(line.trimmed());
        // A later tagged line overwrites an earlier one, even with an empty summary.
        if (match.hasMatch()) latest = match.captured(1).trimmed();
    }
    if (latest && latest->isEmpty()) return std::nullopt;
    return latest;
}

}  // namespace morvane
