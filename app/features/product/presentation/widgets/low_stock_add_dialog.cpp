/*
 * Takes a quantity for one product, sends it to the shared inventory holder as a stock-in movement
 * and waits for the holder's next states. While it waits the dialog is busy and both buttons are
 * off. A step into the error status makes it usable again, and a newly created movement of this
 * product accepts it. Each state is compared with the one before, so old errors and old movements
 * do not count as the answer.
 */
#include "features/product/presentation/widgets/low_stock_add_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/billing/qty.h"
#include "core/i18n/app_language_settings.h"
#include "core/utils/number_text.h"
#include "core/widgets/app_toast.h"
#include "features/inventory/domain/stock_movement_notes.h"
#include "features/inventory/presentation/bloc/inventory_bloc.h"

namespace morvane {

LowStockAddDialog::LowStockAddDialog(const Product& product, InventoryBloc& inventory, QWidget* parent)
    : QDialog(parent), m_product(product), m_inventory(inventory), m_previous(inventory.state()) {
    setObjectName(QStringLiteral("low_stock_add_dialog"));
    setWindowTitle(t(QStringLiteral("Add stock")));
    auto* column = new QVBoxLayout(this);
    auto* name = new QLabel(product.name, this);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    column->addWidget(name);
    column->addWidget(new QLabel(t(QStringLiteral("Current stock")) + QLatin1Char(' ') +
                                     Qty::format(product.stock, product.unit),
                                 this));
    column->addWidget(new QLabel(t(QStringLiteral("Quantity to add")), this));
    m_quantity = new QLineEdit(this);
    m_quantity->setObjectName(QStringLiteral("low_stock_quantity"));
    m_quantity->setPlaceholderText(QStringLiteral("0"));
    // This filters characters only; whether the text is a number is decided in submit().
    m_quantity->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), m_quantity));
    column->addWidget(m_quantity);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = new QPushButton(t(QStringLiteral("Cancel")), this);
    m_cancel->setObjectName(QStringLiteral("low_stock_cancel"));
    m_add = new QPushButton(t(QStringLiteral("Add")), this);
    m_add->setObjectName(QStringLiteral("low_stock_submit"));
    m_add->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_add);
    column->addLayout(buttons);
    m_quantity->setFocus();

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_add, &QPushButton::clicked, this, &LowStockAddDialog::submit);
    connect(m_quantity, &QLineEdit::returnPressed, this, [this] {
        if (!m_busy) submit();
    });
    connect(&m_inventory, &InventoryBloc::stateChanged, this, &LowStockAddDialog::onInventoryState);
}

void LowStockAddDialog::submit() {
    // Return in the field can arrive here twice, from returnPressed and from the default button.
    // Once the first has sent the movement, the second ends here.
    if (m_busy) return;
    const double quantity = parseFiniteNumber(m_quantity->text().trimmed()).value_or(0);
    // Text that gives no number counts as 0, so an empty field and "0" both end in the warning and
    // nothing is sent.
    if (!(quantity > 0)) {
        AppToast::warning(this, t(QStringLiteral("Quantity to add")));
        return;
    }
    // Busy and the fresh snapshot come before add(): onInventoryState() ignores states while not
    // busy, and an answer may arrive before add() returns.
    setBusy(true);
    m_previous = m_inventory.state();
    m_inventory.add(CreateInventoryMovement{{
        .productId = m_product.id,
        .type = StockMovementType::stockIn,
        .quantity = quantity,
        .note = movement_notes::kRestock.toString(),
    }});
}

void LowStockAddDialog::setBusy(bool busy) {
    m_busy = busy;
    m_cancel->setEnabled(!busy);
    m_add->setEnabled(!busy);
}

void LowStockAddDialog::onInventoryState() {
    const InventoryState state = m_inventory.state();
    // The exchange comes before the busy check so that m_previous also follows states that arrive
    // while the dialog is idle.
    const InventoryState previous = std::exchange(m_previous, state);
    if (!m_busy) return;
    if (state.status == InventoryStatus::error && previous.status != InventoryStatus::error) {
        // The typed quantity stays in the field, so the user can press Add again.
        setBusy(false);
        AppToast::error(this, state.message.value_or(t(QStringLiteral("Add stock"))));
        return;
    }
    // Another screen's movement, reported by the same holder, must not close this one.
    if (state.lastCreated && state.lastCreated->productId == m_product.id && state.lastCreated != previous.lastCreated)
        accept();
}

}  // namespace morvane
