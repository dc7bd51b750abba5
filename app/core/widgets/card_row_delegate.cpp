#include "core/widgets/card_row_delegate.h"

#include <QPainter>

#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_palette.h"
#include "core/widgets/card_list_model.h"

namespace morvane {

namespace {

constexpr int kPadding = 12;
constexpr int kBadge = 44;
constexpr int kActionWidth = 64;

QFont styled(QFont font, double factor, bool bold) {
    font = AppFonts::scaled(font, factor);
    font.setBold(bold);
    return font;
}

}  // namespace

CardRowDelegate::CardRowDelegate(const CardListModel& model, int rowHeight, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model), m_rowHeight(rowHeight) {}

QSize CardRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // The view gives the card its own width; only the height is fixed.
    return {0, m_rowHeight};
}

QRect CardRowDelegate::actionRect(const QRect& rowRect) {
    const QRect card = rowRect.adjusted(8, 4, -8, -4);
    return {card.right() - kPadding - kActionWidth, card.center().y() - 16, kActionWidth, 32};
}

void CardRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const CardRow row = m_model.row(index.row());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = option.rect.adjusted(8, 4, -8, -4);
    painter->setPen(AppFixedColors::color(AppFixedColors::kBorder));
    painter->setBrush(AppFixedColors::color(AppFixedColors::kSurface));
    painter->drawRoundedRect(card, 10, 10);

    const QRect badge(card.left() + kPadding, card.center().y() - kBadge / 2, kBadge, kBadge);
    const QColor badgeColor = row.badgeColor.isValid() ? row.badgeColor : AppPalette::primary();
    QColor soft = badgeColor;
    soft.setAlpha(28);
    painter->setPen(Qt::NoPen);
    painter->setBrush(soft);
    painter->drawRoundedRect(badge, 10, 10);
    painter->setPen(badgeColor);
    painter->setFont(styled(option.font, 1.1, true));
    painter->drawText(badge, Qt::AlignCenter, row.badge);

    const QFont bold = styled(option.font, 1.0, true);
    const QFont small = styled(option.font, 0.9, false);
    const QFontMetrics boldMetrics(bold);
    const QFontMetrics smallMetrics(small);
    const int amountWidth =
        std::max(boldMetrics.horizontalAdvance(row.amount), smallMetrics.horizontalAdvance(row.status)) + 8;
    const int actionSpace = row.action.isEmpty() ? 0 : kActionWidth + kPadding;
    const QRect right(card.right() - kPadding - actionSpace - amountWidth, card.top() + kPadding, amountWidth,
                      card.height() - 2 * kPadding);
    const int textLeft = badge.right() + kPadding;
    const int textWidth = std::max(0, right.left() - kPadding - textLeft);

    int y = card.top() + kPadding;
    painter->setFont(bold);
    painter->setPen(AppFixedColors::color(AppFixedColors::kText));
    const QFont tagFont = styled(option.font, 0.75, true);
    const QFontMetrics tagMetrics(tagFont);
    const int tagWidth = row.tag.isEmpty() ? 0 : tagMetrics.horizontalAdvance(row.tag) + 16;
    const QString title = boldMetrics.elidedText(row.title, Qt::ElideRight, std::max(0, textWidth - tagWidth));
    painter->drawText(QRect(textLeft, y, textWidth, boldMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    if (!row.tag.isEmpty()) {
        const QRect tag(textLeft + boldMetrics.horizontalAdvance(title) + 8, y + (boldMetrics.height() - tagMetrics.height() - 4) / 2,
                        tagWidth - 8, tagMetrics.height() + 4);
        painter->setPen(Qt::NoPen);
        painter->setBrush(AppPalette::primarySoft());
        painter->drawRoundedRect(tag, 6, 6);
        painter->setFont(tagFont);
        painter->setPen(AppPalette::primaryDark());
        painter->drawText(tag, Qt::AlignCenter, row.tag);
    }
    y += boldMetrics.height() + 2;
    painter->setFont(small);
    painter->setPen(AppFixedColors::color(AppFixedColors::kSecondaryText));
    for (const QString& line : {row.line1, row.line2}) {
        if (line.isEmpty()) continue;
        painter->drawText(QRect(textLeft, y, textWidth, smallMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          smallMetrics.elidedText(line, Qt::ElideRight, textWidth));
        y += smallMetrics.height() + 2;
    }

    painter->setFont(bold);
    painter->setPen(AppFixedColors::color(AppFixedColors::kText));
    const QRect amountRect(right.left(), right.top(), right.width(), boldMetrics.height());
    painter->drawText(amountRect, Qt::AlignRight | Qt::AlignVCenter, row.amount);
    painter->setFont(small);
    painter->setPen(row.statusColor);
    painter->drawText(QRect(right.left(), amountRect.bottom() + 4, right.width(), smallMetrics.height()),
                      Qt::AlignRight | Qt::AlignVCenter, row.status);
    if (!row.action.isEmpty()) {
        const QRect action = actionRect(option.rect);
        const QColor ink = row.actionColor.isValid() ? row.actionColor : AppFixedColors::color(AppFixedColors::kError);
        QColor fill = ink;
        fill.setAlpha(28);
        painter->setPen(ink);
        painter->setBrush(row.actionColor.isValid() ? fill : AppFixedColors::color(AppFixedColors::kErrorBackground));
        painter->drawRoundedRect(action, 8, 8);
        painter->drawText(action, Qt::AlignCenter, row.action);
    }
    painter->restore();
}

}  // namespace morvane
