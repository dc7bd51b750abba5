// Units of measure of recipe lines and ingredient stock: one canonical word per unit, which units
// measure the same thing, conversion between them, and the one rounding of quantities.
#pragma once

#include <QString>

#include <optional>

namespace morvane {

class Uom final {
public:
    // Quantities whose magnitude is below this count as zero.
    static constexpr double kZero = 1e-7;

    // The canonical word of a unit text, matched whole after trimming and lower-casing ("KGS " gives
    // "kg"); a word outside the table is its own canonical form.
    static QString canon(const QString& unit);
    // "weight", "volume" or "count"; none for a unit of no family (packet, portion, cup).
    static std::optional<QString> familyOf(const QString& unit);
    // The quantity in its family's base unit (g, ml or pcs); none for a unit of no family.
    static std::optional<double> toBase(const QString& unit, double quantity);
    // The quantity in the other unit: unchanged for the same canonical word, scaled within a
    // family, none across families or between different units of no family.
    static std::optional<double> convert(const QString& from, const QString& to, double quantity);
    // Six decimals, halves away from zero on the floating-point product; below kZero gives 0.
    static double roundQty(double quantity);
};

class UomQty final {
public:
    // Two decimals, halves away from zero on the floating-point product (1.005 gives 1.0).
    static double money(double amount);
};

}  // namespace morvane
