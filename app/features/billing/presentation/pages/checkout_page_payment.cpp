// The checkout's "Pay" card: one tender and the amount received, or a split over cash, UPI and
// card, kept in step with the sale's tenders as the cashier types; and the seeding of every
// input from the sale when the screen opens.
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/billing/pos_shortcut_keys.h"
#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/utils/money_text.h"
#include "core/utils/number_text.h"
#include "core/utils/phone_number.h"
#include "core/widgets/app_select_chip.h"
#include "core/widgets/input_label.h"
#include "features/billing/domain/sale_guards.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/pages/checkout_page.h"
#include "features/billing/presentation/widgets/checkout_look.h"

namespace morvane {
namespace {

// Two decimals above a paisa, else nothing: the split fields mirror the tenders.
QString splitText(double amount) {
    // An amount at or under kMoneyEpsilon gives an empty text, so an unused split field stays
    // blank instead of reading "0.00"; 200 gives "200.00".
    return amount > kMoneyEpsilon ? fixedNumberText(amount, 2) : QString();
}

// setText on a QLineEdit moves the cursor to the end even when the text is the same, so an equal
// text is left alone. It emits textChanged but not textEdited, so these writes do not come back
// through the handlers in buildPayCard.
void setTextIfDifferent(QLineEdit* field, const QString& text) {
    if (field->text() != text) field->setText(text);
}

const QColor kPhonePayBlue = AppFixedColors::color(AppFixedColors::kInfo);

}  // namespace

// Builds the widgets once, with empty chip texts and no visibility decided; refreshPayCard fills
// both in. The chips go into m_payChips as cash, UPI, card, due and then split, and refreshPayCard
// finds them by that position.
QWidget* CheckoutPage::buildPayCard() {
    QFrame* card = checkoutCard(m_body, QStringLiteral("checkoutPayCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    // Four tenders on one row, the split on its own below, left-aligned as words are read.
    auto* tenderRow = new QHBoxLayout;
    tenderRow->setSpacing(8);
    auto* splitRow = new QHBoxLayout;
    // Keep this order the same as labels and order in refreshPayCard: a tender moved here alone
    // would show another tender's words and selection.
    const std::pair<SettleQuick, const char*> tenders[] = {
        {SettleQuick::cash, "checkout_pay_cash"},
        {SettleQuick::upi, "checkout_pay_upi"},
        {SettleQuick::card, "checkout_pay_card"},
        {SettleQuick::due, "checkout_pay_later"},
    };
    for (const auto& [quick, name] : tenders) {
        // The click handler outlives this loop and its array, so it holds its own copy of the
        // tender.
        const SettleQuick chosen = quick;
        auto* chip = new AppSelectChip(QString(), false, [this, chosen] { selectPay(chosen); },
                                       quick == SettleQuick::upi ? std::optional<QColor>(kPhonePayBlue) : std::nullopt,
                                       card);
        chip->setObjectName(QLatin1String(name));
        m_payChips.append(chip);
    }
    auto* split = new AppSelectChip(QString(), false, [this] { toggleSplit(); }, std::nullopt, card);
    split->setObjectName(QStringLiteral("checkout_split_pay"));
    m_payChips.append(split);
    // Stops one short of the end, because the last chip is the split, which has its own row: with
    // five chips only 0 to 3 are placed here.
    for (qsizetype i = 0; i + 1 < m_payChips.size(); ++i) tenderRow->addWidget(m_payChips[i]);
    tenderRow->addStretch();
    splitRow->addWidget(split);
    splitRow->addStretch();
    column->addLayout(tenderRow);
    column->addLayout(splitRow);

    m_receivedRow = new QWidget(card);
    auto* received = new QHBoxLayout(m_receivedRow);
    received->setContentsMargins(0, 0, 0, 0);
    received->setSpacing(10);
    m_receivedBox = new QCheckBox(t("Received"), m_receivedRow);
    m_receivedBox->setObjectName(QStringLiteral("checkoutReceivedBox"));
    m_receivedCtrl = moneyField(QStringLiteral("checkoutReceived"), m_receivedRow, QStringLiteral("₹"));
    // Its hint is the amount to pay; a screen reader names the field by the box beside it.
    m_receivedCtrl->setAccessibleName(m_receivedBox->text());
    received->addWidget(m_receivedBox);
    received->addWidget(m_receivedCtrl, 1);
    column->addWidget(m_receivedRow);
    m_payDueLine = new QLabel(card);
    m_payDueLine->setObjectName(QStringLiteral("checkoutPayDue"));
    setLabelColor(m_payDueLine, AppFixedColors::kWarning);
    column->addWidget(m_payDueLine);
    m_payChangeLine = new QLabel(card);
    m_payChangeLine->setObjectName(QStringLiteral("checkoutPayChange"));
    setLabelColor(m_payChangeLine, AppFixedColors::kSuccess);
    column->addWidget(m_payChangeLine);

    m_splitFields = new QWidget(card);
    auto* splitColumn = new QVBoxLayout(m_splitFields);
    splitColumn->setContentsMargins(0, 0, 0, 0);
    splitColumn->setSpacing(8);
    // Adds one captioned row to m_splitFields and returns its field. The cast holds because
    // splitColumn was made that widget's layout just above, so the layout must exist before the
    // first call.
    const auto settleField = [this](const QString& label, const char* name) {
        QLineEdit* field = moneyField(QLatin1String(name), m_splitFields, QStringLiteral("₹"));
        field->setProperty("dense", true);
        auto* row = new QHBoxLayout;
        auto* caption = new InputLabel(label, m_splitFields);
        caption->setMinimumWidth(64);
        row->addWidget(caption, 0, Qt::AlignVCenter);
        row->addWidget(field, 1);
        static_cast<QVBoxLayout*>(m_splitFields->layout())->addLayout(row);
        return field;
    };
    m_splitCashCtrl = settleField(t("Cash"), "checkout_split_cash");
    m_splitUpiCtrl = settleField(t("UPI"), "checkout_split_upi");
    m_splitCardCtrl = settleField(t("Card"), "checkout_split_card");
    m_splitDueCtrl = settleField(t("Due"), "checkout_split_due");
    // The due is a result of the other three fields, never an input: it cannot be typed into or
    // focused, and it is left out of the textEdited connections below.
    m_splitDueCtrl->setReadOnly(true);
    m_splitDueCtrl->setFocusPolicy(Qt::NoFocus);
    m_splitDueHint = checkoutNote(t("Put leftover as due"), m_splitFields);
    setLabelColor(m_splitDueHint, AppFixedColors::kWarning);
    splitColumn->addWidget(m_splitDueHint);
    m_splitChangeLine = new QLabel(m_splitFields);
    m_splitChangeLine->setObjectName(QStringLiteral("checkoutSplitChange"));
    setLabelColor(m_splitChangeLine, AppFixedColors::kSuccess);
    splitColumn->addWidget(m_splitChangeLine);
    column->addWidget(m_splitFields);

    // textEdited comes only from the cashier's own typing, not from setText. That is what lets
    // m_partReceived mean "typed by hand", after which syncSimplePay stops refilling the field
    // with the total.
    connect(m_receivedCtrl, &QLineEdit::textEdited, this, [this] {
        m_partReceived = true;
        applyReceived(total());
    });
    // Return in the amount taken saves the bill, as the save key does.
    connect(m_receivedCtrl, &QLineEdit::returnPressed, this, [this] {
        if (!m_saving && !coveredByAnother()) saveFromKeyboard();
    });
    // clicked comes from the user alone. refreshPayCard calls setChecked on every pass, and with
    // toggled that would run toggleReceived and rewrite the amount.
    connect(m_receivedBox, &QCheckBox::clicked, this, [this](bool ticked) { toggleReceived(ticked); });
    for (QLineEdit* field : {m_splitCashCtrl, m_splitUpiCtrl, m_splitCardCtrl})
        connect(field, &QLineEdit::textEdited, this, [this] { onSplitFieldEdited(); });
    return card;
}

// Derives the whole card from the mode, the fields and the sale, and changes widgets only, so it
// sends no tender. It needs the five chips of buildPayCard to exist.
void CheckoutPage::refreshPayCard() {
    const QString labels[] = {t("Cash received") + payKey(PosShortcutAction::cash),
                              t("Phone pay") + payKey(PosShortcutAction::phonePay),
                              t("Card") + payKey(PosShortcutAction::card),
                              t("Pay later") + payKey(PosShortcutAction::payLater),
                              m_split ? t("Hide split") : t("Split payment")};
    const SettleQuick order[] = {SettleQuick::cash, SettleQuick::upi, SettleQuick::card, SettleQuick::due};
    for (int i = 0; i < 5; ++i) {
        m_payChips[i]->setText(labels[i]);
        // Index 4 is the split chip and must be settled before order is read, since order has four
        // entries. While the bill is split no single tender shows as selected.
        m_payChips[i]->setSelected(i == 4 ? m_split : !m_split && m_settleQuick == order[i]);
        m_payChips[i]->updateGeometry();
    }
    const bool quick = !m_split;
    m_receivedRow->setVisible(quick && m_settleQuick != SettleQuick::due);
    // The tick follows the amount rather than the last click: typing 300 against 430 clears it,
    // and typing 430 sets it again.
    m_receivedBox->setChecked(receivedFull());
    m_receivedCtrl->setPlaceholderText(billMoney(total()));
    const double due = dueNow();
    // Under Pay later the whole bill is due, so the line is kept for a tender that falls short,
    // such as 300 on a card for 430.
    m_payDueLine->setVisible(quick && m_settleQuick != SettleQuick::due && due > kMoneyEpsilon);
    m_payDueLine->setText(t("Due") + QStringLiteral(" ") + moneyText(due));
    const std::optional<QString> change = changeLine();
    m_payChangeLine->setVisible(quick && change.has_value());
    m_payChangeLine->setText(change.value_or(QString()));
    m_splitFields->setVisible(m_split);
    m_splitDueHint->setVisible(m_split && due > kMoneyEpsilon);
    m_splitChangeLine->setVisible(m_split && change.has_value());
    m_splitChangeLine->setText(change.value_or(QString()));
}

// Takes the due first, while SetSettlementEvent takes it last after cash, card and UPI. All four
// are doubles, so a swapped pair would still compile. The split fields are filled in single-tender
// mode too, though hidden there.
void CheckoutPage::writePay(double due, double cash, double card, double upi) {
    setTextIfDifferent(m_splitCashCtrl, splitText(cash));
    setTextIfDifferent(m_splitCardCtrl, splitText(card));
    setTextIfDifferent(m_splitUpiCtrl, splitText(upi));
    setTextIfDifferent(m_splitDueCtrl, splitText(due));
    // Runs before the event goes out, so whatever it reads from the sale here is still the earlier
    // tender.
    refresh();
    m_services.billing.add(SetSettlementEvent{cash, card, upi, due});
}

// Brings the tenders into line with the present total in either mode: a split is recomputed from
// its fields, Pay later puts everything on the due, and a single tender goes through the received
// amount.
void CheckoutPage::syncSimplePay() {
    if (m_split) {
        syncSplitFromFields();
        return;
    }
    const double sum = total();
    if (m_settleQuick == SettleQuick::due) {
        writePay(sum);
        return;
    }
    // An untouched amount follows the total, while a typed one stays and the due absorbs the
    // difference: with 300 typed, a total going from 430 to 530 moves dueNow from 130 to 230.
    if (!m_partReceived) setReceivedText(sum);
    applyReceived(sum);
}

// A total of nothing leaves the field empty, so its placeholder shows instead of a zero to delete.
void CheckoutPage::setReceivedText(double total) {
    setTextIfDifferent(m_receivedCtrl, total > kMoneyEpsilon ? billMoney(total) : QString());
}

// The typed amount may pass the total; quickTender decides what counts as tender. Cash of 500 for
// 430 becomes 430 cash, and a card amount of 300 becomes 300 card with 130 due.
void CheckoutPage::applyReceived(double total) {
    const TenderAmounts tender = quickTender(m_settleQuick, checkoutMoney(m_receivedCtrl->text()), total);
    writePay(tender.due, tender.cash, tender.card, tender.upi);
}

// Reads the three typed fields afresh on each call and leaves the due field out, since that one is
// written from this result.
SplitResult CheckoutPage::splitNow() const {
    return splitTender(checkoutMoney(m_splitCashCtrl->text()), checkoutMoney(m_splitCardCtrl->text()),
                       checkoutMoney(m_splitUpiCtrl->text()), total());
}

// Unlike writePay, writes the due field alone: rewriting a typed "200" as "200.00" would move the
// cursor under the cashier's fingers.
void CheckoutPage::syncSplitFromFields() {
    const SplitResult result = splitNow();
    setTextIfDifferent(m_splitDueCtrl, splitText(result.due));
    refresh();
    m_services.billing.add(SetSettlementEvent{result.cash, result.card, result.upi, result.due});
}

// Only the event to the sale waits for the pause in typing; the due and the screen were already
// brought up to date by onSplitFieldEdited.
void CheckoutPage::scheduleSettlement() {
    m_settleTimer = m_services.timers.startOneShot(kSettleDebounceMs, [this] { syncSplitFromFields(); });
}

void CheckoutPage::onSplitFieldEdited() {
    setTextIfDifferent(m_splitDueCtrl, splitText(splitNow().due));
    refresh();
    scheduleSettlement();
}

// Works from the fields rather than the sale, so it is right while a split edit still waits for
// its timer. A split of 200 cash and 100 UPI against 430 leaves 130; paying too much gives 0, not
// a negative due.
double CheckoutPage::dueNow() const {
    const double sum = total();
    if (m_split) {
        const double left = sum - (checkoutMoney(m_splitCashCtrl->text()) + checkoutMoney(m_splitUpiCtrl->text()) +
                                   checkoutMoney(m_splitCardCtrl->text()));
        return left > kMoneyEpsilon ? left : 0;
    }
    if (m_settleQuick == SettleQuick::due) return sum;
    const double received = checkoutMoney(m_receivedCtrl->text());
    return received + kMoneyEpsilon < sum && sum - received > kMoneyEpsilon ? sum - received : 0;
}

// Change in a split comes from splitTender; with a single tender it exists for cash alone, since a
// card or UPI payment hands nothing back.
std::optional<QString> CheckoutPage::changeLine() const {
    const auto line = [](double change) {
        return t("Change to return") + QStringLiteral(" ") + moneyText(change);
    };
    if (m_split) {
        const double change = splitNow().change;
        if (change > kMoneyEpsilon) return line(change);
        return std::nullopt;
    }
    if (m_settleQuick != SettleQuick::cash) return std::nullopt;
    const double received = checkoutMoney(m_receivedCtrl->text());
    // The cash share comes from the sale and the amount handed over from the field: 500 received
    // against a share of 430 gives 70. Until the sale holds a cash share there is no line.
    const double cash = sale().cashAmount;
    if (received > kMoneyEpsilon && cash > kMoneyEpsilon && received - cash > kMoneyEpsilon) return line(received - cash);
    return std::nullopt;
}

// A total of nothing never counts as received, or the box would stand ticked on an empty bill. The
// epsilon keeps rounding in the doubles from clearing the tick on an exact payment.
bool CheckoutPage::receivedFull() const {
    const double sum = total();
    if (m_split || m_settleQuick == SettleQuick::due || sum <= kMoneyEpsilon) return false;
    return checkoutMoney(m_receivedCtrl->text()) + kMoneyEpsilon >= sum;
}

// Reads the fields and not the sale's tenders, so a figure typed just before saving counts even if
// its settlement event has not gone out. The braces fill by position: cash, card, UPI, due.
TenderAmounts CheckoutPage::tenderForSave() const {
    if (m_split) {
        const SplitResult result = splitNow();
        return {result.cash, result.card, result.upi, result.due};
    }
    return quickTender(m_settleQuick, checkoutMoney(m_receivedCtrl->text()), total());
}

// The three flags must be set before syncSimplePay reads them. A part amount is dropped on the
// way: after 300 typed in cash for 430, choosing the card puts the full 430 on it.
void CheckoutPage::selectPay(SettleQuick quick) {
    m_split = false;
    m_settleQuick = quick;
    m_partReceived = false;
    syncSimplePay();
    if (quick == SettleQuick::due) revealCustomer();
}

// Clearing the tick counts as a part payment of nothing: the field is emptied, the whole bill
// turns into a due, and the customer is asked for.
void CheckoutPage::toggleReceived(bool ticked) {
    m_partReceived = !ticked;
    // A ticked box says money was taken, which Pay later cannot hold, so the tender becomes cash.
    if (ticked && m_settleQuick == SettleQuick::due) m_settleQuick = SettleQuick::cash;
    if (ticked) {
        setReceivedText(total());
    } else {
        m_receivedCtrl->clear();
    }
    applyReceived(total());
    if (!ticked) revealCustomer();
}

// Leaving a split discards its amounts and refills the received field with the total. Entering one
// puts the single tender's amount in its own field and leaves the rest as due.
void CheckoutPage::toggleSplit() {
    if (m_split) {
        m_split = false;
        refresh();
        m_partReceived = false;
        syncSimplePay();
        return;
    }
    const double sum = total();
    double amount = sum;
    const double received = checkoutMoney(m_receivedCtrl->text());
    // A typed part payment carries over: 300 of 430 starts the split with 300 and a due of 130,
    // while 500 of 430 starts with 430. The inner max keeps the upper bound from falling below the
    // lower, which std::clamp does not allow.
    if (m_partReceived && received + kMoneyEpsilon < sum) amount = std::clamp(received, 0.0, std::max(sum, 0.0));
    // writePay has been filling these hidden fields, so old figures would otherwise be added to
    // the new split. Coming from Pay later none of the three lines below applies, and the whole
    // total stays due.
    for (QLineEdit* field : {m_splitCashCtrl, m_splitCardCtrl, m_splitUpiCtrl, m_splitDueCtrl}) field->clear();
    if (m_settleQuick == SettleQuick::cash) m_splitCashCtrl->setText(splitText(amount));
    if (m_settleQuick == SettleQuick::card) m_splitCardCtrl->setText(splitText(amount));
    if (m_settleQuick == SettleQuick::upi) m_splitUpiCtrl->setText(splitText(amount));
    m_split = true;
    refresh();
    syncSplitFromFields();
    if (dueNow() > kMoneyEpsilon) revealCustomer();
}

void CheckoutPage::seedSettlementIfNeeded() {
    if (m_seeded) return;
    // Set before the work, so a call arriving while the fields are being filled returns at once. A
    // later call would overwrite what the cashier has typed.
    m_seeded = true;
    // A copy, because the steps below send events to the sale; the tenders compared further down
    // must be the ones it held on opening.
    const BillingState state = sale();
    const QString name = state.customerName.trimmed();
    m_nameCtrl->setText(name == kWalkInCustomer ? QString() : name);
    const QString mobile = PhoneNumber::normalize(state.customerMobile);
    // A number that cannot be normalized is shown as stored, for the cashier to correct, and no
    // saved customer is looked up for it.
    m_mobileCtrl->setText(mobile.isEmpty() ? state.customerMobile : mobile);
    m_gstinCtrl->setText(state.customerGstin);
    if (!mobile.isEmpty()) fillFromSavedCustomer();
    syncInterstate();
    if (state.discountType != DiscountType::none && state.discountValue > 0) {
        m_discountType = state.discountType;
        m_discountCtrl->setText(fixedNumberText(state.discountValue, 2));
    }
    if (state.gstPercent > 0) m_gstPctCtrl->setText(fixedNumberText(state.gstPercent, 0));
    // The percentage wins when both are set, so at most one of the two service fields is filled.
    if (state.serviceChargePercent > 0) {
        m_servicePctCtrl->setText(fixedNumberText(state.serviceChargePercent, 0));
    } else if (state.serviceChargeFlat > kMoneyEpsilon) {
        m_serviceAmtCtrl->setText(fixedNumberText(state.serviceChargeFlat, 2));
    }
    const QString editedNotes = state.editingBill ? state.editingBill->notes : QString();
    // An edited bill's own notes come first; if they are blank, the order's note is used.
    const NoteAndReference notes = splitBillNotes(editedNotes.trimmed().isEmpty() ? state.orderNote : editedNotes);
    m_noteCtrl->setText(notes.note);
    m_payRefCtrl->setText(notes.reference);

    const double sum = total();
    // The sale's tenders are this cart's only while they add up to its total; any others were set
    // for other figures (lines added or taken off since, a bill saved before) and the panel
    // starts afresh from the total.
    const double tendered = state.cashAmount + state.cardAmount + state.upiAmount + state.dueAmount;
    // Tenders of 200 and 230 belong to a total of 430; 300 and 130 left from an earlier bill do
    // not belong to 530.
    const bool ownTenders = std::fabs(tendered - sum) <= kSettleTolerance;
    std::optional<SettleQuick> quick =
        ownTenders ? detectSettleQuick(state.cashAmount, state.cardAmount, state.upiAmount, state.dueAmount, sum)
                   : std::nullopt;
    // An edited bill keeps the one tender it was paid by, whatever the edit does to its total.
    if (const std::optional<Bill>& edited = state.editingBill; !ownTenders && edited)
        quick = detectSettleQuick(edited->cashAmount, edited->cardAmount, edited->upiAmount, edited->dueAmount,
                                  edited->total);
    // Tells a real split from a sale with no tender yet, where all four amounts are nothing.
    const bool any = ownTenders &&
                     std::max({state.cashAmount, state.cardAmount, state.upiAmount, state.dueAmount}) > kMoneyEpsilon;
    // One recognised tender, or none at all, opens the single mode with cash as the fallback. Only
    // tenders that fit the total and match no single one open as a split.
    if (quick || !any) {
        m_settleQuick = quick.value_or(SettleQuick::cash);
        m_split = false;
        if (sum > 0) syncSimplePay();
    } else {
        m_split = true;
        m_settleQuick = SettleQuick::cash;
        writePay(state.dueAmount, state.cashAmount, state.cardAmount, state.upiAmount);
    }
    refresh();
}

}  // namespace morvane
