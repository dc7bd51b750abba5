/*
 * Shows the cart's lines in a scrolling bottom sheet and rebuilds them when the cart changes. A
 * press in a row goes out through m_setQuantity; the sheet never edits the cart or its own copy.
 * The change comes back as BillingBloc::stateChanged, and refresh() then takes a new copy into
 * m_shown and makes new rows. The same copy gives panelHeight() its line count, so the rows and
 * the height agree.
 */
#include "features/restaurant/presentation/order/table_lines_sheet.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "core/billing/qty.h"
#include "core/i18n/app_language_settings.h"
#include "core/widgets/sheet_text.h"
#include "features/billing/presentation/widgets/clear_layout_later.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/restaurant/presentation/order/order_line_row.h"

namespace morvane {

// The rows are filled before present(), so the sheet first appears with its content and a height
// that fits it.
TableLinesSheet::TableLinesSheet(QWidget* host, BillingBloc& billing, SetQuantity setQuantity)
    : ModalOverlay(host, Placement::bottomSheet), m_billing(billing), m_setQuantity(std::move(setQuantity)) {
    setObjectName(QStringLiteral("tableLinesSheet"));
    auto* column = new QVBoxLayout(panel());
    column->setContentsMargins(20, 30, 20, 20);
    column->setSpacing(6);
    column->addWidget(sheetText(t(QStringLiteral("This table")), 1.3, true, panel()));
    auto* hint = sheetText(t(QStringLiteral("Add more, lower the quantity, or remove an item.")), 0.9, false, panel());
    makeSecondary(hint);
    hint->setWordWrap(true);
    column->addWidget(hint);
    m_scroll = new QScrollArea(panel());
    m_scroll->setObjectName(QStringLiteral("tableLinesList"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget(m_scroll);
    list->setObjectName(QStringLiteral("tableLinesRows"));
    list->setStyleSheet(QStringLiteral("QWidget#tableLinesRows { background: transparent; }"));
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(0, 8, 0, 0);
    m_rows->setSpacing(6);
    m_scroll->setWidget(list);
    column->addWidget(m_scroll);
    // stateChanged also fires for changes that leave the lines alone. Comparing with m_shown
    // avoids rebuilding the rows, and replacing a button under the finger, for those.
    connect(&m_billing, &BillingBloc::stateChanged, this, [this] {
        if (m_billing.state().cartItems != m_shown) refresh();
    });
    refresh();
    present();
}

// On a screen 800 high the cap is 576 - 72 = 504: 3 lines give 228, while 10 lines would need 760
// and get 504, the rest being scrolled. The outer max wins over the cap, so no lines, or a very
// low screen, still give 76.
int TableLinesSheet::listHeight(int lines, int screenHeight) {
    const int most = static_cast<int>(0.72 * screenHeight) - 72;
    return std::max(kRowHeight, std::min(lines * kRowHeight, most));
}

void TableLinesSheet::dismissed() {
    if (closeOverlay()) emit closed();
}

int TableLinesSheet::panelHeight(int /*width*/) const {
    // The list scrolls, so its own wish is not the panel's: the heading plus the rows that fit.
    const int rest = panel()->layout()->sizeHint().height() - m_scroll->sizeHint().height();
    return std::min(height(), rest + listHeight(static_cast<int>(m_shown.size()), height()));
}

// This can run while a click on one of the old rows is still being delivered, since that click may
// be what changed the cart. Deleting the rows on the spot could destroy the button that is
// emitting, hence the deferred clearing.
void TableLinesSheet::refresh() {
    m_shown = m_billing.state().cartItems;
    clearLayoutLater(m_rows);
    if (m_shown.isEmpty()) {
        auto* empty = sheetText(t(QStringLiteral("No items on this table yet.")), 1.0, false, m_rows->parentWidget());
        empty->setObjectName(QStringLiteral("tableLinesEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        m_rows->addWidget(empty);
    }
    for (const CartItem& line : m_shown) {
        // The handler holds its own copy of the line, because m_shown is replaced at the next
        // refresh while an old row may still exist.
        QFrame* row = orderLineRow(line,
                                       {.step = Qty::step(line.product.unit),
                                        .setQuantity = [this, line](double quantity) { m_setQuantity(line, quantity); },
                                        .edit = {},
                                        .removable = true},
                                       m_rows->parentWidget());
        // Row and spacing together make kRowHeight, 70 + 6 = 76, which is what listHeight() counts
        // per line. Change one and the other has to follow.
        row->setMinimumHeight(kRowHeight - m_rows->spacing());
        m_rows->addWidget(row);
    }
    // The stretch takes up spare height, so a few rows stay at the top instead of spreading out.
    m_rows->addStretch(1);
    place();
}

// The sheet covers the whole window, not just `context`. Without a context nothing is opened and
// the result is null, so callers need to check it.
TableLinesSheet* showTableLinesSheet(QWidget* context, BillingBloc& billing, TableLinesSheet::SetQuantity setQuantity) {
    return context ? new TableLinesSheet(context->window(), billing, std::move(setQuantity)) : nullptr;
}

}  // namespace morvane
