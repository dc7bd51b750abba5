/*
 * Paints a product row as a card and turns mouse events on it into signals. Drawing and hit
 * testing take the star and menu rectangles from the same two functions, so the spot that is
 * painted is the spot that reacts. A left press records its row and starts a timer, and the
 * release reads both to tell a held press from a click. The product comes from the list model by
 * row and the picture from the thumbnail cache.
 */
#include "features/product/presentation/widgets/product_card_delegate.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_palette.h"
#include "core/utils/money_text.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/product_thumbnail.h"
#include "core/widgets/stock_badge.h"
#include "features/product/domain/product_attributes.h"
#include "features/product/presentation/widgets/list_thumbnail_cache.h"
#include "features/product/presentation/widgets/product_list_model.h"

namespace morvane {

namespace {

constexpr int kMargin = 6;    // between cards
constexpr int kPadding = 12;  // inside a card
constexpr int kButton = 32;   // the star and the menu button
constexpr QRgb kStarGold = 0xFFB45309;  // reads on white

// The margin is taken off all four sides, so touching cells leave 12 pixels between their cards. A
// 460 by 132 cell holds a 448 by 120 card.
QRect cardOf(const QRect& cell) { return cell.adjusted(kMargin, kMargin, -kMargin, -kMargin); }

QFont scaledFont(const QFont& font, double factor, bool bold) {
    QFont scaled = AppFonts::scaled(font, factor);
    scaled.setBold(bold);
    return scaled;
}

}  // namespace

ProductCardDelegate::ProductCardDelegate(const ProductListModel& model, ListThumbnailCache& thumbnails,
                                         QObject* parent)
    : QStyledItemDelegate(parent), m_model(model), m_thumbnails(thumbnails) {}

QString ProductCardDelegate::detailLine(const Product& product) {
    QStringList parts;
    for (const QString& part : {product.category, product.brand.trimmed(),
                                ProductAttributes::displayLine(product.attributesJson), product.barcode})
        if (!part.isEmpty()) parts << part;
    return parts.isEmpty() ? QStringLiteral("—") : parts.join(QStringLiteral(" · "));
}

// The extra 8 and 6 push the button into the card's padding, towards the corner. For a 460 by 132
// cell at the origin, the card's right() is 453 and its bottom() 125, so the button starts at x =
// 453 - 12 - 32 + 8 = 417 and y = 125 - 12 - 32 + 6 = 87.
QRect ProductCardDelegate::menuRect(const QRect& cell) {
    const QRect card = cardOf(cell);
    return {card.right() - kPadding - kButton + 8, card.bottom() - kPadding - kButton + 6, kButton, kButton};
}

// Shifted by exactly one button width, the star area touches the menu area without overlapping it.
QRect ProductCardDelegate::starRect(const QRect& cell) {
    return menuRect(cell).translated(-kButton, 0);
}

QSize ProductCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return m_cardSize;
}

void ProductCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    using C = AppFixedColors;
    // The row is looked up in m_model and not through the index's data, so the view has to show
    // that model's rows directly; a sorting proxy in between would pick the wrong product.
    const Product& product = m_model.product(index.row());
    // The view shares one painter among its cells, so pen, brush, font and render hint are put
    // back by restore() at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = cardOf(option.rect);
    painter->setPen(QPen(C::color(C::kBorder), 1));
    painter->setBrush(C::color(C::kSurface));
    painter->drawRoundedRect(card, 12, 12);

    const QRect inner = card.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    // The photo shrinks to fit a low card. With the default 132 pixel cell, the inner height is
    // 120 - 24 = 96, just enough for the default side.
    const int side = std::min(m_photoSide, inner.height());
    const QRectF photo(inner.left(), inner.center().y() - side / 2.0 + 0.5, side, side);
    ProductThumbnail::paintPicture(*painter, photo, m_thumbnails.image(product.imagePath.value_or(QString())), 10,
                                   AppIconKind::parcel);

    const int left = qRound(photo.right()) + 12;
    const QFont bold = scaledFont(option.font, 1.05, true);
    const QString price = moneyText(product.price, 2);
    // The price is measured first and keeps its full width; the name gets what remains and is cut
    // with an ellipsis. On the default card, text runs from 126 to 441, so a price width of 60
    // leaves 441 - 126 - 60 - 8 = 247 for the name.
    const int priceWidth = QFontMetrics(bold).horizontalAdvance(price) + 4;
    const int right = inner.right();
    const int boldHeight = QFontMetrics(bold).height();
    int y = inner.top();
    painter->setFont(bold);
    painter->setPen(C::color(C::kText));
    const int nameWidth = right - left - priceWidth - 8;
    painter->drawText(QRect(left, y, nameWidth, boldHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(bold).elidedText(product.name, Qt::ElideRight, nameWidth));
    painter->drawText(QRect(right - priceWidth, y, priceWidth, boldHeight), Qt::AlignRight | Qt::AlignVCenter, price);
    y += boldHeight + 4;

    const QFont small = scaledFont(option.font, 0.92, false);
    const int smallHeight = QFontMetrics(small).height();
    painter->setFont(small);
    painter->setPen(C::color(C::kSecondaryText));
    painter->drawText(QRect(left, y, right - left, smallHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(small).elidedText(detailLine(product), Qt::ElideRight, right - left));

    const QRect star = starRect(option.rect);
    const StockBadgeLook stock =
        StockBadge::lookFor(product.stock, static_cast<int>(product.reorderLevel), QStringLiteral("pcs"));
    const QSize badge = StockBadge::sizeFor(option.font, stock.text);
    // The badge is centred on the star's height, so the bottom row lines up. It has to be measured
    // with the same font and text it is painted with.
    StockBadge::paint(*painter, QPoint(left, star.center().y() - badge.height() / 2), option.font, stock);
    // The icon is inset by 5 on each side: 22 pixels are drawn, while the full 32 react to a
    // click.
    paintAppIcon(*painter, product.isFavourite ? AppIconKind::starFilled : AppIconKind::star,
                 QRectF(star).adjusted(5, 5, -5, -5), product.isFavourite ? C::color(kStarGold) : C::color(C::kHint));
    paintAppIcon(*painter, AppIconKind::moreVertical, QRectF(menuRect(option.rect)).adjusted(5, 5, -5, -5),
                 C::color(C::kSecondaryText));
    painter->restore();
}

// Works in two steps. A press is noted but reported as not handled, so the view goes on with its
// own processing, and the release decides which signal to send. Events in the margin around the
// card are ignored.
bool ProductCardDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    if (!cardOf(option.rect).contains(at)) return false;
    if (event->type() == QEvent::MouseButtonPress) {
        if (mouse->button() == Qt::LeftButton) {
            m_pressed.start();
            m_pressedRow = index.row();
        }
        return false;
    }
    if (mouse->button() == Qt::RightButton) {
        emit menuRequested(index.row());
        return true;
    }
    if (mouse->button() != Qt::LeftButton) return false;
    // The held time counts when the release is on the pressed row, and a hold of exactly 500 ms is
    // already long. isValid() comes before elapsed(), which has no meaning on a timer that was
    // never started.
    const bool longPress = m_pressedRow == index.row() && m_pressed.isValid() && m_pressed.elapsed() >= kLongPressMs;
    m_pressedRow = -1;
    // The star is tested first, so holding it down still toggles the favourite and does not open
    // the menu.
    if (starRect(option.rect).contains(at))
        emit favouriteClicked(index.row());
    else if (longPress || menuRect(option.rect).contains(at))
        emit menuRequested(index.row());
    else
        emit cardClicked(index.row());
    return true;
}

}  // namespace morvane
