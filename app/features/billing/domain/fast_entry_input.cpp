// Reading the fast-entry line.
#include "features/billing/domain/fast_entry_input.h"

#include <QRegularExpression>

#include "features/restaurant/domain/order_entry_parser.h"

namespace morvane {

bool FastEntryInput::isLoneDigit() const {
    return quantity == 1 && name.size() == 1 && name.at(0) >= QLatin1Char('0') && name.at(0) <= QLatin1Char('9');
}

FastEntryInput parseFastEntry(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {};

    const OrderEntry entry = OrderEntryParser::parse(trimmed);
    if (entry.text != trimmed) return {entry.quantity, entry.text};

    // "2chai": at least two characters after the digits, so "2c" stays a code.
    static const QRegularExpression kCountThenName(QStringLiteral("^(\\d+)([A-Za-z].+)$"));
    if (const QRegularExpressionMatch match = kCountThenName.match(trimmed); match.hasMatch()) {
        return {OrderEntryParser::clampedQuantity(match.captured(1)), match.captured(2).trimmed()};
    }

    // "chai 2"; a name that is itself a number ("-5 3") is no name, and a count too long to read
    // leaves the whole line as the text to look up.
    static const QRegularExpression kNameThenCount(QStringLiteral("^(.+?)\\s+(\\d+)$"));
    if (const QRegularExpressionMatch match = kNameThenCount.match(trimmed); match.hasMatch()) {
        bool countFits = false;
        match.captured(2).toLongLong(&countFits);
        const QString name = match.captured(1).trimmed();
        bool nameIsNumber = false;
        name.toLongLong(&nameIsNumber);
        if (countFits && !name.isEmpty() && !nameIsNumber) {
            return {OrderEntryParser::clampedQuantity(match.captured(2)), name};
        }
    }
    return {1, trimmed};
}

}  // namespace morvane
