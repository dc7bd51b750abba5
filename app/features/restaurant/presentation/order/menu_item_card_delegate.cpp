/*
 * Paints a menu item as a card from the model's roles and turns a press on its minus sign into the
 * minusPressed signal. paint() works in layers: card, picture area, texts and note dot first, then
 * a pale veil for an item that is out, and the quantity badge last, so the veil doesn't dim it.
 * paint() and editorEvent() both take the minus area from minusRect() and both require a quantity
 * above 0, so the sign can be pressed just where and when it is drawn.
 */
#include "features/restaurant/presentation/order/menu_item_card_delegate.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_palette.h"

namespace morvane {
namespace {

constexpr int kInset = 4;
constexpr int kBadgeHeight = 28;

}  // namespace

// Expects the whole cell, as in option.rect, and applies the inset itself; passing the inset card
// would shift the area. For a cell 180 wide at x = 0 the inner right edge is 175, so the minus
// spans x = 103 to 132.
QRect MenuItemCardDelegate::minusRect(const QRect& card) {
    const QRect inner = card.adjusted(kInset, kInset, -kInset, -kInset);
    return {inner.right() - 72, inner.top() + 6, 30, kBadgeHeight};
}

void MenuItemCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    using C = AppFixedColors;
    // The view uses the same painter for other items, so pens, fonts and the render hint set here
    // must be undone by restore().
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = option.rect.adjusted(kInset, kInset, -kInset, -kInset);
    // A role the model doesn't supply reads as false, 0 or an empty string, which gives a plain
    // card without veil, badge or note.
    const bool out = index.data(outRole).toBool();
    const int quantity = index.data(quantityRole).toInt();
    const QString note = index.data(noteRole).toString();
    const QString name = index.data(Qt::DisplayRole).toString();
    const QColor accent = AppPalette::primary();

    painter->setPen(QPen(C::color(C::kBorder), 1));
    painter->setBrush(C::color(C::kSurface));
    painter->drawRoundedRect(QRectF(card), 12, 12);

    // Multiplying before dividing keeps the integer share: in a cell 210 high the card is 202, and
    // 202 * 42 / 100 gives a picture 84 high.
    const QRect picture(card.left() + 8, card.top() + 8, card.width() - 16, card.height() * 42 / 100);
    painter->setBrush(AppPalette::primarySoft());
    painter->setPen(Qt::NoPen);
    painter->drawRoundedRect(QRectF(picture), 8, 8);
    QFont initialFont = AppFonts::scaled(option.font, 2.4);
    initialFont.setBold(true);
    painter->setFont(initialFont);
    QColor faded = accent;
    faded.setAlphaF(0.45);
    painter->setPen(faded);
    painter->drawText(picture, Qt::AlignCenter, name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper());

    QFont nameFont = AppFonts::scaled(option.font, 1.0);
    nameFont.setBold(true);
    painter->setFont(nameFont);
    painter->setPen(out ? C::color(C::kSecondaryText) : C::color(C::kText));
    const QFontMetrics nameMetrics(nameFont);
    // Reserves two lines even for a short name, so the note below starts at the same height on
    // cards of equal size.
    QRect text(card.left() + 10, picture.bottom() + 6, card.width() - 20, nameMetrics.lineSpacing() * 2);
    // Elides against the width of two lines joined, less one average character as an allowance for
    // space lost at the wrap.
    const QString shown = nameMetrics.elidedText(name, Qt::ElideRight, text.width() * 2 - nameMetrics.averageCharWidth());
    painter->drawText(text, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, shown);
    int y = text.bottom() + 2;
    if (!note.isEmpty()) {
        QFont noteFont = AppFonts::scaled(option.font, 0.85);
        painter->setFont(noteFont);
        painter->setPen(QColor(0xC2, 0x41, 0x0C));
        const QFontMetrics noteMetrics(noteFont);
        painter->drawText(QRect(text.left(), y, text.width(), noteMetrics.lineSpacing()), Qt::AlignLeft,
                          noteMetrics.elidedText(note, Qt::ElideRight, text.width()));
    }
    // Measured from the card's bottom edge, so the price and code stay put whatever the name and
    // note take up.
    const QRect priceRow(text.left(), card.bottom() - 30, text.width(), 24);
    QFont priceFont = AppFonts::scaled(option.font, 1.0);
    priceFont.setBold(true);
    painter->setFont(priceFont);
    painter->setPen(out ? C::color(C::kSecondaryText) : accent);
    painter->drawText(priceRow, Qt::AlignLeft | Qt::AlignVCenter, index.data(priceRole).toString());
    QFont codeFont = AppFonts::scaled(option.font, 0.85);
    codeFont.setFamily(QStringLiteral("monospace"));
    // Lets Qt choose another fixed-width font where no family called "monospace" exists.
    codeFont.setStyleHint(QFont::Monospace);
    painter->setFont(codeFont);
    painter->setPen(C::color(C::kSecondaryText));
    painter->drawText(priceRow, Qt::AlignRight | Qt::AlignVCenter, index.data(codeRole).toString());

    if (!note.isEmpty()) {
        painter->setBrush(QColor(0xEA, 0x58, 0x0C));
        painter->setPen(Qt::NoPen);
        painter->drawEllipse(QRect(card.left() + 12, card.top() + 12, 10, 10));
    }
    if (out) {
        // Partly transparent white, so the card's content stays readable but faint beneath it.
        painter->setBrush(QColor(255, 255, 255, 150));
        painter->setPen(Qt::NoPen);
        painter->drawRoundedRect(QRectF(card), 12, 12);
        QFont outFont = AppFonts::scaled(option.font, 1.3);
        outFont.setBold(true);
        painter->setFont(outFont);
        painter->setPen(QColor(0xDC, 0x26, 0x26));
        painter->drawText(picture, Qt::AlignCenter, QStringLiteral("OUT"));
    }
    if (quantity > 0) {
        const QRect minus = minusRect(option.rect);
        // Runs from the minus area to 6 short of the card's right edge. In the 180-wide cell that
        // is 175 - 6 - 103 = 66 wide, leaving 36 for the count to the right of the minus.
        const QRect badge(minus.left(), minus.top(), card.right() - 6 - minus.left(), kBadgeHeight);
        painter->setBrush(accent);
        painter->setPen(Qt::NoPen);
        painter->drawRoundedRect(QRectF(badge), kBadgeHeight / 2.0, kBadgeHeight / 2.0);
        QFont badgeFont = AppFonts::scaled(option.font, 1.0);
        badgeFont.setBold(true);
        painter->setFont(badgeFont);
        painter->setPen(Qt::white);
        painter->drawText(minus, Qt::AlignCenter, QStringLiteral("\u2212"));
        painter->drawText(QRect(minus.right(), badge.top(), badge.right() - minus.right(), kBadgeHeight), Qt::AlignCenter,
                          QString::number(quantity));
    }
    painter->restore();
}

// The grid gives every card its cell.
QSize MenuItemCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    // A model without a size hint yields an invalid QSize, and the fixed size is used instead.
    const QSize cell = index.data(Qt::SizeHintRole).toSize();
    return cell.isValid() ? cell : QSize(180, 210);
}

bool MenuItemCardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
    // The type check comes first because the cast to QMouseEvent below depends on it.
    if (event->type() == QEvent::MouseButtonPress && index.data(quantityRole).toInt() > 0) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (minusRect(option.rect).contains(press->position().toPoint())) {
            emit minusPressed(index.data(productIdRole).toString());
            // Marks the press as handled, so the base class doesn't get it; other events and
            // presses elsewhere on the card do go on to it.
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

}  // namespace morvane
