// Checks of form fields shared by the app's forms: each answers the error text to show under the
// field, or none when the text is acceptable.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace morvane {

using FieldValidator = std::function<std::optional<QString>(const QString& text)>;

// Blank means empty or only white space (a null text is blank); the checks work on the trimmed
// text. The error texts are returned as they stand, in English.
class AppValidators final {
public:
    AppValidators() = delete;

    // The largest amount a money field takes. Beyond it a figure is a slip of the keyboard, and
    // totals built from such figures would no longer be exact in paise (or, at 1e308, finite).
    static constexpr double kMaxAmount = 1e9;

    static FieldValidator required(QString message);
    // Required; 0..kMaxAmount.
    static std::optional<QString> price(const QString& text);
    // Optional; 0..100.
    static std::optional<QString> percent(const QString& text);
    // Optional; 0..kMaxAmount; `label` names the field in the refusal of a negative value.
    static std::optional<QString> nonNegativeNumber(const QString& text, const QString& label);
    // Optional; a GSTIN with the right check character.
    static std::optional<QString> gstin(const QString& text);
    // Required; ten digits from 6 to 9 first, after dropping +91, a trunk 0 and separators.
    static std::optional<QString> indianMobile(const QString& text);
    static std::optional<QString> requiredMobile(const QString& text);
    // Optional; "name@bank".
    static std::optional<QString> upiId(const QString& text);
};

}  // namespace morvane
