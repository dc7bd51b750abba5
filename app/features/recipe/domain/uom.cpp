// Units of measure.
#include "features/recipe/domain/uom.h"

#include <algorithm>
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

constexpr std::size_t kUnitRows = 12;

const std::array<UnitRow, kUnitRows>& unitRows() {
    static const std::array<UnitRow, kUnitRows> rows{{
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

bool isAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar unit) { return unit.unicode() < 0x80; });
}

// Whether ASCII `word` lower-cased reads `alias`, without a lower-cased copy.
bool readsAsAlias(QStringView word, const char* alias) {
    std::size_t i = 0;
    for (const QChar unit : word) {
        const char16_t c = unit.unicode();
        const char16_t lower = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
        if (alias[i] == '\0' || char16_t(static_cast<unsigned char>(alias[i])) != lower) return false;
        ++i;
    }
    return alias[i] == '\0';
}

// The row one of whose aliases `matches`.
template <class Matches>
const UnitRow* rowWithAlias(Matches matches) {
    for (const UnitRow& row : unitRows())
        for (const char* alias : row.aliases)
            if (alias && matches(alias)) return &row;
    return nullptr;
}

// The row of a unit text, its word trimmed and lower-cased; null for a word outside the table. A
// recipe's ingredient lines are converted with every dish sold, mostly in plain ASCII units, which
// are matched in place.
const UnitRow* rowOfUnit(const QString& unit) {
    const QStringView word = QStringView(unit).trimmed();
    if (isAscii(word)) return rowWithAlias([word](const char* alias) { return readsAsAlias(word, alias); });
    const QString lowered = unit.trimmed().toLower();
    return rowWithAlias([&lowered](const char* alias) { return lowered == QLatin1String(alias); });
}

// The row's canonical word, made once.
const QString& canonicalText(const UnitRow& row) {
    static const std::array<QString, kUnitRows> texts = [] {
        std::array<QString, kUnitRows> made;
        for (std::size_t i = 0; i < made.size(); ++i) made[i] = QLatin1String(unitRows()[i].canonical);
        return made;
    }();
    return texts[std::size_t(&row - unitRows().data())];
}

double roundHalfAway(double value, double scale) { return std::round(value * scale) / scale; }

}  // namespace

QString Uom::canon(const QString& unit) {
    if (const UnitRow* row = rowOfUnit(unit)) return canonicalText(*row);
    return unit.trimmed().toLower();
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
    const UnitRow* fromRow = rowOfUnit(from);
    const UnitRow* toRow = rowOfUnit(to);
    // A word outside the table is its own canonical form, which no word of the table is.
    if (!fromRow && !toRow) return canon(from) == canon(to) ? std::optional(quantity) : std::nullopt;
    if (fromRow == toRow) return quantity;
    if (!fromRow || !toRow || fromRow->family == Family::none || fromRow->family != toRow->family)
        return std::nullopt;
    return quantity * fromRow->multiplier / fromRow->divisor / (1.0 * toRow->multiplier / toRow->divisor);
}

double Uom::roundQty(double quantity) {
    if (std::fabs(quantity) < kZero) return 0.0;
    return roundHalfAway(quantity, 1'000'000.0);
}

double UomQty::money(double amount) { return roundHalfAway(amount, 100.0); }

}  // namespace morvane
