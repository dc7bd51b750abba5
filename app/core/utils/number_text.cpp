// Number text that reads back exactly, and money rounding judged on the stored binary value.
#include "core/utils/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

namespace morvane {

namespace {

// A finite double has an exact decimal expansion of at most 1074 fraction digits and 309 integer
// digits; printing all of them lets the rounding see the true value instead of a rounded copy.
constexpr int kExactFractionDigits = 1074;
using ExactBuffer = std::array<char, 309 + 1 + kExactFractionDigits + 16>;

QString nonFiniteText(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
}

QString latin1(const char* begin, const char* end) {
    return QString::fromLatin1(begin, static_cast<qsizetype>(end - begin));
}

// "1.5e-07" becomes "1.5e-7": the exponent without padding zeros, as people write it.
std::string tidyExponent(std::string text) {
    const std::size_t e = text.find('e');
    if (e == std::string::npos) return text;
    std::size_t digits = e + 2;  // after the exponent's sign, which to_chars always writes
    while (digits + 1 < text.size() && text[digits] == '0') text.erase(digits, 1);
    return text;
}

constexpr double kPowersOfTen[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
// Below this the scaled value, its whole part and the half above it are exact doubles.
constexpr double kQuickScaledBelow = 1e15;

// The rounding of the amounts shops have, without printing every digit of the exact value: fused
// multiply-adds give the sign of the exact difference between the scaled value and a whole number
// or a half, so ties are still judged on the exact binary value. Writes the text into `out` and
// gives its length, or 0 when the value is too large for it.
constexpr std::size_t kQuickTextSize = 32;
std::size_t quickRoundedText(double value, int decimals, char (&out)[kQuickTextSize]) {
    if (decimals < 0 || decimals >= static_cast<int>(std::size(kPowersOfTen))) return 0;
    const double magnitude = std::fabs(value);
    const double scale = kPowersOfTen[decimals];
    if (!(magnitude * scale < kQuickScaledBelow)) return 0;
    const double scaled = magnitude * scale;
    double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    // The product is off the exact one by at most half a unit in its last place, so a fraction
    // clear of the half by more than that decides alone, whole amounts included.
    const double doubt = scaled * 0x1p-51 + 0x1p-1074;
    if (std::fabs(fraction - 0.5) > doubt) {
        if (fraction > 0.5) whole += 1;
    } else {
        while (whole > 0 && std::fma(magnitude, scale, -whole) < 0) whole -= 1;
        while (std::fma(magnitude, scale, -(whole + 1)) >= 0) whole += 1;
        if (std::fma(magnitude, scale, -(whole + 0.5)) >= 0) whole += 1;
    }

    // Digits from the last place backwards, the point after `decimals` of them.
    char reversed[kQuickTextSize];
    std::size_t n = 0;
    const auto writeDigits = [&](auto units) {
        for (int place = 0; place < decimals; ++place) {
            reversed[n++] = static_cast<char>('0' + units % 10);
            units /= 10;
        }
        if (decimals > 0) reversed[n++] = '.';
        do {
            reversed[n++] = static_cast<char>('0' + units % 10);
            units /= 10;
        } while (units > 0);
    };
    // Dividing 32-bit numbers is several times quicker, and most amounts fit.
    if (whole < 4294967296.0)
        writeDigits(static_cast<std::uint32_t>(whole));
    else
        writeDigits(static_cast<std::uint64_t>(whole));
    std::size_t length = 0;
    if (std::signbit(value) && whole != 0) out[length++] = '-';
    while (n > 0) out[length++] = reversed[--n];
    return length;
}

// `value` rounded to `decimals` places, halves away from zero, as decimal text with exactly that
// many places ("-2.50", "3"). A rounded zero carries no sign: "-0.00" is no amount anyone means.
std::string roundedDecimalText(double value, int decimals) {
    decimals = std::clamp(decimals, 0, kExactFractionDigits - 1);
    char quick[kQuickTextSize];
    if (const std::size_t length = quickRoundedText(value, decimals, quick)) return std::string(quick, length);
    ExactBuffer buffer;
    const auto printed = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                       std::chars_format::fixed, kExactFractionDigits);
    const std::string exact(buffer.data(), printed.ptr);
    const std::size_t point = exact.find('.');

    // The kept digits, integer and fraction together; the point goes back in at the end.
    std::string digits = exact.substr(0, point) + exact.substr(point + 1, static_cast<std::size_t>(decimals));
    // The tail is exact, so it is at least half a unit of the last kept place exactly when its
    // first digit is 5 or more.
    if (exact[point + 1 + static_cast<std::size_t>(decimals)] >= '5') {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) {
            digits.insert(digits.begin(), '1');
        } else {
            ++digits[i - 1];
        }
    }
    const std::size_t wholeDigits = digits.size() - static_cast<std::size_t>(decimals);
    std::string text = digits.substr(0, wholeDigits);
    if (decimals > 0) text += '.' + digits.substr(wholeDigits);
    const bool zero = std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
    if (std::signbit(value) && !zero) text.insert(text.begin(), '-');
    return text;
}

}  // namespace

QString shortestNumberText(double value) {
    if (!std::isfinite(value)) return nonFiniteText(value);
    if (value == 0) return QStringLiteral("0.0");  // also for -0.0, which reads back equal

    std::array<char, 400> buffer;
    const double magnitude = std::fabs(value);
    // Plain digits in the range where people read them; beyond it the digit strings grow long
    // and an exponent is clearer.
    if (magnitude >= 1e21 || magnitude < 1e-6) {
        const auto printed =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
        return QString::fromStdString(tidyExponent(std::string(buffer.data(), printed.ptr)));
    }
    auto printed = std::to_chars(buffer.data(), buffer.data() + buffer.size() - 2, value, std::chars_format::fixed);
    if (std::find(buffer.data(), printed.ptr, '.') == printed.ptr) {
        *printed.ptr++ = '.';
        *printed.ptr++ = '0';
    }
    return latin1(buffer.data(), printed.ptr);
}

double roundHalfAwayFromZero(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    const std::string text = roundedDecimalText(value, decimals);
    double rounded = 0;
    std::from_chars(text.data(), text.data() + text.size(), rounded);
    return rounded;
}

QString fixedNumberText(double value, int decimals) {
    if (!std::isfinite(value)) return nonFiniteText(value);
    char quick[kQuickTextSize];
    if (const std::size_t length = quickRoundedText(value, decimals, quick))
        return QString::fromLatin1(quick, static_cast<qsizetype>(length));
    return QString::fromStdString(roundedDecimalText(value, decimals));
}

std::optional<double> parseFiniteNumber(QStringView text) {
    const QStringView trimmed = text.trimmed();
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(trimmed.size()));
    for (const QChar c : trimmed) {
        if (c.unicode() > 0x7f) return std::nullopt;
        ascii.push_back(static_cast<char>(c.unicode()));
    }

    // The grammar is checked here rather than left to from_chars, which would also take "inf",
    // "nan" and hexadecimal digits, and would stop quietly before trailing junk.
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    const bool negative = i < ascii.size() && ascii[i] == '-';
    const bool plus = i < ascii.size() && ascii[i] == '+';
    if (negative || plus) ++i;
    int integerDigits = 0;
    int firstNonZeroInteger = -1;  // index among the integer digits
    for (; i < ascii.size() && isDigit(ascii[i]); ++i, ++integerDigits) {
        if (ascii[i] != '0' && firstNonZeroInteger < 0) firstNonZeroInteger = integerDigits;
    }
    int fractionDigits = 0;
    int firstNonZeroPlace = 0;  // 1 for the first fraction digit
    if (i < ascii.size() && ascii[i] == '.') {
        ++i;
        for (; i < ascii.size() && isDigit(ascii[i]); ++i) {
            ++fractionDigits;
            if (ascii[i] != '0' && firstNonZeroPlace == 0) firstNonZeroPlace = fractionDigits;
        }
    }
    const int mantissaDigits = integerDigits + fractionDigits;
    // Decimal power of the first non-zero digit before the exponent: tells an underflow from an
    // overflow when the value does not fit.
    const int leadingPower =
        firstNonZeroInteger >= 0 ? integerDigits - 1 - firstNonZeroInteger : -firstNonZeroPlace;
    if (mantissaDigits == 0) return std::nullopt;
    long exponent = 0;
    if (i < ascii.size() && (ascii[i] == 'e' || ascii[i] == 'E')) {
        ++i;
        const bool negativeExponent = i < ascii.size() && ascii[i] == '-';
        if (i < ascii.size() && (ascii[i] == '-' || ascii[i] == '+')) ++i;
        std::size_t exponentDigits = 0;
        for (; i < ascii.size() && isDigit(ascii[i]); ++i, ++exponentDigits) {
            exponent = std::min(exponent * 10 + (ascii[i] - '0'), 100000L);
        }
        if (exponentDigits == 0) return std::nullopt;
        if (negativeExponent) exponent = -exponent;
    }
    if (i != ascii.size()) return std::nullopt;

    const char* begin = ascii.data() + (plus ? 1 : 0);
    double value = 0;
    const auto parsed = std::from_chars(begin, ascii.data() + ascii.size(), value);
    if (parsed.ec == std::errc::result_out_of_range) {
        // Too small to hold is still a finite number, and reads as zero; too large is refused.
        if (leadingPower + exponent < 0) return negative ? -0.0 : 0.0;
        return std::nullopt;
    }
    if (parsed.ec != std::errc() || parsed.ptr != ascii.data() + ascii.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int64_t> truncatedInteger(double value) {
    const double whole = std::trunc(value);
    // -2^63 is exact as a double and in range; 2^63 is the first whole number above it.
    constexpr double kBound = 9223372036854775808.0;
    if (!std::isfinite(whole) || whole < -kBound || whole >= kBound) return std::nullopt;
    return static_cast<std::int64_t>(whole);
}

}  // namespace morvane
