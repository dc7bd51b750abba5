#include "features/billing/presentation/widgets/cart_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/billing/qty.h"
#include "core/i18n/app_language_settings.h"
#include "core/utils/money_text.h"
#include "core/widgets/product_thumbnail.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/pages/checkout_rules.h"
#include "features/billing/presentation/widgets/cart_line_row.h"

namespace morvane {
namespace {

constexpr double kStepTolerance = 0.0001;
constexpr double kStockTolerance = 0.0000001;

QToolButton* textButton(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

double CartRow::lineAmount(const CartItem& line) {
    return line.unitNet() * line.product.schemeChargeableQty(line.quantity);
}

QString CartRow::priceLine(const CartItem& line) {
    const double unitPrice = line.priceOverride.value_or(line.product.price);
    QString text = moneyText(unitPrice) + QStringLiteral(" × ") +
                   Qty::formatWithUnit(line.product.unit, line.quantity) + QStringLiteral("  =  ") +
                   moneyText(lineAmount(line));
    if (const QString lot = CartLineRow::lotPriceNote(line); !lot.isEmpty()) text += QStringLiteral("  ·  ") + lot;
    return text;
}

CartRow::CartRow(const CartItem& line, BillingBloc& billing, bool allowOversell,
                 std::function<void(const CartItem&)> onEditQty, std::function<void(const CartItem&)> onEditNote,
                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("terminalCartRow_") + line.lineId);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#%1 { background: #FFFFFF; border: 1px solid #E5E7EB; border-radius: 12px; }")
                      .arg(objectName()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);
    row->addWidget(new ProductThumbnail(line.product.imagePath.value_or(QString()),
                                        {.side = 56, .cornerRadius = 10, .listCopyEnough = true}, this),
                   0, Qt::AlignTop);

    auto* middle = new QVBoxLayout;
    middle->setSpacing(2);
    auto* title = new QLabel(this);
    title->setObjectName(QStringLiteral("terminalCartRowTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 14px;"));
    title->setText(title->fontMetrics().elidedText(line.product.saleTitle(), Qt::ElideRight, 200));
    title->setToolTip(line.product.saleTitle());
    middle->addWidget(title);
    auto* price = new QLabel(priceLine(line), this);
    price->setObjectName(QStringLiteral("terminalCartRowPrice"));
    price->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 12px;"));
    middle->addWidget(price);
    auto* edits = new QHBoxLayout;
    edits->setSpacing(4);
    QToolButton* qty = textButton(t(QStringLiteral("Qty")), QStringLiteral("terminalCartRowQty"), this);
    QToolButton* note = textButton(t(QStringLiteral("Note")), QStringLiteral("terminalCartRowNote"), this);
    connect(qty, &QToolButton::clicked, this, [onEditQty, line] {
        if (onEditQty) onEditQty(line);
    });
    connect(note, &QToolButton::clicked, this, [onEditNote, line] {
        if (onEditNote) onEditNote(line);
    });
    // A screen reader hears which line each small button belongs to.
    const QList<std::pair<QString, QString>> item{{QStringLiteral("item"), line.product.saleTitle()}};
    qty->setAccessibleName(t(QStringLiteral("Qty of {item}"), item));
    note->setAccessibleName(t(QStringLiteral("Note for {item}"), item));
    edits->addWidget(qty);
    edits->addWidget(note);
    edits->addStretch(1);
    middle->addLayout(edits);
    row->addLayout(middle, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    auto* amount = new QLabel(moneyText(lineAmount(line)), this);
    amount->setObjectName(QStringLiteral("terminalCartRowAmount"));
    amount->setAlignment(Qt::AlignRight);
    amount->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 14px;"));
    right->addWidget(amount);
    auto* steps = new QHBoxLayout;
    steps->setSpacing(4);
    QToolButton* minus = textButton(QStringLiteral("−"), QStringLiteral("terminalCartRowMinus"), this);
    QToolButton* plus = textButton(QStringLiteral("+"), QStringLiteral("terminalCartRowPlus"), this);
    for (QToolButton* button : {minus, plus}) {
        button->setFixedSize(30, 30);
        button->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid #CBD5E1; border-radius: 15px;"
                                             " font-size: 16px; font-weight: 700; }"
                                             "QToolButton:disabled { color: #CBD5E1; border-color: #E5E7EB; }"));
    }
    minus->setAccessibleName(t(QStringLiteral("One less {item}"), item));
    plus->setAccessibleName(t(QStringLiteral("One more {item}"), item));
    const QString unit = line.product.unit;
    const double step = Qty::step(unit);
    connect(minus, &QToolButton::clicked, this, [&billing, line, unit, step] {
        if (line.quantity > step + kStepTolerance) {
            billing.add(UpdateQuantityEvent{line.lineId, Qty::round(unit, line.quantity - step)});
        } else {
            billing.add(RemoveProductFromCartEvent{line.lineId});
        }
    });
    connect(plus, &QToolButton::clicked, this, [&billing, line, unit, step] {
        billing.add(UpdateQuantityEvent{line.lineId, Qty::round(unit, line.quantity + step)});
    });
    // This line's quantity alone against the stock; the engine checks the whole cart again.
    plus->setEnabled(allowOversell || line.quantity < line.product.stock - kStockTolerance);
    steps->addStretch(1);
    steps->addWidget(minus);
    steps->addWidget(plus);
    right->addLayout(steps);
    row->addLayout(right);
}

}  // namespace morvane
