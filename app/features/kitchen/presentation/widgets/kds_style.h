// The kitchen screens' dark look and the rules shared by their cards: each column's title, accent
// and button, how old a ticket reads and when it counts as late.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QString>

#include <cstdint>

class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;

#include "features/kitchen/domain/kds_ticket.h"

namespace morvane {

enum class KdsLateness { onTime, late, veryLate };

class KdsStyle final {
public:
    KdsStyle() = delete;

    static inline const QColor kBackground{0x0E, 0x11, 0x16};
    static inline const QColor kSurface{0x1A, 0x1F, 0x27};   // cards, the toolbar
    static inline const QColor kDivider{0x2A, 0x31, 0x3C};
    static inline const QColor kText{0xF5, 0xF7, 0xFB};      // near-white
    static inline const QColor kMuted{0x93, 0xA0, 0xB0};     // grey words, struck lines
    static inline const QColor kNote{0xFF, 0xD2, 0x7A};      // warm yellow
    static inline const QColor kAmber{0xFF, 0xB0, 0x20};
    static inline const QColor kGreen{0x3D, 0xDC, 0x97};
    static inline const QColor kRed{0xFF, 0x5D, 0x5D};
    static inline const QColor kLightRed{0xFF, 0x8D, 0x8D};

    static QString columnTitle(KdsColumn column);  // "NEW"
    static QColor columnAccent(KdsColumn column);
    static QString buttonLabel(KdsColumn column);  // "START"

    // "NEW" under 45 s (and for a ticket dated ahead of `now`), then "52s", "7m", "1h 5m".
    static QString age(std::int64_t createdAtMs, const QDateTime& now);
    // Whole minutes from `createdAtMs` to `now`, cut toward zero; negative ahead of `now`.
    static std::int64_t ageMinutes(std::int64_t createdAtMs, const QDateTime& now);
    // Only tickets still waiting to be made run late: from 12 minutes, very late from 20.
    static KdsLateness lateness(KdsColumn column, std::int64_t ageMinutes);
    static QColor borderColor(KdsColumn column, KdsLateness lateness);  // before its 85 % opacity
    static QColor ageColor(KdsLateness lateness);

    // `font` at `pixels`, bold when asked; the kitchen's sizes are fixed, whatever the scheme.
    static QFont font(const QFont& base, int pixels, int weight = QFont::Normal);
};

// A plain-text label in the kitchen's fixed sizes: names and notes come from the staff and from
// guests, and are never read as rich text.
QLabel* kdsLabel(const QString& text, QWidget* parent, const QColor& color, int pixels, int weight = QFont::Normal);
// `label` with its letters spaced `spacing` pixels apart, for the kitchen's capitals.
QLabel* kdsSpaced(QLabel* label, double spacing);

// A button of the kitchen bars: dark grey with light text; while checked (the mode shown, the
// switch on, the column chosen) filled with `checkedFill` under dark text. Named `objectName`,
// which its style sheet keys on.
QPushButton* kdsBarButton(const QString& text, const QString& objectName, QWidget* parent,
                          const QColor& checkedFill = KdsStyle::kGreen);

// A kitchen scroll area named `objectName`, scrolling `along` only: see-through, without a frame,
// with a slim dark bar; its widget is sized to it.
QScrollArea* kdsScrollArea(const QString& objectName, QWidget* parent, Qt::Orientation along);

// Fills `widget` with the kitchen's dark background, whatever the app's scheme.
void paintDark(QWidget& widget);

}  // namespace morvane
