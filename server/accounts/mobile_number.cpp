/*
 * Reduces a typed country code and number to bare digits, then strips whatever prefix repeats the
 * country code. Indian numbers follow their own branch with an exact length, and others are held
 * to a range.
 */
#include "server/accounts/mobile_number.h"

namespace morvane::server {

namespace {

std::string digitsOf(const std::string& text) {
    std::string digits;
    for (const char c : text)
        if (c >= '0' && c <= '9') digits += c;
    return digits;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

std::optional<MobileNumber> MobileNumber::read(const std::string& countryCode, const std::string& mobile) {
    std::string code = digitsOf(countryCode);
    // A country code without a digit counts as India's.
    if (code.empty()) code = "91";
    std::string national = digitsOf(mobile);
    if (code == "91") {
        // The length is checked first so that a ten-digit number that itself begins with 91, such
        // as 9123456780, keeps all its digits.
        if (national.size() == 12 && national.starts_with("91")) national.erase(0, 2);
        // Only after the country code: "+91 0…" is thirteen digits and stays unreadable.
        if (national.size() == 11 && national.starts_with('0')) national.erase(0, 1);
        if (national.size() != 10) return std::nullopt;
        return MobileNumber{code, national};
    }
    // Written with its "+", the number carries its country code in front.
    if (trimmed(mobile).starts_with('+') && national.starts_with(code)) national.erase(0, code.size());
    if (national.size() < 8 || national.size() > 12) return std::nullopt;
    return MobileNumber{code, national};
}

std::string MobileNumber::masked() const {
    // Below four digits the unsigned size() - 4 would wrap to a huge count.
    if (national.size() < 4) return national;
    return national.substr(0, 2) + std::string(national.size() - 4, 'x') + national.substr(national.size() - 2);
}

}  // namespace morvane::server
