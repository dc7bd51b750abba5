/*
 * Lets a shop take back items of one bill, as a plain return or in exchange for other products,
 * and saves the result. The inputs write m_qty, m_mode, m_exchange and m_replacements and then
 * call refresh(), which works out figures() anew from those fields and rewrites the texts; the
 * derived amounts are not stored on the page. submit() hands the same fields to the store, so the
 * label and the save start from one input. refresh() uses the widgets without null checks, so it
 * may run only once the constructor has created them all.
 */
#include "features/order/presentation/pages/bill_return_page.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/utils/money_text.h"
#include "core/utils/number_text.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/scrolling_column.h"
#include "features/inventory/presentation/widgets/clear_layout.h"
#include "features/order/domain/order_repository.h"

namespace morvane {

namespace {

// Amounts up to this count as nothing, so a rounding remainder does not turn "even" into a refund;
// 0.01 still lies above it and counts.
constexpr double kMoneyZero = 0.009;
// Far finer than the money limit, because a small fraction of a unit, such as 0.001, is still
// something left to return.
constexpr double kQtyZero = 0.0000001;
constexpr int kFormWidth = 720;

// An amount for a text that writes the rupee sign itself.
std::pair<QString, QString> money(const char* name, double amount) {
    // The name must equal the placeholder in the text: money("amount", 100) puts 100.00 where
    // {amount} stands.
    return {QLatin1String(name), groupedAmountText(amount, 2)};
}

QString titleFor(bool exchange, const QString& billNo) {
    const QList<std::pair<QString, QString>> number{{QStringLiteral("billNo"), billNo}};
    return exchange ? t(QStringLiteral("Exchange {billNo}"), number) : t(QStringLiteral("Return {billNo}"), number);
}

// Held at zero even if more was returned than sold. onQuantityEdited() uses it as the upper end of
// std::clamp, which requires an upper end not below the lower one.
double left(const BillLineItem& line) { return std::max(0.0, line.quantity - line.returnedQty); }

// The product's name with its size and colour after " · ".
QString productTitle(const Product& product) {
    // A label of blanks only counts as no variant, so no separator is left hanging after the name.
    const QString variant = product.variantLabel().trimmed();
    return variant.isEmpty() ? product.name : product.name + QStringLiteral(" · ") + variant;
}

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

}  // namespace

BillReturnPage::BillReturnPage(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("bill_return"));
    const Bill& bill = m_setup.bill;
    // A line with something left gets an entry of 0 under the key of its index in the bill; a line
    // fully returned gets none. An empty m_qty therefore means there is nothing to return.
    for (int i = 0; i < bill.items.size(); ++i)
        if (left(bill.items[i]) > kQtyZero) m_qty[ReturnQuote::lineKey(i)] = 0;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Back does nothing while a save runs, so its outcome still has a page to appear on.
    auto* bar = new ChoicePageBar(titleFor(false, bill.billNo), [this] {
        if (!m_busy) m_setup.navigation.popIfPossible();
    }, this);
    bar->backButton()->setToolTip(t(QStringLiteral("Back")));
    // Found by object name inside the bar. setExchange() writes through this pointer unchecked, so
    // the name here must stay the one the bar gives its title.
    m_title = bar->findChild<QLabel*>(QStringLiteral("appBarTitle"));
    outer->addWidget(bar);

    const ScrollingColumn body = scrollingColumn(this, kFormWidth, 10);
    QVBoxLayout* column = body.column;
    QWidget* content = column->parentWidget();

    auto* tabs = new QHBoxLayout;
    // A button group is exclusive by default: checking one tab unchecks the other, and a click on
    // the checked tab leaves it checked.
    auto* group = new QButtonGroup(this);
    m_returnTab = new QPushButton(t(QStringLiteral("Return")), content);
    m_returnTab->setObjectName(QStringLiteral("bill_return_mode_return"));
    m_exchangeTab = new QPushButton(t(QStringLiteral("Exchange")), content);
    m_exchangeTab->setObjectName(QStringLiteral("bill_return_mode_exchange"));
    for (QPushButton* tab : {m_returnTab, m_exchangeTab}) {
        tab->setCheckable(true);
        group->addButton(tab);
        tabs->addWidget(tab);
    }
    // Matches the initial m_exchange of false. It is done before the handlers are connected, since
    // setExchange() needs m_exchangeBox, which does not exist yet.
    m_returnTab->setChecked(true);
    connect(m_returnTab, &QPushButton::clicked, this, [this] { setExchange(false); });
    connect(m_exchangeTab, &QPushButton::clicked, this, [this] { setExchange(true); });
    column->addLayout(tabs);

    if (m_qty.empty()) {
        auto* nothing = new QLabel(t(QStringLiteral("Nothing left to return on this bill.")), content);
        nothing->setObjectName(QStringLiteral("bill_return_nothing_left"));
        column->addWidget(nothing);
    }
    for (int i = 0; i < bill.items.size(); ++i) {
        const BillLineItem& line = bill.items[i];
        // Must be the same test as the one that filled m_qty above, so that cards and entries
        // belong to the same lines.
        if (left(line) <= kQtyZero) continue;
        auto* card = new QFrame(content);
        card->setObjectName(QStringLiteral("bill_return_line"));
        auto* row = new QHBoxLayout(card);
        auto* texts = new QVBoxLayout;
        auto* title = heading(line.saleTitle(), card);
        // QLabel would otherwise guess the format, and a product name holding markup characters
        // could be drawn as rich text.
        title->setTextFormat(Qt::PlainText);
        texts->addWidget(title);
        auto* sold = new QLabel(t(QStringLiteral("Sold {sold} · returned {returned} · left {left}"),
                                  {{QStringLiteral("sold"), BillQty::line(line, m_setup.catalogUnit)},
                                   {QStringLiteral("returned"), BillQty::returned(line, m_setup.catalogUnit)},
                                   {QStringLiteral("left"), BillQty::left(line, m_setup.catalogUnit)}}),
                                card);
        sold->setObjectName(QStringLiteral("bill_return_sold"));
        texts->addWidget(sold);
        row->addLayout(texts, 1);
        auto* quantity = new QLineEdit(card);
        // Numbered by the line's index in the bill, not by its place among the cards: the second
        // line stays bill_return_qty_1 even when the first has no card.
        quantity->setObjectName(QStringLiteral("bill_return_qty_%1").arg(i));
        quantity->setPlaceholderText(t(QStringLiteral("Quantity")));
        quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        quantity->setFixedWidth(140);
        connect(quantity, &QLineEdit::textChanged, this, [this, i](const QString& text) { onQuantityEdited(i, text); });
        row->addWidget(quantity);
        column->addWidget(card);
    }

    m_exchangeBox = new QWidget(content);
    auto* exchange = new QVBoxLayout(m_exchangeBox);
    exchange->setContentsMargins(0, 8, 0, 0);
    exchange->addWidget(heading(t(QStringLiteral("Give this instead")), m_exchangeBox));
    m_search = new QLineEdit(m_exchangeBox);
    m_search->setObjectName(QStringLiteral("bill_return_search"));
    m_search->setPlaceholderText(t(QStringLiteral("Search name, size, color, or barcode")));
    m_search->addAction(appIcon(AppIconKind::search, palette().color(QPalette::PlaceholderText), 18),
                        QLineEdit::LeadingPosition);
    // textChanged also fires when the code clears the field, which addReplacement() relies on to
    // empty the results.
    connect(m_search, &QLineEdit::textChanged, this, &BillReturnPage::search);
    exchange->addWidget(m_search);
    m_resultRows = new QVBoxLayout;
    exchange->addLayout(m_resultRows);
    m_replacementRows = new QVBoxLayout;
    exchange->addLayout(m_replacementRows);
    m_newItems = new QLabel(m_exchangeBox);
    m_newItems->setObjectName(QStringLiteral("bill_return_new_items"));
    exchange->addWidget(m_newItems);
    m_exchangeBox->setVisible(false);
    column->addWidget(m_exchangeBox);

    m_dueNote = new QLabel(content);
    m_dueNote->setObjectName(QStringLiteral("bill_return_due_note"));
    m_dueNote->setWordWrap(true);
    column->addWidget(m_dueNote);
    m_refundHeading = heading(QString(), content);
    m_refundHeading->setObjectName(QStringLiteral("bill_return_refund_heading"));
    column->addWidget(m_refundHeading);
    m_refundMode = new QComboBox(content);
    m_refundMode->setObjectName(QStringLiteral("bill_return_refund_mode"));
    // The label is translated, while the value kept as item data is what goes to the pricing and
    // the store. Cash comes first and so is the current entry, in step with the initial m_mode.
    for (const auto& [label, value] : {std::pair{t(QStringLiteral("Cash")), "cash"}, {t(QStringLiteral("UPI")), "upi"},
                                       {t(QStringLiteral("Card")), "card"}, {t(QStringLiteral("Credit customer")), "credit"}})
        m_refundMode->addItem(label, QString::fromLatin1(value));
    // activated fires for the user's choice only; setting the index from code leaves m_mode as it
    // was.
    connect(m_refundMode, &QComboBox::activated, this, [this](int index) {
        m_mode = m_refundMode->itemData(index).toString();
        refresh();
    });
    column->addWidget(m_refundMode);
    column->addStretch();
    outer->addWidget(body.scroll, 1);

    // submit() is a coroutine whose task is dropped here. A QCoro task starts at once and runs on
    // to its end without anyone holding it.
    m_action = new PrimaryButton(QString(), [this] { submit(); }, this);
    m_action->setObjectName(QStringLiteral("bill_return_submit"));
    auto* actionBox = new QWidget(this);
    auto* actionRow = new QHBoxLayout(actionBox);
    actionRow->setContentsMargins(16, 8, 16, 16);
    actionRow->addWidget(m_action);
    outer->addWidget(centredColumn(actionBox, kFormWidth));
    // The segment not chosen reads as a plain button, so the mode in force is plain to see.
    setStyleSheet(QStringLiteral(
        "QPushButton#bill_return_mode_return:!checked, QPushButton#bill_return_mode_exchange:!checked {"
        " background: #FFFFFF; color: #1F2937; border: 1px solid #E5E7EB; }"
        "QFrame#bill_return_line { background: #FFFFFF; border: 1px solid #E5E7EB; border-radius: 10px; }"
        "QFrame#bill_return_line QLabel { border: none; }"));
    refresh();
}

BillReturnPage::~BillReturnPage() = default;

// Turns the current input into money: price the returned lines, let the due take its part, then
// set the remaining credit against the new items. For example, a shirt returned at 199 with no
// due, against one at 210, gives a credit of 199 and 11 to collect.
BillReturnPage::Figures BillReturnPage::figures() const {
    Figures f;
    f.parts = ReturnQuote::lines(m_setup.bill, m_qty);
    f.refund = ReturnQuote::refundOf(f.parts);
    // In an exchange the return first clears what is still due, as a cash return would.
    f.settled = ReturnQuote::settle(m_exchange ? QStringLiteral("cash") : m_mode, m_setup.bill.dueAmount, f.refund);
    // Without a replacement, sale stays empty, and that is how refresh() knows to hide the line
    // about new items.
    if (m_exchange && !m_replacements.empty())
        f.sale = ReturnQuote::priceSale(m_setup.salePricing(), m_setup.bill.isInterstate, m_replacements);
    // The part of the refund that went into the due is spent and cannot pay for new items as well.
    const double credit = f.refund - f.settled.dueCut;
    if (f.sale) {
        // At most one of the two is above zero, since they are the same difference taken in
        // opposite directions.
        f.collect = std::max(0.0, f.sale->total - credit);
        f.giveBack = std::max(0.0, credit - f.sale->total);
    } else {
        // Also reached in an exchange before the first replacement is added, where the label reads
        // as a refund.
        f.giveBack = f.settled.payout;
    }
    return f;
}

QString BillReturnPage::actionLabel() const {
    const Figures f = figures();
    if (m_exchange) {
        // Differences within kMoneyZero fall through both tests and read as even.
        if (f.collect > kMoneyZero) return t(QStringLiteral("Exchange · collect ₹{amount}"), {money("amount", f.collect)});
        if (f.giveBack > kMoneyZero) return t(QStringLiteral("Exchange · refund ₹{amount}"), {money("amount", f.giveBack)});
        return t(QStringLiteral("Exchange · even"));
    }
    // With a due of 150 refunded in cash, a return of 100 only reduces the due, and a return of
    // 200 clears it and pays out 50. With no cut of the due, the plain label at the end applies.
    if (f.settled.dueCut > kMoneyZero && f.settled.payout <= kMoneyZero)
        return t(QStringLiteral("Return · reduce due ₹{amount}"), {money("amount", f.settled.dueCut)});
    if (f.settled.dueCut > kMoneyZero)
        return t(QStringLiteral("Return ₹{refund} · refund ₹{payout}"),
                 {money("refund", f.refund), money("payout", f.settled.payout)});
    return t(QStringLiteral("Return ₹{amount}"), {money("amount", f.refund)});
}

// Switching modes keeps the typed quantities and the chosen replacements; figures() and submit()
// ignore the replacements while m_exchange is false. The flag is set first because refresh()
// computes from it.
void BillReturnPage::setExchange(bool exchange) {
    m_exchange = exchange;
    m_title->setText(titleFor(exchange, m_setup.bill.billNo));
    m_exchangeBox->setVisible(exchange);
    refresh();
}

void BillReturnPage::onQuantityEdited(int index, const QString& text) {
    // Empty or unreadable text counts as 0 and is not reported here; submit() warns if nothing is
    // worth a refund.
    const double typed = parseFiniteNumber(text.trimmed()).value_or(0);
    // Only the stored quantity is limited, not the text in the field: 9 typed for a line with 2
    // left counts as 2, and a negative number as 0.
    m_qty[ReturnQuote::lineKey(index)] = std::clamp(typed, 0.0, left(m_setup.bill.items[index]));
    refresh();
}

// An empty query leaves the list empty instead of showing the whole catalogue. Matches keep the
// catalogue's order and stop at kMostResults.
void BillReturnPage::search(const QString& text) {
    m_results.clear();
    const QString query = text.trimmed().toLower();
    if (!query.isEmpty()) {
        for (const Product& product : m_setup.catalogue()) {
            if (!product.isActive) continue;
            // Joined with blanks into one text, so a single contains() covers the four fields and
            // ignores case.
            const QString haystack =
                QStringList{product.name, product.barcode, product.sku, product.variantLabel()}.join(QLatin1Char(' '));
            if (!haystack.toLower().contains(query)) continue;
            m_results.append(product);
            if (m_results.size() == kMostResults) break;
        }
    }
    rebuildResults();
}

void BillReturnPage::addReplacement(const Product& product) {
    // Products are matched by id, so picking the same one again raises its quantity instead of
    // adding a second row.
    const auto same = std::find_if(m_replacements.begin(), m_replacements.end(),
                                   [&product](const SaleItem& item) { return item.first.id == product.id; });
    if (same != m_replacements.end())
        same->second += 1;
    else
        m_replacements.emplace_back(product, 1.0);
    // The product may live in the handler of the clicked result row, and clearing the search
    // rebuilds those rows. It must not be read from here on.
    m_search->clear();  // clears the results as well
    rebuildReplacements();
    refresh();
}

void BillReturnPage::rebuildResults() {
    clearLayout(m_resultRows);
    for (const Product& product : m_results) {
        auto* row = new QPushButton(m_exchangeBox);
        row->setObjectName(QStringLiteral("bill_return_result_") + product.id);
        row->setFlat(true);
        row->setText(productTitle(product) + QStringLiteral("\n") + moneyText(product.price));
        row->setStyleSheet(QStringLiteral("QPushButton#%1 { text-align: left; padding: 6px; }").arg(row->objectName()));
        // The handler holds its own copy of the product, because m_results is emptied by the next
        // search.
        connect(row, &QPushButton::clicked, this, [this, product] { addReplacement(product); });
        m_resultRows->addWidget(row);
    }
}

void BillReturnPage::rebuildReplacements() {
    clearLayout(m_replacementRows);
    for (std::size_t i = 0; i < m_replacements.size(); ++i) {
        const auto& [product, quantity] = m_replacements[i];
        auto* row = new QWidget(m_exchangeBox);
        row->setObjectName(QStringLiteral("bill_return_replacement"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        // No decimals are needed, as quantities start at 1 and grow by 1.
        auto* text = new QLabel(productTitle(product) + QStringLiteral("   ") + moneyText(product.price) +
                                    QStringLiteral(" × ") + fixedNumberText(quantity, 0),
                                row);
        text->setTextFormat(Qt::PlainText);
        line->addWidget(text, 1);
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("bill_return_remove_") + product.id);
        remove->setIcon(appIcon(AppIconKind::close, AppFixedColors::color(AppFixedColors::kSecondaryText), 18));
        remove->setAutoRaise(true);
        // Copied, because product refers into m_replacements, which the handler erases from.
        const QString id = product.id;
        connect(remove, &QToolButton::clicked, this, [this, id] {
            // Removes the whole entry whatever its quantity. The id is not read after this, since
            // the rebuild clears the row that holds the clicked button.
            std::erase_if(m_replacements, [&id](const SaleItem& item) { return item.first.id == id; });
            rebuildReplacements();
            refresh();
        });
        line->addWidget(remove);
        m_replacementRows->addWidget(row);
    }
}

// Brings the texts and visibility in line with the fields; safe to call repeatedly, as it changes
// no input.
void BillReturnPage::refresh() {
    const Figures f = figures();
    m_newItems->setVisible(f.sale.has_value());
    if (f.sale)
        m_newItems->setText(t(QStringLiteral("New items ₹{total} · returned ₹{refund}"),
                              {money("total", f.sale->total), money("refund", f.refund)}));
    m_dueNote->setVisible(f.settled.dueCut > kMoneyZero);
    m_dueNote->setText(
        t(QStringLiteral("₹{amount} comes off the amount still due on this bill."), {money("amount", f.settled.dueCut)}));
    // The same combo box serves both directions: it names how the customer pays the difference, or
    // how the shop refunds.
    m_refundHeading->setText(m_exchange && f.collect > kMoneyZero ? t(QStringLiteral("Collect the difference as"))
                                                                  : t(QStringLiteral("Refund as")));
    m_action->setLabel(actionLabel());
    m_action->setBusy(m_busy);
    for (QWidget* input : findChildren<QLineEdit*>()) input->setEnabled(!m_busy);
}

QCoro::Task<> BillReturnPage::submit() {
    // A second press while the first save is suspended ends here, so one press cannot save twice.
    if (m_busy) co_return;
    const Figures f = figures();
    // Tests the value of the return, not the quantities, so a line worth nothing does not pass by
    // itself.
    if (f.refund <= kMoneyZero) {
        AppToast::warning(this, t(QStringLiteral("Enter a quantity for at least one item.")));
        co_return;
    }
    if (m_exchange && m_replacements.empty()) {
        AppToast::warning(this, t(QStringLiteral("Add the size or item you are giving instead.")));
        co_return;
    }
    // The page can be destroyed during a wait. The pointer then turns null and is checked before
    // any member is touched again.
    const QPointer<BillReturnPage> self(this);
    // Set before the first wait, which is when other events can get in.
    m_busy = true;
    refresh();
    if (m_setup.untilStockReadsStand) {
        co_await m_setup.untilStockReadsStand();
        if (!self) co_return;
    }
    std::optional<std::expected<Bill, Failure>> saved;
    if (m_exchange) {
        std::vector<ExchangeItem> items;
        for (const auto& [product, quantity] : m_replacements) items.push_back({product.id, quantity});
        // Local copies are moved into the call, so the page keeps its own fields if the save
        // fails. Credit goes to the payment side as "due", while the refund mode is passed on
        // unchanged; cash stays "cash" in both.
        QString id = m_setup.bill.id;
        QString pay = m_mode == QLatin1String("credit") ? QStringLiteral("due") : m_mode;
        ReturnRequest requested = m_qty;
        QString mode = m_mode;
        saved = co_await m_setup.store.exchangeItems(std::move(id), std::move(pay), std::move(requested),
                                                     std::move(mode), std::move(items));
    } else {
        // The plain return is not awaited: its result is there when the call comes back.
        saved = m_setup.store.returnItems(m_setup.bill.id, m_qty, m_mode);
    }
    if (!self) co_return;
    // Released before the outcome is shown, so after a failure the user can try again with the
    // input still in place.
    m_busy = false;
    refresh();
    // Both branches have filled the optional, so the first star is valid; the test is on the
    // expected inside it.
    if (!*saved) {
        AppToast::error(this, saved->error().message);
        co_return;
    }
    AppToast::success(this, m_exchange ? t(QStringLiteral("Exchange saved")) : t(QStringLiteral("Return saved")));
    // Comes last because it may close the page; nothing after it uses the page.
    if (m_setup.closeSaved) m_setup.closeSaved();
}

}  // namespace morvane
