/*
 * Shows the shop's bills as a list of cards that can be searched, filtered, scanned for and acted
 * on. Searches and loads go to the OrderBloc as events, and its stateChanged comes back to
 * onOrderState(), which rebuilds the chips and the list. The chip filters work on the page itself:
 * setFilter() stores them and rebuilds from the bills the state already holds. m_shownBills
 * mirrors what the model shows, so an unchanged result leaves the view alone. Code that goes on
 * after a wait checks through a QPointer that the page still exists.
 */
#include "features/order/presentation/pages/order_history_page.h"

#include <algorithm>

#include <QAction>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QVBoxLayout>

#include "core/auth/permission_service.h"
#include "core/i18n/app_language_settings.h"
#include "core/sync/sync_pull_phase.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"
#include "core/utils/clock.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/app_refresh.h"
#include "core/widgets/app_select_chip.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/date_choice_calendar.h"
#include "core/widgets/section_skeleton.h"
#include "features/order/presentation/bloc/order_bloc.h"
#include "features/order/presentation/widgets/bill_card_delegate.h"
#include "features/order/presentation/widgets/bill_list_model.h"
#include "features/order/presentation/widgets/order_choice_sheet.h"

namespace morvane {

namespace {

// Used as indexes into m_body, so the constructor must add its pages in exactly this order.
enum BodyPage { kSkeleton, kEmpty, kList };

// In pixels. Longer texts, such as a customer's name, are cut with an ellipsis.
constexpr int kChipLabelWidth = 140;
constexpr int kContentWidth = 960;  // cards stay readable on a wide window

// Gives the value of the preset's row in openDateSheet(). A custom range yields "custom", which is
// no row there, as that sheet offers "pick" instead.
QString presetName(BillDatePreset preset) {
    switch (preset) {
        case BillDatePreset::all: return QStringLiteral("all");
        case BillDatePreset::today: return QStringLiteral("today");
        case BillDatePreset::week: return QStringLiteral("week");
        case BillDatePreset::month: return QStringLiteral("month");
        case BillDatePreset::custom: return QStringLiteral("custom");
    }
    return {};
}

// Decides whether the card menu offers a return. Two sold and two returned leaves nothing; one
// line with a remainder is enough.
bool hasReturnableLine(const Bill& bill) {
    for (const BillLineItem& line : bill.items)
        if (line.quantity - line.returnedQty > 0) return true;
    return false;
}

// The bill whose card is at the top of the list's view, and where that card starts.
struct ListAnchor {
    QString billId;
    // In pixels of the viewport; negative when the card begins above the visible part.
    int top = 0;
};

std::optional<ListAnchor> topCardOf(const QListView& list, const BillListModel& model) {
    // Probes the middle of the view's top edge. An empty list, or a point that hits no card, gives
    // no anchor, and the caller then leaves the scroll position alone.
    const QModelIndex index = list.indexAt(QPoint(list.viewport()->width() / 2, 0));
    if (!index.isValid()) return std::nullopt;
    return ListAnchor{model.bill(index.row()).id, list.visualRect(index).top()};
}

// Scrolls so that the anchor's card starts where it started before the list changed.
void keepInPlace(QListView& list, const BillListModel& model, const ListAnchor& anchor) {
    const QList<Bill>& bills = model.bills();
    // Looked up by id, because the row number shifts when bills are added or removed above it.
    const auto found = std::find_if(bills.begin(), bills.end(), [&](const Bill& b) { return b.id == anchor.billId; });
    // The bill was deleted or filtered out, so there is nothing to hold on to.
    if (found == bills.end()) return;
    // Lays out the new rows now; until then visualRect() could not tell where the card has landed.
    list.doItemsLayout();
    const int row = static_cast<int>(found - bills.begin());
    // For example, a card that started at -20 stands at 180 after two cards of 100 came in above
    // it. The difference of 200 is added to the scroll value, and the card is back at -20.
    const int moved = list.visualRect(model.index(row, 0)).top() - anchor.top;
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->value() + moved);
}

// The parent may be null: the constructor passes none and hands the box to pullableFill().
QWidget* emptyState(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("order_history_empty"));
    auto* column = new QVBoxLayout(box);
    column->addStretch();
    auto* icon = new QLabel(box);
    icon->setPixmap(appIcon(AppIconKind::receipt, AppFixedColors::color(AppFixedColors::kHint), 48).pixmap(48, 48));
    column->addWidget(icon, 0, Qt::AlignCenter);
    auto* title = new QLabel(t(QStringLiteral("No bills found")), box);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title, 0, Qt::AlignCenter);
    auto* hint = new QLabel(t(QStringLiteral("Try a different search or clear filters.")), box);
    hint->setObjectName(QStringLiteral("order_history_empty_hint"));
    column->addWidget(hint, 0, Qt::AlignCenter);
    column->addStretch();
    return box;
}

}  // namespace

// Blocks in a nested event loop until the dialog closes and gives nothing on cancel. Other events
// run meanwhile, so a caller must check that it still exists afterwards.
std::optional<std::pair<QDate, QDate>> pickBillDateRange(QWidget* parent, std::pair<QDate, QDate> initial,
                                                         QDate first, QDate last) {
    QDialog dialog(parent);
    dialog.setWindowTitle(t(QStringLiteral("Pick date range")));
    auto* from = new DateChoiceCalendar(&dialog);
    auto* to = new DateChoiceCalendar(&dialog);
    // The limits come before the selections, so the starting dates are checked against the right
    // range.
    for (QCalendarWidget* calendar : {from, to}) calendar->setDateRange(first, last);
    // Set before the handlers below are connected, so neither starting date moves the other.
    from->setSelectedDate(initial.first);
    to->setSelectedDate(initial.second);
    // The range never runs backwards: each end keeps the other on its side.
    QObject::connect(from, &QCalendarWidget::selectionChanged, &dialog, [from, to] {
        // The two handlers cannot chase each other. If the start moves to the 20th with the end on
        // the 15th, the end is moved to the 20th, and its own handler then finds the start no
        // later than the end.
        if (to->selectedDate() < from->selectedDate()) to->setSelectedDate(from->selectedDate());
    });
    QObject::connect(to, &QCalendarWidget::selectionChanged, &dialog, [from, to] {
        if (from->selectedDate() > to->selectedDate()) from->setSelectedDate(to->selectedDate());
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* calendars = new QHBoxLayout;
    calendars->addWidget(from);
    calendars->addWidget(to);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(calendars);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return std::pair{from->selectedDate(), to->selectedDate()};
}

OrderHistoryPage::OrderHistoryPage(Setup setup, QWidget* parent)
    : QWidget(parent), m_setup(std::move(setup)), m_actions(m_setup.actions) {
    setObjectName(QStringLiteral("order_history"));
    // Set before the first rebuild, so the page does not briefly show all dates.
    if (m_setup.startToday) m_filter.preset = BillDatePreset::today;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* bar = new ChoicePageBar(t(QStringLiteral("Bill History")), [this] { m_setup.navigation.popIfPossible(); }, this);
    bar->backButton()->setToolTip(t(QStringLiteral("Back")));
    column->addWidget(bar);
    auto* content = new QWidget(this);
    // Keeps hold of the page's own layout while column moves on to the inner one. The bar thus
    // spans the window, and the rest is centred at kContentWidth.
    auto* outer = column;
    column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("order_history_search"));
    m_search->setPlaceholderText(t(QStringLiteral("Search bill no, customer, phone…")));
    m_search->addAction(appIcon(AppIconKind::search, palette().color(QPalette::PlaceholderText), 18),
                        QLineEdit::LeadingPosition);
    m_clear = m_search->addAction(appIcon(AppIconKind::close, palette().color(QPalette::PlaceholderText), 18),
                                  QLineEdit::TrailingPosition);
    m_clear->setObjectName(QStringLiteral("order_history_clear_search"));
    m_clear->setToolTip(t(QStringLiteral("Clear")));
    m_clear->setVisible(false);
    QAction* scanAction = m_search->addAction(appIcon(AppIconKind::barcodeScan, AppPalette::primary(), 20),
                                              QLineEdit::TrailingPosition);
    scanAction->setObjectName(QStringLiteral("order_history_scan"));
    scanAction->setToolTip(t(QStringLiteral("Scan bill barcode")));
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 8, 16, 0);
    searchRow->addWidget(m_search);
    column->addLayout(searchRow);
    // Follows changes from the user and from code alike, so the clear icon is right after a scan
    // too.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_clear->setVisible(!text.isEmpty());
    });
    // A newer timer replaces the pending one; a text set by the page itself is searched at once.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_searchTimer = m_setup.timers.startOneShot(kSearchDelayMs, [this, text] { searchNow(text); });
    });
    connect(m_clear, &QAction::triggered, this, [this] {
        // clear() does not count as an edit and starts no timer, so the empty search has to be
        // sent here.
        m_search->clear();
        searchNow(QString());
    });
    connect(scanAction, &QAction::triggered, this, [this] { scan(); });

    auto* chipStrip = new QWidget(this);
    auto* chips = new QHBoxLayout(chipStrip);
    chips->setContentsMargins(16, 4, 16, 4);
    // The chips start without text; rebuildChips() fills them in. The method to open is passed as
    // a member pointer and called on this page at each click.
    const auto addChip = [this, chipStrip, chips](const char* name, void (OrderHistoryPage::*open)()) {
        auto* chip = new AppSelectChip(QString(), false, [this, open] { (this->*open)(); }, std::nullopt, chipStrip);
        chip->setObjectName(QLatin1String(name));
        chips->addWidget(chip);
        return chip;
    };
    m_dateChip = addChip("order_chip_date", &OrderHistoryPage::openDateSheet);
    m_statusChip = addChip("order_chip_status", &OrderHistoryPage::openStatusSheet);
    m_paymentChip = addChip("order_chip_payment", &OrderHistoryPage::openPaymentSheet);
    m_customerChip = addChip("order_chip_customer", &OrderHistoryPage::openCustomerSheet);
    auto* clearFilters = new QPushButton(t(QStringLiteral("Clear")), chipStrip);
    clearFilters->setObjectName(QStringLiteral("order_filters_clear"));
    clearFilters->setFlat(true);
    // Puts the four chip filters back to their defaults together. The search text is separate and
    // stays.
    connect(clearFilters, &QPushButton::clicked, this, [this] {
        OrderHistoryFilter cleared;
        setFilter(cleared);
    });
    m_clearFilters = clearFilters;
    chips->addWidget(clearFilters);
    chips->addStretch();
    auto* chipScroll = new QScrollArea(this);
    chipScroll->setWidget(chipStrip);
    // With the vertical bar off and the height fixed, a row of chips too wide for the window
    // scrolls sideways.
    chipScroll->setWidgetResizable(true);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setFixedHeight(chipStrip->sizeHint().height() + 8);
    column->addWidget(chipScroll);

    m_body = new QStackedWidget(this);
    // Each of the three bodies gets the same pull to refresh, so a reload can also be asked for
    // from the skeleton and the empty page.
    const auto pullable = [this](QAbstractScrollArea* scroll) { return new AppRefresh(scroll, m_setup.refresh); };
    // First of the pages that BodyPage numbers: skeleton, then empty, then list.
    m_body->addWidget(pullable(pullableFill(new SectionSkeletonList)));
    m_body->addWidget(pullable(pullableFill(emptyState(nullptr))));
    auto* listBox = new QWidget(m_body);
    auto* listColumn = new QVBoxLayout(listBox);
    listColumn->setContentsMargins(0, 0, 0, 0);
    m_count = new QLabel(listBox);
    m_count->setObjectName(QStringLiteral("order_history_count"));
    m_count->setContentsMargins(16, 4, 16, 0);
    listColumn->addWidget(m_count);
    m_model = new BillListModel(this);
    m_list = new QListView(listBox);
    m_list->setObjectName(QStringLiteral("order_history_list"));
    m_list->setModel(m_model);
    auto* delegate = new BillCardDelegate(*m_model, m_list);
    m_list->setItemDelegate(delegate);
    // keepInPlace() adds a distance in pixels to the scroll value, which is only right while the
    // bar counts pixels and not rows.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setStyleSheet(QStringLiteral("QListView#order_history_list { background: transparent; }"));
    listColumn->addWidget(pullable(m_list), 1);
    m_body->addWidget(listBox);
    column->addWidget(m_body, 1);
    outer->addWidget(centredColumn(content, kContentWidth), 1);
    // Older days come in as the list reaches its end, by the scroll bar or by the wheel.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value >= m_list->verticalScrollBar()->maximum()) loadOlderSoon(true);
    });
    // At the end of the list a further turn of the wheel does not change the bar's value, so
    // valueChanged stays silent and the wheel is watched directly.
    m_list->viewport()->installEventFilter(this);
    // The row is turned into a bill at once, since the rows may shift while the preview is open.
    connect(delegate, &BillCardDelegate::cardClicked, this, [this](int row) { preview(m_model->bill(row)); });
    connect(delegate, &BillCardDelegate::menuClicked, this, &OrderHistoryPage::openMenu);

    // Connected before the load is asked for below, so no change of state that it causes is
    // missed.
    connect(&m_setup.actions.orders, &OrderBloc::stateChanged, this, &OrderHistoryPage::onOrderState);
    // The sync phase is optional. Where there is one, its changes decide between skeleton and
    // empty page.
    if (m_setup.pullPhase)
        connect(m_setup.pullPhase, &SyncPullPhase::sectionChanged, this, &OrderHistoryPage::rebuildList);
    // The box opens empty, so the holder's search is cleared with the full reload.
    m_setup.actions.orders.add(LoadOrders{false});
    // Draws what the bloc holds already, without waiting for its next change.
    onOrderState();
}

OrderHistoryPage::~OrderHistoryPage() = default;

void OrderHistoryPage::onOrderState() {
    const OrderState& state = m_setup.actions.orders.state();
    const std::optional<QString> message = state.message;
    // A message is shown once, though it may come again with later states. A state without one
    // clears m_lastMessage, so the same text can appear anew afterwards.
    if (message && !message->isEmpty() && message != m_lastMessage) {
        // The state has one field for good and bad news, so the wording decides: a text with
        // "deleted" in it, in any case, shows as a success and the rest as errors.
        if (message->toLower().contains(QLatin1String("deleted")))
            AppToast::success(this, *message);
        else
            AppToast::error(this, *message);
    }
    m_lastMessage = message;
    // Taken from all loaded bills, not from the searched ones, so a search does not shorten the
    // choice of customers.
    const QStringList customers = distinctCustomerNames(state.bills);
    if (customers != m_customers) m_customers = customers;
    // Comes after m_customers is set, as the customer chip shows or hides by the number of names.
    rebuildChips();
    rebuildList();
}

void OrderHistoryPage::rebuildList() {
    const OrderState& state = m_setup.actions.orders.state();
    // Asks whether any bills are loaded at all, before search and filters. An empty list can mean
    // that they are still on their way, from the store or from a sync, and then the skeleton
    // shows.
    if (state.bills.isEmpty()) {
        const bool pulling = m_setup.pullPhase && m_setup.pullPhase->section() == SyncPullSection::bills;
        m_body->setCurrentIndex(state.status == OrderStatus::loading || pulling ? kSkeleton : kEmpty);
        // Cleared together with the model, so the comparison further down still describes what is
        // on screen.
        m_shownBills.clear();
        m_model->setBills({});
        return;
    }
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_setup.clock.nowMs());
    // The search has already narrowed filteredBills; the chips narrow that further. The date
    // presets are measured from the injected clock, not from the system time.
    QList<Bill> shown = m_filter.apply(state.filteredBills, now);
    // Only the page is switched here. The code below still runs and empties the model, as the
    // result differs from the bills last shown.
    if (shown.isEmpty()) {
        m_body->setCurrentIndex(kEmpty);
    } else {
        const auto count = shown.size();
        const QList<std::pair<QString, QString>> counted{{QStringLiteral("count"), QString::number(count)}};
        m_count->setText(count == 1 ? t(QStringLiteral("{count} bill · latest first"), counted)
                                    : t(QStringLiteral("{count} bills · latest first"), counted));
        m_body->setCurrentIndex(kList);
    }
    // Many states leave the visible bills as they were. Skipping the model then spares a reset of
    // the view and of its scroll position.
    if (shown != m_shownBills) {
        // New bills come in above the cards in view: nothing moves under the user's pointer.
        const std::optional<ListAnchor> anchor = topCardOf(*m_list, *m_model);
        // Copied before the list is moved into the model on the next line.
        m_shownBills = shown;
        m_model->setBills(std::move(shown));
        if (anchor) keepInPlace(*m_list, *m_model, *anchor);
    }
    // A list of every bill that does not fill the view yet takes in older days by itself.
    loadOlderSoon(false);
}

// Asks for older days if the end of the list is in view. Calls that arrive before the timer fires
// are folded into one check. byUser tells a deliberate scroll from a rebuild.
void OrderHistoryPage::loadOlderSoon(bool byUser) {
    if (m_olderAsked) return;
    m_olderAsked = true;
    // After this frame, once the list is laid out: it paints the bills it has before it reads
    // more, and only a list whose end is in view asks for more.
    QTimer::singleShot(0, this, [this, byUser] {
        // Cleared first, so the early returns below do not block later requests.
        m_olderAsked = false;
        // The state is read when the timer fires, not when it was started, as it may have changed
        // in between.
        const OrderState& state = m_setup.actions.orders.state();
        // Requiring the loaded status keeps a second request from going out during a load.
        if (state.status != OrderStatus::loaded || !state.hasOlder || !m_list->isVisible()) return;
        // Only the list of all dates goes on into the past; the other dates lie in the window or
        // in the picked range. A narrowed list waits for the user to reach its end.
        if (m_filter.preset != BillDatePreset::all) return;
        // With a narrow filter few bills may match, and an unfilled list would otherwise keep
        // loading day after day in search of more.
        if (!byUser && (m_filter.narrows() || !state.searchQuery.isEmpty())) return;
        // Brings the bar's maximum up to date before it is compared.
        m_list->doItemsLayout();
        const QScrollBar* bar = m_list->verticalScrollBar();
        // A list shorter than the view has value and maximum at 0 and passes. Its new bills bring
        // the next rebuild, which asks again, until the view is full or nothing older is left.
        if (bar->value() < bar->maximum()) return;
        m_setup.actions.orders.add(LoadOlderOrders{});
    });
}

bool OrderHistoryPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list->viewport() && event->type() == QEvent::Wheel) {
        const QScrollBar* bar = m_list->verticalScrollBar();
        // A negative angle means scrolling down, towards older bills.
        if (static_cast<QWheelEvent*>(event)->angleDelta().y() < 0 && bar->value() >= bar->maximum()) loadOlderSoon(true);
    }
    // The event is passed on, so the list still scrolls as usual.
    return QWidget::eventFilter(watched, event);
}

void OrderHistoryPage::rebuildChips() {
    const auto label = [this](const QString& text) {
        // The arrow is added after the text is cut, so a long name cannot push it out.
        return fontMetrics().elidedText(text, Qt::ElideRight, kChipLabelWidth) + QStringLiteral("  ▾");
    };
    const QString all = QStringLiteral("all");
    m_dateChip->setText(label(m_filter.dateLabel()));
    m_dateChip->setSelected(m_filter.preset != BillDatePreset::all);
    m_statusChip->setText(label(m_filter.statusLabel()));
    m_statusChip->setSelected(m_filter.status != all);
    m_paymentChip->setText(label(m_filter.paymentLabel()));
    m_paymentChip->setSelected(m_filter.payment != all);
    m_customerChip->setText(label(m_filter.customerLabel()));
    m_customerChip->setSelected(m_filter.customer != all);
    // With fewer than two names there is nothing to choose between.
    m_customerChip->setVisible(m_customers.size() >= 2);
    m_clearFilters->setVisible(m_filter.narrows());
    // The texts have new widths, and the layout must ask the chips for their size again.
    for (AppSelectChip* chip : {m_dateChip, m_statusChip, m_paymentChip, m_customerChip}) chip->updateGeometry();
}

// Replaces the filter as a whole, then redraws. It asks for no bills itself, so a caller whose
// filter may reach beyond the loaded days has to send that request, as pickRange() does.
void OrderHistoryPage::setFilter(OrderHistoryFilter filter) {
    m_filter = std::move(filter);
    rebuildChips();
    rebuildList();
}

void OrderHistoryPage::searchNow(const QString& text) {
    // Drops a delayed search still waiting, which would otherwise bring back an older text after
    // this one.
    m_searchTimer.reset();
    m_setup.actions.orders.add(SearchOrders{text});
}

void OrderHistoryPage::openDateSheet() {
    auto* sheet = new OrderChoiceSheet(this, t(QStringLiteral("Date")),
                                       {{QStringLiteral("all"), t(QStringLiteral("All dates"))},
                                        {QStringLiteral("today"), t(QStringLiteral("Today"))},
                                        {QStringLiteral("week"), t(QStringLiteral("Last 7 days"))},
                                        {QStringLiteral("month"), t(QStringLiteral("This month"))},
                                        {QStringLiteral("pick"), t(QStringLiteral("Pick date range")), AppIconKind::calendar}},
                                       presetName(m_filter.preset), 1.0);
    connect(sheet, &OrderChoiceSheet::chosen, this, [this](const QString& value) {
        // "pick" is a command, not a filter value. The current filter stays in force until a range
        // is confirmed.
        if (value == QLatin1String("pick")) return pickRange();
        OrderHistoryFilter next = m_filter;
        // A value other than the three named falls back to all dates.
        next.preset = value == QLatin1String("today")   ? BillDatePreset::today
                      : value == QLatin1String("week")  ? BillDatePreset::week
                      : value == QLatin1String("month") ? BillDatePreset::month
                                                        : BillDatePreset::all;
        // The range belongs to the custom preset only. Left in place, it would also be offered as
        // the starting range the next time the picker opens.
        next.range.reset();
        setFilter(next);
    });
}

void OrderHistoryPage::openStatusSheet() {
    auto* sheet = new OrderChoiceSheet(this, t(QStringLiteral("Bill status")),
                                       {{QStringLiteral("all"), t(QStringLiteral("All"))},
                                        {QStringLiteral("paid"), t(QStringLiteral("Paid"))},
                                        {QStringLiteral("due"), t(QStringLiteral("Due / credit"))},
                                        {QStringLiteral("voided"), t(QStringLiteral("Voided"))}},
                                       m_filter.status);
    connect(sheet, &OrderChoiceSheet::chosen, this, [this](const QString& value) {
        // Starts from a copy of the current filter, so the choices of the other chips are kept.
        // The payment and customer sheets do the same.
        OrderHistoryFilter next = m_filter;
        next.status = value;
        setFilter(next);
    });
}

void OrderHistoryPage::openPaymentSheet() {
    auto* sheet = new OrderChoiceSheet(this, t(QStringLiteral("Payment method")),
                                       {{QStringLiteral("all"), t(QStringLiteral("All"))},
                                        {QStringLiteral("cash"), t(QStringLiteral("Cash"))},
                                        {QStringLiteral("upi"), t(QStringLiteral("UPI"))},
                                        {QStringLiteral("card"), t(QStringLiteral("Card"))},
                                        {QStringLiteral("due"), t(QStringLiteral("Credit / due"))},
                                        {QStringLiteral("split"), t(QStringLiteral("Split"))}},
                                       m_filter.payment);
    connect(sheet, &OrderChoiceSheet::chosen, this, [this](const QString& value) {
        OrderHistoryFilter next = m_filter;
        // Stored as the sheet gives it; rebuildChips() reads "all" as no restriction and shows the
        // chip unselected.
        next.payment = value;
        setFilter(next);
    });
}

void OrderHistoryPage::openCustomerSheet() {
    std::vector<OrderChoiceSheet::Row> rows{{QStringLiteral("all"), t(QStringLiteral("All customers"))}};
    // A name is both the value and the label, as it needs no translation.
    for (const QString& name : m_customers) rows.push_back({name, name});
    auto* sheet = new OrderChoiceSheet(this, t(QStringLiteral("Customer")), rows, m_filter.customer);
    connect(sheet, &OrderChoiceSheet::chosen, this, [this](const QString& value) {
        OrderHistoryFilter next = m_filter;
        next.customer = value;
        setFilter(next);
    });
}

// Asks for a range of days, shows what is loaded of it at once, and then requests the rest.
void OrderHistoryPage::pickRange() {
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_setup.clock.nowMs());
    const QDate today = now.date();
    // Opens on the range in force, or else on the stretch of kWeekMs that ends now.
    const std::pair<QDate, QDate> initial =
        m_filter.range ? std::pair{m_filter.range->start.date(), m_filter.range->end.date()}
                       : std::pair{now.addMSecs(-OrderHistoryFilter::kWeekMs).date(), today};
    const QPointer<OrderHistoryPage> self(this);
    // Days from 1 January five years back up to today can be picked; in 2030 that starts with
    // 2025.
    const auto picked = m_setup.pickRange(this, initial, QDate(today.year() - 5, 1, 1), today);
    // The picker may run its own event loop, as pickBillDateRange() does, and the page may be gone
    // when it returns. A cancelled pick leaves the filter as it was.
    if (!self || !picked) return;
    OrderHistoryFilter next = m_filter;
    next.preset = BillDatePreset::custom;
    // The last day counts to its last millisecond, as bills carry milliseconds.
    next.range = BillDateRange{QDateTime(picked->first, QTime(0, 0)), QDateTime(picked->second, QTime(23, 59, 59, 999))};
    // Passed as a copy, because the range in next is needed again for the request below.
    setFilter(next);
    // The range may lie before the days loaded: its bills are read now.
    m_setup.actions.orders.add(LoadOrderPeriod{{next.range->start, next.range->end}});
}

void OrderHistoryPage::openMenu(int row, const QPoint& at) {
    // A copy: the entries act on the bill that was clicked, even if the list is rebuilt while the
    // menu is open.
    const Bill bill = m_model->bill(row);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("order_card_menu"));
    // popup() below returns at once, so the menu has to live on by itself and delete itself when
    // closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto entry = [this, menu](const char* name, const QString& label, std::function<void()> run) {
        QAction* action = menu->addAction(label);
        action->setObjectName(QLatin1String(name));
        // With the page as the connection's context, an action does not run once the page is gone.
        connect(action, &QAction::triggered, this, std::move(run));
    };
    // A voided bill can no longer be edited, voided or returned; only the delete entry remains.
    if (!bill.isVoided) {
        entry("order_menu_edit", t(QStringLiteral("Edit bill")), [this, bill] { m_actions.edit(this, bill); });
        entry("order_menu_void", t(QStringLiteral("Void bill")), [this, bill] { voidFromCard(bill); });
        if (hasReturnableLine(bill))
            entry("order_menu_return", t(QStringLiteral("Return items")), [this, bill] {
                if (!m_setup.navigation.push) return;
                // The return changed the bill and wrote its credit note: the list shows both.
                const QPointer<OrderHistoryPage> self(this);
                // The callback may run after this page is gone, hence the guarded pointer in place
                // of a captured this.
                m_setup.navigation.push(QStringLiteral("/orders/return/") + bill.id, bill, [self] {
                    if (self) self->m_setup.actions.orders.add(LoadOrders{true});
                });
            });
    }
    // This entry calls m_actions.voidBill(), while the one labelled "Void bill" goes through
    // voidFromCard(); the method names do not follow the labels.
    entry("order_menu_delete", t(QStringLiteral("Delete bill")), [this, bill] { m_actions.voidBill(this, bill); });
    menu->popup(at);
}

// Asks in turn for the permission, the manager's PIN and a confirmation, and sends the void only
// after all three. The bill is taken by value, because a reference could be dead after the first
// wait.
QCoro::Task<> OrderHistoryPage::voidFromCard(Bill bill) {
    const QPointer<OrderHistoryPage> self(this);
    // Refers into m_setup, so it may be used after a wait only once self has been checked.
    BillActions::Services& s = m_setup.actions;
    if (!s.permissions.can(AppPermission::refund)) {
        AppToast::error(this, s.permissions.deniedMessage(AppPermission::refund));
        co_return;
    }
    QString action = t(QStringLiteral("void this bill"));
    // The wait comes first and self is read after it. A refused PIN ends here without a further
    // message.
    if (!co_await s.requireManagerPin(this, std::move(action)) || !self) co_return;
    ConfirmRequest request{.title = t(QStringLiteral("Void bill")),
                           .message = t(QStringLiteral("Cancel/void {billNo}? This cannot be undone."),
                                        {{QStringLiteral("billNo"), bill.billNo}}),
                           .confirmLabel = t(QStringLiteral("Void")),
                           .destructive = true};
    if (!co_await s.confirm(this, std::move(request)) || !self) co_return;
    co_await m_actions.sendVoid(bill.id);
}

QCoro::Task<> OrderHistoryPage::scan() {
    const QPointer<OrderHistoryPage> self(this);
    if (!m_setup.scanBillCode) co_return;
    std::optional<QString> code = co_await m_setup.scanBillCode(this);
    // A scan without a result is still passed on; findScannedBill() deals with it.
    if (!self) co_return;
    co_await findScannedBill(std::move(code));
}

QCoro::Task<> OrderHistoryPage::findScannedBill(std::optional<QString> code) {
    // Nothing was scanned, or only blanks: the user gave up, and no message is shown.
    if (!code || code->trimmed().isEmpty()) co_return;
    const QString trimmed = code->trimmed();
    // Something was scanned, but nothing of it remains as a bill code, which is reported apart
    // from a bill not found.
    if (normalizeBillCode(trimmed).isEmpty()) {
        AppToast::warning(this, t(QStringLiteral("Could not read bill barcode")));
        co_return;
    }
    // The loaded bills are tried first, and the store only if none matches. Both results pass
    // through the same matching, so the same rule decides either way.
    QList<Bill> found = billsMatchingScannedCode(m_setup.actions.orders.state().bills, trimmed);
    // A bill of a day not loaded is found by its number in the store's look-up.
    if (found.isEmpty()) found = billsMatchingScannedCode(m_setup.actions.orders.billsNumbered(trimmed), trimmed);
    if (found.isEmpty()) {
        AppToast::warning(this, t(QStringLiteral("Bill not found")));
        co_return;
    }
    // Puts the number into the box as if it had been typed. With several matches it is the number
    // of the first.
    m_search->setText(found.first().billNo);
    searchNow(found.first().billNo);
    if (found.size() == 1) {
        co_await preview(found.first());
        co_return;
    }
    // The filters are dropped so that they do not hide some of the matches. A single match needs
    // no such step, as its preview opens directly.
    setFilter(OrderHistoryFilter{});
    AppToast::info(this, t(QStringLiteral("{count} bills match this barcode"),
                           {{QStringLiteral("count"), QString::number(found.size())}}));
}

// Takes its own copy, which stays valid while the preview is awaited. Without an openPreview a
// click on a card does nothing.
QCoro::Task<> OrderHistoryPage::preview(Bill bill) {
    if (m_setup.openPreview) co_await m_setup.openPreview(std::move(bill));
}

}  // namespace morvane
