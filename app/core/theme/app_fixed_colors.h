// The neutral and status colours, the same under every scheme.
#pragma once

#include <QColor>

namespace morvane {

struct AppFixedColors final {
    AppFixedColors() = delete;

    static constexpr QRgb kText = 0xFF1F2937;           // text, icons of app bars
    static constexpr QRgb kSecondaryText = 0xFF6B7280;  // secondary text, list-tile icons
    static constexpr QRgb kHint = 0xFF9CA3AF;
    static constexpr QRgb kBorder = 0xFFE5E7EB;  // borders and dividers
    static constexpr QRgb kPageBackground = 0xFFF8F9FB;
    static constexpr QRgb kSurface = 0xFFFFFFFF;  // cards, dialogs, inputs, menus, sheets
    static constexpr QRgb kError = 0xFFDC2626;
    static constexpr QRgb kErrorBackground = 0xFFFEE2E2;
    static constexpr QRgb kSuccess = 0xFF16A34A;
    static constexpr QRgb kSuccessBackground = 0xFFDCFCE7;
    static constexpr QRgb kWarning = 0xFFF79009;
    static constexpr QRgb kWarningBackground = 0xFFFFFAEB;
    static constexpr QRgb kInfo = 0xFF2563EB;  // also the secondary accent
    static constexpr QRgb kViolet = 0xFF7C3AED;
    static constexpr QRgb kShadow = 0x14000000;
    static constexpr QRgb kBarrier = 0x99000000;  // behind modal sheets and dialogs

    static QColor color(QRgb rgba) { return QColor::fromRgba(rgba); }
};

}  // namespace morvane
