// The eight accent schemes the user can pick from, and their stored names.
#pragma once

#include <QString>

namespace morvane {

class AppColorSchemeId final {
public:
    // In the order the colour page lists them.
    enum Value { saffron, navy, teal, azure, graphite, wine, copper, forest };
    static constexpr int kCount = forest + 1;

    constexpr AppColorSchemeId(Value value = navy) : m_value(value) {}

    // Tolerant of whatever the setting holds: trimmed and lower-cased, the eight names and the
    // older names "blue" (azure), "slate" and "charcoal" (graphite), "burgundy" (wine); anything
    // else, a null text included, gives navy.
    static AppColorSchemeId fromId(const QString& text);

    constexpr Value value() const { return m_value; }
    // The stored name: the value's name in lower case.
    QString id() const;

    friend constexpr bool operator==(AppColorSchemeId, AppColorSchemeId) = default;

private:
    Value m_value;
};

}  // namespace morvane
