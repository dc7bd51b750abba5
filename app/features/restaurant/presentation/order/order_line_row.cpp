/*
 * Builds the widget row for one cart line, with the texts on the left and the quantity buttons on
 * the right. The row keeps no model: it reads the line once, copies the callbacks into the button
 * handlers, and reports each press as a complete new quantity through setQuantity. Whoever holds
 * the row therefore replaces it when the line changes. Children belong to the row through Qt
 * parenting, so deleting the row removes the buttons and their connections together.
 */
#include "features/restaurant/presentation/order/order_line_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/billing/qty.h"
#include "core/i18n/app_language_settings.h"
#include "core/utils/money_text.h"
#include "core/widgets/sheet_text.h"
#include "features/restaurant/presentation/order/table_order_labels.h"

namespace morvane {
namespace {

// The object name and the buttonStyle property are hooks a style sheet can select on, so they have
// to stay in step with any rule that uses them. The fixed 40 by 40 size keeps all the buttons of a
// row alike whatever their text or icon.
QPushButton* stepButton(const QString& text, const QString& name, const QString& tip, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setProperty("buttonStyle", QStringLiteral("outlined"));
    b->setFixedSize(40, 40);
    return b;
}

}  // namespace

QFrame* orderLineRow(const CartItem& line, OrderLineRowActions actions, QWidget* parent) {
    auto* row = new QFrame(parent);
    row->setObjectName(QStringLiteral("tableOrderLine_") + line.product.id);
    // The selector names this one frame. A bare background rule would also reach the labels and
    // buttons inside it.
    row->setStyleSheet(QStringLiteral("QFrame#%1 { background: #F4F6F8; border-radius: 10px; }").arg(row->objectName()));
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(10, 6, 6, 6);
    auto* text = new QVBoxLayout;
    text->setSpacing(0);
    auto* name = sheetText(line.product.name, 1.0, true, row);
    name->setWordWrap(true);
    text->addWidget(name);
    // The note is trimmed for the test and for display, so one made of spaces adds no empty label.
    if (!line.note.trimmed().isEmpty()) {
        auto* note = sheetText(line.note.trimmed(), 0.85, false, row);
        QPalette orange = note->palette();
        orange.setColor(QPalette::WindowText, QColor(0xC2, 0x41, 0x0C));
        note->setPalette(orange);
        text->addWidget(note);
    }
    text->addWidget(sheetText(moneyText(line.total()), 0.9, false, row));
    // A screen reader hears which line each small button belongs to, as on the counter's bill.
    const QList<std::pair<QString, QString>> item{{QStringLiteral("item"), line.product.name}};
    // With an edit callback the text column becomes the content of a flat button, so the whole
    // text area takes the tap. Without one the same column goes straight into the row. The column
    // has no owner until one of these branches adopts it.
    if (actions.edit) {
        auto* textButton = new QPushButton(row);
        textButton->setObjectName(QStringLiteral("tableOrderLineNote"));
        textButton->setAccessibleName(t(QStringLiteral("Note for {item}"), item));
        textButton->setFlat(true);
        textButton->setLayout(text);
        // QPushButton works out its size from its own text and icon and ignores a layout placed
        // inside it. Without this minimum a wrapped name or a note would be cut off, and it must
        // be read after the last label was added.
        textButton->setMinimumHeight(text->sizeHint().height());
        textButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        QObject::connect(textButton, &QPushButton::clicked, row, actions.edit);
        rowLayout->addWidget(textButton, 1);
    } else {
        rowLayout->addLayout(text, 1);
    }
    // Both handlers count from the quantity at build time. At 2 with a step of 1, Less sends 1 and
    // More sends 3, however often they are pressed, until the row is rebuilt.
    const double quantity = line.quantity;
    // The callback is copied because `actions` is gone once this function returns. The buttons
    // call it unchecked, so it has to be set, unlike `edit`.
    const auto set = actions.setQuantity;
    auto* less = stepButton(QStringLiteral("\u2212"), QStringLiteral("tableOrderLess"), t(QStringLiteral("Less")), row);
    less->setAccessibleName(t(QStringLiteral("One less {item}"), item));
    QObject::connect(less, &QPushButton::clicked, row, [set, quantity, step = actions.step] { set(quantity - step); });
    auto* count = sheetText(Qty::format(quantity, line.product.unit), 1.0, true, row);
    count->setObjectName(QStringLiteral("tableOrderLineQty"));
    // A minimum width keeps Less and More from shifting as short quantities change.
    count->setMinimumWidth(44);
    count->setAlignment(Qt::AlignCenter);
    auto* more = stepButton(QStringLiteral("+"), QStringLiteral("tableOrderMore"), t(QStringLiteral("More")), row);
    more->setAccessibleName(t(QStringLiteral("One more {item}"), item));
    QObject::connect(more, &QPushButton::clicked, row, [set, quantity, step = actions.step] { set(quantity + step); });
    rowLayout->addWidget(less);
    rowLayout->addWidget(count);
    rowLayout->addWidget(more);
    if (actions.removable) {
        auto* remove = stepButton(QString(), QStringLiteral("tableOrderRemove"), t(QStringLiteral("Remove")), row);
        remove->setIcon(row->style()->standardIcon(QStyle::SP_TrashIcon));
        remove->setAccessibleName(t(QStringLiteral("Remove {item}"), item));
        // Sends 0 outright instead of stepping down, so one press is enough at any quantity.
        QObject::connect(remove, &QPushButton::clicked, row, [set] { set(0); });
        rowLayout->addWidget(remove);
    }
    return row;
}

}  // namespace morvane
