/*
 * Reads and writes two shop settings held as loosely typed values in one box. Nothing is cached
 * here, so each read sees what the box holds at that moment, and a value of an unexpected type or
 * wording ends in a default instead of an error.
 */
#include "features/recipe/data/recipe_settings.h"

#include <QString>

#include <string>
#include <utility>

namespace morvane {

RecipeSettings::RecipeSettings(stowbox::Box<stowbox::Value> settings) : m_settings(std::move(settings)) {}

RecipeShortPolicy RecipeSettings::policy() const {
    const std::optional<stowbox::Value> stored = m_settings.get(kPolicyKey);
    // A value that is not text gives a null pointer, so a stored number ends up at warnOnly just
    // like a missing key.
    const std::string* text = stored ? stored->tryAs<std::string>() : nullptr;
    if (text && *text == "block") return RecipeShortPolicy::blockSale;
    if (text && *text == "negative") return RecipeShortPolicy::allowNegative;
    return RecipeShortPolicy::warnOnly;
}

void RecipeSettings::setPolicy(RecipeShortPolicy policy) {
    const char* word = policy == RecipeShortPolicy::blockSale      ? "block"
                       : policy == RecipeShortPolicy::allowNegative ? "negative"
                                                                    : "warn";
    m_settings.put(kPolicyKey, stowbox::Value(word));
}

double RecipeSettings::targetFoodCostPercent() const {
    const std::optional<stowbox::Value> stored = m_settings.get(kFoodCostTargetKey);
    if (!stored || stored->isNull()) return 0.0;
    if (const double* real = stored->tryAs<double>()) return *real;
    if (const std::int64_t* whole = stored->tryAs<std::int64_t>()) return static_cast<double>(*whole);
    bool ok = false;
    const std::string* text = stored->tryAs<std::string>();
    const double parsed = text ? QString::fromStdString(*text).trimmed().toDouble(&ok) : 0.0;
    return ok ? parsed : 0.0;
}

void RecipeSettings::setTargetFoodCostPercent(double percent) {
    // NaN fails the comparison as well, so it is stored as 0 too.
    m_settings.put(kFoodCostTargetKey, stowbox::Value(percent >= 0 ? percent : 0.0));
}

}  // namespace morvane
