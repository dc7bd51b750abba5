/*
 * Draws the colour schemes in two forms that share one gradient helper: a wide preview that fades
 * between schemes, and a small selectable card. The preview keeps the colours it started from and
 * an animation from 0 to 1; each step requests a repaint, and painting works out the blend for
 * that moment. The small card has no animation and draws from its scheme and its selected flag
 * alone.
 */
#include "features/settings/presentation/widgets/color_scheme_cards.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_text_colors.h"

namespace morvane {

namespace {

// A straight blend per channel: red 0.2 to 0.6 at t = 0.5 gives 0.4. Alpha is not carried over, so
// the result is opaque.
QColor mix(const QColor& from, const QColor& to, double t) {
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t));
}

QLinearGradient schemeGradient(const QRectF& area, const AppAccentColors& colors) {
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0, colors.primaryLight);
    gradient.setColorAt(0.5, colors.primary);
    gradient.setColorAt(1, colors.primaryDark);
    return gradient;
}

// The tick is given in fractions of the radius, so it scales with the circle. It leaves its own
// pen and an empty brush on the painter, so the caller must set what it draws with next.
void drawCheck(QPainter& painter, const QPointF& centre, double radius, const QColor& tick) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, radius, radius);
    QPen pen(tick, radius * 0.28, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double r = radius;
    painter.drawPolyline(QPolygonF({centre + QPointF(-0.45 * r, 0.02 * r), centre + QPointF(-0.1 * r, 0.38 * r),
                                    centre + QPointF(0.48 * r, -0.32 * r)}));
}

}  // namespace

QString colorSchemeTitle(AppColorSchemeId scheme) {
    // The id must not be empty, because its first letter is changed in place. The capitalised form
    // is what gets looked up, so "saffron" is translated under "Saffron".
    QString id = scheme.id();
    id[0] = id[0].toUpper();
    return t(id);
}

ColorPreviewCard::ColorPreviewCard(AppColorSchemeId scheme, QWidget* parent)
    : QWidget(parent), m_scheme(scheme), m_from(AppAccentColors::of(scheme)) {
    setObjectName(QStringLiteral("app_color_preview"));
    setFixedHeight(kHeight + 26);  // room for the shadow under it
    m_move.setDuration(220);
    m_move.setEasingCurve(QEasingCurve::OutCubic);
    m_move.setStartValue(0.0);
    m_move.setEndValue(1.0);
    connect(&m_move, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

// The order matters. The colours on screen are taken first, while m_scheme still names the old
// target, so a change in the middle of a fade goes on from the blend the user sees instead of
// jumping.
void ColorPreviewCard::showScheme(AppColorSchemeId scheme) {
    if (scheme == m_scheme) return;
    m_from = shownColors();
    m_scheme = scheme;
    // Starting an animation that is already running does nothing, so it is stopped first to begin
    // again from 0.
    m_move.stop();
    m_move.start();
    update();
}

AppAccentColors ColorPreviewCard::shownColors() const {
    const AppAccentColors to = AppAccentColors::of(m_scheme);
    // At rest the target is returned as it is. The blend at t = 1 gives the same three colours, so
    // the end of the fade shows no step.
    if (m_move.state() != QAbstractAnimation::Running) return to;
    const double t = m_move.currentValue().toDouble();
    // Starts as a copy of the target, so fields other than the three blended below take their new
    // value at once.
    AppAccentColors now = to;
    now.primary = mix(m_from.primary, to.primary, t);
    now.primaryDark = mix(m_from.primaryDark, to.primaryDark, t);
    now.primaryLight = mix(m_from.primaryLight, to.primaryLight, t);
    return now;
}

void ColorPreviewCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppAccentColors colors = shownColors();
    const QRectF card(0, 0, width(), kHeight);
    // A soft shadow in the primary colour, 8 px below the card.
    for (int i = 18; i > 0; i -= 3) {
        // Six faint layers, from i = 18 down to 3, add up to a soft edge. The first is inset 9 px
        // at the sides and reaches 8 + 9 = 17 px below the card, the last is inset 1.5 px and
        // reaches 9.5 px. Both fit in the 26 px that the constructor adds to the height.
        QColor shadow = colors.primary;
        shadow.setAlphaF(0.28f * 0.12f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shadow);
        painter.drawRoundedRect(card.adjusted(i / 2.0, 8 + i / 2.0 - 9, -i / 2.0, 8 + i / 2.0), 20 + i / 2.0,
                                20 + i / 2.0);
    }
    QPainterPath shape;
    shape.addRoundedRect(card, 20, 20);
    // Painted after the shadow, so it covers the part of the layers that lies under the card.
    painter.fillPath(shape, schemeGradient(card, colors));

    // White, unless white is too faint on the scheme to read.
    const QColor ink = AppTextColors::of(colors).onPrimary;
    painter.setPen(ink);
    QFont big = AppFonts::scaled(font(), 1.9);
    big.setBold(true);
    painter.setFont(big);
    painter.drawText(card.adjusted(22, 18, -22, 0), Qt::AlignLeft | Qt::AlignTop, colorSchemeTitle(m_scheme));
    QFont small = font();
    painter.setFont(small);
    painter.drawText(card.adjusted(22, 60, -22, 0), Qt::AlignLeft | Qt::AlignTop, t(QStringLiteral("Buttons, tabs, and highlights")));
    const QString badge = t(QStringLiteral("Live preview"));
    QFont badgeFont = AppFonts::scaled(font(), 0.85);
    badgeFont.setBold(true);
    painter.setFont(badgeFont);
    const QFontMetricsF metrics(badgeFont);
    // Placed from the bottom up: with a text height of 16 the badge starts at 132 - 18 - 16 - 8 =
    // 90, is 24 high and ends 18 px above the card's lower edge.
    const QRectF badgeRect(22, kHeight - 18 - metrics.height() - 8, metrics.horizontalAdvance(badge) + 20,
                           metrics.height() + 8);
    painter.setPen(QPen(QColor(255, 255, 255, 200), 1));
    painter.setBrush(QColor(255, 255, 255, 40));
    painter.drawRoundedRect(badgeRect, badgeRect.height() / 2, badgeRect.height() / 2);
    painter.setPen(ink);
    painter.drawText(badgeRect, Qt::AlignCenter, badge);
}

ColorSchemeCard::ColorSchemeCard(AppColorSchemeId scheme, QWidget* parent) : QAbstractButton(parent), m_scheme(scheme) {
    setObjectName(QStringLiteral("app_color_") + scheme.id());
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(colorSchemeTitle(scheme));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Lets a layout ask heightForWidth, so the card keeps its shape when its column gets wider or
    // narrower.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// A click does not change this flag by itself; the card looks selected only after this call.
void ColorSchemeCard::setSelected(bool selected) {
    m_selected = selected;
    update();
}

// Matches the size hint: 244 / 1.22 = 200.
int ColorSchemeCard::heightForWidth(int width) const { return qRound(width / 1.22); }

QSize ColorSchemeCard::sizeHint() const { return {244, 200}; }

void ColorSchemeCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppAccentColors colors = AppAccentColors::of(m_scheme);
    const double border = m_selected ? 2 : 1;
    // A stroke is centred on its path, so the rectangle is pulled in by half the pen width, 1 px
    // when selected and 0.5 px otherwise, to keep the border from being cut at the widget's edge.
    const QRectF card = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setPen(QPen(m_selected ? colors.primary : QColor(0xE5, 0xE7, 0xEB), border));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(card, 18, 18);

    const QFontMetricsF metrics(font());
    const double nameHeight = metrics.height() + 18;
    // The strip left free under the swatch is exactly nameHeight, which is also the height of the
    // name's box below.
    const QRectF swatch = card.adjusted(10, 10, -10, -nameHeight);
    QPainterPath shape;
    shape.addRoundedRect(swatch, 12, 12);
    painter.fillPath(shape, schemeGradient(swatch, colors));
    // A centre 18 px in from the corner with a radius of 11 leaves 7 px between the circle and the
    // swatch's edges.
    if (m_selected) drawCheck(painter, swatch.topRight() + QPointF(-18, 18), 11, colors.primary);

    QFont name = font();
    name.setBold(m_selected);
    painter.setFont(name);
    painter.setPen(m_selected ? AppTextColors::of(colors).primary : QColor(0x37, 0x41, 0x51));
    painter.drawText(QRectF(card.left() + 14, swatch.bottom(), card.width() - 28, nameHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(colorSchemeTitle(m_scheme), Qt::ElideRight, card.width() - 28));
}

}  // namespace morvane
