/*
 * Turns a ticket's column and creation stamp into words and colours, and builds the styled widgets
 * the kitchen screens share. Age and lateness both start from elapsedMs: age words the span,
 * ageMinutes cuts it to minutes, lateness grades those by column, and borderColor and ageColor
 * colour the grade. Nothing is kept between calls, so a caller asks again with a later `now` to
 * see a ticket grow older. The widget helpers take their fonts through KdsStyle::font and give
 * each widget to the parent passed in.
 */
#include "features/kitchen/presentation/widgets/kds_style.h"

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>

#include <limits>

#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

// Milliseconds from `createdAtMs` to `now`, held at the ends of the range for a stamp no date
// can hold rather than wrapping round.
std::int64_t elapsedMs(std::int64_t createdAtMs, const QDateTime& now) {
    std::int64_t elapsed = 0;
    // A plain subtraction that overflowed a signed 64-bit value would be undefined behaviour.
    // Subtracting a far negative stamp can only overflow upwards and a far positive one downwards,
    // so the sign of the stamp alone picks the end.
    if (__builtin_sub_overflow(now.toMSecsSinceEpoch(), createdAtMs, &elapsed)) {
        return createdAtMs < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return elapsed;
}

}  // namespace

QString KdsStyle::columnTitle(KdsColumn column) {
    switch (column) {
    case KdsColumn::fresh: return t(QStringLiteral("NEW"));
    case KdsColumn::preparing: return t(QStringLiteral("COOKING"));
    case KdsColumn::ready: return t(QStringLiteral("READY"));
    case KdsColumn::served: return t(QStringLiteral("SERVED"));
    }
    // The switch names each column without a default; this line answers only for a value outside
    // them.
    return {};
}

QColor KdsStyle::columnAccent(KdsColumn column) {
    switch (column) {
    case KdsColumn::fresh: return QColor(0x4D, 0xA3, 0xFF);
    case KdsColumn::preparing: return kAmber;
    case KdsColumn::ready: return kGreen;
    case KdsColumn::served: return QColor(0x8B, 0x97, 0xA8);
    }
    return kText;
}

// The label names the step out of the column, not the column itself. "READY" is also the ready
// column's title, so both share one translation key.
QString KdsStyle::buttonLabel(KdsColumn column) {
    switch (column) {
    case KdsColumn::fresh: return t(QStringLiteral("START"));
    case KdsColumn::preparing: return t(QStringLiteral("READY"));
    case KdsColumn::ready: return t(QStringLiteral("PICKED UP"));
    case KdsColumn::served: return t(QStringLiteral("RETURN"));
    }
    return {};
}

QString KdsStyle::age(std::int64_t createdAtMs, const QDateTime& now) {
    const std::int64_t seconds = elapsedMs(createdAtMs, now) / 1000;
    // A negative span, from a stamp ahead of `now`, also passes this test, so the lines below only
    // see 45 seconds or more.
    if (seconds < 45) return t(QStringLiteral("NEW"));
    const std::int64_t minutes = seconds / 60;
    // Reached only for 45 to 59 seconds.
    if (minutes < 1) return QStringLiteral("%1s").arg(seconds);
    if (minutes < 60) return QStringLiteral("%1m").arg(minutes);
    const std::int64_t hours = minutes / 60;
    // Hours are not folded into days: 65 minutes give "1h 5m" and 1500 minutes give "25h 0m".
    return QStringLiteral("%1h %2m").arg(hours).arg(minutes - hours * 60);
}

std::int64_t KdsStyle::ageMinutes(std::int64_t createdAtMs, const QDateTime& now) {
    return elapsedMs(createdAtMs, now) / 60'000;
}

// Works on whole minutes already cut by ageMinutes, so "above 11" means 12 full minutes: 719,999
// ms is still 11 and on time, 720,000 ms is 12 and late. The higher limit is tested first, or 20
// minutes would stop at late.
KdsLateness KdsStyle::lateness(KdsColumn column, std::int64_t ageMinutes) {
    if (column != KdsColumn::fresh && column != KdsColumn::preparing) return KdsLateness::onTime;
    if (ageMinutes > 19) return KdsLateness::veryLate;
    if (ageMinutes > 11) return KdsLateness::late;
    return KdsLateness::onTime;
}

// Lateness outranks the column's accent. A preparing ticket has an amber accent already, so its
// border first changes at veryLate.
QColor KdsStyle::borderColor(KdsColumn column, KdsLateness lateness) {
    switch (lateness) {
    case KdsLateness::onTime: return columnAccent(column);
    case KdsLateness::late: return kAmber;
    case KdsLateness::veryLate: return kRed;
    }
    return columnAccent(column);
}

// The text turns light red only at veryLate; a merely late ticket shows it in the border alone.
QColor KdsStyle::ageColor(KdsLateness lateness) {
    return lateness == KdsLateness::veryLate ? kLightRed : kText;
}

QFont KdsStyle::font(const QFont& base, int pixels, int weight) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

QLabel* kdsLabel(const QString& text, QWidget* parent, const QColor& color, int pixels, int weight) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(KdsStyle::font(label->font(), pixels, weight));
    // color.name() writes #rrggbb and drops any alpha, so pass opaque colours.
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return label;
}

// Reads the label's font back and changes only the spacing, so size and weight stay. It returns
// the same label to let calls be nested around kdsLabel.
QLabel* kdsSpaced(QLabel* label, double spacing) {
    QFont font = label->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    label->setFont(font);
    return label;
}

QPushButton* kdsBarButton(const QString& text, const QString& objectName, QWidget* parent, const QColor& checkedFill) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(KdsStyle::font(button->font(), 15, QFont::DemiBold));
    button->setMinimumHeight(40);
    // The rules weigh the same, so the later one wins: a checked button keeps its fill under the
    // pointer, and a disabled one changes only its text. The checked rule shows only once the
    // caller makes the button checkable. All values go into one arg call, so a "%" in the name is
    // not filled in again.
    button->setStyleSheet(
        QStringLiteral("#%1 { background: %2; color: %3; border: none; border-radius: 10px; padding: 0 16px; }"
                       " #%1:hover { background: %4; }"
                       " #%1:checked { background: %5; color: %6; }"
                       " #%1:disabled { color: %7; }")
            .arg(objectName, KdsStyle::kDivider.name(), KdsStyle::kText.name(), KdsStyle::kDivider.lighter(135).name(),
                 checkedFill.name(), KdsStyle::kBackground.name(), KdsStyle::kMuted.name()));
    return button;
}

QScrollArea* kdsScrollArea(const QString& objectName, QWidget* parent, Qt::Orientation along) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(objectName);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(along == Qt::Horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(along == Qt::Vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // QScrollArea makes the widget it is given fill its own background. The selector reaches that
    // widget through the viewport, two levels down, to keep it see-through.
    scroll->setStyleSheet(QStringLiteral("#%1, #%1 > QWidget > QWidget { background: transparent; }"
                          " #%1 QScrollBar { background: transparent; width: 8px; height: 8px; }"
                          " #%1 QScrollBar::handle { background: %2; border-radius: 4px; min-height: 30px; min-width: 30px; }"
                          " #%1 QScrollBar::add-line, #%1 QScrollBar::sub-line { width: 0; height: 0; }"
                          " #%1 QScrollBar::add-page, #%1 QScrollBar::sub-page { background: transparent; }")
        .arg(objectName, KdsStyle::kDivider.lighter(130).name()));
    return scroll;
}

void paintDark(QWidget& widget) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, KdsStyle::kBackground);
    palette.setColor(QPalette::WindowText, KdsStyle::kText);
    widget.setPalette(palette);
    // A plain child widget does not paint its Window colour by itself; without this the palette
    // change would not show as a background.
    widget.setAutoFillBackground(true);
}

}  // namespace morvane
