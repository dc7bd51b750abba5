#include "features/billing/presentation/widgets/cart_line_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "core/billing/qty.h"
#include "core/i18n/app_language_settings.h"
#include "core/i18n/unit_names.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/utils/money_text.h"
#include "core/utils/number_text.h"
#include "core/widgets/product_thumbnail.h"
#include "features/billing/domain/sale_guards.h"

namespace morvane {
namespace {

QToolButton* iconButton(AppIconKind icon, QRgb color, const QString& tip, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(appIcon(icon, AppFixedColors::color(color), 20));
    button->setIconSize({20, 20});
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

QString CartLineRow::billPriceNote(const CartItem& line) {
    // A batch's own price is no saving: the line says whose price it is.
    if (line.sellsAtLotPrice()) return QStringLiteral(" · ") + lotPriceNote(line);
    if (!line.priceOverride || std::fabs(*line.priceOverride - line.product.price) <= kMoneyEpsilon) return {};
    return QStringLiteral(" · ") + t("saved") + QStringLiteral(" ₹") +
           groupedAmountText(line.product.price, 0);
}

QString CartLineRow::lotPriceNote(const CartItem& line) {
    if (!line.sellsAtLotPrice()) return {};
    return t("Batch {batch} price", {{QStringLiteral("batch"), line.batchNo}});
}

QString CartLineRow::subtitleOf(const CartItem& line) {
    const QString& unit = line.product.unit;
    QString text =
        Qty::format(line.quantity, unit) + QLatin1Char(' ') + shownUnit(unit) + QStringLiteral(" × ₹") +
        groupedAmountText(line.priceOverride.value_or(line.product.price), 2) + billPriceNote(line);
    if (line.discountPercent > kMoneyEpsilon)
        text += QStringLiteral(" · ") + fixedNumberText(line.discountPercent, 0) + QStringLiteral("% off");
    if (!line.note.isEmpty()) text += QStringLiteral(" · ") + line.note;
    return text;
}

CartLineRow::CartLineRow(const CartItem& line, QWidget* parent) : QWidget(parent), m_lineId(line.lineId) {
    setObjectName(QStringLiteral("cartLine_") + line.lineId);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(12);
    auto* thumbnail = new ProductThumbnail(line.product.imagePath.value_or(QString()),
                                           {.side = 44, .cornerRadius = 8, .listCopyEnough = true}, this);
    row->addWidget(thumbnail);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(line.product.saleTitle(), this);
    title->setObjectName(QStringLiteral("cartLineTitle"));
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* subtitle = new QLabel(subtitleOf(line), this);
    subtitle->setObjectName(QStringLiteral("cartLineSubtitle"));
    subtitle->setTextFormat(Qt::PlainText);
    subtitle->setWordWrap(true);
    QPalette grey = subtitle->palette();
    grey.setColor(QPalette::WindowText, AppFixedColors::color(AppFixedColors::kSecondaryText));
    subtitle->setPalette(grey);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);

    auto* amount = new QLabel(moneyText(line.unitNet() * line.chargeableQty(), 2), this);
    amount->setObjectName(QStringLiteral("cartLineAmount"));
    amount->setTextFormat(Qt::PlainText);
    amount->setFont(bold);
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(amount);
    m_price = iconButton(AppIconKind::edit, AppFixedColors::kSecondaryText, t("Edit price"),
                         QStringLiteral("cartLinePrice"), this);
    m_delete = iconButton(AppIconKind::deleteBin, AppFixedColors::kError, t("Delete entry"),
                          QStringLiteral("cartLineDelete"), this);
    row->addWidget(m_price);
    row->addWidget(m_delete);
    connect(m_price, &QToolButton::clicked, this, &CartLineRow::priceAsked);
    connect(m_delete, &QToolButton::clicked, this, &CartLineRow::removeAsked);
}

void CartLineRow::mousePressEvent(QMouseEvent* event) {
    m_tap.press(*event);
    QWidget::mousePressEvent(event);
}

void CartLineRow::mouseDoubleClickEvent(QMouseEvent* event) {
    m_tap.doubleClick();
    event->ignore();
}

void CartLineRow::mouseReleaseEvent(QMouseEvent* event) {
    if (m_tap.release(*event, *this)) emit opened();
    QWidget::mouseReleaseEvent(event);
}

}  // namespace morvane
