/*
 * Paints one activity entry per list row as a rounded tile and tells the view how tall that tile
 * is. Both entry points look the entry up by row in the model and build the same set of scaled
 * fonts from the option's font. sizeHint adds up the heights that paint then walks down with a
 * running y, so a change to a font, gap or line in one has to be made in the other.
 */
#include "features/settings/presentation/widgets/activity_tile_delegate.h"

#include <QPainter>
#include <QStringList>

#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_palette.h"
#include "features/settings/domain/activity_log_rules.h"
#include "features/settings/presentation/widgets/activity_list_model.h"

namespace morvane {

namespace {

constexpr int kPadding = 14;
// Counted into the row height by sizeHint and cut off the bottom again by paint, so the space
// between tiles belongs to the row above it.
constexpr int kGap = 8;  // between two tiles
constexpr int kBadgePadding = 8;

// Shared by measuring and drawing, so both work from identical metrics. The factors are relative
// to the view's font, and the tile grows with it.
struct TileFonts {
    QFont badge;
    QFont time;
    QFont summary;
    QFont line;

    explicit TileFonts(const QFont& base)
        : badge(styled(base, 0.8, true)),
          time(styled(base, 0.85, false)),
          summary(styled(base, 1.0, true)),
          line(styled(base, 0.9, false)) {}

    static QFont styled(QFont font, double factor, bool bold) {
        font = AppFonts::scaled(font, factor);
        font.setBold(bold);
        return font;
    }
    int badgeHeight() const { return QFontMetrics(badge).height() + 6; }
};

// One filled side is enough: a value that was added has an empty before, and one that was removed
// an empty after.
bool hasChange(const ActivityEntry& entry) {
    return !entry.before.isEmpty() || !entry.after.isEmpty();
}

}  // namespace

ActivityTileDelegate::ActivityTileDelegate(const ActivityListModel& model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model) {}

// With a badge of 20, a summary of 18 and lines of 16, the tile is 14 + 20 + 6 + 18 + 4 + 16 + 14
// = 92 high, or 112 with a change line; the gap makes the row 100 or 120.
QSize ActivityTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const TileFonts fonts(option.font);
    const int line = QFontMetrics(fonts.line).height();
    int height = kPadding + fonts.badgeHeight() + 6 + QFontMetrics(fonts.summary).height() + 4 + line + kPadding;
    if (hasChange(m_model.entries().at(index.row()))) height += 4 + line;
    // The view gives the tile its own width.
    return {0, height + kGap};
}

void ActivityTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The row is used directly as the position in the entries, so the index has to come from this
    // model and not from a sorting or filtering proxy.
    const ActivityEntry& entry = m_model.entries().at(index.row());
    const TileFonts fonts(option.font);
    // The view uses one painter for its rows, so the pen, brush, font and render hint set here
    // must not leak into the next one.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Clear of the list's scroll bar on the right.
    const QRect tile = option.rect.adjusted(0, 0, -6, -kGap);
    painter->setPen(AppFixedColors::color(AppFixedColors::kBorder));
    painter->setBrush(AppFixedColors::color(AppFixedColors::kSurface));
    painter->drawRoundedRect(tile, 12, 12);

    const int left = tile.left() + kPadding;
    const int width = tile.width() - 2 * kPadding;
    int y = tile.top() + kPadding;

    const QString badgeText = activityModuleLabel(entry.module);
    const QFontMetrics badgeMetrics(fonts.badge);
    const QRect badge(left, y, badgeMetrics.horizontalAdvance(badgeText) + 2 * kBadgePadding, fonts.badgeHeight());
    painter->setPen(Qt::NoPen);
    painter->setBrush(AppPalette::primarySoft());
    painter->drawRoundedRect(badge, 6, 6);
    painter->setFont(fonts.badge);
    painter->setPen(AppPalette::primaryDark());
    painter->drawText(badge, Qt::AlignCenter, badgeText);
    painter->setFont(fonts.time);
    painter->setPen(AppFixedColors::color(AppFixedColors::kSecondaryText));
    // The time gets what the badge leaves free. With left 14, width 300 and a badge 60 wide, the
    // box starts at 73 + 14 = 87 and is 314 - 87 = 227 wide.
    const int timeLeft = badge.right() + kPadding;
    painter->drawText(QRect(timeLeft, y, left + width - timeLeft, badge.height()), Qt::AlignRight | Qt::AlignVCenter,
                      activityTileTime(entry));
    y += badge.height() + 6;

    const QFontMetrics summaryMetrics(fonts.summary);
    painter->setFont(fonts.summary);
    painter->setPen(AppFixedColors::color(AppFixedColors::kText));
    // Long text is cut with an ellipsis, not wrapped, because sizeHint reserves exactly one line
    // for it.
    painter->drawText(QRect(left, y, width, summaryMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      summaryMetrics.elidedText(entry.summary, Qt::ElideRight, width));
    y += summaryMetrics.height() + 4;

    const QFontMetrics lineMetrics(fonts.line);
    painter->setFont(fonts.line);
    painter->setPen(AppFixedColors::color(AppFixedColors::kSecondaryText));
    QStringList lines = {entry.userName + QStringLiteral(" · ") + activityActionLabel(entry.action)};
    // The same test as in sizeHint, so the second line is drawn only where room was reserved.
    if (hasChange(entry)) lines.append(activityChange(entry));
    for (const QString& line : lines) {
        painter->drawText(QRect(left, y, width, lineMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          lineMetrics.elidedText(line, Qt::ElideRight, width));
        y += lineMetrics.height() + 4;
    }
    painter->restore();
}

}  // namespace morvane
