// Indian mobile numbers as people type them, brought to one ten-digit form, and the key that
// matches customers by their number.
#pragma once

#include <QString>

namespace morvane {

class PhoneNumber final {
public:
    PhoneNumber() = delete;

    // Only the ASCII digits 0-9 of the text; other scripts' digits are dropped as well.
    static QString digits(const QString& text);

    // The ten-digit mobile number, without a country code 91 or a trunk 0, or the empty text when
    // the input is no Indian mobile number. The first digit is not checked.
    static QString normalize(const QString& text);

    // The match key: the normalised number, else the text without any white space, so landlines
    // and foreign numbers match only themselves.
    static QString key(const QString& text);

    // True when the key of `a` is not empty and equals the key of `b`.
    static bool same(const QString& a, const QString& b);
};

}  // namespace morvane
