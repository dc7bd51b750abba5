/*
 * Builds the sentences that are spoken for new orders. One path composes a sentence from order
 * lines and a place, in either language; the other takes a finished English sentence and rebuilds
 * it in Hindi when it recognises the form. Names of items and customers are kept as written, and
 * text that does not fit a known form comes back trimmed but otherwise unchanged.
 */
#include "core/audio/spoken_order_text.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <optional>

#include "core/utils/number_text.h"

namespace morvane {

namespace {

const QString kHindiNewOrder = QStringLiteral("नया ऑर्डर।");

QString spokenTable(const QString& place) {
    const QString trimmed = place.trimmed();
    // These two places name no table, so the sentence ends after the items.
    if (trimmed == QLatin1String("Counter") || trimmed == QLatin1String("QR order")) return {};
    return trimmed;
}

QString spokenQty(const QString& text) {
    const QString trimmed = text.trimmed();
    // A missing quantity is spoken as one, text that is not a number is kept as it stands, and
    // zero or less gives an empty string, which leaves the bare item name.
    if (trimmed.isEmpty()) return QStringLiteral("1");
    bool ok = false;
    const double qty = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(qty)) return trimmed;
    if (qty <= 0) return {};
    const double whole = std::round(qty);
    // Absorbs small rounding errors: 2.0004 is spoken as "2", while 1.5 keeps its fraction.
    if (std::abs(qty - whole) < 0.001) return QString::number(static_cast<long long>(whole));
    return shortestNumberText(qty);
}

}  // namespace

// Tea with quantity 1, Dosa with quantity 2 and the place "Table 5" give "New order. 1 Tea, 2
// Dosa. Table 5." in English.
QString kdsSpoken(bool hindi, const QList<SpokenLine>& lines, const QString& place) {
    QStringList items;
    for (const auto& [rawName, qtyText] : lines) {
        const QString name = rawName.trimmed();
        if (name.isEmpty()) continue;
        const QString qty = spokenQty(qtyText);
        items.append(qty.isEmpty() ? name : qty + QLatin1Char(' ') + name);
    }
    QString table = spokenTable(place);
    const QString end = hindi ? QStringLiteral("।") : QStringLiteral(".");
    QString sentence = hindi ? kHindiNewOrder : QStringLiteral("New order.");
    if (!items.isEmpty()) sentence += QLatin1Char(' ') + items.join(QStringLiteral(", ")) + end;
    if (!table.isEmpty()) {
        // The 6 skips "Table " with its space, so "Table 5" becomes "टेबल 5"; a place of another
        // form is spoken as it is.
        if (hindi && table.startsWith(QLatin1String("Table "))) table = QStringLiteral("टेबल ") + table.mid(6);
        sentence += QLatin1Char(' ') + table + end;
    }
    return sentence;
}

QString spokenOrder(const QString& text, bool hindi) {
    const QString trimmed = text.trimmed();
    if (!hindi || trimmed.isEmpty()) return trimmed;
    // Tried before the single-order form, since "4 new orders." does not begin with "New order."
    // and would otherwise come back in English.
    static const QRegularExpression manyOrders(QStringLiteral("^(\\d+) new orders\\.$"));
    if (const QRegularExpressionMatch match = manyOrders.match(trimmed); match.hasMatch())
        return match.captured(1) + QStringLiteral(" नए ऑर्डर।");
    const QString opening = QStringLiteral("New order.");
    if (!trimmed.startsWith(opening)) return trimmed;
    const QString rest = trimmed.mid(opening.size()).trimmed();
    if (rest.isEmpty()) return kHindiNewOrder;

    static const QRegularExpression countPiece(QStringLiteral("^(\\d+) items?$"));
    static const QRegularExpression amountPiece(QStringLiteral("^([\\d.]+) rupees$"));
    std::optional<QString> name, count, amount, table;
    // Splitting at a full stop plus a space keeps decimals whole. "Asha. 3 items. 250.50 rupees.
    // Table 5." gives four pieces, and only the last still has a full stop to chop.
    for (QString piece : rest.split(QStringLiteral(". "))) {
        if (piece.endsWith(QLatin1Char('.'))) piece.chop(1);
        piece = piece.trimmed();
        if (piece.isEmpty()) continue;
        if (const QRegularExpressionMatch m = countPiece.match(piece); m.hasMatch()) {
            count = m.captured(1);
        } else if (const QRegularExpressionMatch m = amountPiece.match(piece); m.hasMatch()) {
            amount = m.captured(1);
        } else if (piece.startsWith(QLatin1String("Table "))) {
            table = QStringLiteral("टेबल ") + piece.mid(6);
        } else if (!name) {
            // The first piece of no other kind is taken as the name; later ones are left out.
            name = piece;
        }
    }
    // Both are required, so "New order. 1 Tea. Table 5." stays in English instead of losing its
    // items in a partial translation.
    if (!count || !amount) return trimmed;
    QString sentence = kHindiNewOrder;
    if (name) sentence += QLatin1Char(' ') + *name + QStringLiteral("।");
    sentence += QLatin1Char(' ') + *count + QStringLiteral(" आइटम। ") + *amount + QStringLiteral(" रुपये।");
    if (table) sentence += QLatin1Char(' ') + *table + QStringLiteral("।");
    return sentence;
}

}  // namespace morvane
