/*
 * Paints the rows of a bill list as cards and turns left-button releases on them into row signals.
 * The view takes the row height from sizeHint, paint lays the card out inside it, and editorEvent
 * tests the release against the same rectangles. cardOf and menuButtonRect serve both drawing and
 * clicking, so a change to either moves the picture and its click area together. Bills are read
 * from the BillListModel by row number, so an index passed in must be that model's own, with no
 * sorting or filtering proxy between.
 */
#include "features/order/presentation/widgets/bill_card_delegate.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "core/i18n/app_language_settings.h"
#include "core/i18n/shown_time.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_palette.h"
#include "core/utils/money_text.h"
#include "core/widgets/app_icon.h"
#include "features/order/domain/credit_note.h"
#include "features/order/presentation/widgets/bill_list_model.h"
#include "features/restaurant/domain/table_caption.h"

namespace morvane {

namespace {

constexpr int kPadding = 14;
constexpr int kGap = 4;
constexpr int kIcon = 28;
constexpr int kMenu = 32;
constexpr QRgb kDeepOrange = 0xFFC2410C;  // reads at 4.5:1 on white
constexpr QRgb kVoidBorder = 0xFFFCA5A5;
constexpr QRgb kPaidGreen = 0xFF15803D;

// The weight is set outright, so leaving `bold` out also clears a bold inherited from the base
// font.
QFont scaled(QFont font, double factor, bool bold = false) {
    font = AppFonts::scaled(font, factor);
    font.setBold(bold);
    return font;
}

// The margin around a card belongs to its row: a 400 by 100 row at the origin holds a 376 by 90
// card at (12, 5), and neighbouring cards stand 10 pixels apart.
QRect cardOf(const QRect& row) { return row.adjusted(12, 5, -12, -5); }

}  // namespace

BillCardDelegate::BillCardDelegate(const BillListModel& model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model) {}

QString BillCardDelegate::detailLine(const Bill& bill) {
    QStringList parts;
    // Drops blank parts so that no separator stands beside nothing: customer " Asha ", token "12"
    // and no table start the line as "Asha · Token 12".
    const auto add = [&parts](const QString& part) {
        if (!part.trimmed().isEmpty()) parts << part.trimmed();
    };
    add(bill.customerName);
    // Needs its own test, because the caption around an empty number would not be blank and `add`
    // would let it through.
    if (!bill.tokenNo.trimmed().isEmpty())
        add(t(QStringLiteral("Token {number}"), {{QStringLiteral("number"), bill.tokenNo.trimmed()}}));
    if (!bill.tableLabel.isEmpty()) add(shownTableCaption(bill.tableLabel));
    add(bill.settlementSummary());
    return parts.join(QStringLiteral(" · "));
}

QString BillCardDelegate::statusTag(const Bill& bill) {
    if (bill.isVoided) return t(QStringLiteral("VOIDED"));
    // A void outranks an open due. The threshold takes a floating-point remainder for zero, while
    // a due of 0.01 still counts; paint picks the tag's colour by the same order and threshold, so
    // change both together.
    if (bill.dueAmount > 0.009)
        return t(QStringLiteral("DUE ₹{amount}"),
                 {{QStringLiteral("amount"), groupedAmountText(bill.dueAmount, 0)}});
    return t(QStringLiteral("PAID"));
}

QRect BillCardDelegate::menuButtonRect(const QRect& cardRow) {
    const QRect card = cardOf(cardRow);
    // For a 400 by 100 row at the origin the card's right() is 387, so the button starts at x =
    // 387 - 14 - 32 + 6 = 347 and y = 49 - 16 = 33.
    return {card.right() - kPadding - kMenu + 6, card.center().y() - kMenu / 2, kMenu, kMenu};
}

QSize BillCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const QFontMetrics body(option.font);
    const QFontMetrics bold(scaled(option.font, 1.05, true));
    // The three text lines of paint plus the 10 pixels cardOf takes off. With a bold height of 20
    // and a body height of 18 this is 28 + 20 + 36 + 8 + 10 = 102, which leaves paint 64 inside
    // the padding: 20 + 4 + 18 + 4 + 18.
    return {option.rect.width(), 2 * kPadding + bold.height() + 2 * body.height() + 2 * kGap + 10};
}

void BillCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    using C = AppFixedColors;
    const Bill& bill = m_model.bill(index.row());
    // The view uses one painter for its rows, so pen, brush, font and render hint have to be put
    // back by the restore at the end; an early return between the two would break that.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = cardOf(option.rect);
    painter->setPen(QPen(C::color(bill.isVoided ? kVoidBorder : C::kBorder), bill.isVoided ? 1.5 : 1));
    painter->setBrush(C::color(C::kSurface));
    painter->drawRoundedRect(card, 12, 12);

    const QRect inner = card.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    // The box is 36 pixels square, and 28 / 2 + 4 = 18 lifts it by half its size to centre it on
    // the card.
    const QRect iconBox(inner.left(), inner.center().y() - kIcon / 2 - 4, kIcon + 8, kIcon + 8);
    painter->setPen(Qt::NoPen);
    painter->setBrush(AppPalette::primarySoft());
    painter->drawRoundedRect(iconBox, 10, 10);
    paintAppIcon(*painter, AppIconKind::receipt, QRectF(iconBox).adjusted(6, 6, -6, -6), AppPalette::primaryDark());

    const QFont bold = scaled(option.font, 1.05, true);
    const QFont small = scaled(option.font, 0.92);
    const QString total = moneyText(bill.total, 2);
    const QString tag = statusTag(bill);
    // The right column fits the wider of total and tag, the tag with 8 pixels of fill on either
    // side. A total of 70 beside a tag text of 40 gives max(70, 56) + 8 = 78, and the bill number
    // is elided to what remains.
    const int rightWidth = std::max(QFontMetrics(bold).horizontalAdvance(total),
                                    QFontMetrics(small).horizontalAdvance(tag) + 16) + 8;
    const QRect menu = menuButtonRect(option.rect);
    const int rightEdge = menu.left() - 8;
    const int textLeft = iconBox.right() + 14;
    const int textWidth = rightEdge - rightWidth - 12 - textLeft;

    int y = inner.top();
    QFont number = bold;
    number.setStrikeOut(bill.isVoided);
    painter->setFont(number);
    painter->setPen(C::color(C::kText));
    const int boldHeight = QFontMetrics(bold).height();
    painter->drawText(QRect(textLeft, y, textWidth, boldHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(number).elidedText(bill.billNo, Qt::ElideRight, textWidth));
    painter->setFont(bold);
    painter->setPen(bill.isVoided ? C::color(C::kSecondaryText) : C::color(C::kText));
    painter->drawText(QRect(rightEdge - rightWidth, y, rightWidth, boldHeight), Qt::AlignRight | Qt::AlignVCenter, total);
    y += boldHeight + kGap;

    const int lineHeight = QFontMetrics(option.font).height();
    painter->setFont(option.font);
    painter->setPen(C::color(C::kSecondaryText));
    const QString time = shownDateTime(bill.createdAt.toLocalTime());
    painter->drawText(QRect(textLeft, y, textWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, time);

    // Follows the order of cases in statusTag, so that the words and the colour agree.
    const QColor tagColour = bill.isVoided ? C::color(C::kError)
                             : bill.dueAmount > 0.009 ? C::color(kDeepOrange)
                                                      : C::color(kPaidGreen);
    const int tagWidth = QFontMetrics(small).horizontalAdvance(tag) + 16;
    const QRect tagBox(rightEdge - tagWidth, y + 1, tagWidth, lineHeight + 2);
    QColor tagFill = tagColour;
    // The fill is the tag's own colour at 28 of 255, about 11 percent, so the full-strength text
    // stands out on it.
    tagFill.setAlpha(28);
    painter->setPen(Qt::NoPen);
    painter->setBrush(tagFill);
    painter->drawRoundedRect(tagBox, 6, 6);
    painter->setFont(scaled(small, 1.0, true));
    painter->setPen(tagColour);
    painter->drawText(tagBox, Qt::AlignCenter, tag);
    y += lineHeight + kGap;

    painter->setFont(option.font);
    painter->setPen(C::color(C::kSecondaryText));
    // Nothing stands at the right of the third line, so it runs on under the total and tag up to
    // the menu button.
    painter->drawText(QRect(textLeft, y, rightEdge - textLeft, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(option.font).elidedText(detailLine(bill), Qt::ElideRight, rightEdge - textLeft));

    if (!isCreditNote(bill))
        paintAppIcon(*painter, AppIconKind::moreVertical, QRectF(menu).adjusted(4, 4, -4, -4), C::color(C::kSecondaryText));
    painter->restore();
}

bool BillCardDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    // Acts on the release alone; the cast below relies on this check.
    if (event->type() != QEvent::MouseButtonRelease) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The 12 and 5 pixel margins between cards are not clickable, and returning false leaves the
    // event unhandled.
    if (mouse->button() != Qt::LeftButton || !cardOf(option.rect).contains(mouse->position().toPoint())) return false;
    // A credit note has no menu: the store edits, voids and returns sales, never a credit note.
    if (menuButtonRect(option.rect).contains(mouse->position().toPoint()) && !isCreditNote(m_model.bill(index.row())))
        emit menuClicked(index.row(), mouse->globalPosition().toPoint());
    else
        emit cardClicked(index.row());
    return true;
}

}  // namespace morvane
