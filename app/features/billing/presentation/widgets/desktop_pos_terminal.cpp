/*
 * Lays out the wide billing counter: a top bar, the catalogue beside the bill, and a bar of
 * shortcuts below. Clicks and hardware keys end in the callbacks and navigation handed in at
 * construction, and the cart is read from the billing state each time a key or checkout needs it.
 * The key handler is registered once the panes exist and removed first on destruction. The search
 * field is only borrowed: the top bar takes it in, and the destructor lets it go before the child
 * widgets are deleted.
 */
#include "features/billing/presentation/widgets/desktop_pos_terminal.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/billing/pos_shortcut_keys.h"
#include "core/i18n/app_language_settings.h"
#include "core/layout/pos_layout.h"
#include "core/theme/app_fixed_colors.h"
#include "core/widgets/app_icon.h"
#include "core/window/desktop_fullscreen_button.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/widgets/bill_pane.h"
#include "features/billing/presentation/widgets/bill_tile_size_button.h"
#include "features/billing/presentation/widgets/catalog_pane.h"
#include "features/billing/presentation/widgets/shortcut_bar.h"

namespace morvane {
namespace {

// The name serves as both object name and style selector, so the rules apply to this button alone.
// It must therefore be a valid style sheet identifier.
QPushButton* barButton(const QString& text, const QString& name, bool outlined, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(38);
    button->setStyleSheet(
        outlined ? QStringLiteral("#%1 { background: #FFFFFF; border: 1px solid #CBD5E1; border-radius: 10px;"
                                  " padding: 0 12px; font-weight: 700; color: #1F2937; }")
                       .arg(name)
                 : QStringLiteral("#%1 { background: transparent; border: none; padding: 0 8px; font-weight: 700;"
                                  " color: #1D4ED8; }")
                       .arg(name));
    return button;
}

}  // namespace

// m_search is read from m_inputs and not from the moved parameter, so m_inputs has to be declared
// before it in the class.
DesktopPosTerminal::DesktopPosTerminal(DesktopPosTerminalInputs inputs, DesktopPosTerminalServices services,
                                       QWidget* parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_services(std::move(services)), m_search(m_inputs.searchField) {
    setObjectName(QStringLiteral("desktopPosTerminal"));
    // Lets the terminal itself hold the focus, which focusSearch falls back on when there is no
    // search field.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(t(QStringLiteral("New bill")));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(topBar());

    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    // inStockOnly is worked out once, here: it is true only if both callbacks are set and both
    // answer true. A later change of either setting does not reach this value.
    m_catalog = new CatalogPane(
        {
            .inputs = m_inputs,
            .products = m_services.products,
            .billing = m_services.billing,
            .recipes = m_services.recipes,
            .tracksStock = m_services.tracksStock,
            .allowOversell = m_services.allowOversell,
            .menuSnapHint = m_services.menuSnapHint,
            .inStockOnly = m_services.tracksStock && m_services.tracksStock() && m_services.hideOutOfStock &&
                           m_services.hideOutOfStock(),
        },
        this);
    row->addWidget(m_catalog, 1);
    auto* divider = new QFrame(this);
    divider->setFixedWidth(1);
    divider->setStyleSheet(QStringLiteral("background: #E5E7EB;"));
    row->addWidget(divider);
    // Checkout goes through goCheckout, so the pane's request and the keys share the same
    // empty-cart check and the same return of focus.
    m_bill = new BillPane(
        {
            .billing = m_services.billing,
            .products = m_services.products,
            .keys = m_services.keys,
            .hasHeldCarts = m_services.hasHeldCarts,
            .allowOversell = m_services.allowOversell,
            .onHold = m_inputs.onHold,
            .onResume = m_inputs.onResumeHeld,
            .onClear = m_inputs.onClear,
            .onPrint = m_inputs.onQuickPrint,
            .onCheckout = [this] { goCheckout(); },
            .onEditQty = m_inputs.onEditQty,
            .onEditNote = m_inputs.onEditNote,
            .menuSnapHint = m_services.menuSnapHint,
        },
        this);
    // A starting width; the resize and show events pick the narrow or wide one from the layout.
    m_bill->setFixedWidth(kBillPaneNarrow);
    row->addWidget(m_bill);
    column->addLayout(row, 1);
    column->addWidget(new ShortcutBar(m_services.keys, this));

    // The handler captures this, so its id is kept for the destructor to remove it.
    m_keyHandler = HardwareKeyboard::instance().addHandler([this](LogicalKey key) { return onKey(key); });
}

DesktopPosTerminal::~DesktopPosTerminal() {
    // Removed before anything is torn down, so that no key reaches a terminal with its panes gone.
    HardwareKeyboard::instance().removeHandler(m_keyHandler);
    // The panes read this terminal's inputs as they go, so they go first.
    delete m_catalog;
    delete m_bill;
    // The field is the counter page's: it outlives the terminal for the narrow layout.
    if (m_search && m_search->parent() && isAncestorOf(m_search)) {
        // Without a new parent the field would be deleted along with the top bar. The check above
        // leaves alone a field that has already moved elsewhere.
        m_search->hide();
        m_search->setParent(nullptr);
        // Undoes the scanner icon set in topBar.
        m_search->setLeadingIcon(AppIconKind::search);
    }
}

// Builds the bar from left to right. The alteration button, the search field and the syncing chip
// appear only if they were supplied.
QWidget* DesktopPosTerminal::topBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("terminalTopBar"));
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setStyleSheet(QStringLiteral("#terminalTopBar { background: #FFFFFF; border-bottom: 1px solid #E5E7EB; }"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);

    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("terminalBack"));
    back->setToolTip(t(QStringLiteral("Back")));
    back->setAccessibleName(back->toolTip());
    back->setIcon(appIcon(AppIconKind::arrowBack, AppFixedColors::color(AppFixedColors::kText), 22));
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [this] { m_services.navigation.popOrGo(QStringLiteral("/")); });
    row->addWidget(back);

    auto* title = new QLabel(t(QStringLiteral("Billing counter")), bar);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 800; color: #0F172A;"));
    row->addWidget(title);

    QPushButton* fast = barButton(QStringLiteral("⌨  ") + t(QStringLiteral("Fast billing")),
                                  QStringLiteral("terminalFastBilling"), false, bar);
    connect(fast, &QPushButton::clicked, this, [this] {
        if (m_services.navigation.push) m_services.navigation.push(QStringLiteral("/billing/fast"), {}, {});
    });
    row->addWidget(fast);
    QPushButton* custom =
        barButton(QStringLiteral("+  ") + t(QStringLiteral("Custom item")), QStringLiteral("terminalCustomItem"), true, bar);
    connect(custom, &QPushButton::clicked, this, [this] {
        if (m_inputs.onCustomItem) m_inputs.onCustomItem();
    });
    row->addWidget(custom);
    // Decided once at construction: without the callback there is no button, so its slot can call
    // it unchecked. The custom item button is always there and checks on each click.
    if (m_inputs.onAlteration) {
        QPushButton* alteration = barButton(QStringLiteral("✂  ") + t(QStringLiteral("Alteration")),
                                            QStringLiteral("terminalAlteration"), true, bar);
        connect(alteration, &QPushButton::clicked, this, [this] { m_inputs.onAlteration(); });
        row->addWidget(alteration);
    }

    if (m_search) {
        CounterSearchField* search = m_search;
        search->setParent(bar);
        search->setFixedHeight(44);
        search->setStyleSheet(QStringLiteral("QLineEdit { padding: 0 8px; font-size: 14px; border: 1px solid #CBD5E1;"
                                             " border-radius: 10px; background: #FFFFFF; }"
                                             "QLineEdit:focus { border-color: #2563EB; }"));
        // The hint names F2 whatever the search key is bound to.
        search->setPlaceholderText(t(QStringLiteral("Scan barcode or type name / code  ·  Enter to add  ·  F2 focus")));
        search->setLeadingIcon(AppIconKind::barcodeScan);
        // The page's own clear empties the field; here the cashier types on at once.
        connect(search->clearAction(), &QAction::triggered, this, [this] { focusSearch(); });
        // The field is checked again at the time of the key press, as it belongs to the page and
        // not to this bar.
        connect(search, &QLineEdit::returnPressed, this, [this] {
            if (m_inputs.onSearchSubmitted && m_search) m_inputs.onSearchSubmitted(m_search->text());
        });
        row->addWidget(search, 1);
        // Changing a widget's parent hides it, so it has to be shown again.
        search->show();
    } else {
        // Takes the field's place as the stretching part, which keeps the remaining buttons at the
        // right.
        row->addStretch(1);
    }
    if (m_services.syncingChip) row->addWidget(m_services.syncingChip(bar));
    row->addWidget(new BillTileSizeButton(std::nullopt, bar));
    row->addWidget(new DesktopFullscreenButton(m_services.fullscreen, /*onDark=*/false, bar));
    return bar;
}

void DesktopPosTerminal::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The bill keeps one of two fixed widths, and the catalogue, the only stretching part of the
    // row, absorbs the rest.
    m_bill->setFixedWidth(PosLayout::isWide(this) ? kBillPaneWide : kBillPaneNarrow);
}

void DesktopPosTerminal::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_bill->setFixedWidth(PosLayout::isWide(this) ? kBillPaneWide : kBillPaneNarrow);
    // Only the first showing moves the focus by itself; a return from checkout asks for it in
    // goCheckout.
    if (m_focusedOnce) return;
    m_focusedOnce = true;
    focusSearch();
}

void DesktopPosTerminal::focusSearch() {
    if (m_search) {
        m_search->setFocus(Qt::OtherFocusReason);
    } else {
        setFocus(Qt::OtherFocusReason);
    }
}

// Tells whether the terminal is what the cashier sees in front, so that shortcuts do not act
// behind a sheet or dialog.
bool DesktopPosTerminal::isTopmost() const {
    if (!isVisible()) return false;
    // Modal dialogs and popups can be windows of their own, which the childAt test below cannot
    // see.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return false;
    // A sheet, dialog or confirmation laid over the window covers the terminal's middle.
    const QWidget* host = window();
    // In a terminal that fills a 1280 by 800 window this is the point (639, 399). childAt gives
    // the visible widget in front there: one of the terminal's own, or an overlay that is not its
    // descendant.
    const QPoint middle = mapTo(host, rect().center());
    const QWidget* atMiddle = host->childAt(middle);
    return atMiddle && (atMiddle == this || isAncestorOf(atMiddle));
}

// Answers true for a key bound to an action here even when the action has nothing to do, such as
// clear with an empty cart. It answers false for other keys and while the terminal is covered. The
// tests run in order, so if two actions share a key the earlier one wins.
bool DesktopPosTerminal::onKey(LogicalKey key) {
    if (!isTopmost()) return false;
    PosShortcutKeys& keys = m_services.keys;
    const BillingState& sale = m_services.billing.state();
    const bool empty = sale.cartItems.isEmpty();
    const bool editing = sale.editingBill.has_value();
    const auto run = [](const std::function<void()>& action) {
        if (action) action();
    };
    if (keys.matches(key, PosShortcutAction::search)) {
        focusSearch();
    } else if (keys.matches(key, PosShortcutAction::qty)) {
        // Applies to the last line of the cart.
        if (!empty && m_inputs.onEditQty) m_inputs.onEditQty(sale.cartItems.last());
    } else if (keys.matches(key, PosShortcutAction::hold)) {
        // One key both holds and resumes: it holds a cart with lines, and with an empty cart it
        // resumes if any are held. While a bill is being edited the key is taken but does neither.
        if (editing) return true;
        if (!empty) {
            run(m_inputs.onHold);
        } else if (m_services.hasHeldCarts && m_services.hasHeldCarts()) {
            run(m_inputs.onResumeHeld);
        }
    } else if (keys.matches(key, PosShortcutAction::clear)) {
        if (!empty) run(m_inputs.onClear);
    } else if (keys.matches(key, PosShortcutAction::checkout) || keys.matches(key, PosShortcutAction::charge)) {
        // Both actions lead to the same page, and goCheckout itself checks for an empty cart.
        goCheckout();
    } else if (keys.matches(key, PosShortcutAction::print)) {
        // Quick print needs lines in the cart and is skipped while a bill is being edited.
        if (!empty && !editing) run(m_inputs.onQuickPrint);
    } else if (keys.matches(key, PosShortcutAction::clearSearch)) {
        if (m_search) m_search->clear();
        // Clearing the text from code does not trigger the clear action, so the focus has to be
        // asked for here.
        focusSearch();
    } else {
        return false;
    }
    return true;
}

void DesktopPosTerminal::goCheckout() {
    if (m_services.billing.state().cartItems.isEmpty() || !m_services.navigation.push) return;
    // The callback runs later, when the terminal may have been destroyed. The guarded pointer then
    // reads null, and a terminal that still exists but is hidden does not take the focus.
    QPointer<DesktopPosTerminal> self(this);
    m_services.navigation.push(QStringLiteral("/billing/checkout"), {}, [self] {
        if (self && self->isVisible()) self->focusSearch();
    });
}

}  // namespace morvane
