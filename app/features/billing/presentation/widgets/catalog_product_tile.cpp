/*
 * Paints one catalogue item and turns mouse and keyboard input into a request to add it.
 * showProduct() replaces the whole item state, and painting, the badge and the spoken name are all
 * worked out from that state. Return, Space and a finished tap meet in press(), which emits
 * tapped() only while the item is available. Arrow keys are passed out as focusMoveAsked(), since
 * a tile does not know its neighbours. The picture is a child widget, placed by the same share of
 * the height that paintEvent() uses to find where the text starts.
 */
#include "features/billing/presentation/widgets/catalog_product_tile.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <limits>

#include "core/billing/qty.h"
#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"
#include "core/utils/money_text.h"
#include "core/widgets/product_thumbnail.h"
#include "core/widgets/stock_badge.h"
#include "features/billing/presentation/pages/checkout_rules.h"
#include "features/billing/presentation/widgets/catalog_tile_accessible.h"

namespace morvane {
namespace {

constexpr double kPictureShare = 0.46;  // of the tile's height

// The text cut to at most `lines` lines of `width`, the last one with an ellipsis when cut.
QString clampedLines(const QString& text, const QFontMetrics& metrics, int width, int lines) {
    QStringList kept;
    QString rest = text;
    for (int line = 0; line < lines && !rest.isEmpty(); ++line) {
        // The last line allowed takes all that is left and is elided if too wide; a remainder that
        // fits ends the loop early.
        if (line == lines - 1 || metrics.horizontalAdvance(rest) <= width) {
            kept << metrics.elidedText(rest, Qt::ElideRight, width);
            break;
        }
        // Shortens the line a character at a time until it fits. At least one character is kept,
        // so each round makes progress even when the width is too small for any.
        int cut = rest.size();
        while (cut > 1 && metrics.horizontalAdvance(rest.left(cut)) > width) --cut;
        // Prefers to break after a space: if "Masala Dosa Large" has room for "Masala Dos", the
        // cut goes from 10 back to 7, which keeps "Masala" and carries "Dosa Large" on. A word
        // with no space before the cut is split where it stops fitting.
        const int space = rest.left(cut).lastIndexOf(u' ');
        if (space > 0) cut = space + 1;
        kept << rest.left(cut).trimmed();
        rest = rest.mid(cut).trimmed();
    }
    return kept.join(u'\n');
}

}  // namespace

// The picture starts with no path and no size limit of its own; showProduct() gives it an image
// and placePicture() its bounds.
CatalogProductTile::CatalogProductTile(QWidget* parent)
    : QWidget(parent),
      m_picture(new ProductThumbnail(QString(),
                                     {.side = 56,
                                      .width = std::numeric_limits<double>::infinity(),
                                      .height = std::numeric_limits<double>::infinity(),
                                      .cornerRadius = 8,
                                      .listCopyEnough = true},
                                     this)) {
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the tiles, arrows move between them, Return or Space adds the item. A tap takes
    // no focus: the scanner's keys stay with the scan line.
    setFocusPolicy(Qt::TabFocus);
    // Presses on the picture have to land on the tile, which follows the tap.
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    installCatalogTileAccessibility();
}

void CatalogProductTile::press() {
    // The one check of availability for every way of pressing. An unavailable tile still takes
    // focus and input, but nothing is emitted.
    if (m_available) emit tapped(m_product);
}

QString CatalogProductTile::spokenName() const {
    QStringList parts{m_product.saleTitle(), moneyText(m_product.price)};
    if (m_qty > 0) parts << t(QStringLiteral("On bill")) + QLatin1Char(' ') + Qty::format(m_qty, m_product.unit);
    // "Out of stock" takes the place of the stock text, so the two are not both read out. An
    // available item made from its recipe has an empty badge and says nothing of stock.
    if (!m_available) parts << t(QStringLiteral("Out of stock"));
    else if (!stockBadge().isEmpty()) parts << t(QStringLiteral("Stock")) + QLatin1Char(' ') + stockBadge();
    return parts.join(QStringLiteral(", "));
}

void CatalogProductTile::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // A held key adds the item once; its repeats are swallowed here and not passed on.
            if (!event->isAutoRepeat()) press();
            return;
        case Qt::Key_Left:
            emit focusMoveAsked(-1, 0);
            return;
        case Qt::Key_Right:
            emit focusMoveAsked(1, 0);
            return;
        case Qt::Key_Up:
            emit focusMoveAsked(0, -1);
            return;
        case Qt::Key_Down:
            emit focusMoveAsked(0, 1);
            return;
        default:
            // The base class ignores keys it has no use for, which lets them travel on to the
            // parent.
            QWidget::keyPressEvent(event);
    }
}

void CatalogProductTile::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // paintEvent() draws the ring from hasFocus(), so gaining and losing the focus both need a
    // repaint.
    update();
}

void CatalogProductTile::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void CatalogProductTile::showProduct(const Product& product, double qty, bool compact, bool available,
                                     bool madeFromRecipe) {
    setObjectName(QStringLiteral("terminal_product_") + product.id);
    // Kept before the overwrite, so that assistive tools hear of a change only when availability
    // really flips, also when the flip comes from the tile being given another item.
    const bool wasAvailable = m_available;
    m_product = product;
    m_qty = qty;
    m_compact = compact;
    m_available = available;
    m_madeFromRecipe = madeFromRecipe;
    if (wasAvailable != available) {
        QAccessible::State changed;
        // The event carries which flags changed, not their new values, so `disabled` is set in
        // both directions.
        changed.disabled = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
    m_picture->setPath(product.imagePath.value_or(QString()));
    setCursor(available ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The padding depends on m_compact, which can change without a resize event.
    placePicture();
    // Built from the fields set above, so it has to come after them.
    setAccessibleName(spokenName());
    update();
    QWidget::show();
}

QString CatalogProductTile::stockBadge() const {
    // The empty text tells both spokenName() and paintEvent() to leave the stock out.
    if (m_madeFromRecipe) return {};
    return StockBadge::lookFor(m_product.stock, int(m_product.reorderLevel), QStringLiteral("pcs")).text;
}

QString CatalogProductTile::qtyPill() const {
    if (m_qty <= 0) return {};
    return Qty::format(m_qty, m_product.unit) + QStringLiteral("x");
}

void CatalogProductTile::mousePressEvent(QMouseEvent* event) {
    m_tap.press(*event);
    QWidget::mousePressEvent(event);
}

// Each tap adds one: a double click on the tile is two taps.
void CatalogProductTile::mouseDoubleClickEvent(QMouseEvent* event) {
    // Two quick clicks arrive as press, release, double click, release. The base class would turn
    // the double click into a call of mousePressEvent(); this override does not call it, so the
    // gesture gets the second press once.
    m_tap.secondPress(*event, m_product.id);
    event->accept();
}

void CatalogProductTile::mouseReleaseEvent(QMouseEvent* event) {
    // The product id goes along because a reused tile may show another item by the time the button
    // is let go.
    if (m_tap.release(*event, *this, m_product.id)) press();
    QWidget::mouseReleaseEvent(event);
}

void CatalogProductTile::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placePicture();
}

void CatalogProductTile::placePicture() {
    const int inset = padding();
    // A tile 200 high with the normal padding of 10 gets a picture 92 high, starting 10 from the
    // top.
    m_picture->setGeometry(inset, inset, width() - 2 * inset, int(height() * kPictureShare));
}

void CatalogProductTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool inCart = m_qty > 0;
    const double borderWidth = inCart ? 1.5 : 1.0;
    // The pen is centred on the outline, so insetting by half its width, 0.75 for an item in the
    // cart, keeps the border whole inside the widget.
    const QRectF box = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    QColor border = AppFixedColors::color(AppFixedColors::kBorder);
    if (inCart) border = AppPalette::primary();
    // Comes last so that red wins over the cart's colour; the fill below still shows that the item
    // is on the bill.
    if (!m_available) border = QColor(0xFC, 0xA5, 0xA5);
    painter.setPen(QPen(border, borderWidth));
    painter.setBrush(inCart ? AppPalette::primarySoft() : AppFixedColors::color(AppFixedColors::kSurface));
    painter.drawRoundedRect(box, 12, 12);
    if (hasFocus()) {
        // The keyboard's place: a ring in the scheme's colour inside the tile's edge.
        painter.setPen(QPen(AppPalette::primary(), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 12, 12);
    }

    const int inset = padding();
    // Must use the same inset and share as placePicture(), or the title would run into the
    // picture.
    const int textTop = inset + int(height() * kPictureShare) + 6;
    const int textWidth = width() - 2 * inset;
    QFont title = font();
    title.setPixelSize(m_compact ? 12 : 13);
    title.setWeight(QFont::DemiBold);
    painter.setFont(title);
    painter.setPen(m_available ? AppFixedColors::color(AppFixedColors::kText) : AppFixedColors::color(AppFixedColors::kHint));
    const QFontMetrics titleMetrics(title);
    const int priceRow = 22;
    // The title gets what the picture and the price row leave. At height 200 the text starts at 10
    // + 92 + 6 = 108, so 200 - 108 - 22 - 10 = 60 remain: three lines at a spacing of 16. One line
    // is kept however short the tile is.
    const int roomLines = std::max(1, (height() - textTop - priceRow - inset) / titleMetrics.lineSpacing());
    const int lines = std::min(m_compact ? 2 : 4, roomLines);
    painter.drawText(QRect(inset, textTop, textWidth, lines * titleMetrics.lineSpacing()), Qt::AlignLeft | Qt::AlignTop,
                     clampedLines(m_product.saleTitle(), titleMetrics, textWidth, lines));

    QFont price = font();
    price.setPixelSize(m_compact ? 12 : 14);
    price.setWeight(QFont::Bold);
    painter.setFont(price);
    painter.setPen(AppFixedColors::color(AppFixedColors::kText));
    const QRect priceBox(inset, height() - inset - priceRow, textWidth, priceRow);
    painter.drawText(priceBox, Qt::AlignLeft | Qt::AlignVCenter, moneyText(m_product.price));

    const QString badgeText = stockBadge();
    // This look is taken from the stock count alone and knows nothing of recipes, so badgeText
    // above decides whether a badge is drawn.
    const StockBadgeLook badge = StockBadge::lookFor(m_product.stock, int(m_product.reorderLevel), QStringLiteral("pcs"));
    QFont badgeFont = font();
    badgeFont.setPixelSize(10);
    badgeFont.setWeight(QFont::Bold);
    const QFontMetrics badgeMetrics(badgeFont);
    const int badgeWidth = badgeMetrics.horizontalAdvance(badge.text) + 12;
    const QRectF badgeBox(priceBox.right() - badgeWidth, priceBox.center().y() - 9, badgeWidth, 18);
    // The badge is dropped when it would reach into the room of a price as wide as the sample.
    // Measuring a fixed sample makes the choice independent of the item's own price.
    if (!badgeText.isEmpty() &&
        badgeBox.left() > priceBox.left() + QFontMetrics(price).horizontalAdvance(QStringLiteral("₹00000.00"))) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(badge.background);
        painter.drawRoundedRect(badgeBox, 9, 9);
        painter.setFont(badgeFont);
        painter.setPen(badge.foreground);
        painter.drawText(badgeBox, Qt::AlignCenter, badge.text);
    }

    if (inCart) {
        QFont pillFont = font();
        pillFont.setPixelSize(12);
        pillFont.setWeight(QFont::ExtraBold);
        const QString text = qtyPill();
        const int pillWidth = QFontMetrics(pillFont).horizontalAdvance(text) + 14;
        const QRectF pill(width() - inset - pillWidth, inset, pillWidth, 22);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppPalette::primary());
        painter.drawRoundedRect(pill, 11, 11);
        painter.setFont(pillFont);
        painter.setPen(Qt::white);
        painter.drawText(pill, Qt::AlignCenter, text);
    }
}

}  // namespace morvane
