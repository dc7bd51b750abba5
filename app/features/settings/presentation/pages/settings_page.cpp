#include "features/settings/presentation/pages/settings_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/activity/activity_log.h"
#include "core/business/business_profile_settings.h"
#include "core/i18n/app_language_settings.h"
#include "core/widgets/app_refresh.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/busy_spinner.h"
#include "features/settings/presentation/pages/gst_settings_page.h"
#include "features/settings/presentation/settings_links.h"
#include "features/settings/presentation/widgets/settings_page_bar.h"
#include "features/settings/presentation/widgets/settings_row.h"

namespace morvane {

namespace {

constexpr int kCardWidth = 340;
constexpr int kGap = 12;

QString glyphOf(const SettingsEntry& entry) {
    if (entry.key == QLatin1String("settings_shop_profile")) return QStringLiteral("👤");
    if (entry.key == QLatin1String("settings_business_setup")) return QStringLiteral("🏪");
    if (entry.key == QLatin1String("settings_backup")) return QStringLiteral("☁");
    if (entry.key == QLatin1String("settings_call_support")) return QStringLiteral("📞");
    if (entry.key == QLatin1String("settings_email_support")) return QStringLiteral("✉");
    if (entry.key == QLatin1String("settings_privacy")) return QStringLiteral("🛡");
    if (entry.key == QLatin1String("settings_terms")) return QStringLiteral("⚖");
    return QStringLiteral("⎋");
}

bool translated(const SettingsEntry& entry) {
    return entry.key == QLatin1String("settings_shop_profile") || entry.key == QLatin1String("settings_backup") ||
           entry.key == QLatin1String("settings_privacy") || entry.key == QLatin1String("settings_terms") ||
           entry.key == QLatin1String("settings_log_out");
}

QString errorText(const std::exception& error) {
    QString text = QString::fromUtf8(error.what());
    if (text.startsWith(QLatin1String("Exception:"))) text = text.mid(10).trimmed();
    return text;
}

}  // namespace

SettingsPage::SettingsPage(SettingsPageServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("settingsPage"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#settingsPage { background: #F8FAFC; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new SettingsPageBar(QStringLiteral("Settings"), [this] {
        if (m_search->isVisible()) {
            setQuery({});
            return;
        }
        m_services.navigation.popIfPossible();
    }, this);
    m_search = new QLineEdit(bar);
    m_search->setObjectName(QStringLiteral("settings_search"));
    m_search->setPlaceholderText(QStringLiteral("Search settings"));
    m_search->setFixedWidth(320);
    m_search->hide();
    bar->addControl(m_search);
    m_searchButton = new QToolButton(bar);
    m_searchButton->setObjectName(QStringLiteral("settings_search_button"));
    m_searchButton->setText(QStringLiteral("🔍"));
    m_searchButton->setAutoRaise(true);
    bar->addControl(m_searchButton);
    connect(m_searchButton, &QToolButton::clicked, this, [this] {
        if (m_search->isVisible()) {
            setQuery({});
            return;
        }
        m_search->show();
        m_searchButton->setText(QStringLiteral("✕"));
        m_search->setFocus();
    });
    connect(m_search, &QLineEdit::textChanged, this, [this] { rebuild(); });
    column->addWidget(bar);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("settings_scroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_refresh = new AppRefresh(m_scroll, m_services.refresh, {}, this);
    column->addWidget(m_refresh, 1);
    m_profileListener = m_services.businessProfile.listenable.addListener([this] { rebuild(); });
    rebuild();
}

SettingsPage::~SettingsPage() { m_services.businessProfile.listenable.removeListener(m_profileListener); }

void SettingsPage::setQuery(const QString& query) {
    if (query.isEmpty()) {
        m_search->clear();
        m_search->hide();
        m_searchButton->setText(QStringLiteral("🔍"));
    } else {
        m_search->show();
        m_search->setText(query);
    }
    rebuild();
}

QStringList SettingsPage::shownRows() const { return m_shown; }

void SettingsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_gstPage) m_gstPage->setGeometry(rect());
    if ((width() >= kWideFrom) != m_wide) rebuild();
}

void SettingsPage::rebuild() {
    m_wide = width() >= kWideFrom;
    const QString query = m_search->text().trimmed().toLower();
    const QList<SettingsEntry> entries = settingsEntries(m_services.facts(), query);
    m_shown.clear();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("settings_content"));
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(m_wide ? 24 : 0, m_wide ? 20 : 0, m_wide ? 24 : 0, 32);
    outer->setSpacing(0);
    if (!m_wide) {
        auto* band = new QWidget(content);
        band->setFixedHeight(10);
        band->setStyleSheet(QStringLiteral("background: #E8EEF7;"));
        outer->addWidget(band);
    }
    if (entries.isEmpty()) {
        auto* none = new QLabel(QStringLiteral("No matching settings"), content);
        none->setObjectName(QStringLiteral("settings_no_match"));
        none->setAlignment(Qt::AlignCenter);
        none->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 14px; padding: 32px;"));
        outer->addWidget(none);
        m_shown << QStringLiteral("No matching settings");
    }
    QGridLayout* grid = nullptr;
    const int columns = std::max(1, (std::min(width(), 1600) - 48 + kGap) / (kCardWidth + kGap));
    if (m_wide) {
        grid = new QGridLayout;
        grid->setHorizontalSpacing(kGap);
        grid->setVerticalSpacing(kGap);
        outer->addLayout(grid);
    }
    QString section;
    int index = 0;
    for (const SettingsEntry& entry : entries) {
        if (!m_wide && query.isEmpty() && !entry.section.isEmpty() && entry.section != section) {
            section = entry.section;
            auto* header = new QLabel(section, content);
            header->setStyleSheet(QStringLiteral("color: #64748B; font-size: 12px; font-weight: 700; padding: 16px 16px 6px 16px;"));
            outer->addWidget(header);
            m_shown << QStringLiteral("# ") + section;
        }
        QWidget* row = rowFor(entry, content);
        m_shown << row->objectName();
        if (grid) {
            row->setMaximumWidth(kCardWidth);
            grid->addWidget(row, index / columns, index % columns);
        } else {
            outer->addWidget(row);
        }
        ++index;
    }
    if (grid)
        for (int c = 0; c < columns; ++c) grid->setColumnMinimumWidth(c, 0);
    outer->addStretch(1);
    m_scroll->setWidget(content);
}

QWidget* SettingsPage::rowFor(const SettingsEntry& entry, QWidget* parent) {
    switch (entry.kind) {
        case SettingsEntryKind::gst: return gstEntry(parent);
        case SettingsEntryKind::roundOff:
        case SettingsEntryKind::stockTracking:
        case SettingsEntryKind::printAfterSave:
        case SettingsEntryKind::whatsAppBill:
        case SettingsEntryKind::barcodeLookup:
            return makeSwitchTile(switchTileSpec(entry.kind, m_services.switches), m_services.activityLog, m_wide, parent);
        case SettingsEntryKind::syncNow: return syncNowTile(parent);
        case SettingsEntryKind::pushNotifications: return pushTile(parent);
        case SettingsEntryKind::page:
        case SettingsEntryKind::logOut: break;
    }
    auto* row = new SettingsRow(entry.key, glyphOf(entry), translated(entry) ? t(entry.title) : entry.title, parent, m_wide);
    row->setSubtitle(entry.subtitle);
    row->setChevron(entry.kind != SettingsEntryKind::logOut);
    row->setOnTap([this, entry] { openEntry(entry); });
    return row;
}

QWidget* SettingsPage::gstEntry(QWidget* parent) {
    auto* row = new SettingsRow(QStringLiteral("settings_gst"), QStringLiteral("🧾"), QStringLiteral("GST"), parent, m_wide);
    bool on = false;
    try {
        on = m_services.businessProfile.gstOnBills();
    } catch (const std::exception&) {
        on = false;
    }
    row->setSubtitle(!on ? QStringLiteral("Off")
                         : m_services.gstInclusive() ? QStringLiteral("On · included in prices")
                                                     : QStringLiteral("On · added on the bill"));
    row->setOnTap([this] {
        // The GST page has no route: it opens over the hub and closes back to it.
        openGstPage();
    });
    return row;
}

void SettingsPage::openGstPage() {
    if (m_gstPage) return;
    m_gstPage = new GstSettingsPage(m_services, [this] {
        m_gstPage->deleteLater();
        m_gstPage = nullptr;
        rebuild();
    }, this);
    m_gstPage->setGeometry(rect());
    m_gstPage->show();
    m_gstPage->raise();
}

QWidget* SettingsPage::syncNowTile(QWidget* parent) {
    auto* row = new SettingsRow(QStringLiteral("settings_sync_now"), QStringLiteral("⟳"), QStringLiteral("Sync now"), parent, m_wide);
    if (m_syncing) row->setTrailing(new BusySpinner(18, 2, QColor(0x25, 0x63, 0xEB), row));
    else row->setOnTap([this] { runSyncNow(); });
    return row;
}

QCoro::Task<> SettingsPage::runSyncNow() {
    if (m_syncing) co_return;
    QPointer<SettingsPage> self(this);
    m_syncing = true;
    rebuild();
    AppToast::info(this, QStringLiteral("Syncing your data…"), QStringLiteral("Sync started"));
    try {
        QCoro::Task<SyncResult> run = m_services.syncNow();
        const SyncResult result = co_await std::move(run);
        if (!self) co_return;
        if (result.ok) {
            if (m_services.reloadAppData) m_services.reloadAppData();
            AppToast::success(this, result.message.isEmpty() ? QStringLiteral("Data synced") : result.message,
                              QStringLiteral("Sync complete"));
        } else {
            AppToast::error(this,
                            result.message.trimmed().isEmpty()
                                ? QStringLiteral("Could not sync. Check your connection and try again.")
                                : result.message,
                            QStringLiteral("Sync failed"));
        }
    } catch (const std::exception& error) {
        if (!self) co_return;
        AppToast::error(this, errorText(error), QStringLiteral("Sync failed"));
    }
    m_syncing = false;
    rebuild();
}

QWidget* SettingsPage::pushTile(QWidget* parent) {
    auto* row = new SettingsRow(QStringLiteral("settings_push"), QStringLiteral("🔔"), t(QStringLiteral("Push notifications")),
                                parent, m_wide);
    auto* toggle = new QCheckBox(row);
    toggle->setObjectName(QStringLiteral("settings_push_toggle"));
    toggle->setChecked(false);  // this desktop gets no push notifications
    row->setTrailing(toggle);
    const auto ask = [this, toggle] {
        toggle->setChecked(false);
        AppToast::info(this, t(QStringLiteral("Push notifications work on the Android app.")));
    };
    connect(toggle, &QCheckBox::clicked, this, ask);
    row->setOnTap(ask);
    return row;
}

void SettingsPage::openEntry(const SettingsEntry& entry) {
    if (entry.kind == SettingsEntryKind::logOut) {
        signOut();
        return;
    }
    if (!entry.route.isEmpty()) {
        if (m_services.navigation.push) m_services.navigation.push(entry.route, {}, {});
        return;
    }
    const std::optional<SettingsLink> link = settingsLink(entry.key);
    if (link && m_services.openLink) m_services.openLink(link->url, link->fallback, this);
}

QCoro::Task<> SettingsPage::signOut() {
    QPointer<SettingsPage> self(this);
    QCoro::Task<bool> asking = m_services.confirm(
        this, QStringLiteral("Sign out?"),
        QStringLiteral("Local data stays on this device. You need the network to sign in again."), QStringLiteral("Sign out"));
    const bool yes = co_await std::move(asking);
    if (!yes || !self) co_return;
    m_services.activityLog.record(QStringLiteral("signed_out"), QStringLiteral("settings"), QStringLiteral("Signed out"));
    QCoro::Task<> leaving = m_services.signOut();
    co_await std::move(leaving);
    if (self && m_services.navigation.go) m_services.navigation.go(QStringLiteral("/login"));
}

}  // namespace morvane
