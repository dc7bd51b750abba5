// The two window widths at which screens switch from the narrow layout to the desktop ones.
#pragma once

class QWidget;

namespace morvane {

// Widths in logical pixels, as Qt reports a window's size.
class PosLayout final {
public:
    PosLayout() = delete;

    static constexpr double kDesktopWidth = 960;  // inclusive
    static constexpr double kWideWidth = 1280;    // inclusive

    static constexpr bool isDesktop(double width) { return width >= kDesktopWidth; }
    static constexpr bool isWide(double width) { return width >= kWideWidth; }

    // The same for the window that holds `widget`.
    static bool isDesktop(const QWidget* widget);
    static bool isWide(const QWidget* widget);
};

}  // namespace morvane
