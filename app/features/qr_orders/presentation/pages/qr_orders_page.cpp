/*
 * Shows the guests' QR orders as cards and carries out what the cashier presses on them. The
 * watcher owns the orders: the page draws its list through the current filter and redraws
 * everything when the watcher says the list changed or the filter is set. Button presses start
 * coroutines that write through the watcher, so a card changes when the next list arrives and not
 * by itself. Billing is the longest path: it checks the counter, accepts new orders, builds a
 * plan, hands it to the sale and then opens the billing screen.
 */
#include "features/qr_orders/presentation/pages/qr_orders_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

#include "core/theme/app_fixed_colors.h"
#include "core/utils/money_text.h"
#include "core/utils/timer_awaits.h"
#include "core/widgets/app_refresh.h"
#include "core/widgets/app_select_chip.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/list_filter_header.h"
#include "core/widgets/scrolling_column.h"
#include "features/qr_orders/data/qr_order_watcher.h"
#include "features/qr_orders/presentation/qr_order_billing.h"
#include "features/restaurant/domain/qr_bill_plan.h"
#include "features/restaurant/domain/table_caption.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

constexpr int kPageWidth = 760;

// Which table holds the counter, so the cashier knows what to finish first.
QString finishTableFirst(const QString& tableLabel, const QString& orderLabel) {
    // Without a caption to show, the text speaks of "the open table", so the cashier never reads a
    // sentence with a gap in it.
    const QString caption = shownTableCaption(tableLabel);
    if (caption.isEmpty()) return t(QStringLiteral("Finish the open table, then bill %1")).arg(orderLabel);
    return t(QStringLiteral("Finish %1 at the counter, then bill %2")).arg(caption, orderLabel);
}
constexpr QRgb kOrange = 0xFFEA580C;
constexpr int kSaleSettleMs = 60;  // lets the sale take the plan before its screen opens

// Any status not named here is shown as New, and statusColor falls through in the same way, so
// label and colour agree.
QString statusLabel(const QString& status) {
    if (status == QLatin1String("accepted")) return t(QStringLiteral("Accepted"));
    if (status == QLatin1String("done")) return t(QStringLiteral("Done"));
    if (status == QLatin1String("rejected")) return t(QStringLiteral("Rejected"));
    return t(QStringLiteral("New"));
}

QColor statusColor(const QString& status) {
    if (status == QLatin1String("accepted")) return QColor(AppFixedColors::kInfo);
    if (status == QLatin1String("done")) return QColor(AppFixedColors::kSuccess);
    if (status == QLatin1String("rejected")) return QColor(AppFixedColors::kSecondaryText);
    return QColor(kOrange);
}

QString rupees(double amount) {
    return QStringLiteral("₹") + groupedDecimalText(qrAmountText(amount));
}

// Blank parts are dropped before joining, so a missing mobile leaves no double separator: a name,
// an empty text and "Table 5" give the name, one dot and "Table 5".
QString joined(const QStringList& parts) {
    QStringList present;
    for (const QString& part : parts)
        if (!part.trimmed().isEmpty()) present.append(part.trimmed());
    return present.join(QStringLiteral(" · "));
}

QString itemsText(const QrOrder& order) {
    QStringList items;
    // The name is filled in last, so a percent sign with a digit in a dish name is not taken for a
    // placeholder. Two dosas and a tea read "2× Masala Dosa, 1× Tea".
    for (const QrOrderLine& item : order.items) items.append(QStringLiteral("%1× %2").arg(item.qty).arg(item.name));
    return items.join(QStringLiteral(", "));
}

// A blank label stays empty and does not go through the caption, so that joined can drop it.
QString tableText(const QString& label) {
    return label.trimmed().isEmpty() ? QString() : shownTableCaption(label);
}

// A small rounded label in its colour.
QLabel* miniChip(const QString& text, const QColor& color, QWidget* parent) {
    auto* chip = new QLabel(text, parent);
    // The fill is the text's own colour at an alpha of 28 out of 255, about 11 percent. It has to
    // be written as HexArgb, because the plain colour name leaves the alpha out and the chip would
    // be solid.
    QColor fill = color;
    fill.setAlpha(28);
    chip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 9px; padding: 2px 8px;"
                                       " font-size: 12px; font-weight: 600; }")
                            .arg(color.name(), fill.name(QColor::HexArgb)));
    return chip;
}

QLabel* textLine(const QString& text, QWidget* parent, QRgb color = AppFixedColors::kSecondaryText, int size = 13,
                 int weight = 400) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: %2px; font-weight: %3; }")
                             .arg(QColor(color).name())
                             .arg(size)
                             .arg(weight));
    return label;
}

// Filled for the main action, plain text otherwise.
QPushButton* tinyButton(const QString& text, const QString& name, bool filled, const QColor& color,
                        std::function<void()> onClick, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(filled ? QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                                  " border-radius: 8px; padding: 6px 14px; font-weight: 600; }")
                                       .arg(color.name())
                                 : QStringLiteral("QPushButton { background: transparent; color: %1; border: none;"
                                                  " padding: 6px 10px; font-weight: 600; }")
                                       .arg(color.name()));
    // The button is also the connection's context, so the handler and the order copies it holds go
    // away with the card.
    QObject::connect(button, &QPushButton::clicked, button, std::move(onClick));
    return button;
}

QFrame* card(const QString& name, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    // The rule is tied to the object name because QLabel is itself a QFrame: a plain QFrame rule
    // would draw the border around each text on the card as well. The name must therefore be
    // usable as a style sheet id.
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid %2; border-radius: 12px; }")
                             .arg(name, QColor(AppFixedColors::kBorder).name()));
    return frame;
}

bool isOpen(const QrOrder& order) {
    return order.isOpen();
}

}  // namespace

// Builds the fixed parts once: bar, search field, chips and an empty list column. Only the cards
// in m_list are replaced later, so typing in the search field is not interrupted by a redraw.
QrOrdersPage::QrOrdersPage(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("qrOrdersPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new ChoicePageBar(t(QStringLiteral("QR orders")), [this] { m_setup.navigation.popIfPossible(); }, this);
    QToolButton* refresh = pageBarRefreshButton(QStringLiteral("qr_orders_refresh"), bar);
    // The task is not awaited; a changed list comes back through ordersChanged like that of any
    // other poll.
    connect(refresh, &QToolButton::clicked, this, [this] { (void)m_setup.watcher.poll(); });
    bar->addTrailing(refresh);
    outer->addWidget(bar);

    const ScrollingColumn body = scrollingColumn(this, kPageWidth, 12);
    // Pulled down, the list asks the watcher for the server's orders; nothing else is synced.
    PullToRefreshServices pollOnly{.forcedSync = []() -> QCoro::Task<SyncResult> { co_return SyncResult{.ok = true}; },
                                   .reloadAppData = {},
                                   .screenThere = {}};
    outer->addWidget(new AppRefresh(body.scroll, std::move(pollOnly), [this] { return m_setup.watcher.poll(); }, this,
                                    m_setup.timers),
                     1);
    // An empty announceSwitch function means the page is shown without that row.
    if (m_setup.announceSwitch) body.column->addWidget(m_setup.announceSwitch(body.scroll->widget()));
    m_header = new ListFilterHeader({.hint = t(QStringLiteral("Search name, mobile, table")),
                                     .onSearchChanged =
                                         [this](const QString& text) {
                                             // Starts from the current filter and changes the
                                             // query alone, so the pressed chips stay in force
                                             // while the cashier types.
                                             QrOrderFilter next = m_filter;
                                             next.query = text;
                                             setFilter(next);
                                         },
                                     .searchFieldName = QStringLiteral("qr_orders_search")},
                                    body.scroll->widget());
    body.column->addWidget(m_header);

    auto* chips = new QWidget(body.scroll->widget());
    auto* flow = new FlowLayout(chips, 8);
    // Makes a chip from two functions: press turns the current filter into the next one, and
    // selected says whether the chip is lit under a filter. The chip's handler copies press,
    // because it runs long after this constructor has returned.
    const auto addChip = [&](const QString& label, const QString& key, std::optional<QColor> color,
                             std::function<QrOrderFilter(QrOrderFilter)> press,
                             std::function<bool(const QrOrderFilter&)> selected) {
        auto* chip = new AppSelectChip(
            label, selected(m_filter), [this, press] { setFilter(press(m_filter)); }, color, chips);
        chip->setObjectName(QStringLiteral("qr_filter_") + key);
        flow->addWidget(chip);
        // Kept with its test so that setFilter can light or dim every chip after any change, not
        // just the one pressed.
        m_chips.append({chip, selected});
    };
    // Drops the status and the paid mark but carries the typed query over, so the list still
    // matches the search field.
    addChip(t(QStringLiteral("All")), QStringLiteral("all"), std::nullopt,
            [](const QrOrderFilter& f) { return QrOrderFilter{.query = f.query}; },
            [](const QrOrderFilter& f) { return !f.status && !f.paid; });
    for (const QString& status : {QStringLiteral("new"), QStringLiteral("accepted"), QStringLiteral("done"),
                                 QStringLiteral("rejected")}) {
        addChip(statusLabel(status), status, std::nullopt,
                [status](QrOrderFilter f) {
                    // Pressing the lit chip clears the status, and pressing another replaces it.
                    // From "new", a press on Done gives "done" and a second press gives any
                    // status.
                    f.status = f.status == status ? std::nullopt : std::optional(status);
                    return f;
                },
                [status](const QrOrderFilter& f) { return f.status == status; });
    }
    for (const bool paid : {true, false}) {
        addChip(paid ? t(QStringLiteral("Paid")) : t(QStringLiteral("Not paid")), paid ? QStringLiteral("paid") : QStringLiteral("not_paid"),
                QColor(paid ? AppFixedColors::kSuccess : AppFixedColors::kError),
                [paid](QrOrderFilter f) {
                    // Toggles like the status chips but on a separate field, so Done and Paid can
                    // be on together and an order must then meet both.
                    f.paid = f.paid == paid ? std::nullopt : std::optional(paid);
                    return f;
                },
                [paid](const QrOrderFilter& f) { return f.paid == paid; });
    }
    body.column->addWidget(chips);

    auto* list = new QWidget(body.scroll->widget());
    list->setObjectName(QStringLiteral("qr_orders_list"));
    m_list = new QVBoxLayout(list);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(10);
    body.column->addWidget(list);
    body.column->addStretch(1);

    // Connected before start, so a change that the start itself brings is not missed. The rebuild
    // at the end draws what the watcher already holds, or the empty text.
    connect(&m_setup.watcher, &QrOrderWatcher::ordersChanged, this, [this] { rebuild(); });
    m_setup.watcher.start();
    rebuild();
}

void QrOrdersPage::setFilter(QrOrderFilter filter) {
    // Stored first, because the chips and the rebuild both read m_filter.
    m_filter = std::move(filter);
    for (const auto& [chip, selected] : m_chips) chip->setSelected(selected(m_filter));
    rebuild();
}

void QrOrdersPage::rebuild() {
    // Items taken from a layout belong to the caller and are deleted here. The widgets go through
    // deleteLater, so a button whose click led to this rebuild is not destroyed inside its own
    // handler.
    while (QLayoutItem* item = m_list->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    const QList<QrOrder>& orders = m_setup.watcher.orders();
    const QList<QrOrderGroup> groups = visibleQrOrders(orders, m_filter);
    // Tells a shop without any orders from a filter that hides them all, so the cashier knows
    // whether to look at the chips.
    if (groups.isEmpty()) {
        auto* empty = textLine(orders.isEmpty() ? t(QStringLiteral("Orders from the menu QR will show up here."))
                                                : t(QStringLiteral("No orders match this search.")),
                               m_list->parentWidget(), AppFixedColors::kSecondaryText, 14);
        empty->setObjectName(QStringLiteral("qr_orders_empty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(0, 32, 0, 32);
        m_list->addWidget(empty);
        return;
    }
    // A visit id above 0 gives one card for the whole table visit; otherwise the group's first
    // order gets a card of its own.
    for (const QrOrderGroup& group : groups)
        m_list->addWidget(group.sessionId > 0 ? visitCard(group) : orderCard(group.orders.first()));
}

// The handlers hold a copy of the order as drawn. They cannot refer into the watcher's list, which
// may be replaced while the card is still on screen.
QWidget* QrOrdersPage::orderCard(const QrOrder& order) {
    const QString id = QString::number(order.id);
    QFrame* frame = card(QStringLiteral("qr_order_") + id, m_list->parentWidget());
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(14, 12, 14, 10);
    column->setSpacing(4);
    auto* top = new QHBoxLayout();
    top->addWidget(textLine(order.orderNo, frame, AppFixedColors::kText, 16, 600));
    top->addStretch(1);
    top->addWidget(textLine(rupees(order.total), frame, order.paid ? AppFixedColors::kSuccess : AppFixedColors::kError, 15, 600));
    top->addWidget(miniChip(order.paid ? t(QStringLiteral("Paid")) : t(QStringLiteral("Not paid")),
                            QColor(order.paid ? AppFixedColors::kSuccess : AppFixedColors::kError), frame));
    top->addWidget(miniChip(statusLabel(order.status), statusColor(order.status), frame));
    column->addLayout(top);
    if (const QString who = joined({order.customerName, order.customerMobile, tableText(order.tableLabel)}); !who.isEmpty())
        column->addWidget(textLine(who, frame));
    if (const QString when = qrOrderWhenLabel(order.createdAt); !when.isEmpty()) column->addWidget(textLine(when, frame));
    if (!order.items.isEmpty()) column->addWidget(textLine(itemsText(order), frame, AppFixedColors::kText, 14));
    if (!order.note.trimmed().isEmpty()) column->addWidget(textLine(order.note.trimmed(), frame));

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    // Accept and Bill run the same bill call, which accepts a new order on its way; only the label
    // and the object name differ. An order that is no longer open keeps the Bill button, and bill
    // answers that nothing is left.
    const bool fresh = order.status == QLatin1String("new");
    buttons->addWidget(tinyButton(fresh ? t(QStringLiteral("Accept")) : t(QStringLiteral("Bill")),
                                  (fresh ? QStringLiteral("qr_accept_") : QStringLiteral("qr_bill_")) + id, true,
                                  QColor(AppFixedColors::kInfo), [this, order] { (void)bill({order}); }, frame));
    buttons->addWidget(tinyButton(order.paid ? t(QStringLiteral("Not paid")) : t(QStringLiteral("Mark paid")),
                                  QStringLiteral("qr_paid_") + id, false, QColor(AppFixedColors::kText),
                                  [this, order] { (void)togglePaid(order); }, frame));
    // Finishing or rejecting is offered only while the order is open, whereas the paid mark can be
    // changed at any time.
    if (isOpen(order)) {
        buttons->addWidget(tinyButton(t(QStringLiteral("Done")), QStringLiteral("qr_done_") + id, false,
                                      QColor(AppFixedColors::kSuccess),
                                      [this, order] { (void)changeStatus(order, QStringLiteral("done")); }, frame));
        buttons->addWidget(tinyButton(t(QStringLiteral("Reject")), QStringLiteral("qr_reject_") + id, false,
                                      QColor(AppFixedColors::kError),
                                      [this, order] { (void)changeStatus(order, QStringLiteral("rejected")); }, frame));
    }
    column->addLayout(buttons);
    return frame;
}

// Draws all orders of one visit on one card. What belongs to the visit, such as its number, state,
// guest and table, is read from the first order, so the group must not be empty; total, time and
// warning are worked out over all of them.
QWidget* QrOrdersPage::visitCard(const QrOrderGroup& group) {
    const QrOrder& first = group.orders.first();
    const QString sid = QString::number(group.sessionId);
    QFrame* frame = card(QStringLiteral("qr_visit_") + sid, m_list->parentWidget());
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(14, 12, 14, 10);
    column->setSpacing(4);

    double total = 0;
    QString latest;
    bool anyOpen = false;
    for (const QrOrder& order : group.orders) {
        // A rejected order stays listed below but is not owed: 140 accepted and 60 rejected show a
        // total of 140.
        if (order.status != QLatin1String("rejected")) total += order.total;
        // The times are compared as text, which relies on createdAt being written so that a later
        // time sorts higher. An empty time never wins.
        if (order.createdAt > latest) latest = order.createdAt;
        anyOpen = anyOpen || isOpen(order);
    }
    const bool closed = first.sessionStatus == QLatin1String("CLOSED");
    auto* top = new QHBoxLayout();
    top->addWidget(textLine(first.sessionNo.isEmpty() ? t(QStringLiteral("Table visit")) : first.sessionNo, frame,
                            AppFixedColors::kText, 16, 600));
    top->addStretch(1);
    top->addWidget(textLine(rupees(total), frame, AppFixedColors::kText, 15, 600));
    top->addWidget(closed ? miniChip(t(QStringLiteral("Closed")), QColor(AppFixedColors::kSecondaryText), frame)
                          : miniChip(t(QStringLiteral("Active")), QColor(kOrange), frame));
    if (first.billRequested) top->addWidget(miniChip(t(QStringLiteral("Bill requested")), QColor(AppFixedColors::kInfo), frame));
    column->addLayout(top);

    // The name and mobile held for the visit come first; the first order's own are used only where
    // those are empty.
    const QString name = first.sessionCustomerName.isEmpty() ? first.customerName : first.sessionCustomerName;
    const QString mobile = first.sessionCustomerMobile.isEmpty() ? first.customerMobile : first.sessionCustomerMobile;
    if (const QString who = joined({name, mobile, tableText(first.tableLabel)}); !who.isEmpty())
        column->addWidget(textLine(who, frame));
    if (!first.createdAt.isEmpty()) column->addWidget(textLine(qrOrderWhenLabel(latest), frame));
    bool mismatch = false;
    // Warns when the server flagged an order or when an order's mobile differs from the one shown
    // above. A blank mobile on either side is no difference, so a guest who left it out raises no
    // warning.
    for (const QrOrder& order : group.orders)
        mismatch = mismatch || order.guestMismatch ||
                   (!mobile.isEmpty() && !order.customerMobile.isEmpty() && order.customerMobile != mobile);
    if (mismatch) {
        auto* warning = textLine(t(QStringLiteral("Another mobile joined this table")), frame, kOrange);
        warning->setObjectName(QStringLiteral("qr_visit_mismatch_") + sid);
        column->addWidget(warning);
    }

    for (const QrOrder& order : group.orders) {
        const QString id = QString::number(order.id);
        auto* row = new QHBoxLayout();
        auto* line = textLine(joined({order.orderNo, statusLabel(order.status), qrOrderWhenLabel(order.createdAt),
                                      itemsText(order)}),
                              frame, AppFixedColors::kText, 13);
        line->setMaximumHeight(line->fontMetrics().lineSpacing() * 2 + 4);  // at most two rows
        row->addWidget(line, 1);
        // A row offers no billing of its own: the footer bills the open orders of the visit
        // together.
        if (isOpen(order)) {
            row->addWidget(tinyButton(t(QStringLiteral("Reject")), QStringLiteral("qr_reject_") + id, false,
                                      QColor(AppFixedColors::kError),
                                      [this, order] { (void)changeStatus(order, QStringLiteral("rejected")); }, frame));
            row->addWidget(tinyButton(order.paid ? t(QStringLiteral("Not paid")) : t(QStringLiteral("Mark paid")),
                                      QStringLiteral("qr_paid_") + id, false, QColor(AppFixedColors::kText),
                                      [this, order] { (void)togglePaid(order); }, frame));
        }
        column->addLayout(row);
    }

    auto* footer = new QHBoxLayout();
    footer->addStretch(1);
    // A closed visit has nothing left to clear, but it can still be billed below while one of its
    // orders is open.
    if (!closed) {
        footer->addWidget(tinyButton(t(QStringLiteral("Clear table")), QStringLiteral("qr_visit_clear_") + sid, false,
                                     QColor(AppFixedColors::kText), [this, first] { (void)clearVisit(first); }, frame));
    }
    // One open order is enough for the button. bill reads the visit's orders again from the
    // watcher, so those captured here mainly tell it which visit is meant.
    if (anyOpen) {
        footer->addWidget(tinyButton(t(QStringLiteral("Bill")), QStringLiteral("qr_visit_bill_") + sid, true,
                                     QColor(AppFixedColors::kInfo),
                                     [this, orders = group.orders] { (void)bill(orders); }, frame));
    }
    column->addLayout(footer);
    return frame;
}

// The arguments are taken by value because the coroutine goes on after the click handler has
// returned. The page can be destroyed while the server is awaited, so self must be checked before
// this is used again.
QCoro::Task<> QrOrdersPage::changeStatus(QrOrder order, QString status) {
    QPointer<QrOrdersPage> self(this);
    try {
        const bool ok = co_await m_setup.watcher.setStatus(order.id, status);
        // A false result is the server's refusal and is shown to the cashier, unlike a lost
        // connection.
        if (!ok && self) AppToast::error(this, t(QStringLiteral("Could not update ")) + order.orderNo);
    } catch (const std::exception&) {
        // no connection: the next poll shows the server's state
    }
}

// Sends the opposite of the paid mark as it was drawn, not of the server's present one. Two quick
// presses on an unpaid order therefore both ask for paid, and the second does not undo the first.
// A thrown error is dropped silently, as in changeStatus.
QCoro::Task<> QrOrdersPage::togglePaid(QrOrder order) {
    QPointer<QrOrdersPage> self(this);
    try {
        const bool ok = co_await m_setup.watcher.setPaid(order.id, !order.paid);
        if (!ok && self) AppToast::error(this, t(QStringLiteral("Could not update ")) + order.orderNo);
    } catch (const std::exception&) {
    }
}

QCoro::Task<> QrOrdersPage::clearVisit(QrOrder first) {
    QPointer<QrOrdersPage> self(this);
    // The fallback is in lower case because it stands inside the sentence: "Clear this visit?".
    const QString label = first.sessionNo.isEmpty() ? t(QStringLiteral("this visit")) : first.sessionNo;
    const ConfirmRequest request{
        .title = t(QStringLiteral("Clear %1?")).arg(label),
        .message = t(QStringLiteral("The next order at this table starts a new visit. These orders stay here if they "
                                    "are not billed yet.")),
        .confirmLabel = t(QStringLiteral("Clear table")),
    };
    const bool confirmed = co_await m_setup.confirm(this, request);
    // The dialog can outlast the page, so a yes counts only while the page still exists; after
    // that m_setup may not be touched.
    if (!confirmed || !self) co_return;
    try {
        // The whole visit is reset through its session id; the order passed in serves only to
        // carry that id and the label.
        const bool ok = co_await m_setup.watcher.resetSession(first.sessionId);
        if (!ok && self) AppToast::error(this, t(QStringLiteral("Could not clear %1")).arg(label));
    } catch (const std::exception&) {
    }
}

// Takes one order or a visit's orders to the counter. The order of steps matters: first everything
// that can refuse without a trace, then the accepts on the server, then the plan, and only then is
// the current sale replaced. After each wait the page is checked before it is used again.
QCoro::Task<> QrOrdersPage::bill(QList<QrOrder> given) {
    if (given.isEmpty()) co_return;
    QPointer<QrOrdersPage> self(this);
    const std::int64_t visit = given.first().sessionId;
    // Looks the visit up anew at each call, so it gives the watcher's current orders. It uses the
    // page, so it may be called after a wait only once self has been checked.
    const auto visitOrders = [this, visit] {
        QList<QrOrder> found;
        for (const QrOrder& order : m_setup.watcher.orders())
            if (order.sessionId == visit) found.append(order);
        return found;
    };
    const auto openOf = [](const QList<QrOrder>& orders) {
        QList<QrOrder> open;
        for (const QrOrder& order : orders)
            if (order.isOpen()) open.append(order);
        return open;
    };
    // For a visit the orders given are replaced by the watcher's own, since the card may be older
    // than the list. A single order is judged by the copy that was given. With orders done,
    // accepted and new in a visit, the finished one is left out.
    QList<QrOrder> open = openOf(visit > 0 ? visitOrders() : QList<QrOrder>{given.first()});
    if (open.isEmpty()) {
        AppToast::error(this, t(QStringLiteral("Nothing left to bill")));
        co_return;
    }
    // Whatever refuses the bill does so before an order is accepted: a refused order stays new
    // on the server, and the kitchen is not sent a ticket for it.
    const QString label = visit > 0 && !open.first().sessionNo.isEmpty() ? open.first().sessionNo : open.first().orderNo;
    // Checked before the question about replacing the bill, so the cashier is not asked to confirm
    // something that would be refused anyway.
    if (const std::optional<QString> table = m_setup.tableOpenAtCounter()) {
        AppToast::error(this, finishTableFirst(*table, label));
        co_return;
    }
    // An empty sale is filled without asking. A no, or a page closed during the question, ends
    // here with nothing accepted and the sale untouched.
    if (m_setup.billing.saleHasItems()) {
        const ConfirmRequest request{.title = t(QStringLiteral("Replace the current bill?")),
                                     .message = t(QStringLiteral("%1 will replace the items on the bill.")).arg(label),
                                     .confirmLabel = t(QStringLiteral("Replace"))};
        const bool replace = co_await m_setup.confirm(this, request);
        if (!replace || !self) co_return;
    }
    // Goes through a local copy, so a list that arrives during a wait cannot disturb the loop.
    // Orders that are not new are skipped: with 3 accepted and 4 new, only 4 is sent, which also
    // lets a second press carry on after a failure halfway.
    for (const QrOrder& order : open) {
        if (order.status != QLatin1String("new")) continue;
        bool ok = false;
        try {
            ok = co_await m_setup.watcher.setStatus(order.id, QStringLiteral("accepted"));
        } catch (const std::exception&) {
            // A lost connection ends the billing without a message. Orders accepted earlier in the
            // loop stay accepted, and the sale has not been changed yet.
            co_return;
        }
        if (!self) co_return;
        // One refused order stops the whole bill, so a visit is not billed with an order missing.
        if (!ok) {
            AppToast::error(this, t(QStringLiteral("Could not accept ")) + order.orderNo);
            co_return;
        }
    }
    if (visit > 0) {
        // The list may have changed while the orders were being accepted, so the visit's open
        // orders are read again. If none are found, the ones already in hand are billed, so open
        // is never empty from here on.
        const QList<QrOrder> fresh = openOf(visitOrders());
        if (!fresh.isEmpty()) open = fresh;
    }
    const QList<Product> products = m_setup.products();
    // A visit's open orders go into one plan, while an order without a visit is planned by itself.
    // No plan means there is nothing to put on the bill, and the sale is left as it was.
    const std::optional<QrBillPlan> plan =
        visit > 0 ? planQrSessionBill(open, products) : planQrOrderBill(open.first(), products);
    if (!plan) {
        AppToast::error(this, label + t(QStringLiteral(" has no items to bill")));
        co_return;
    }
    // From here the sale is changed. The plan is applied first, then the sale is armed with the
    // same plan's reference and the ids it stands for.
    m_setup.billing.apply(*plan);
    if (visit > 0) {
        QList<std::int64_t> ids;
        // Taken from the same list the plan was made of, so the armed ids and the billed orders
        // match.
        for (const QrOrder& order : open) ids.append(order.id);
        m_setup.billing.armSession(plan->reference, ids, visit, plan->tableLabel);
    } else {
        m_setup.billing.arm(plan->reference, open.first().id);
    }
    // The page can be closed even during this short pause; the sale keeps the plan then, but no
    // message is shown and the billing screen is not opened.
    co_await pauseFor(m_setup.timers, kSaleSettleMs);
    if (!self) co_return;
    AppToast::success(this, label + t(QStringLiteral(" is ready to bill")));
    // push may be unset, in which case the bill is ready but the page stays where it is.
    if (m_setup.navigation.push) m_setup.navigation.push(QStringLiteral("/billing"), {}, {});
}

}  // namespace morvane
