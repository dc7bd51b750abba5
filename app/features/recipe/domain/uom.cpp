// Units of measure.
#include "features/recipe/domain/uom.h"

#include <array>
#include <cmath>

namespace morvane {

namespace {

enum class Family { none, weight, volume, count };

struct UnitRow {
    const char* canonical;
    std::array<const char*, 7> aliases;  // the canonical word among them; unused slots null
    Family family;
    // Into the family's base unit: times `multiplier`, then divided by `divisor` (so 500 mg is
    // exactly 0.5 g, which a multiplier of 0.001 would not give). Unused without a family.
    double multiplier;
    double divisor;
};

const std::array<UnitRow, 12>& unitRows() {
    static const std::array<UnitRow, 12> rows{{
        {"mg", {"mg", "milligram", "milligrams"}, Family::weight, 1.0, 1000.0},
        {"g", {"g", "gm", "gram", "grams"}, Family::weight, 1.0, 1.0},
        {"kg", {"kg", "kgs", "kilogram", "kilograms"}, Family::weight, 1000.0, 1.0},
        {"ml", {"ml", "millilitre", "milliliter", "millilitres", "milliliters"}, Family::volume, 1.0, 1.0},
        {"litre", {"l", "lt", "ltr", "liter", "litre", "liters", "litres"}, Family::volume, 1000.0, 1.0},
        {"pcs", {"pc", "pcs", "piece", "pieces", "unit", "nos", "no"}, Family::count, 1.0, 1.0},
        {"dozen", {"dz", "dozen", "dozens"}, Family::count, 12.0, 1.0},
        {"packet", {"pkt", "packet", "packets", "pack"}, Family::none, 0.0, 1.0},
        {"bottle", {"bottle", "bottles"}, Family::none, 0.0, 1.0},
        {"box", {"box", "boxes"}, Family::none, 0.0, 1.0},
        {"tray", {"tray", "trays"}, Family::none, 0.0, 1.0},
        {"portion", {"portion", "portions"}, Family::none, 0.0, 1.0},
    }};
    return rows;
}

const UnitRow* rowOf(const QString& canonical) {
    for (const UnitRow& row : unitRows()) {
        if (canonical == QLatin1String(row.canonical)) return &row;
    }
    return nullptr;
}

Family familyOfCanonical(const QString& canonical) {
    const UnitRow* row = rowOf(canonical);
    return row ? row->family : Family::none;
}

double roundHalfAway(double value, double scale) { return std::round(value * scale) / scale; }

}  // namespace

QString Uom::canon(const QString& unit) {
    const QString word = unit.trimmed().toLower();
    for (const UnitRow& row : unitRows()) {
        for (const char* alias : row.aliases) {
            if (alias && word == QLatin1String(alias)) return QLatin1String(row.canonical);
        }
    }
    return word;
}

std::optional<QString> Uom::familyOf(const QString& unit) {
    switch (familyOfCanonical(canon(unit))) {
        case Family::weight: return QStringLiteral("weight");
        case Family::volume: return QStringLiteral("volume");
        case Family::count: return QStringLiteral("count");
        case Family::none: break;
    }
    return std::nullopt;
}

std::optional<double> Uom::toBase(const QString& unit, double quantity) {
    const UnitRow* row = rowOf(canon(unit));
    if (!row || row->family == Family::none) return std::nullopt;
    return quantity * row->multiplier / row->divisor;
}

std::optional<double> Uom::convert(const QString& from, const QString& to, double quantity) {
    const QString fromUnit = canon(from);
    const QString toUnit = canon(to);
    if (fromUnit == toUnit) return quantity;
    const Family family = familyOfCanonical(fromUnit);
    if (family == Family::none || family != familyOfCanonical(toUnit)) return std::nullopt;
    return *toBase(fromUnit, quantity) / *toBase(toUnit, 1.0);
}

double Uom::roundQty(double quantity) {
    if (std::fabs(quantity) < kZero) return 0.0;
    return roundHalfAway(quantity, 1'000'000.0);
}

double UomQty::money(double amount) { return roundHalfAway(amount, 100.0); }

}  // namespace morvane
