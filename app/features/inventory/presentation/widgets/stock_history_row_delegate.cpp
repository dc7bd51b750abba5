/*
 * Measures and paints the cards of the stock history. The view asks sizeHint for a row's height,
 * which comes from cached font heights and the model's count of detail lines; paint then fetches
 * the whole movement and draws it from top to bottom with a running y. The two must agree on
 * padding, gaps and number of lines, or text runs out of its card. The wording comes from the
 * shared movement texts, so only layout, fonts and colours are decided here.
 */
#include "features/inventory/presentation/widgets/stock_history_row_delegate.h"

#include <QPainter>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "features/inventory/domain/ingredient_note.h"
#include "features/inventory/presentation/widgets/stock_direction_colors.h"
#include "features/inventory/presentation/widgets/stock_movement_list_model.h"
#include "features/inventory/presentation/widgets/stock_movement_short_code.h"
#include "features/inventory/presentation/widgets/stock_movement_texts.h"

namespace morvane {

namespace {

constexpr int kPadding = 12;
constexpr int kGap = 4;

// Sets bold and italic outright, so a style already on the given font is replaced by the
// arguments.
QFont scaled(QFont font, double factor, bool bold = false, bool italic = false) {
    font = AppFonts::scaled(font, factor);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

}  // namespace

StockHistoryRowDelegate::StockHistoryRowDelegate(const StockMovementListModel& model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model) {}

// The order matters to paint, which takes the last line for the note. A note's context is cut off
// before the translation, because shownMovementNote matches a whole note only when it is exactly
// equal. The number of lines has to match what the model's detailLines counts for the same
// movement, since the row's height rests on that count.
QStringList StockHistoryRowDelegate::detailLines(const StockMovement& movement) {
    QStringList lines;
    if (!movement.supplier.isEmpty()) lines << t("Supplier: %1").arg(movement.supplier);
    if (!movement.referenceNo.isEmpty()) lines << t("Ref: %1").arg(movement.referenceNo);
    // The recipe poster's notes carry the context it finds its movements by, which is no one's to read.
    if (!movement.note.isEmpty()) lines << shownMovementNote(noteWithoutContext(movement.note));
    return lines;
}

QSize StockHistoryRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The view asks every row's size when it lays the list out, so the lines' heights are measured
    // once per font, and the details are counted without making the row's movement (a ledger kept
    // on disk knows them from its index).
    if (!m_measured || m_measured->font != option.font)
        m_measured = Measured{.font = option.font,
                              .body = QFontMetrics(option.font).height(),
                              .small = QFontMetrics(scaled(option.font, 0.9)).height()};
    const int details = m_model.detailLines(index.row());
    // Three body lines with two gaps between them, then a gap and a small line for each detail.
    // With a body line of 16 px, a small line of 14 px and two details this is 24 + 48 + 8 + 2 *
    // 18 = 116 px.
    const int height = 2 * kPadding + 3 * m_measured->body + 2 * kGap + details * (m_measured->small + kGap);
    return {option.rect.width(), height};
}

// Draws the name with its code, the time, the amounts and then the details, moving y down by one
// line and a gap after each. A line added here needs the same room in sizeHint.
void StockHistoryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const StockMovement movement = m_model.movement(index.row());
    // Paired with the restore at the end, so the pens, brushes and fonts set here do not leak into
    // the next row.
    painter->save();
    // The 4 px left free above and below each card make the space between neighbouring rows.
    const QRect card = option.rect.adjusted(8, 4, -8, -4);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(AppFixedColors::color(AppFixedColors::kBorder));
    painter->setBrush(AppFixedColors::color(AppFixedColors::kSurface));
    painter->drawRoundedRect(card, 10, 10);

    // The card's own 4 px margin is taken off the vertical padding, so the text starts 4 + 8 = 12
    // px below the row's top, which is the kPadding that sizeHint counts.
    const QRect inner = card.adjusted(kPadding, kPadding - 4, -kPadding, -kPadding + 4);
    const QFont bold = scaled(option.font, 1.0, true);
    const QFont small = scaled(option.font, 0.9);
    const QString code = stockMovementShortCode(movement.type);
    const QFontMetrics codeMetrics(small);
    // The extra 12 px give the code 6 px of room on either side once it is centred in its box.
    const int codeWidth = codeMetrics.horizontalAdvance(code) + 12;
    const int lineHeight = QFontMetrics(option.font).height();
    int y = inner.top();

    painter->setFont(bold);
    painter->setPen(AppFixedColors::color(AppFixedColors::kText));
    // The name gives up the width of the code box and a small gap, and is elided to that same
    // width, so a long name never runs under the code.
    painter->drawText(QRect(inner.left(), y, inner.width() - codeWidth - 8, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(bold).elidedText(movement.productName, Qt::ElideRight, inner.width() - codeWidth - 8));
    const QRect codeBox(inner.right() - codeWidth, y + 2, codeWidth, lineHeight - 4);
    painter->setPen(Qt::NoPen);
    painter->setBrush(AppFixedColors::color(AppFixedColors::kPageBackground));
    painter->drawRoundedRect(codeBox, 4, 4);
    painter->setFont(small);
    painter->setPen(AppFixedColors::color(AppFixedColors::kSecondaryText));
    painter->drawText(codeBox, Qt::AlignCenter, code);
    y += lineHeight + kGap;

    // Only the font changes here; the time keeps the secondary colour set for the code.
    painter->setFont(option.font);
    painter->drawText(QRect(inner.left(), y, inner.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      movementTime(movement, true));
    y += lineHeight + kGap;

    const QString amount = movementSignedQuantity(movement);
    painter->setFont(bold);
    painter->setPen(stockDirectionColor(movement));
    painter->drawText(QRect(inner.left(), y, inner.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, amount);
    // Measured in the bold font the amount was drawn with, plus 12 px, so that the stock change
    // starts clear of it.
    const int amountWidth = QFontMetrics(bold).horizontalAdvance(amount) + 12;
    painter->setFont(option.font);
    painter->setPen(AppFixedColors::color(AppFixedColors::kText));
    painter->drawText(QRect(inner.left() + amountWidth, y, inner.width() - amountWidth, lineHeight),
                      Qt::AlignLeft | Qt::AlignVCenter, movementStockChange(movement));
    painter->setPen(AppFixedColors::color(AppFixedColors::kSecondaryText));
    // Shares the line with the amounts and is aligned to the right edge. Without a unit cost the
    // text is empty and nothing is drawn.
    painter->drawText(QRect(inner.left(), y, inner.width(), lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                      movementUnitCost(movement));
    y += lineHeight + kGap;

    const QStringList details = detailLines(movement);
    const int smallHeight = QFontMetrics(small).height();
    for (int i = 0; i < details.size(); ++i) {
        // detailLines appends the note last, so when there is one it is the final line. It is set
        // in italics to stand apart from the supplier and the reference.
        const bool note = !movement.note.isEmpty() && i == details.size() - 1;
        painter->setFont(note ? scaled(option.font, 0.9, false, true) : small);
        painter->setPen(AppFixedColors::color(AppFixedColors::kSecondaryText));
        painter->drawText(QRect(inner.left(), y, inner.width(), smallHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          details[i]);
        y += smallHeight + kGap;
    }
    painter->restore();
}

}  // namespace morvane
