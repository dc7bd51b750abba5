/*
 * Turns a stock figure into a text with two colours and paints it as a pill. lookFor chooses the
 * look, sizeFor measures it and paint draws it; all three are static, so a list can use them
 * without a widget. The widget keeps only its inputs and works the look out again for each size
 * hint and each paint. Measuring and drawing both go through badgeFont, which keeps the text
 * fitting its pill.
 */
#include "core/widgets/stock_badge.h"

#include <QPainter>

#include "core/billing/qty.h"
#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"
#include "core/theme/contrast.h"

namespace morvane {
namespace {

constexpr int kDefaultLowMark = 5;
constexpr int kPaddingX = 6;
constexpr int kPaddingY = 2;

}  // namespace

StockBadge::StockBadge(double stock, int reorderLevel, const QString& unit, QWidget* parent)
    : QWidget(parent), m_stock(stock), m_reorderLevel(reorderLevel), m_unit(unit) {
    setObjectName(QStringLiteral("stockBadge"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

StockBadgeLook StockBadge::lookFor(double stock, int reorderLevel, const QString& unit) {
    using C = AppFixedColors;
    // The status colours are made darker where they are too faint on their pale pill.
    const auto pill = [](QString text, QColor foreground, QColor background) {
        return StockBadgeLook{std::move(text), readableOn(foreground, background), background};
    };
    // Written as a negation so that a NaN stock also counts as out, along with zero and negative
    // figures.
    if (!(stock > 0)) return pill(t(QStringLiteral("Out")), C::color(C::kError), C::color(C::kErrorBackground));
    // A level of zero or below means none is set, and the mark is then 5.
    const int lowMark = reorderLevel > 0 ? reorderLevel : kDefaultLowMark;
    const QString amount = Qty::format(stock, unit);
    // The mark itself is still low: with a level of 5, a stock of 5.5 is plenty and 5 reads "5
    // left".
    if (stock > lowMark) return pill(amount, C::color(C::kSuccess), C::color(C::kSuccessBackground));
    return pill(t(QStringLiteral("{amount} left"), {{QStringLiteral("amount"), amount}}), AppPalette::primaryDark(), AppPalette::primarySoft());
}

// The size is always 10 px; `base` gives the family and the other traits.
QFont StockBadge::badgeFont(QFont base) {
    base.setPixelSize(10);
    base.setWeight(QFont::Bold);
    return base;
}

QSize StockBadge::sizeFor(const QFont& base, const QString& text) {
    const QFontMetrics metrics(badgeFont(base));
    // The padding counts on both sides: a text 20 px wide makes a pill of 20 + 2 * 6 = 32.
    return {metrics.horizontalAdvance(text) + 2 * kPaddingX, metrics.height() + 2 * kPaddingY};
}

QSize StockBadge::sizeHint() const {
    return sizeFor(font(), text());
}

void StockBadge::paint(QPainter& painter, QPoint at, const QFont& base, const StockBadgeLook& look) {
    const QRect pill(at, sizeFor(base, look.text));
    // The painter may belong to a list that goes on drawing with it, so its pen, brush, font and
    // hints are put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.background);
    painter.drawRoundedRect(pill, 8, 8);
    painter.setFont(badgeFont(base));
    // Text is drawn with the pen, which was turned off for the pill.
    painter.setPen(look.foreground);
    painter.drawText(pill, Qt::AlignCenter, look.text);
    painter.restore();
}

void StockBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, {0, 0}, font(), lookFor(m_stock, m_reorderLevel, m_unit));
}

}  // namespace morvane
