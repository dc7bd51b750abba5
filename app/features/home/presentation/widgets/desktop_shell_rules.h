// What the desktop shell decides from the location alone: whether the side navigation shows,
// how wide the page is, and which navigation entry is lit.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace morvane {

struct DesktopShellRules final {
    DesktopShellRules() = delete;

    static constexpr double kNarrowColumn = 880;  // forms and settings pages
    static constexpr double kWideColumn = 1180;   // lists and hubs

    // The start-up pages and the scanner never show the side navigation.
    static bool showsNavigation(const QString& location);
    // The page fills the whole work area rather than a centred column.
    static bool fillsWorkArea(const QString& location);
    static double columnWidth(const QString& location);
    // The tab entry to light: one of the four only on "/" (an unknown or absent tab is Home),
    // -1 everywhere else.
    static int tabIndex(const QString& location, const QString& tab);
    // The longest module route that the location is, or lies beneath; the first on a tie.
    static std::optional<QString> bestNavRoute(const QString& location, const QStringList& routes);
};

}  // namespace morvane
