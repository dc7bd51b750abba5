/*
 * Reads the token options from JSON and works out the running numbers. Loading, `clamped` and
 * `advance` all put the digits and the start through the same two clamps, digits first, because
 * the largest start depends on the width. The sequence keeps no state of its own: the caller
 * passes in the last number and its day, and gets back the step to pass in next time.
 */
#include "features/restaurant/domain/token_sequence.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace morvane {

namespace {

using Json = nlohmann::ordered_json;

const Json* either(const Json& json, const char* snake, const char* camel) {
    if (!json.is_object()) return nullptr;
    auto found = json.find(snake);
    // The camelCase key is tried only when the snake_case one is absent; a snake_case key with an
    // unusable value still wins, and the reader then takes its default.
    if (found == json.end()) found = json.find(camel);
    return found == json.end() ? nullptr : &*found;
}

std::optional<int> wholeNumber(const Json* value) {
    if (!value || !value->is_number()) return std::nullopt;
    const double number = value->get<double>();
    if (!std::isfinite(number)) return std::nullopt;
    // Clamped before the cast, since converting a double outside the range of int is undefined;
    // the cut goes toward zero, so 4.9 gives 4.
    return int(std::clamp(std::trunc(number), -1e9, 1e9));
}

bool flag(const Json& json, const char* snake, const char* camel, bool fallback) {
    const Json* value = either(json, snake, camel);
    return value && value->is_boolean() ? value->get<bool>() : fallback;
}

int power10(int digits) {
    int limit = 1;
    for (int i = 0; i < digits; ++i) limit *= 10;
    return limit;
}

}  // namespace

TokenNumberOptions TokenNumberOptions::fromJson(const Json& json) {
    TokenNumberOptions options;
    options.digits = TokenSequence::clampDigits(wholeNumber(either(json, "digits", "digits")).value_or(3));
    options.startNumber = TokenSequence::clampStart(
        wholeNumber(either(json, "start_number", "startNumber")).value_or(1), options.digits);
    options.dailyReset = flag(json, "daily_reset", "dailyReset", true);
    options.showOnBill = flag(json, "show_on_bill", "showOnBill", true);
    options.showOnKot = flag(json, "show_on_kot", "showOnKot", true);
    options.printSeparateSlip = flag(json, "print_separate_slip", "printSeparateSlip", false);
    return options;
}

Json TokenNumberOptions::toJson() const {
    return {{"start_number", startNumber}, {"digits", digits},         {"daily_reset", dailyReset},
            {"show_on_bill", showOnBill},  {"show_on_kot", showOnKot}, {"print_separate_slip", printSeparateSlip}};
}

TokenNumberOptions TokenNumberOptions::clamped() const {
    TokenNumberOptions options = *this;
    options.digits = TokenSequence::clampDigits(digits);
    options.startNumber = TokenSequence::clampStart(startNumber, options.digits);
    return options;
}

namespace TokenSequence {

int clampDigits(int digits) {
    return std::clamp(digits, 1, 6);
}

int clampStart(int start, int digits) {
    return std::clamp(start, 1, power10(clampDigits(digits)) - 1);
}

QString format(int number, int digits) {
    return QString::number(std::max(0, number)).rightJustified(clampDigits(digits), QLatin1Char('0'));
}

TokenStep advance(int last, const QString& lastDay, bool dailyReset, int digits, int startNumber, const QString& today) {
    const int width = clampDigits(digits);
    const int start = clampStart(startNumber, width);
    const int limit = power10(width);
    // With the reset off, the day already recorded stays and the number runs on across dates.
    TokenStep step{.day = lastDay.isEmpty() ? today : lastDay};
    if (dailyReset && lastDay != today) {
        step.day = today;
        // One below the start, so the step that follows lands on the start itself.
        last = start - 1;
    }
    // Widened first, so adding 1 to the largest int cannot overflow.
    const long long next = static_cast<long long>(last) + 1;
    // With 2 digits and a start of 5, 41 gives 42, while 99 and 2 both give 5.
    step.number = next >= start && next <= limit - 1 ? int(next) : start;
    return step;
}

}  // namespace TokenSequence
}  // namespace morvane
