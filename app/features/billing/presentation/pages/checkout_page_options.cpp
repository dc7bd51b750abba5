// The checkout's bill options: the tiles, and the discount, service charge, note and GST cards
// they open, each pushing its value into the sale as it is typed.
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/utils/gstin.h"
#include "core/utils/money_text.h"
#include "core/utils/number_text.h"
#include "core/utils/one_shot.h"
#include "core/widgets/app_select_chip.h"
#include "core/widgets/input_label.h"
#include "features/billing/domain/sale_guards.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/pages/checkout_page.h"
#include "features/billing/presentation/widgets/checkout_look.h"
#include "features/billing/presentation/widgets/checkout_option_tile.h"
#include "features/order/domain/bill.h"

namespace morvane {
namespace {

// Adding the field to the box's layout makes the box its parent, whichever widget it was created
// under, so hiding or deleting the box takes the field with it.
QWidget* labelled(const QString& label, QWidget* field, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(new InputLabel(label, box));
    column->addWidget(field);
    return box;
}

// Gives back the card and, through the reference, its layout for the caller to fill. The card has
// no parent yet, so whoever receives it must take it over.
QWidget* cardColumn(const QString& objectName, QVBoxLayout*& column) {
    auto* card = new QWidget;
    card->setObjectName(objectName);
    column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    return card;
}

}  // namespace

QWidget* CheckoutPage::buildOptionGrid() {
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("checkoutOptionGrid"));
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(12);
    // Collects only the tiles that the switches allow, so the grid positions below are worked out
    // without gaps.
    QList<CheckoutOptionTile*> tiles;
    const auto tile = [&](AppIconKind icon, const QString& title, const char* name) {
        auto* made = new CheckoutOptionTile(icon, title, grid);
        made->setObjectName(QLatin1String(name));
        tiles.append(made);
        return made;
    };
    m_discountTile = tile(AppIconKind::edit, t("Discount"), "checkoutDiscountTile");
    // With the dining modules off this tile is not made and the member is not set here, which is
    // why its uses are guarded. The GST tile works the same way.
    if (m_switches.diningModules) m_serviceTile = tile(AppIconKind::addCircle, t("Service charge"), "checkoutServiceTile");
    m_noteTile = tile(AppIconKind::infoMark, t("Bill note"), "checkoutNoteTile");
    m_customerTile = tile(AppIconKind::person, t("Customer"), "checkoutCustomerTile");
    if (m_switches.gstOnBills) m_gstTile = tile(AppIconKind::store, t("GST options"), "checkoutGstTile");
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        // An odd last tile spans both columns. With five tiles, the one at index 4 lands in row 2,
        // column 0 and takes two columns; with four tiles none is widened.
        const bool lastAlone = i == tiles.size() - 1 && tiles.size() % 2 == 1;
        layout->addWidget(tiles[i], static_cast<int>(i / 2), static_cast<int>(i % 2), 1, lastAlone ? 2 : 1);
    }
    // The handlers read the card members when clicked and not now, so the cards may be built after
    // this grid but must exist before a tile is tapped.
    connect(m_discountTile, &QAbstractButton::clicked, this, [this] { openSection(m_discountCard, t("Discount")); });
    if (m_serviceTile)
        connect(m_serviceTile, &QAbstractButton::clicked, this, [this] { openSection(m_serviceCard, t("Service charge")); });
    connect(m_noteTile, &QAbstractButton::clicked, this, [this] { openSection(m_noteCard, t("Bill note")); });
    connect(m_customerTile, &QAbstractButton::clicked, this, [this] { openCustomerSheet(); });
    if (m_gstTile) connect(m_gstTile, &QAbstractButton::clicked, this, [this] { openSection(m_gstCard, t("GST options")); });
    return grid;
}

QWidget* CheckoutPage::buildDiscountCard() {
    QVBoxLayout* column = nullptr;
    QWidget* card = cardColumn(QStringLiteral("checkoutDiscountCard"), column);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    // The order must follow the numeric values of DiscountType, because refreshOptions marks the
    // chip whose index equals the current type's number.
    const std::pair<DiscountType, QString> kinds[] = {
        {DiscountType::none, t("No discount")}, {DiscountType::flat, t("₹ Off")}, {DiscountType::percent, t("% Off")}};
    for (const auto& [type, label] : kinds) {
        // The callback outlives the kinds array, so it captures a copy of the type.
        const DiscountType chosen = type;
        auto* chip = new AppSelectChip(label, false, [this, chosen] { setDiscountType(chosen); }, std::nullopt, card);
        chip->setObjectName(QStringLiteral("checkoutDiscountChip") + QString::number(static_cast<int>(type)));
        m_discountChips.append(chip);
        chips->addWidget(chip);
    }
    chips->addStretch();
    column->addLayout(chips);
    m_discountCtrl = moneyField(QStringLiteral("checkoutDiscountValue"), card);
    m_discountValueRow = new QWidget(card);
    auto* valueColumn = new QVBoxLayout(m_discountValueRow);
    valueColumn->setContentsMargins(0, 0, 0, 0);
    valueColumn->setSpacing(6);
    // Left blank because refreshOptions writes "Percent off" or "Rupees off" to suit the chosen
    // type.
    m_discountValueLabel = new InputLabel(QString(), m_discountValueRow);
    valueColumn->addWidget(m_discountValueLabel);
    valueColumn->addWidget(m_discountCtrl);
    column->addWidget(m_discountValueRow);
    m_discountApplied = new QLabel(card);
    m_discountApplied->setObjectName(QStringLiteral("checkoutDiscountApplied"));
    setLabelColor(m_discountApplied, AppFixedColors::kWarning);
    column->addWidget(m_discountApplied);
    connect(m_discountCtrl, &QLineEdit::textEdited, this, [this] { applyDiscount(); });
    return card;
}

QWidget* CheckoutPage::buildServiceCard() {
    QVBoxLayout* column = nullptr;
    QWidget* card = cardColumn(QStringLiteral("checkoutServiceCard"), column);
    m_servicePctCtrl = moneyField(QStringLiteral("checkoutServicePercent"), card, {}, QStringLiteral("%"));
    m_serviceAmtCtrl = moneyField(QStringLiteral("checkoutServiceAmount"), card, QStringLiteral("₹"));
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(labelled(t("Percent"), m_servicePctCtrl, card), 1);
    row->addWidget(labelled(t("Amount"), m_serviceAmtCtrl, card), 1);
    column->addLayout(row);
    m_serviceAdded = new QLabel(card);
    m_serviceAdded->setObjectName(QStringLiteral("checkoutServiceAdded"));
    column->addWidget(m_serviceAdded);
    connect(m_servicePctCtrl, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Percent and amount exclude each other, so typing in one empties the other. clear() does
        // not emit textEdited, so the two handlers do not set each other off, and pushService then
        // reads both fields in their final state.
        if (!text.trimmed().isEmpty()) m_serviceAmtCtrl->clear();
        pushService();
    });
    connect(m_serviceAmtCtrl, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!text.trimmed().isEmpty()) m_servicePctCtrl->clear();
        pushService();
    });
    return card;
}

// Neither field sends an event to the sale. Typing only refreshes the page, and the texts stay in
// the fields until something reads them, as composedBillNote does for the note.
QWidget* CheckoutPage::buildNoteCard() {
    QVBoxLayout* column = nullptr;
    QWidget* card = cardColumn(QStringLiteral("checkoutNoteCard"), column);
    m_noteCtrl = new QLineEdit(card);
    m_noteCtrl->setObjectName(QStringLiteral("checkoutBillNote"));
    m_noteCtrl->setPlaceholderText(t("Thank you, parcel, special request"));
    column->addWidget(labelled(t("Printed on the bill"), m_noteCtrl, card));
    m_payRefCtrl = new QLineEdit(card);
    m_payRefCtrl->setObjectName(QStringLiteral("checkoutPaymentReference"));
    m_payRefCtrl->setPlaceholderText(t("Cheque no. or UPI id"));
    column->addWidget(labelled(t("Payment reference"), m_payRefCtrl, card));
    connect(m_noteCtrl, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Sentences start with a capital.
        if (!text.isEmpty() && text[0].isLower()) {
            // setText would throw the cursor to the end, so its place is kept for someone
            // correcting the start of the note.
            const int cursor = m_noteCtrl->cursorPosition();
            m_noteCtrl->setText(text[0].toUpper() + text.mid(1));
            m_noteCtrl->setCursorPosition(cursor);
        }
        refresh();
    });
    connect(m_payRefCtrl, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text != text.toUpper()) {
            const int cursor = m_payRefCtrl->cursorPosition();
            m_payRefCtrl->setText(text.toUpper());
            m_payRefCtrl->setCursorPosition(cursor);
        }
        refresh();
    });
    return card;
}

QWidget* CheckoutPage::buildGstCard() {
    QVBoxLayout* column = nullptr;
    QWidget* card = cardColumn(QStringLiteral("checkoutGstCard"), column);
    m_gstSummary = checkoutNote(QString(), card);
    m_gstSummary->setObjectName(QStringLiteral("checkoutGstSummary"));
    column->addWidget(m_gstSummary);
    m_interstateSwitch = new QCheckBox(t("Customer is in another state"), card);
    m_interstateSwitch->setObjectName(QStringLiteral("checkoutInterstate"));
    column->addWidget(m_interstateSwitch);
    m_gstPctCtrl = moneyField(QStringLiteral("checkoutGstPercent"), card, {}, QStringLiteral("%"));
    // Setting the text from code does not emit textEdited, so this starting value is shown without
    // applyGst being run.
    m_gstPctCtrl->setText(QStringLiteral("0"));
    column->addWidget(labelled(t("GST % for items with no rate"), m_gstPctCtrl, card));
    // Uses clicked and not toggled because refreshOptions calls setChecked on this box. Only the
    // cashier's own click sends an event, and a redraw does not echo the state back into the sale.
    connect(m_interstateSwitch, &QCheckBox::clicked, this, [this](bool on) {
        m_services.billing.add(SetInterstateEvent{on});
        syncSimplePay();
    });
    connect(m_gstPctCtrl, &QLineEdit::textEdited, this, [this] { applyGst(); });
    return card;
}

// Redraws the tiles and the open cards from the sale, its totals and the fields, and sends no
// events. The hidden lines get their text too, so their visibility alone decides what is seen.
void CheckoutPage::refreshOptions() {
    const BillingState& state = sale();
    const BillTotals sums = totals();
    m_discountTile->setDetail(discountDetail(), sums.discountAmount > kMoneyEpsilon);
    if (m_serviceTile)
        m_serviceTile->setDetail(sums.serviceChargeAmount > kMoneyEpsilon
                                     ? QStringLiteral("+₹") + groupedAmountText(sums.serviceChargeAmount, 2)
                                     : QStringLiteral("0"),
                                 sums.serviceChargeAmount > kMoneyEpsilon);
    m_noteTile->setDetail(noteDetail(),
                          !m_noteCtrl->text().trimmed().isEmpty() || !m_payRefCtrl->text().trimmed().isEmpty());
    m_customerTile->setDetail(customerDetail(), customerIsSet());
    const QString side = state.isInterstate ? t("IGST (other state)") : t("CGST + SGST (same state)");
    if (m_gstTile) m_gstTile->setDetail(side, state.isInterstate || state.gstPercent > kMoneyEpsilon);

    // Relies on the chips having been added in the numeric order of DiscountType.
    for (qsizetype i = 0; i < m_discountChips.size(); ++i)
        m_discountChips[i]->setSelected(static_cast<int>(m_discountType) == i);
    m_discountValueRow->setVisible(m_discountType != DiscountType::none);
    m_discountValueLabel->setText(m_discountType == DiscountType::percent ? t("Percent off") : t("Rupees off"));
    // A type may be chosen before a value is typed, so the applied line also waits for a real
    // amount in the totals.
    const bool applied = m_discountType != DiscountType::none && sums.discountAmount > kMoneyEpsilon;
    m_discountApplied->setVisible(applied);
    m_discountApplied->setText(QStringLiteral("−") + moneyText(sums.discountAmount) + QLatin1Char(' ') +
                               t("applied") + QStringLiteral("  ·  ") + t("To pay") + QStringLiteral(" ") +
                               moneyText(total()));
    m_serviceAdded->setVisible(sums.serviceChargeAmount > kMoneyEpsilon);
    m_serviceAdded->setText(QStringLiteral("+") + moneyText(sums.serviceChargeAmount) + QLatin1Char(' ') +
                            t("added") + QStringLiteral("  ·  ") + t("To pay") + QStringLiteral(" ") +
                            moneyText(total()));
    QString summary = side;
    if (Gstin::stateCode(m_gstinCtrl->text())) summary += QStringLiteral(" · ") + t("Set from customer GSTIN");
    m_gstSummary->setText(summary);
    // The sale is the source of truth, so a side set from a GSTIN moves this switch as well.
    m_interstateSwitch->setChecked(state.isInterstate);
    m_interstateSwitch->setToolTip(state.isInterstate ? t("Bill tax as IGST") : t("Bill tax as CGST + SGST"));
}

// Shows the amount taken from the totals and not the one typed. A percent discount puts the typed
// figure first, so 10 percent of 500 reads as 10% followed by 50 in money form.
QString CheckoutPage::discountDetail() const {
    const double amount = totals().discountAmount;
    if (m_discountType == DiscountType::none || amount <= kMoneyEpsilon) return t("No discount");
    if (m_discountType == DiscountType::flat) return QStringLiteral("−") + moneyText(amount);
    return fixedNumberText(checkoutMoney(m_discountCtrl->text()), 0) + QStringLiteral("% · −") +
           moneyText(amount);
}

// Falls back to where the note appears when both texts are blank, joins them when both are filled,
// and otherwise shows the one that is.
QString CheckoutPage::noteDetail() const {
    const QString note = m_noteCtrl->text().trimmed();
    const QString reference = m_payRefCtrl->text().trimmed();
    if (note.isEmpty() && reference.isEmpty()) return t("Printed on the bill");
    if (!note.isEmpty() && !reference.isEmpty()) return note + QStringLiteral(" · ") + reference;
    return note.isEmpty() ? reference : note;
}

void CheckoutPage::setDiscountType(DiscountType type) {
    m_discountType = type;
    // The old value is dropped because its unit changes with the type: 50 rupees off must not turn
    // into 50 percent off.
    m_discountCtrl->clear();
    refresh();
    // clear() does not emit textEdited, so the sale has to be told of the new type from here.
    applyDiscount();
}

QCoro::Task<> CheckoutPage::applyDiscount() {
    // The PIN comes before the value is sent, so the sale does not hold a discount that still
    // awaits approval. After a refusal there is nothing to do here, because ensureDiscountPin has
    // already reset the type, the field and the sale.
    if (needsDiscountPin()) {
        const QPointer<CheckoutPage> self(this);
        const bool approved = co_await ensureDiscountPin();
        if (!self || !approved) co_return;
    }
    pushDiscount();
    syncSimplePay();
}

// Typing 150 with percent chosen rewrites the field to 100, puts the cursor after its three digits
// and sends 100. A flat amount is not capped here, and with no discount chosen 0 is sent whatever
// the field holds.
void CheckoutPage::pushDiscount() {
    double value = checkoutMoney(m_discountCtrl->text());
    if (m_discountType == DiscountType::percent && value > 100) {
        m_discountCtrl->setText(QStringLiteral("100"));
        m_discountCtrl->setCursorPosition(3);
        value = 100;
    }
    m_services.billing.add(SetDiscountEvent{m_discountType, m_discountType == DiscountType::none ? 0 : value});
}

// The PIN is needed only for a discount above zero during an active table session. Once
// m_discountPinOk is set, further edits of the value go through without asking.
bool CheckoutPage::needsDiscountPin() const {
    return m_discountType != DiscountType::none && checkoutMoney(m_discountCtrl->text()) > 0 &&
           m_services.tableSessionActive() && !m_discountPinOk;
}

QCoro::Task<bool> CheckoutPage::ensureDiscountPin() {
    if (!needsDiscountPin()) co_return true;
    // applyDiscount runs on each keystroke, so a second call can arrive while the PIN dialog is
    // open. It waits for the same answer and does not open another dialog.
    if (m_pinAnswer && !m_pinAnswer->settled()) {
        // This copy keeps the pending answer alive during the wait, even if the page goes away or
        // m_pinAnswer is replaced.
        const std::shared_ptr<OneShot<bool>> pending = m_pinAnswer;
        co_return co_await OneShot<bool>::wait(pending);
    }
    const auto answer = std::make_shared<OneShot<bool>>();
    // Stored before the dialog is awaited, so that calls arriving in the meantime find it and
    // wait.
    m_pinAnswer = answer;
    const QPointer<CheckoutPage> self(this);
    ++m_overlays;
    QString action = t("Discount");
    const bool approved = co_await m_services.requireManagerPin(this, std::move(action));
    if (!self) {
        // Even with the page gone the answer must be settled, or the callers waiting on it would
        // not resume. They get false and stop.
        answer->settle(false);
        co_return false;
    }
    --m_overlays;
    if (approved) {
        m_discountPinOk = true;
    } else {
        // A refusal removes the discount entirely: the type, the typed value and whatever the sale
        // already held, followed by the redraw and the payment sync that an edit would normally
        // bring.
        m_discountType = DiscountType::none;
        m_discountCtrl->clear();
        m_services.billing.add(SetDiscountEvent{DiscountType::none, 0});
        refresh();
        syncSimplePay();
    }
    // Settled only after the flag or the reset is in place, so a caller resumed by it sees the
    // final state.
    answer->settle(approved);
    co_return approved;
}

// The morvane:: prefix reaches the free function that this method's own name hides. The check uses
// the value now in the field against the subtotal, not the discount already in the sale.
bool CheckoutPage::discountWipesBill() const {
    return morvane::discountWipesBill(totals().subtotal, m_discountType, checkoutMoney(m_discountCtrl->text()));
}

// The percent wins over the amount: 5 percent sends 5 and 0, while no percent with an amount of 40
// sends 0 and 40. A percent of 150 is rewritten to 100 in the field and sent as 100.
void CheckoutPage::pushService() {
    double percent = checkoutMoney(m_servicePctCtrl->text());
    if (percent > 100) {
        m_servicePctCtrl->setText(QStringLiteral("100"));
        percent = 100;
    }
    const double flat = percent <= 0 ? checkoutMoney(m_serviceAmtCtrl->text()) : 0;
    m_services.billing.add(SetServiceChargeEvent{percent, flat});
}

// The percent is always sent; syncPay lets a caller leave out the payment sync that follows.
void CheckoutPage::applyGst(bool syncPay) {
    m_services.billing.add(SetGstPercentEvent{checkoutMoney(m_gstPctCtrl->text())});
    if (syncPay) syncSimplePay();
}

// The note is returned as typed, without trimming, and the payment reference is not part of it.
QString CheckoutPage::composedBillNote() const {
    return m_noteCtrl->text();
}

}  // namespace morvane
