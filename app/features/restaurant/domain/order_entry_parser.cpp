// Parsing of the typed order-entry line.
#include "features/restaurant/domain/order_entry_parser.h"

#include <QRegularExpression>

#include <algorithm>

namespace morvane {

namespace {

struct Form {
    QRegularExpression pattern;
    int quantityGroup;
    int textGroup;
};

}  // namespace

int OrderEntryParser::clampedQuantity(const QString& digits) {
    bool ok = false;
    const qlonglong value = digits.toLongLong(&ok);
    if (!ok) return 1;
    return static_cast<int>(std::clamp<qlonglong>(value, 1, kMaxQuantity));
}

OrderEntry OrderEntryParser::parse(const QString& text) {
    // \d is ASCII only here (no Unicode properties), as counts are typed on the counter keyboard.
    static const Form kForms[] = {
        {QRegularExpression(QStringLiteral("^(\\d+)\\s*[*xX×]\\s*(.+)$")), 1, 2},
        {QRegularExpression(QStringLiteral("^(.+?)\\s*[*xX×]\\s*(\\d+)$")), 2, 1},
        {QRegularExpression(QStringLiteral("^(\\d+)\\s+(.+)$")), 1, 2},
    };
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {};
    for (const Form& form : kForms) {
        const QRegularExpressionMatch match = form.pattern.match(trimmed);
        // The input is trimmed, so an item text that ends or starts the line is never blank.
        if (match.hasMatch()) {
            return {clampedQuantity(match.captured(form.quantityGroup)), match.captured(form.textGroup).trimmed()};
        }
    }
    return {1, trimmed};
}

}  // namespace morvane
