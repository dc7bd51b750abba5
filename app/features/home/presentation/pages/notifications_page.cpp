/*
 * Draws the notifications screen from the inbox, the product list and the last sync result. The
 * constructor builds the bar, menu and push card once; the list below them is emptied and refilled
 * by each rebuild. A rebuild follows a change the inbox announces, or a product change that alters
 * the low stock count. Taps, swipes and menu actions leave the rows alone: they change the inbox,
 * and its listener brings the redraw. The inbox must be loaded before the first rebuild, and the
 * listener must be removed before the page is gone.
 */
#include "features/home/presentation/pages/notifications_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/push/notification_inbox.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"
#include "core/utils/clock.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/choice_page_bar.h"
#include "features/home/domain/low_stock_count.h"
#include "features/home/domain/notice_age.h"
#include "features/home/presentation/widgets/notice_list_parts.h"
#include "features/home/presentation/widgets/notice_tile.h"
#include "features/home/presentation/widgets/push_option_card.h"
#include "features/product/presentation/bloc/product_bloc.h"

namespace morvane {

namespace {

constexpr QRgb kAmber = 0xFFD97706;

// The phrase and its number travel apart, so one translated phrase serves all values of n. A
// notice from 23:00 seen at 09:00 the next day has n = 10 and reads "10h ago".
QString timeAgoText(const QDateTime& at, const QDateTime& now) {
    const NoticeAge age = noticeTimeAgo(at, now);
    return t(age.text, {{QStringLiteral("n"), QString::number(age.n)}});
}

// A row may be the one whose tap or swipe changed the inbox, still inside its own handler: rows
// go at the next turn of the event loop, never at once.
void dropRows(QLayout* layout) {
    // Spacers and stretches come out here too; they have no widget, so only their layout item is
    // deleted.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            // The old row stays a child of the holder until it is deleted, so it is hidden now to
            // keep it from showing among the new rows.
            row->hide();
            row->deleteLater();
        }
        // takeAt hands the item over to the caller, and deleting an item does not delete the
        // widget it held.
        delete item;
    }
}

}  // namespace

NotificationsPage::NotificationsPage(NotificationsPageServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("notifications_page"));
    // Comes before the first rebuild at the end of the constructor, which reads the items.
    m_services.inbox.ensureLoaded();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new ChoicePageBar(t(QStringLiteral("Notifications")), [this] { m_services.navigation.popIfPossible(); },
                                  this);
    bar->backButton()->setToolTip(t(QStringLiteral("Back")));
    // The cast is unchecked: the bar's layout has to stay a QHBoxLayout, since insertWidget below
    // depends on it.
    auto* barRow = static_cast<QHBoxLayout*>(bar->layout());
    m_clear = new QPushButton(t(QStringLiteral("Clear")), bar);
    m_clear->setObjectName(QStringLiteral("notifications_clear"));
    m_clear->setFlat(true);
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setStyleSheet(QStringLiteral("QPushButton#notifications_clear { color: %1; font-weight: 600; border: none;"
                                          " padding: 6px 10px; }")
                               .arg(AppPalette::text().primary.name()));
    // The returned task is dropped on purpose: a QCoro task starts at once and runs to its end
    // without anyone holding it.
    connect(m_clear, &QPushButton::clicked, this, [this] { clearAll(); });
    m_menuButton = new QToolButton(bar);
    m_menuButton->setObjectName(QStringLiteral("notifications_menu"));
    m_menuButton->setToolTip(t(QStringLiteral("Notification settings")));
    m_menuButton->setAutoRaise(true);
    m_menuButton->setIcon(appIcon(AppIconKind::moreVertical, QColor(AppFixedColors::kText), 22));
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setStyleSheet(QStringLiteral("QToolButton#notifications_menu::menu-indicator { image: none; }"));
    // setMenu does not take ownership, so the button is made the menu's parent and deletes it.
    m_menu = new QMenu(m_menuButton);
    m_markAllRead = m_menu->addAction(t(QStringLiteral("Mark all as read")));
    // The data strings name the actions whatever the language, so code can tell them apart without
    // the translated text.
    m_markAllRead->setData(QStringLiteral("read"));
    m_clearQr = m_menu->addAction(t(QStringLiteral("Clear QR orders")));
    m_clearQr->setData(QStringLiteral("clear_qr"));
    m_clearAllAction = m_menu->addAction(t(QStringLiteral("Clear all")));
    m_clearAllAction->setData(QStringLiteral("clear"));
    m_menuButton->setMenu(m_menu);
    connect(m_markAllRead, &QAction::triggered, this, [this] { m_services.inbox.markAllRead(); });
    connect(m_clearQr, &QAction::triggered, this, [this] { clearQrOrders(); });
    connect(m_clearAllAction, &QAction::triggered, this, [this] { clearAll(); });
    // Before the spacer that balances the back chevron, so the title stays in the middle.
    barRow->insertWidget(barRow->count() - 1, m_clear);
    // The count grew with the insert above, so this lands just after Clear and still before the
    // last item. With 3 items at first, Clear goes in at 2 and the menu button at 3.
    barRow->insertWidget(barRow->count() - 1, m_menuButton);
    outer->addWidget(bar);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("notifications_scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // A bar that is always there keeps the viewport's width the same as the list grows or shrinks,
    // so the centred column does not shift sideways.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 24);
    column->setSpacing(8);
    // The card sits outside m_list, so a rebuild does not replace it.
    m_pushCard = new PushOptionCard(m_services.pushNotificationsEnabled, content);
    column->addWidget(m_pushCard);
    auto* listHolder = new QWidget(content);
    // The rows get a layout and a holder of their own, so dropRows can empty the whole layout
    // without touching the card.
    m_list = new QVBoxLayout(listHolder);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(8);
    column->addWidget(listHolder, 1);
    scroll->setWidget(centredColumn(content, kMaxWidth));
    outer->addWidget(scroll, 1);

    // The listener holds a bare pointer to the page, so its id is kept for the destructor to take
    // it off again.
    m_inboxListener = m_services.inbox.changes().addListener([this] { rebuild(); });
    // Product states also change for reasons that do not matter here. Selling an item from 40 down
    // to 39 with a reorder level of 5 leaves the count as it was, and the list is not rebuilt.
    // This connection ends with the page, as the page is its context object.
    connect(&m_services.products, &ProductBloc::stateChanged, this, [this] {
        const int lowStock = lowStockCount(m_services.products.state().products, m_services.tracksStock());
        if (lowStock != m_shownLowStock) rebuild();
    });
    rebuild();
}

NotificationsPage::~NotificationsPage() {
    // The inbox outlives the page, and a listener left behind would call rebuild on a destroyed
    // object.
    m_services.inbox.changes().removeListener(m_inboxListener);
}

// Clear disappears when there is nothing to clear, while the menu entries stay in place and are
// only disabled. Live alerts play no part: with alerts alone, Clear is hidden and the three
// entries are off.
void NotificationsPage::rebuildActions() {
    const QList<AppNotice>& items = m_services.inbox.items();
    m_clear->setVisible(!items.isEmpty());
    m_markAllRead->setEnabled(m_services.inbox.unreadCount() > 0);
    m_clearQr->setEnabled(std::any_of(items.begin(), items.end(), NotificationInbox::isQrOrder));
    m_clearAllAction->setEnabled(!items.isEmpty());
}

void NotificationsPage::rebuild() {
    rebuildActions();
    dropRows(m_list);
    // Kept so the product listener compares against the count that is on screen.
    m_shownLowStock = lowStockCount(m_services.products.state().products, m_services.tracksStock());
    // Both calls run before their results are combined. Written as one || expression, the stored
    // notices would be skipped whenever there was an alert.
    const bool alerts = addLiveAlerts(m_shownLowStock);
    const bool notices = addStoredNotices();
    if (alerts || notices) {
        // The stretch takes the spare height, so a short list stays at the top instead of
        // spreading out.
        m_list->addSpacing(24);
        m_list->addStretch();
    } else {
        m_list->addWidget(new NoticesEmptyState(m_list->parentWidget()), 1);
    }
}

// Returns whether it added anything. The tiles are gathered first, so the section label is added
// only when at least one follows it.
bool NotificationsPage::addLiveAlerts(int lowStock) {
    QWidget* holder = m_list->parentWidget();
    QList<QWidget*> tiles;
    if (lowStock > 0) {
        auto* tile = new NoticeTile({.icon = HomeIcon::inventory,
                                     .color = QColor(kAmber),
                                     .title = t(QStringLiteral("Low stock")),
                                     .body = t(QStringLiteral("{n} items need restocking"),
                                               {{QStringLiteral("n"), QString::number(lowStock)}})},
                                    [this] { open(QStringLiteral("/products/low-stock")); }, holder);
        tile->setObjectName(QStringLiteral("alert_low_stock"));
        tiles.append(tile);
    }
    const QString syncError = m_services.lastSyncError();
    // The error text is the tile's whole body, so a failed sync without a text shows no tile.
    if (!m_services.lastSyncOk() && !syncError.isEmpty()) {
        auto* tile = new NoticeTile({.icon = HomeIcon::syncProblem,
                                     .color = QColor(AppFixedColors::kError),
                                     .title = t(QStringLiteral("Sync needs attention")),
                                     .body = syncError},
                                    [this] { open(QStringLiteral("/settings")); }, holder);
        tile->setObjectName(QStringLiteral("alert_sync"));
        tiles.append(tile);
    }
    if (tiles.isEmpty()) return false;
    m_list->addWidget(new NoticeSectionLabel(t(QStringLiteral("Needs attention")), holder));
    for (QWidget* tile : tiles) m_list->addWidget(tile);
    return true;
}

bool NotificationsPage::addStoredNotices() {
    const QList<AppNotice> items = m_services.inbox.items();
    if (items.isEmpty()) return false;
    // One reading of the clock serves all rows, so day groups and ages agree with each other.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_services.clock.nowMs());
    // Groups in the order their day is first met, newest first as the inbox keeps them.
    QStringList groups;
    // A QHash keeps no order, which is why the group names are also listed in groups.
    QHash<QString, QList<AppNotice>> byGroup;
    for (const AppNotice& notice : items) {
        const QString group = noticeDayGroup(notice.at, now);
        if (!byGroup.contains(group)) groups.append(group);
        byGroup[group].append(notice);
    }
    QWidget* holder = m_list->parentWidget();
    for (const QString& group : groups) {
        m_list->addWidget(new NoticeSectionLabel(t(group), holder));
        for (const AppNotice& notice : byGroup.value(group)) {
            // The handlers outlive this loop and the list it walks, so they capture their own
            // copies.
            const QString id = notice.id;
            const QString route = notice.route;
            auto* tile = new NoticeTile({.icon = HomeIcon::bell,
                                         .color = QColor(AppFixedColors::kInfo),
                                         .title = notice.title,
                                         .body = notice.body,
                                         .timeText = timeAgoText(notice.at, now),
                                         .isNew = !notice.read},
                                        [this, id, route] {
                                            // Marking as read can rebuild the list and drop this
                                            // very tile. Its deletion waits for the event loop, so
                                            // the captured route still exists for the next line.
                                            m_services.inbox.markRead(id);
                                            open(route);
                                        },
                                        nullptr);
            auto* swipe = new SwipeToDelete(tile, [this, id] { m_services.inbox.remove(id); }, holder);
            swipe->setObjectName(QStringLiteral("notice_") + id);
            m_list->addWidget(swipe);
        }
    }
    return true;
}

// Without a push function in the navigation, a tap opens nothing.
void NotificationsPage::open(const QString& route) {
    if (m_services.navigation.push) m_services.navigation.push(route, {}, {});
}

QCoro::Task<> NotificationsPage::clearAll() {
    if (m_services.inbox.items().isEmpty()) co_return;
    // The page can be destroyed while the question is open, so it is checked after the wait,
    // before m_services is used again.
    const QPointer<NotificationsPage> self(this);
    const bool confirmed = co_await m_services.confirm(
        this, {.title = t(QStringLiteral("Clear all notifications?")),
               .message = t(QStringLiteral("Messages will be removed from this phone. Live shop alerts stay until "
                                           "they are fixed.")),
               .confirmLabel = t(QStringLiteral("Clear all")),
               .destructive = true});
    if (!self || !confirmed) co_return;
    m_services.inbox.clearAll();
    // Nothing touches the page after this last wait, so no second check is needed.
    if (m_services.clearTray) co_await m_services.clearTray();
}

QCoro::Task<> NotificationsPage::clearQrOrders() {
    // The inbox goes first, so the list does not wait for the tray.
    m_services.inbox.clearQrOrders();
    if (m_services.clearQrTray) co_await m_services.clearQrTray();
}

}  // namespace morvane
