// Rounding, parsing and text of quantities by unit.
#include "core/billing/qty.h"

#include <QSet>

#include <cmath>

#include "core/utils/number_text.h"

namespace morvane {

namespace {

bool isDecimalUnit(const QString& unit) {
    // Most quantities are counted in pieces; reports ask this for every line of a year.
    if (unit.isEmpty() || unit == QLatin1String("pcs")) return false;
    static const QSet<QString> kDecimalUnits{
        QStringLiteral("kg"),         QStringLiteral("g"),          QStringLiteral("gm"),
        QStringLiteral("gram"),       QStringLiteral("grams"),      QStringLiteral("ltr"),
        QStringLiteral("l"),          QStringLiteral("litre"),      QStringLiteral("liter"),
        QStringLiteral("ml"),         QStringLiteral("millilitre"), QStringLiteral("milliliter"),
        QStringLiteral("millilitres"), QStringLiteral("milliliters"),
    };
    return kDecimalUnits.contains(unit.trimmed().toLower());
}

// Decimals shown: a whole-unit quantity that is not whole keeps its fraction rather than
// silently showing a rounded count.
int placesFor(int unitDecimals, double quantity) {
    if (unitDecimals > 0) return 3;
    return std::fabs(quantity - roundHalfAwayFromZero(quantity, 0)) >= 0.0005 ? 3 : 0;
}

bool isPlainCount(const QString& trimmedUnit) {
    return trimmedUnit.isEmpty() || trimmedUnit.compare(QLatin1String("pcs"), Qt::CaseInsensitive) == 0;
}

}  // namespace

int Qty::decimalsFor(const QString& unit) {
    return isDecimalUnit(unit) ? 3 : 0;
}

bool Qty::allowsDecimal(const QString& unit) {
    return decimalsFor(unit) > 0;
}

double Qty::step(const QString& unit) {
    return allowsDecimal(unit) ? 0.001 : 1;
}

double Qty::round(const QString& unit, double quantity) {
    if (decimalsFor(unit) == 0) return roundHalfAwayFromZero(quantity, 0);
    return roundThousandths(quantity);
}

double Qty::roundThousandths(double quantity) {
    // Thousandths are counted as whole numbers of the scaled value, so 1.0005 kg typed by hand
    // rounds up as the cashier expects even though its double lies just below.
    const double rounded = roundHalfAwayFromZero(quantity * 1000, 0) / 1000;
    // A value so large that scaling overflows has no fraction left to round.
    return std::isfinite(rounded) ? rounded : quantity;
}

double Qty::parse(const QString& text, const QString& unit) {
    return round(unit, parseUnrounded(text));
}

double Qty::parseUnrounded(const QString& text) {
    QString cleaned = text.trimmed();
    cleaned.remove(QLatin1Char(','));
    const std::optional<double> value = parseFiniteNumber(cleaned);
    if (!value || std::fabs(*value) > kMaxTyped) return 0;
    return *value;
}

QString Qty::format(double quantity, const QString& unit) {
    const int places = placesFor(decimalsFor(unit), quantity);
    if (places == 0) return fixedNumberText(quantity, 0);
    QString text = fixedNumberText(quantity, places);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

QString Qty::counted(double count, const QString& one, const QString& many) {
    return format(count, QStringLiteral("kg")) + QLatin1Char(' ') + (count == 1 ? one : many);
}

QString Qty::formatWithUnit(const QString& unit, double quantity) {
    const QString number = format(quantity, unit);
    const QString trimmed = unit.trimmed();
    return isPlainCount(trimmed) ? number : number + QLatin1Char(' ') + trimmed;
}

}  // namespace morvane
