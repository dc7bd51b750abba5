// Token numbers: the options of the shop's running order numbers and the rules of the sequence.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

namespace morvane {

struct TokenNumberOptions {
    int startNumber = 1;  // 1 .. 10^digits - 1
    int digits = 3;       // printed width, 1 .. 6, zero-padded
    bool dailyReset = true;
    bool showOnBill = true;
    bool showOnKot = true;
    bool printSeparateSlip = false;

    bool operator==(const TokenNumberOptions&) const = default;

    // snake_case keys, else camelCase; numbers cut to whole ones and clamped, switches only as
    // true booleans, else their defaults. Never throws.
    static TokenNumberOptions fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    // Digits and start held within their ranges.
    TokenNumberOptions clamped() const;
};

struct TokenStep {
    QString day;  // "yyyyMMdd"
    int number = 0;

    bool operator==(const TokenStep&) const = default;
};

namespace TokenSequence {

int clampDigits(int digits);
int clampStart(int start, int digits);
// Zero-padded to the width; a wider number is never cut.
QString format(int number, int digits);
// The next number after `last` handed out on `lastDay`: from the start again on a new day when
// the reset is on, and after the largest number the width holds.
TokenStep advance(int last, const QString& lastDay, bool dailyReset, int digits, int startNumber, const QString& today);

}  // namespace TokenSequence
}  // namespace morvane
