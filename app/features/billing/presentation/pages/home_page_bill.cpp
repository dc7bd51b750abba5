// The bill side of the catalogue counter: the title, the strip of lines, the action bar, holding
// and resuming, clearing, quick print, the checkout and the line editor, and what the page says
// when the sale engine reports back.
#include "features/billing/presentation/pages/home_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <numeric>

#include "core/billing/qty.h"
#include "core/i18n/app_language_settings.h"
#include "core/sound/pos_sound_service.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"
#include "core/utils/money_text.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/confirm_action.h"
#include "core/widgets/layer_answer.h"
#include "features/billing/data/held_cart_store.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/counter/counter_held_bills.h"
#include "features/billing/presentation/counter/counter_sale_feedback.h"
#include "features/billing/presentation/pages/edit_cart_item_page.h"
#include "features/billing/presentation/widgets/counter_bill_strip.h"
#include "features/billing/presentation/widgets/counter_catalog_grid.h"
#include "features/billing/presentation/widgets/counter_top_bar.h"
#include "features/order/presentation/widgets/order_choice_sheet.h"
#include "features/product/presentation/bloc/product_bloc.h"

namespace morvane {
namespace {

// The 0.0 seed makes accumulate add in double; an integer seed would drop the fraction at each
// step. Lines of 2 and 0.5 give 2.5, and an empty cart gives 0.
double cartQuantity(const QList<CartItem>& cart) {
    return std::accumulate(cart.begin(), cart.end(), 0.0, [](double sum, const CartItem& line) { return sum + line.quantity; });
}

// Adds the round-off to the unrounded total, so 99.60 with a round-off of 0.40 reads as 100. The
// title and the action bar both take their figure from here and so agree on the amount.
double billTotal(const BillingBloc& billing) {
    const BillTotals totals = billing.totals();
    return totals.totalBeforeRound + totals.roundOffAmount;
}

// The object name is the handle by which the tests find and click the button. The 44 pixel height
// is a floor that the two buttons of the lower row raise to 52 afterwards.
QPushButton* barButton(const QString& label, const char* name, QWidget* parent) {
    auto* button = new QPushButton(label, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(44);
    return button;
}

// Waits for the choice of one held ticket; none when the sheet is dismissed.
QCoro::Task<std::optional<QString>> chooseHeldTicket(QWidget* host, QList<HeldTicket> tickets) {
    std::vector<OrderChoiceSheet::Row> rows;
    // Walks from the back so that the ticket held last heads the sheet: with two tickets i runs 1,
    // 0. The index has to be signed, because the loop ends when it reaches -1.
    for (qsizetype i = tickets.size() - 1; i >= 0; --i) {
        const HeldTicket& ticket = tickets.at(i);
        // The ticket's id travels with its row and comes back as the answer. resumeHeldBill looks
        // the ticket up by that id, since the rows stand in the reverse order of its list.
        rows.push_back({ticket.id, ticket.label + QStringLiteral(" · ") +
                                       Qty::counted(ticket.lines.size(), QStringLiteral("item"), QStringLiteral("items"))});
    }
    auto* sheet = new OrderChoiceSheet(host, t(QStringLiteral("Resume held bill")), rows, QString());
    sheet->setObjectName(QStringLiteral("resumeHeldSheet"));
    co_return co_await answerOf(sheet, &OrderChoiceSheet::chosen);
}

}  // namespace

// Creates the widgets once and keeps them in members; what they say, and whether they are shown or
// enabled, is settled by refreshActionBar. That method uses the members without a null check, so
// it must not run before this one.
QWidget* HomePage::buildActionBar() {
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("homeActionBar"));
    // The rule names the bar because a QLabel is a QFrame too: a bare QFrame rule would give the
    // labels inside the band the same border and background.
    bar->setStyleSheet(QStringLiteral("QFrame#homeActionBar { background: #FFFFFF; border-top: 1px solid #E5E7EB; }"));
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 10);
    column->setSpacing(8);

    m_summaryBand = new QFrame(bar);
    m_summaryBand->setObjectName(QStringLiteral("homeSummaryBand"));
    m_summaryBand->setStyleSheet(QStringLiteral("QFrame#homeSummaryBand { background: %1; } QLabel { color: white; }")
                                     .arg(AppPalette::primary().name()));
    auto* band = new QHBoxLayout(m_summaryBand);
    band->setContentsMargins(16, 8, 16, 8);
    auto* cartIcon = new QLabel(m_summaryBand);
    cartIcon->setPixmap(appIcon(AppIconKind::receipt, Qt::white, 18).pixmap(18, 18));
    band->addWidget(cartIcon);
    m_summaryQty = new QLabel(m_summaryBand);
    m_summaryQty->setObjectName(QStringLiteral("homeSummaryQty"));
    band->addWidget(m_summaryQty);
    band->addStretch();
    m_summaryTotal = new QLabel(m_summaryBand);
    m_summaryTotal->setObjectName(QStringLiteral("homeSummaryTotal"));
    // font() hands back a copy, so the changes take effect when setFont gives it back to the
    // label.
    QFont big = m_summaryTotal->font();
    big.setBold(true);
    big.setPixelSize(18);
    m_summaryTotal->setFont(big);
    band->addWidget(m_summaryTotal);
    column->addWidget(m_summaryBand);

    auto* firstRow = new QHBoxLayout;
    firstRow->setContentsMargins(12, 0, 12, 0);
    firstRow->setSpacing(8);
    m_clearButton = barButton(t(QStringLiteral("Clear")), "homeClear", bar);
    m_clearButton->setIcon(appIcon(AppIconKind::deleteBin, AppFixedColors::color(AppFixedColors::kError), 18));
    m_clearButton->setProperty("buttonStyle", QStringLiteral("outlined"));
    // clearCart is a coroutine that runs at once up to its first wait. The Task is dropped here,
    // and QCoro lets the coroutine carry on to its end without it.
    connect(m_clearButton, &QPushButton::clicked, this, [this] { clearCart(); });
    m_holdButton = barButton(t(QStringLiteral("Hold")), "homeHold", bar);
    m_holdButton->setProperty("buttonStyle", QStringLiteral("outlined"));
    // One button does two jobs. The cart is read at the moment of the click, so the choice follows
    // the sale itself and not the label, which is as old as the last refreshActionBar.
    connect(m_holdButton, &QPushButton::clicked, this, [this] {
        if (m_services.billing.state().cartItems.isEmpty())
            resumeHeldBill();
        else
            holdBill();
    });
    // The equal stretch of 1 gives both buttons the same share of the row; the lower row does the
    // same, so the four line up in two columns.
    firstRow->addWidget(m_clearButton, 1);
    firstRow->addWidget(m_holdButton, 1);
    column->addLayout(firstRow);

    auto* secondRow = new QHBoxLayout;
    secondRow->setContentsMargins(12, 0, 12, 0);
    secondRow->setSpacing(8);
    m_printButton = barButton(t("Quick Print"), "home_quick_print", bar);
    m_printButton->setMinimumHeight(52);
    m_printButton->setIcon(appIcon(AppIconKind::receipt, AppPalette::text().primary, 18));
    m_printButton->setProperty("buttonStyle", QStringLiteral("outlined"));
    connect(m_printButton, &QPushButton::clicked, this, [this] { quickPrint(); });
    m_checkoutButton = barButton(t("Checkout"), "home_checkout", bar);
    m_checkoutButton->setMinimumHeight(52);
    m_checkoutButton->setLayoutDirection(Qt::RightToLeft);  // the chevron after the word
    connect(m_checkoutButton, &QPushButton::clicked, this, [this] { checkout(); });
    secondRow->addWidget(m_printButton, 1);
    secondRow->addWidget(m_checkoutButton, 1);
    column->addLayout(secondRow);
    return bar;
}

// Works on the difference between the state seen last time and the present one. Title and action
// bar are redrawn on each call, the strip and the banner when the cart differs, and the tiles when
// a quantity differs.
void HomePage::onSaleState() {
    const BillingState before = m_seen;
    // Moved forward before an event is added below, so that a change reported back from within
    // this call is compared with the new state. before and now are copies and stay as they were.
    m_seen = m_services.billing.state();
    const BillingState now = m_seen;
    // Only a counter on show answers the sale's error: one standing hidden under the checkout
    // took the error of the checkout's own save away from it, which then showed "Saving…" for good.
    if (now.error && now.error != before.error && isVisible()) {
        showSaleError(this, now);
        // Clearing also lets the same refusal be told twice. Were the error left standing, a
        // second tap past the stock would give equal errors in before and now, and the cashier
        // would see nothing.
        m_services.billing.add(ClearBillingFeedbackEvent{});
    }
    // Stands outside the visibility check above, so a quick print is followed up on a hidden page
    // as well.
    followQuickPrint(this, m_services, before, now);
    if (now.cartItems != before.cartItems) {
        // A line can change without its quantity changing. The strip must then be redrawn, but the
        // tiles are left alone, because the index they are refreshed from would come out the same.
        if (!CartQtyIndex::sameQtys(before.cartItems, now.cartItems)) {
            m_qtys = CartQtyIndex::fromCart(now.cartItems);
            m_grid->refreshTiles();
        }
        refreshStrip();
        refreshHintBanner();
        if (m_scanning) revealNewestLine();
    }
    refreshTitle();
    refreshActionBar();
}

// Two teas at 120 give the subtitle "2 · ₹240.00". The amount carries two decimals here, while the
// summary band shows the same total with none.
void HomePage::refreshTitle() {
    const BillingState& sale = m_services.billing.state();
    m_topBar->title()->setText(sale.editingBill ? t(QStringLiteral("Edit ")) + sale.editingBill->billNo : t("New Bill"));
    m_topBar->setSubtitle(Qty::format(cartQuantity(sale.cartItems)) + QStringLiteral(" · ₹") +
                          groupedAmountText(billTotal(m_services.billing), 2));
}

// Derives the whole bar from the sale and the store of held bills. Holding and resuming call it
// themselves, because that store is not part of the billing state whose changes onSaleState
// compares.
void HomePage::refreshActionBar() {
    const BillingState& sale = m_services.billing.state();
    const bool empty = sale.cartItems.isEmpty();
    const bool editing = sale.editingBill.has_value();
    m_summaryBand->setVisible(!empty);
    m_summaryQty->setText(Qty::format(cartQuantity(sale.cartItems)) + QStringLiteral(" ") + t("Items"));
    m_summaryTotal->setText(moneyText(billTotal(m_services.billing), 0));
    m_clearButton->setEnabled(!empty);

    // An empty cart with something held gives "Resume"; an empty cart with nothing held gives a
    // disabled "Hold"; a cart with lines gives "Hold". With lines in the cart the store is not
    // even asked. While a saved bill is being edited the button is off in all three cases.
    const bool held = empty && m_services.held.hasHeld();
    m_holdButton->setText(held ? t(QStringLiteral("Resume")) : t(QStringLiteral("Hold")));
    m_holdButton->setEnabled(!editing && (!empty || held));

    const bool quickPrinting = sale.isQuickPrinting;
    m_printButton->setText(quickPrinting ? QStringLiteral("…") : t("Quick Print"));
    // quickPrint tests these conditions again, and one more, so the disabled button is a signal to
    // the cashier and not the sole guard.
    m_printButton->setEnabled(!empty && !editing && !quickPrinting);
    m_checkoutButton->setText(editing ? t("Save") : t("Checkout"));
    m_checkoutButton->setIcon(editing ? QIcon() : appIcon(AppIconKind::chevronRight, Qt::white, 18));
    // Off during a quick print, so that the cart being saved cannot be taken to the checkout at
    // the same time.
    m_checkoutButton->setEnabled(!empty && !quickPrinting);
}

// Stock appears on the lines when it is both tracked and switched on for the bill; either switch
// alone is not enough. An empty cart hides the strip altogether.
void HomePage::refreshStrip() {
    const QList<CartItem>& cart = m_services.billing.state().cartItems;
    const CounterStockRules& rules = m_switches.stock;
    m_strip->setLines(cart, rules.tracksStock && rules.showStockOnBill);
    m_strip->setVisible(!cart.isEmpty());
}

// Waits for the next turn of the event loop, when the strip has had the chance to take in the new
// line. The page is the timer's context, so a page destroyed in between drops the call. Visibility
// is asked inside the callback, because the cart may have been emptied by then.
void HomePage::revealNewestLine() {
    QTimer::singleShot(0, this, [this] {
        if (m_strip->isVisible()) m_strip->revealEnd();
    });
}

// Hands over the id of the line and not a copy of it, together with the billing engine itself. The
// editor is created as a child of this page, which therefore deletes it at the latest when it goes
// itself.
void HomePage::openLineEditor(const QString& lineId) {
    new EditCartItemPage({.billing = m_services.billing,
                          .lots = m_services.lots,
                          .switches = m_services.lineEditorSwitches(),
                          .lineId = lineId},
                         this);
}

// Contains no wait, so it is finished by the time the click handler returns. parkSale gives no
// ticket when nothing was held; the bar is refreshed all the same, but no success is announced.
QCoro::Task<> HomePage::holdBill() {
    const std::optional<HeldTicket> ticket = parkSale(this, m_services);
    refreshActionBar();
    if (ticket) AppToast::success(this, ticket->label + t(QStringLiteral(" saved — start a new order")));
    co_return;
}

QCoro::Task<> HomePage::resumeHeldBill() {
    const QList<HeldTicket> tickets = m_services.held.loadAll();
    // The label may still say "Resume" when the store turns out to be empty; the refresh puts it
    // back to "Hold".
    if (tickets.isEmpty()) {
        refreshActionBar();
        co_return;
    }
    // A single held bill is resumed without a question. With more than one, this value is replaced
    // by the ticket chosen below.
    HeldTicket ticket = tickets.front();
    if (tickets.size() > 1) {
        // The page can be closed while the sheet is open. The pointer turns null then, and it is
        // checked after the wait, before a member is used again.
        const QPointer<HomePage> self(this);
        const std::optional<QString> chosen = co_await chooseHeldTicket(this, tickets);
        if (!chosen || !self) co_return;
        const auto match = std::find_if(tickets.begin(), tickets.end(),
                                        [&chosen](const HeldTicket& t) { return t.id == *chosen; });
        if (match == tickets.end()) co_return;
        ticket = *match;
    }
    restoreHeldTicket(this, m_services, ticket);
    refreshActionBar();
}

// Returns without asking when there is nothing to clear. Otherwise the question comes first and
// the sound follows the yes, so a cancelled clearing stays silent and leaves the lines as they
// were.
QCoro::Task<> HomePage::clearCart(bool withSound) {
    if (m_services.billing.state().cartItems.isEmpty()) co_return;
    const QPointer<HomePage> self(this);
    ConfirmRequest request{.title = QStringLiteral("Clear cart"),
                           .message = QStringLiteral("Remove all items from this bill?"),
                           .confirmLabel = QStringLiteral("Clear"),
                           .destructive = true};
    const bool confirmed = co_await askToConfirm(this, request);
    if (!confirmed || !self) co_return;
    if (withSound) PosSoundService::instance().playItemRemove();
    // Nothing is redrawn here: the emptied cart comes back through onSaleState, which hides the
    // strip and resets the buttons.
    m_services.billing.add(ClearCartEvent{});
}

QCoro::Task<> HomePage::quickPrint() {
    const BillingState sale = m_services.billing.state();
    // The button's own state covers the first three conditions but not isPrinting, so a print
    // already under way is caught here and nowhere else on the page's path.
    if (sale.cartItems.isEmpty() || sale.editingBill || sale.isQuickPrinting || sale.isPrinting) co_return;
    const QPointer<HomePage> self(this);
    const QList<CartItem> cart = sale.cartItems;
    // Asked before the event is added, so a no leaves the cart untouched and no bill saved. cart
    // is a copy that lives in the coroutine and stays unchanged however long the answer takes.
    const bool go = co_await m_services.confirmLastUnitSale(this, cart);
    if (!go || !self) co_return;
    // The result of the save and the print does not come back to this method; onSaleState passes
    // it to followQuickPrint.
    m_services.billing.add(quickPrintEventFor(loadedShop(m_services)));
}

QCoro::Task<> HomePage::checkout() {
    if (m_services.billing.state().cartItems.isEmpty()) co_return;
    // Has to be read before stopScanning, which sets m_scanning to false through showIdle.
    const bool wasScanning = m_scanning;
    stopScanning();
    if (!m_services.navigation.push) co_return;
    const QPointer<HomePage> self(this);
    // The callback runs on the return from the checkout and starts the camera again if it was on
    // before. It holds a QPointer because the page may be gone by that time.
    m_services.navigation.push(QStringLiteral("/billing/checkout"), {}, [self, wasScanning] {
        if (self && wasScanning) self->startScanning();
    });
    co_return;
}

}  // namespace morvane
