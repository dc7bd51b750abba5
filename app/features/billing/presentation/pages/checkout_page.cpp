#include "features/billing/presentation/pages/checkout_page.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

#include "core/billing/pos_shortcut_keys.h"
#include "core/i18n/app_language_settings.h"
#include "core/layout/pos_layout.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/contrast.h"
#include "core/utils/gstin.h"
#include "core/utils/money_text.h"
#include "core/utils/number_text.h"
#include "core/utils/phone_number.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/layer_answer.h"
#include "core/widgets/primary_button.h"
#include "features/billing/domain/sale_guards.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/bloc/shop_texts.h"
#include "features/billing/presentation/counter/counter_sale_feedback.h"
#include "features/billing/presentation/widgets/checkout_dialogs.h"
#include "features/billing/presentation/widgets/checkout_look.h"
#include "features/billing/presentation/widgets/modal_sheet.h"
#include "features/shop/presentation/bloc/shop_bloc.h"

namespace morvane {

CheckoutPage::CheckoutPage(CheckoutServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_switches(m_services.switches()) {
    setObjectName(QStringLiteral("checkoutPage"));
    // Never a stop of Tab; the page holds the keys until the cashier picks a payment or a field.
    setFocusPolicy(Qt::ClickFocus);
    m_seen = sale();
    m_cardHolder = new QWidget(this);
    m_cardHolder->hide();

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    // A section sheet rises over the title bar and the body alone: the amount to pay and its save
    // stay in reach, and a click on them saves. Over the whole page, the save showed beside the
    // sheet, and a click on it only closed the sheet.
    m_sheetHost = new QWidget(this);
    m_sheetHost->setObjectName(QStringLiteral("checkoutSheetHost"));
    auto* covered = new QVBoxLayout(m_sheetHost);
    covered->setContentsMargins(0, 0, 0, 0);
    covered->setSpacing(0);
    const QString title = sale().editingBill ? t("Edit") : t("Checkout");
    // The page itself holds the focus until a payment or a field is picked: a screen reader says
    // where the cashier is by this name.
    setAccessibleName(title);
    auto* bar = new ChoicePageBar(title, [this] { leaveCheckout(); }, m_sheetHost);
    bar->setObjectName(QStringLiteral("checkoutBar"));
    covered->addWidget(bar);

    m_scroll = new QScrollArea(m_sheetHost);
    m_scroll->setObjectName(QStringLiteral("checkoutScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* canvas = new QWidget;
    canvas->setObjectName(QStringLiteral("checkoutCanvas"));
    auto* centring = new QHBoxLayout(canvas);
    centring->setContentsMargins(24, 16, 24, 24);
    m_body = new QWidget(canvas);
    m_body->setObjectName(QStringLiteral("checkoutBody"));
    m_columns = new QBoxLayout(QBoxLayout::LeftToRight, m_body);
    m_columns->setContentsMargins(0, 0, 0, 0);
    m_columns->setSpacing(24);
    m_columns->addWidget(buildItemsColumn(), 5);
    m_columns->addWidget(buildPayColumn(), 4);
    centring->addStretch();
    centring->addWidget(m_body, 100);
    centring->addStretch();
    m_scroll->setWidget(canvas);
    covered->addWidget(m_scroll, 1);
    page->addWidget(m_sheetHost, 1);
    page->addWidget(buildBottomBar());

    m_customerCard = buildCustomerCard();
    m_discountCard = buildDiscountCard();
    m_serviceCard = buildServiceCard();
    m_noteCard = buildNoteCard();
    m_gstCard = buildGstCard();
    for (QWidget* card : {m_customerCard, m_discountCard, m_serviceCard, m_noteCard, m_gstCard})
        card->setParent(m_cardHolder);

    connect(&m_services.billing, &BillingBloc::stateChanged, this, &CheckoutPage::onBillingState);
    connect(&m_services.shop, &ShopBloc::stateChanged, this, [this] { refresh(); });
    m_keyHandler = HardwareKeyboard::instance().addHandler([this](LogicalKey key) { return onPayKey(key); });
    m_keyMapListener = m_services.keys.listenable().addListener([this] { refresh(); });
    m_built = true;
    placeColumns();
    refresh();

    // The first frame is up before the inputs are seeded or a waiter is turned away.
    QTimer::singleShot(0, this, [this] {
        if (m_services.tableSessionActive() && m_services.waiterMayNotBill()) {
            AppToast::info(this, t(QStringLiteral("Billing is turned off for waiters")));
            leaveCheckout();
            return;
        }
        seedSettlementIfNeeded();
        // The page itself takes the keys first, not its back button: a Return before the cashier
        // has chosen anything presses nothing.
        setFocus(Qt::OtherFocusReason);
    });
}

CheckoutPage::~CheckoutPage() {
    // Whatever waits on a sheet or a dialog of this screen ends now, while the screen still
    // stands; each sees a dismissal and goes no further.
    for (ModalSheet* sheet : findChildren<ModalSheet*>()) sheet->close();
    for (QDialog* dialog : findChildren<QDialog*>()) dialog->reject();
    m_customerTimer.reset();
    m_settleTimer.reset();
    HardwareKeyboard::instance().removeHandler(m_keyHandler);
    m_services.keys.listenable().removeListener(m_keyMapListener);
}

const BillingState& CheckoutPage::sale() const {
    return m_services.billing.state();
}

BillTotals CheckoutPage::totals() const {
    return m_services.billing.totals();
}

double CheckoutPage::total() const {
    const BillTotals sums = totals();
    return sums.totalBeforeRound + sums.roundOffAmount;
}

std::optional<Shop> CheckoutPage::loadedShop() const {
    if (const auto* loaded = std::get_if<ShopLoaded>(&m_services.shop.state())) return loaded->shop;
    return std::nullopt;
}

QWidget* CheckoutPage::buildItemsColumn() {
    auto* column = new QWidget(m_body);
    column->setObjectName(QStringLiteral("checkoutItemsColumn"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(checkoutHeading(t("Items"), column));
    layout->addWidget(buildItemsCard());
    auto* custom = new QPushButton(appIcon(AppIconKind::addCircle, checkoutAccentText(), 18), t("Custom item"), column);
    custom->setObjectName(QStringLiteral("checkoutCustomItem"));
    custom->setProperty("buttonStyle", QStringLiteral("outlined"));
    connect(custom, &QPushButton::clicked, this, [this] { addCustomItem(); });
    layout->addWidget(custom);
    layout->addWidget(buildOptionGrid());
    layout->addStretch();
    return column;
}

QWidget* CheckoutPage::buildPayColumn() {
    auto* column = new QWidget(m_body);
    column->setObjectName(QStringLiteral("checkoutPayColumn"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(checkoutHeading(t("Pay"), column));
    layout->addWidget(buildPayCard());
    layout->addStretch();
    return column;
}

QWidget* CheckoutPage::buildBottomBar() {
    // A white panel set off from the scrolling body by a hairline.
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("checkoutBottomBar"));
    bar->setStyleSheet(QStringLiteral("QFrame#checkoutBottomBar { background: #FFFFFF; border-top: 1px solid #E5E7EB; }"));
    auto* centring = new QHBoxLayout(bar);
    centring->setContentsMargins(24, 10, 24, 12);
    auto* inner = new QWidget(bar);
    inner->setMaximumWidth(kCheckoutBarWidth);
    auto* rows = new QVBoxLayout(inner);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    auto* payRow = new QHBoxLayout;
    auto* toPayLabel = new QLabel(t("To pay"), inner);
    QFont big = AppFonts::scaled(toPayLabel->font(), 1.2);
    big.setBold(true);
    toPayLabel->setFont(big);
    m_toPay = new QLabel(inner);
    m_toPay->setObjectName(QStringLiteral("checkoutToPay"));
    m_toPay->setFont(AppFonts::scaled(big, 1.15));
    payRow->addWidget(toPayLabel);
    payRow->addStretch();
    payRow->addWidget(m_toPay);
    rows->addLayout(payRow);
    // The notes, the change and the QR share one line, so the body keeps its height.
    auto* notesRow = new QHBoxLayout;
    notesRow->setSpacing(16);
    m_footer = new QLabel(inner);
    m_footer->setObjectName(QStringLiteral("checkoutFooterNotes"));
    m_footer->setTextFormat(Qt::PlainText);
    m_footer->setWordWrap(true);
    notesRow->addWidget(m_footer, 1);
    m_barChange = new QLabel(inner);
    m_barChange->setObjectName(QStringLiteral("checkoutBarChange"));
    setLabelColor(m_barChange, AppFixedColors::kSuccess);
    notesRow->addWidget(m_barChange);
    m_upiQrButton = new QPushButton(t("Show UPI QR"), inner);
    m_upiQrButton->setObjectName(QStringLiteral("checkoutShowUpiQr"));
    m_upiQrButton->setFlat(true);
    connect(m_upiQrButton, &QPushButton::clicked, this, [this] { showUpiQr(); });
    notesRow->addWidget(m_upiQrButton);
    rows->addLayout(notesRow);
    m_save = new PrimaryButton(t("Save bill"), {}, inner);
    m_save->setObjectName(QStringLiteral("checkoutSave"));
    m_save->setIcon(AppIconKind::checkCircle);
    rows->addWidget(m_save);
    centring->addStretch();
    centring->addWidget(inner, 100);
    centring->addStretch();
    return bar;
}

void CheckoutPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeColumns();
}

// Come back to, after the cart changed on the counter pushed over it: the payment follows the
// total it shows now.
void CheckoutPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (std::exchange(m_payBehindTotal, false) && !m_saleEnded) syncSimplePay();
}

// Side by side from a desktop width, one column below it; never wider than a person reads.
void CheckoutPage::placeColumns() {
    const bool desktop = PosLayout::isDesktop(width());
    m_body->setMaximumWidth(desktop ? kDesktopMaxWidth : kNarrowMaxWidth);
    m_columns->setDirection(desktop ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

QString CheckoutPage::saveLabel() const {
    if (m_saving) return t("Saving…");
    const QString hint = payKey(PosShortcutAction::saveBill);
    if (sale().editingBill) return t("Save changes") + hint;
    if (sale().dueAmount > kMoneyEpsilon)
        return t("Save bill") + QStringLiteral(" · ") + t("Due") + QStringLiteral(" ₹") +
               groupedDecimalText(billMoney(sale().dueAmount)) + hint;
    return t("Save bill") + QStringLiteral(" · ₹") + groupedDecimalText(billMoney(total())) + hint;
}

QString CheckoutPage::footerNotes() const {
    return checkoutFooterNotes(sale(), totals());
}

QString CheckoutPage::payKey(PosShortcutAction action) const {
    return QStringLiteral("  ") + m_services.keys.labelFor(action);
}

void CheckoutPage::refresh() {
    if (!m_built) return;
    refreshItems();
    refreshOptions();
    refreshPayCard();
    refreshCustomerCard();
    refreshBottomBar();
}

void CheckoutPage::refreshBottomBar() {
    const BillingState& state = sale();
    m_toPay->setText(moneyText(total()));
    const QString notes = footerNotes();
    m_footer->setText(notes);
    m_footer->setVisible(!notes.isEmpty());
    setLabelColor(m_footer, state.dueAmount > kMoneyEpsilon ? AppFixedColors::kWarning : AppFixedColors::kSecondaryText);
    const std::optional<QString> change = changeLine();
    m_barChange->setText(change.value_or(QString()));
    m_barChange->setVisible(change.has_value());
    const std::optional<Shop> shop = loadedShop();
    const double qrAmount = state.upiAmount > kMoneyEpsilon ? state.upiAmount : total();
    m_upiQrButton->setVisible(shop && qrAmount > kMoneyEpsilon &&
                              (!shop->upiId.isEmpty() || !shop->payQrPath.trimmed().isEmpty()));
    m_save->setLabel(saveLabel());
    m_save->setBusy(m_saving);
    if (shop && !state.cartItems.isEmpty()) {
        m_save->setOnPressed([this] {
            if (const std::optional<Shop> loaded = loadedShop()) complete(*loaded);
        });
    } else {
        m_save->setOnPressed({});
    }
}

QCoro::Task<> CheckoutPage::showUpiQr() {
    const std::optional<Shop> shop = loadedShop();
    const BillingState& state = sale();
    const double amount = state.upiAmount > kMoneyEpsilon ? state.upiAmount : total();
    QString path = shop ? shop->payQrPath : QString();
    QString name = shop && !shop->name.isEmpty() ? shop->name : QStringLiteral("Shop");
    QString upi = shop ? shop->upiId : QString();
    ++m_overlays;
    const QPointer<CheckoutPage> self(this);
    co_await showUpiQrDialog(this, std::move(path), std::move(name), std::move(upi), amount);
    if (self) --m_overlays;
}

void CheckoutPage::onBillingState() {
    const BillingState& state = sale();
    const BillingState previous = std::exchange(m_seen, state);
    const bool totalChanged =
        previous.totals(m_switches.pricing).totalAmount != state.totals(m_switches.pricing).totalAmount;
    refresh();
    if (state.billCompleted && state.lastCompletedBill && !previous.billCompleted) {
        m_saleEnded = true;
        // Only the checkout whose save this is opens the preview. One left standing under
        // another page (the side navigation's "New bill" pushes the counter over it) sees every
        // later sale too, and would open a preview of its own, print it and send it again.
        if (m_saving && isVisible()) onSaleCompleted(*state.lastCompletedBill);
        return;
    }
    // A refused save is told even in the very words of the last refusal, which leave the error as
    // it was: waiting for a new one kept the checkout at "Saving…" with Back refused.
    const bool saveRefused = previous.isSaving && !state.isSaving && !state.billCompleted;
    if (saveRefused && m_saving) {
        m_saving = false;
        refreshBottomBar();
    }
    if (state.error && (saveRefused || state.error != previous.error) && !state.billCompleted && isVisible())
        onSaleError(state);
    // Only the checkout on show sets the sale's payment, and only for the sale it was opened for.
    // One left standing under another page, a table's under its preview, cut its own split to the
    // next sale's total and made it that sale's tenders.
    if (!totalChanged || m_saleEnded) return;
    if (isVisible()) {
        syncSimplePay();
    } else {
        m_payBehindTotal = true;
    }
}

void CheckoutPage::onSaleCompleted(const Bill& bill) {
    AppToast::dismiss();
    if (m_services.reloadAfterSale) m_services.reloadAfterSale();
    const bool autoPrint = m_services.autoPrint && m_services.autoPrint();
    const bool autoWhatsApp = m_services.autoWhatsApp && m_services.autoWhatsApp();
    if (!bill.isDineIn()) {
        m_services.showTakeawayPreview(bill, autoPrint, autoWhatsApp);
        return;
    }
    m_saving = false;
    refreshBottomBar();
    m_services.showDineInPreview(bill, autoPrint, autoWhatsApp);
}

void CheckoutPage::onSaleError(const BillingState& sale) {
    // A line refused while the save holds the sale is not the save's end: that still comes.
    if (m_saving && !m_services.billing.isSaving()) {
        m_saving = false;
        refreshBottomBar();
    }
    showSaleError(this, sale);
}

QCoro::Task<> CheckoutPage::complete(Shop shop) {
    if (m_saving) co_return;
    const QPointer<CheckoutPage> self(this);
    if (sale().cartItems.isEmpty()) {
        AppToast::warning(this, t("Cart is empty"));
        co_return;
    }
    const QString gstin = m_gstinCtrl->text().trimmed();
    if (!gstin.isEmpty() && !Gstin::isValid(gstin)) {
        AppToast::warning(this, t("Enter a valid GSTIN"));
        revealCustomer();
        co_return;
    }
    if (dueBillNeedsMobile(m_mobileCtrl->text(), dueNow())) {
        AppToast::warning(this, t("Enter customer mobile to save a due bill."));
        revealCustomer();
        co_return;
    }
    if (discountWipesBill()) {
        ++m_overlays;
        // Named, not a temporary: GCC 12 destroys a temporary argument inside a co_await twice.
        YesNoQuestion question{.objectName = QStringLiteral("freeBillQuestion"),
                               .title = t("Discount"),
                               .text = t("This discount makes the bill free. Save anyway?"),
                               .noLabel = t("No"),
                               .yesLabel = t("Yes")};
        const bool yes = co_await askYesNo(this, std::move(question));
        if (!self) co_return;
        --m_overlays;
        if (!yes) co_return;
    }
    const bool approved = co_await ensureDiscountPin();
    if (!self || !approved) co_return;

    m_saving = true;
    refreshBottomBar();
    try {
        const QString mobile = PhoneNumber::normalize(m_mobileCtrl->text());
        if (!mobile.isEmpty()) m_mobileCtrl->setText(mobile);
        fillFromSavedCustomer();
        syncInterstate();
        applyCustomer();
        pushDiscount();
        pushService();
        applyGst(false);
        m_settleTimer.reset();
        if (m_split) {
            syncSplitFromFields();
        } else {
            syncSimplePay();
        }
        // Taken before the table's save is awaited: the pay fields may be drawn anew while it
        // waits, and the tender saved is the one the cashier typed.
        const TenderAmounts tender = tenderForSave();
        // The cash handed over, for the receipt's change: the tender keeps only what pays the bill.
        const QLineEdit* cashField =
            m_split ? m_splitCashCtrl : (m_settleQuick == SettleQuick::cash ? m_receivedCtrl : nullptr);
        const double cashReceived = cashField ? checkoutMoney(cashField->text()) : 0;
        co_await m_services.flushTableSave();
        if (!self) co_return;
        const TenderSplit settled = normalizeTender(tender.cash, tender.card, tender.upi, tender.due, total());
        if (settled.error) {
            m_saving = false;
            refreshBottomBar();
            AppToast::warning(this, m_split ? t("Split amounts must equal To pay") : *settled.error);
            co_return;
        }
        upsertCustomerProfile();
        ++m_overlays;
        QList<CartItem> cart = sale().cartItems;
        const bool sell = co_await m_services.confirmLastUnitSale(this, std::move(cart));
        if (!self) co_return;
        --m_overlays;
        if (!sell) {
            m_saving = false;
            refreshBottomBar();
            co_return;
        }
        m_services.billing.add(CompleteBillEvent{
            .shop = shopTextsOf(shop),
            .gstNumber = shop.gstNumber,
            .notes = composedBillNote(),
            .paymentReference = m_payRefCtrl->text(),
            .cash = settled.cash,
            .card = settled.card,
            .upi = settled.upi,
            .due = settled.due,
            .cashReceived = cashReceived,
            .printsReceipt = m_services.autoPrint && m_services.autoPrint(),
        });
        // A sale that takes no save now (one of its own runs, or its bill stands) leaves nothing
        // to wait for.
        if (self && m_saving && !sale().isSaving && !m_saleEnded) {
            m_saving = false;
            refreshBottomBar();
        }
    } catch (const std::exception&) {
        if (!self) co_return;
        m_saving = false;
        refreshBottomBar();
        AppToast::error(this, t("Cannot save"));
    }
}

void CheckoutPage::leaveCheckout() {
    if (m_saving || m_leaving) return;
    const BillingState& state = sale();
    if (!state.billCompleted) {
        m_leaving = true;
        QTimer::singleShot(0, this, [this] { m_services.navigation.popIfPossible(); });
        return;
    }
    const bool dineIn = state.lastCompletedBill && state.lastCompletedBill->isDineIn();
    m_services.billing.add(ClearCartEvent{});
    if (!dineIn) {
        m_services.navigation.go(QStringLiteral("/"));
        return;
    }
    m_leaving = true;
    QTimer::singleShot(0, this, [this] { m_services.returnToTables(); });
}

void CheckoutPage::keyPressEvent(QKeyEvent* event) {
    // The system back: refused while a save runs; the cart stays.
    if (event->key() == Qt::Key_Back) {
        if (m_leaving || !m_saving) m_services.navigation.popIfPossible();
        return;
    }
    QWidget::keyPressEvent(event);
}

QCoro::Task<> CheckoutPage::openSection(QWidget* card, QString title, bool focusMobile) {
    const QPointer<CheckoutPage> self(this);
    // The save stays in reach under a sheet: a guard it stops at opens the sheet it needs in the
    // place of the one that shows, never a second over it.
    for (const QPointer<ModalSheet>& open : QList(m_openSheets))
        if (open) open->close();
    ++m_overlays;
    const QPointer<ModalSheet> sheet = new ModalSheet(
        m_sheetHost, card, {.title = std::move(title), .okButton = true, .heightShare = 0.9, .giveBack = [this](QWidget* content) {
                         content->setParent(m_cardHolder);
                     }});
    sheet->setObjectName(QStringLiteral("checkoutSectionSheet"));
    m_openSheets.append(sheet);
    refresh();
    if (focusMobile) {
        QTimer::singleShot(0, this, [this, sheet] {
            if (sheet && !sheet->isClosing()) m_mobileCtrl->setFocus();
        });
    }
    co_await answerOf(sheet.data(), &ModalSheet::closed);
    if (!self) co_return;
    --m_overlays;
    m_openSheets.removeAll(sheet);
    refresh();
}

bool CheckoutPage::coveredByAnother() const {
    return m_overlays > 0 || QApplication::activeModalWidget() != nullptr;
}

void CheckoutPage::saveFromKeyboard() {
    const std::optional<Shop> shop = loadedShop();
    if (shop && !sale().cartItems.isEmpty()) complete(*shop);
}

bool CheckoutPage::onPayKey(LogicalKey key) {
    if (!isVisible() || m_saving || coveredByAnother()) return false;
    PosShortcutKeys& keys = m_services.keys;
    const std::pair<PosShortcutAction, SettleQuick> tenders[] = {
        {PosShortcutAction::cash, SettleQuick::cash},
        {PosShortcutAction::phonePay, SettleQuick::upi},
        {PosShortcutAction::card, SettleQuick::card},
        {PosShortcutAction::payLater, SettleQuick::due},
    };
    for (const auto& [action, quick] : tenders) {
        if (keys.matches(key, action)) {
            selectPay(quick);
            // The cashier types what the customer handed over next, without reaching for Tab.
            if (quick == SettleQuick::cash && m_receivedRow->isVisible()) {
                m_receivedCtrl->setFocus(Qt::ShortcutFocusReason);
                m_receivedCtrl->selectAll();
            }
            return true;
        }
    }
    if (keys.matches(key, PosShortcutAction::saveBill)) {
        saveFromKeyboard();
        return true;
    }
    if (keys.matches(key, PosShortcutAction::back)) {
        leaveCheckout();
        return true;
    }
    return false;
}

}  // namespace morvane
