/*
 * Draws the sale in progress as one column: title and item count, scrolling lines, totals, and the
 * charge, clear, hold and print buttons. The constructor builds the fixed widgets once; after that
 * every billing state change runs rebuild(), which refills the lines and totals and relabels the
 * buttons. Product and shortcut key changes refresh only the part that depends on them. The pane
 * keeps no copy of the sale: each refresh reads the bloc again, and clicks go out through the
 * callbacks in the setup.
 */
#include "features/billing/presentation/widgets/bill_pane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/billing/pos_shortcut_keys.h"
#include "core/billing/qty.h"
#include "core/i18n/app_language_settings.h"
#include "core/utils/money_text.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/pages/checkout_rules.h"
#include "features/billing/presentation/widgets/cart_row.h"
#include "features/billing/presentation/widgets/clear_layout_later.h"
#include "features/billing/presentation/widgets/shortcut_bar.h"
#include "features/order/domain/bill.h"
#include "features/product/presentation/bloc/product_bloc.h"

namespace morvane {
namespace {

// Just under 0.01, so the smallest real amount still gets its row while floating-point residue
// does not. The comparison is signed, so negative amounts are left out too.
constexpr double kShownAmount = 0.009;  // amounts up to this count as none

// The object name is also the style sheet's selector, filled into both rules, so it has to be a
// valid id; the style then applies to this button and not to other widgets around it.
QPushButton* outlined(const QString& name, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setMinimumHeight(44);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "#%1 { background: #FFFFFF; border: 1px solid #CBD5E1; border-radius: 10px; font-weight: 700;"
        " color: #1F2937; padding: 0 6px; }"
        "#%1:disabled { color: #9CA3AF; border-color: #E5E7EB; }").arg(name));
    return button;
}

}  // namespace

// `setup` is moved from here, so everything below has to read m_setup.
BillPane::BillPane(BillPaneSetup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("terminalBillPane"));
    // Without this attribute a QWidget subclass does not paint the background its style sheet
    // gives it.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#terminalBillPane { background: #F8FAFC; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("terminalBillTitle"));
    m_title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 800; color: #0F172A;"));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("terminalBillCount"));
    m_count->setStyleSheet(QStringLiteral("color: #6B7280; font-weight: 600;"));
    header->addWidget(m_title, 1);
    header->addWidget(m_count);
    column->addLayout(header);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("terminalBillLines"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the width of the view, and with the horizontal bar off, rows have to fit or
    // wrap within it.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Selecting by id keeps the transparent background from spreading to the rows inside.
    scroll->setStyleSheet(QStringLiteral("#terminalBillLines, #terminalBillLinesBody { background: transparent; }"));
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("terminalBillLinesBody"));
    m_linesColumn = new QVBoxLayout(body);
    m_linesColumn->setContentsMargins(0, 0, 0, 0);
    m_linesColumn->setSpacing(8);
    scroll->setWidget(body);
    // The lines take all spare height, which keeps the totals and buttons at the bottom however
    // short the bill is.
    column->addWidget(scroll, 1);

    m_totals = new QVBoxLayout;
    m_totals->setSpacing(4);
    column->addLayout(m_totals);

    m_charge = new QPushButton(this);
    m_charge->setObjectName(QStringLiteral("terminalCharge"));
    m_charge->setMinimumHeight(56);
    m_charge->setCursor(Qt::PointingHandCursor);
    m_charge->setStyleSheet(QStringLiteral(
        "#terminalCharge { background: #0F172A; color: #FFFFFF; border: none; border-radius: 12px; font-size: 17px;"
        " font-weight: 800; }"
        "#terminalCharge:disabled { background: #E2E8F0; color: #64748B; }"));
    // Callbacks in the setup are optional, and calling an empty std::function throws, so each one
    // is checked before use.
    connect(m_charge, &QPushButton::clicked, this, [this] {
        if (m_setup.onCheckout) m_setup.onCheckout();
    });
    column->addWidget(m_charge);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    m_clear = outlined(QStringLiteral("terminalClear"), this);
    m_hold = outlined(QStringLiteral("terminalHold"), this);
    m_print = outlined(QStringLiteral("terminalPrint"), this);
    for (QPushButton* button : {m_clear, m_hold, m_print}) actions->addWidget(button, 1);
    column->addLayout(actions);
    connect(m_clear, &QPushButton::clicked, this, [this] {
        if (m_setup.onClear) m_setup.onClear();
    });
    connect(m_hold, &QPushButton::clicked, this, [this] {
        // Decided at the click from the current cart, by the same rule that labels the button in
        // rebuildButtons(): an empty cart resumes, any other is held.
        const bool empty = m_setup.billing.state().cartItems.isEmpty();
        const auto& act = empty ? m_setup.onResume : m_setup.onHold;
        if (act) act();
    });
    connect(m_print, &QPushButton::clicked, this, [this] {
        if (m_setup.onPrint) m_setup.onPrint();
    });

    connect(&m_setup.billing, &BillingBloc::stateChanged, this, &BillPane::rebuild);
    // Products matter here only to the empty bill, for its hint and banner. With lines in the
    // cart, rebuilding would only recreate the same rows.
    connect(&m_setup.products, &ProductBloc::stateChanged, this, [this] {
        if (m_setup.billing.state().cartItems.isEmpty()) rebuildLines();
    });
    // The key settings use their own listener list and not a Qt signal, so the id is kept for the
    // destructor to remove.
    m_keysListener = m_setup.keys.listenable().addListener([this] { rebuildButtons(); });
    // The signals report only later changes, so the first content has to be filled in here.
    rebuild();
}

// Qt drops the signal connections by itself, but this listener holds a plain `this` and would be
// called on a destroyed pane. The key settings therefore have to outlive the pane.
BillPane::~BillPane() {
    m_setup.keys.listenable().removeListener(m_keysListener);
}

void BillPane::rebuild() {
    const BillingState& sale = m_setup.billing.state();
    m_title->setText(sale.editingBill ? t(QStringLiteral("Edit bill")) : t(QStringLiteral("Current bill")));
    // Adds up quantities, not lines: 2 of one item and 1.5 of another count as 3.5.
    double count = 0;
    for (const CartItem& line : sale.cartItems) count += line.quantity;
    m_count->setText(Qty::counted(count, t(QStringLiteral("item")), t(QStringLiteral("items"))));
    rebuildLines();
    rebuildTotals();
    rebuildButtons();
}

// Shows either the empty-bill hint or one row per cart line. The column is emptied first, or each
// refresh would add its rows below the old ones.
void BillPane::rebuildLines() {
    clearLayoutLater(m_linesColumn);
    const BillingState& sale = m_setup.billing.state();
    QWidget* body = m_linesColumn->parentWidget();
    if (sale.cartItems.isEmpty()) {
        // An empty bill has two forms: with no products yet, the hint speaks of items from a snap
        // and no banner is added; otherwise the banner, if there is one, goes above the
        // scan-or-tap hint.
        const bool noProducts = m_setup.products.state().products.empty();
        // The banner takes no room once it has been closed for good.
        if (!noProducts && m_setup.menuSnapHint) {
            if (QWidget* banner = m_setup.menuSnapHint(/*banner=*/true)) {
                banner->setParent(body);
                m_linesColumn->addWidget(banner);
            }
        }
        auto* hint = new QLabel(noProducts ? t(QStringLiteral("Items from that snap show up on this bill together."))
                                           : t(QStringLiteral("Scan or tap items to start this bill.")),
                                body);
        hint->setObjectName(QStringLiteral("terminalBillEmpty"));
        hint->setWordWrap(true);
        hint->setAlignment(Qt::AlignCenter);
        hint->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 14px; padding: 32px 8px;"));
        m_linesColumn->addWidget(hint);
        // The stretch at the end keeps the content at the top; without it a short list would
        // spread over the full height.
        m_linesColumn->addStretch(1);
        return;
    }
    // Without a callback overselling is allowed. It is asked once per rebuild, so all rows follow
    // the same answer.
    const bool oversell = !m_setup.allowOversell || m_setup.allowOversell();
    for (const CartItem& line : sale.cartItems) {
        m_linesColumn->addWidget(
            new CartRow(line, m_setup.billing, oversell, m_setup.onEditQty, m_setup.onEditNote, body));
    }
    m_linesColumn->addStretch(1);
}

// Subtotal and TOTAL always show; discount, GST and service charge appear only above kShownAmount.
void BillPane::rebuildTotals() {
    clearLayoutLater(m_totals);
    const BillingState& sale = m_setup.billing.state();
    const BillTotals totals = m_setup.billing.totals();
    // m_totals is a layout inside the pane's own, not a widget, so the labels take the pane itself
    // as parent. The object name goes on the value, not the caption.
    const auto amountRow = [this](const QString& label, double amount, const QString& name) {
        auto* row = new QHBoxLayout;
        auto* caption = new QLabel(label, this);
        caption->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 13px;"));
        auto* value = new QLabel(moneyText(amount), this);
        value->setObjectName(name);
        value->setStyleSheet(QStringLiteral("font-weight: 600; font-size: 13px;"));
        row->addWidget(caption, 1);
        row->addWidget(value);
        m_totals->addLayout(row);
    };
    amountRow(t(QStringLiteral("Subtotal")), totals.subtotal, QStringLiteral("terminalSubtotal"));
    // The amount is kept positive and negated only for display: a discount of 10 shows as minus
    // 10.
    if (totals.discountAmount > kShownAmount)
        amountRow(Bill::discountLineLabelFor(sale.discountType, sale.discountValue), -totals.discountAmount,
                  QStringLiteral("terminalDiscount"));
    if (totals.gstAmount() > kShownAmount)
        amountRow(t(QStringLiteral("GST")), totals.gstAmount(), QStringLiteral("terminalGst"));
    if (totals.serviceChargeAmount > kShownAmount)
        amountRow(t(QStringLiteral("Service charge")), totals.serviceChargeAmount, QStringLiteral("terminalServiceCharge"));

    auto* totalRow = new QHBoxLayout;
    auto* caption = new QLabel(t(QStringLiteral("TOTAL")), this);
    caption->setStyleSheet(QStringLiteral("color: #475569; font-size: 12px; font-weight: 700; letter-spacing: 2px;"));
    // Round-off has no row of its own, so the rows above may differ from this by that amount:
    // 99.60 with a round-off of 0.40 shows 100. The charge button uses the same sum, and the two
    // have to stay alike.
    auto* total = new QLabel(moneyText(totals.totalBeforeRound + totals.roundOffAmount), this);
    total->setObjectName(QStringLiteral("terminalTotal"));
    total->setStyleSheet(QStringLiteral("font-size: 26px; font-weight: 800; color: #0F172A;"));
    totalRow->addWidget(caption, 1, Qt::AlignBottom);
    totalRow->addWidget(total);
    m_totals->addLayout(totalRow);
}

// Also runs by itself when a shortcut changes, so it reads the cart and totals again and doesn't
// rely on rebuild() having run just before.
void BillPane::rebuildButtons() {
    const BillingState& sale = m_setup.billing.state();
    const bool empty = sale.cartItems.isEmpty();
    const bool editing = sale.editingBill.has_value();
    // Read only here, so the button is as current as the last refresh.
    const bool held = m_setup.hasHeldCarts && m_setup.hasHeldCarts();
    PosShortcutKeys& keys = m_setup.keys;
    const BillTotals totals = m_setup.billing.totals();
    // `+` binds tighter than `?:`, so "Save" stands alone, while "Charge" carries both the amount
    // and its key.
    m_charge->setText(editing ? t(QStringLiteral("Save"))
                              : t(QStringLiteral("Charge")) + QStringLiteral("  ") +
                                    moneyText(totals.totalBeforeRound + totals.roundOffAmount) +
                                    keyTag(keys, PosShortcutAction::charge));
    m_charge->setEnabled(!empty);
    m_clear->setText(t(QStringLiteral("Clear")) + keyTag(keys, PosShortcutAction::clear));
    m_clear->setEnabled(!empty);
    // Held carts change the label only when the cart is empty; with lines in it the button still
    // holds, even if other carts are already waiting.
    const bool resume = empty && held;
    m_hold->setText((resume ? t(QStringLiteral("Resume")) : t(QStringLiteral("Hold"))) +
                    keyTag(keys, PosShortcutAction::hold));
    // Off while a saved bill is being edited, and also when there is neither a line to hold nor a
    // held cart to resume.
    m_hold->setEnabled(!editing && (!empty || held));
    m_print->setText(QStringLiteral("🖨 ") + t(QStringLiteral("Print")) + keyTag(keys, PosShortcutAction::print));
    // Unlike the charge button, which stays on as "Save", printing is off during an edit.
    m_print->setEnabled(!empty && !editing);
}

}  // namespace morvane
