// Quantities by unit: weights and volumes take three decimals, everything else whole units.
#pragma once

#include <QString>

namespace morvane {

// The unit text alone decides: it is compared trimmed and lower-cased, and only the metric weight
// and volume names count as decimal ("kgs" and "litres" do not). Pure; never fails.
class Qty final {
public:
    Qty() = delete;

    // Typed quantities beyond this are refused as no number, so a total of accepted lines stays
    // finite and meaningful.
    static constexpr double kMaxTyped = 1'000'000;

    static int decimalsFor(const QString& unit);  // 3 or 0
    static bool allowsDecimal(const QString& unit);
    static double step(const QString& unit);  // of the plus and minus buttons: 0.001 or 1
    // Halves away from zero: 2.5 pcs gives 3, 1.2346 kg gives 1.235.
    static double round(const QString& unit, double quantity);
    // To the thousandth, as weights and volumes are kept; a whole number stays whole.
    static double roundThousandths(double quantity);
    // Commas are dropped ("1,250.5"); text that is no finite number, or one beyond kMaxTyped in
    // size, gives 0.
    static double parse(const QString& text, const QString& unit);
    // The same number before rounding, for a caller that rounds what it stands for.
    static double parseUnrounded(const QString& text);
    // Without the unit; a whole-unit quantity that is not whole still shows its fraction.
    static QString format(double quantity, const QString& unit = QStringLiteral("pcs"));
    // "1.5 kg", "3 Box"; an empty unit or "pcs" is never printed.
    static QString formatWithUnit(const QString& unit, double quantity);
    // "1 item", "2 items", "1.5 items": the count with the word for one only when it is exactly one.
    static QString counted(double count, const QString& one, const QString& many);
};

}  // namespace morvane
