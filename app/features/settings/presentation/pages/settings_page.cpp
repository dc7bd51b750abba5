/*
 * Builds the settings hub: a searchable set of rows, laid out as a grid of cards in a wide window
 * and as a list with section headers in a narrow one. Nearly every change takes the same path: a
 * listener, the search field, a resize or a finished action calls rebuild(), which asks
 * settingsEntries() for the matching entries and makes all rows anew. A row therefore holds no
 * lasting state; that lives in the page's members and in the services. Taps go back through
 * openEntry() or a row's own handler. Sync and sign-out are coroutines and check that the page
 * still exists after waiting.
 */
#include "features/settings/presentation/pages/settings_page.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/activity/activity_log.h"
#include "core/audio/order_announce_voice.h"
#include "core/audio/qr_order_announce.h"
#include "core/business/business_profile_settings.h"
#include "core/i18n/app_language_settings.h"
#include "core/layout/pos_layout.h"
#include "core/theme/app_color_theme_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"
#include "core/utils/app_version.h"
#include "core/utils/clock.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/app_refresh.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/busy_spinner.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/covering_page.h"
#include "core/widgets/scrolling_column.h"
#include "features/qr_orders/presentation/widgets/order_announce_switch.h"
#include "features/qr_orders/presentation/widgets/order_voice_choices.h"
#include "features/settings/data/admin_portal_gate.h"
#include "features/settings/presentation/pages/gst_settings_page.h"
#include "features/settings/presentation/settings_links.h"
#include "features/settings/presentation/widgets/color_scheme_cards.h"
#include "features/settings/presentation/widgets/settings_row.h"

namespace morvane {

namespace {

constexpr int kGridMargin = 24;
// Set aside whether or not a scroll bar shows, so one that appears does not take its width from
// the cards.
constexpr int kScrollBarRoom = 16;

// Makes an exception presentable in a toast by dropping a leading "Exception:", which is ten
// characters long: "Exception: No network" becomes "No network". Other texts pass unchanged.
QString errorText(const std::exception& error) {
    QString text = QString::fromUtf8(error.what());
    if (text.startsWith(QLatin1String("Exception:"))) text = text.mid(10).trimmed();
    return text;
}

// As many columns as fit cards of at least the narrowest width; they share the room, none wider
// than the widest card, so the grid never spreads its cards apart and never squeezes them.
int columnsFor(int width) {
    // A width of 1440 leaves 1440 - 48 - 16 = 1376 for cards. The division below adds one gap to
    // that room because n cards need just n - 1 gaps; without it a row that fits exactly would
    // lose its last card. The lower bound of 1 also keeps the later division by the column count
    // valid.
    const int room = width - 2 * kGridMargin - kScrollBarRoom;
    return std::max(1, (room + SettingsPage::kGap) / (SettingsPage::kMinCardWidth + SettingsPage::kGap));
}

// What the colour and language entries show at their right: the scheme's name and the
// language's own name.
QString currentValue(const QString& key) {
    if (key == QLatin1String("settings_app_color")) return colorSchemeTitle(AppColorThemeSettings::current());
    if (key == QLatin1String("settings_app_language")) {
        switch (AppLanguageSettings::current().value()) {
            case AppLang::hi: return QStringLiteral("हिन्दी");
            case AppLang::mr: return QStringLiteral("मराठी");
            case AppLang::en: return QStringLiteral("English");
        }
    }
    // An empty text tells rowFor() to put no value label on the row.
    return {};
}

}  // namespace

SettingsPage::SettingsPage(SettingsPageServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("settingsPage"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    m_barRow = new QHBoxLayout;
    m_barRow->setContentsMargins(0, 0, 12, 0);
    // The search field is created further down, but this function runs only on a click, when it
    // exists.
    m_bar = new ChoicePageBar(t(QStringLiteral("Settings")), [this] {
        // While searching, the back arrow closes the search.
        if (m_search->isVisible()) {
            setQuery({});
            return;
        }
        m_services.navigation.popIfPossible();
    }, this);
    m_bar->backButton()->setToolTip(t(QStringLiteral("Back")));
    m_barRow->addWidget(m_bar, 1);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("settings_search"));
    m_search->setPlaceholderText(t(QStringLiteral("Search settings")));
    m_search->setProperty("dense", true);
    m_search->setClearButtonEnabled(true);
    m_search->hide();
    m_barRow->addWidget(m_search, 0);
    m_searchButton = new QToolButton(this);
    m_searchButton->setObjectName(QStringLiteral("settings_search_button"));
    m_searchButton->setAutoRaise(true);
    m_searchButton->setIconSize(QSize(24, 24));
    m_searchButton->setCursor(Qt::PointingHandCursor);
    m_barRow->addWidget(m_searchButton);
    connect(m_searchButton, &QToolButton::clicked, this, [this] {
        if (m_search->isVisible()) {
            setQuery({});
        } else {
            setSearching(true);
            m_search->setFocus();
        }
    });
    // Typing filters at once: each change of the text rebuilds the rows.
    connect(m_search, &QLineEdit::textChanged, this, [this] { rebuild(); });
    m_column->addLayout(m_barRow);
    setSearching(false);

    // The listeners capture this page, and the returned handles are kept because the destructor
    // needs them to unregister. Rows take their texts and colours when they are made, so a new
    // language or scheme reaches them through a rebuild.
    m_profileListener = m_services.businessProfile.listenable.addListener([this] { rebuild(); });
    m_schemeListener = AppColorThemeSettings::listenable().addListener([this] { rebuild(); });
    m_languageListener = AppLanguageSettings::listenable().addListener([this] { rebuild(); });
    m_announceListener = QrOrderAnnounce::instance().enabled().addListener([this] { rebuild(); });
    m_portalListener = AdminPortalGate::listenable().addListener([this] { rebuild(); });
    AppVersion::ensureLoaded();
    m_versionLabel = AppVersion::fullLabel();
    // The order matters: the first call decides wide or narrow and the column count, the second
    // builds the scroll area for that choice, and the third fills it.
    relayoutIfNeeded();
    placeScrollArea();
    rebuild();
}

// A listener left behind would call rebuild() on a deleted page at the next change.
SettingsPage::~SettingsPage() {
    m_services.businessProfile.listenable.removeListener(m_profileListener);
    AppColorThemeSettings::listenable().removeListener(m_schemeListener);
    AppLanguageSettings::listenable().removeListener(m_languageListener);
    QrOrderAnnounce::instance().enabled().removeListener(m_announceListener);
    AdminPortalGate::listenable().removeListener(m_portalListener);
}

// Switches the bar between title and search field. It neither clears the text nor rebuilds the
// rows; setQuery() does that when a search is closed.
void SettingsPage::setSearching(bool searching) {
    m_search->setVisible(searching);
    // The title gives way to the search field.
    if (auto* title = m_bar->findChild<QLabel*>(QStringLiteral("appBarTitle"))) title->setVisible(!searching);
    // With a stretch of 1 the field shares the row's width with the bar; at 0 it claims no extra
    // room.
    m_barRow->setStretchFactor(m_search, searching ? 1 : 0);
    m_searchButton->setIcon(appIcon(searching ? AppIconKind::close : AppIconKind::search, AppPalette::primary(), 24));
    m_searchButton->setToolTip(searching ? t(QStringLiteral("Close search")) : t(QStringLiteral("Search settings")));
    m_searchButton->setAccessibleName(m_searchButton->toolTip());
}

// An empty query also closes the search, which is how the back arrow and the close button use it.
// Any other query opens the field and shows its text there.
void SettingsPage::setQuery(const QString& query) {
    if (query.isEmpty()) {
        // Clearing would emit textChanged and rebuild the rows, and the call at the end would then
        // rebuild them a second time.
        const QSignalBlocker quiet(m_search);
        m_search->clear();
        setSearching(false);
    } else {
        setSearching(true);
        m_search->setText(query);
    }
    rebuild();
}

// Dragging a window edge sends many of these events, so rows are remade only when the layout kind
// or the column count changes; in between, the layouts stretch what is there.
void SettingsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool wasWide = m_wide;
    const int hadColumns = m_columns;
    relayoutIfNeeded();
    // m_placedWide remembers which kind the scroll area was last built for. A new area starts
    // empty, so the rebuild on the next line has to follow.
    if (m_wide != m_placedWide) placeScrollArea();
    if (m_wide != wasWide || m_columns != hadColumns) rebuild();
}

void SettingsPage::relayoutIfNeeded() {
    m_wide = PosLayout::isDesktop(this);
    m_columns = m_wide ? columnsFor(width()) : 1;
}

// A wide window's grid is not pulled to sync: only the narrow list sits in a pull to refresh.
void SettingsPage::placeScrollArea() {
    // Exactly one of the two is deleted, since the pull to refresh already owns the scroll area
    // and a second delete would hit freed memory.
    if (m_refresh) delete m_refresh;  // with the scroll area in it
    else delete m_scroll;
    m_refresh = nullptr;
    m_scroll = plainScrollArea(nullptr, this);
    m_scroll->setObjectName(QStringLiteral("settings_scroll"));
    if (m_wide) {
        m_column->addWidget(m_scroll, 1);
    } else {
        m_refresh = new AppRefresh(m_scroll, m_services.refresh, {}, this);
        m_column->addWidget(m_refresh, 1);
    }
    m_placedWide = m_wide;
}

// Makes the whole content widget off to the side and swaps it in at the end. Everything shown is
// derived afresh from the services, the query and the layout, so callers change their state first
// and then call this.
void SettingsPage::rebuild() {
    // Before placeScrollArea() there is nowhere to put rows; the constructor's last step makes up
    // for a call that came too early.
    if (!m_scroll) return;
    // Surrounding spaces and capitals do not count: "  GST " searches for "gst".
    const QString query = m_search->text().trimmed().toLower();
    const QList<SettingsEntry> entries = settingsEntries(m_services.facts(), query);
    // Records what is on screen, in order: the object name of each row, "# " and the section for a
    // header, and the text shown when nothing matches.
    m_shown.clear();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("settings_content"));
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(m_wide ? kGridMargin : 0, m_wide ? 20 : 0, m_wide ? kGridMargin : 0, 32);
    outer->setSpacing(0);
    if (!m_wide) {
        auto* band = new QWidget(content);
        band->setFixedHeight(10);
        band->setStyleSheet(QStringLiteral("background: %1;").arg(AppPalette::primarySoft().name()));
        outer->addWidget(band);
    }
    if (entries.isEmpty()) {
        auto* none = new QLabel(t(QStringLiteral("No matching settings")), content);
        none->setObjectName(QStringLiteral("settings_no_match"));
        none->setAlignment(Qt::AlignCenter);
        none->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 14px; padding: 32px;"));
        outer->addWidget(none);
        m_shown << t(QStringLiteral("No matching settings"));
    }
    QGridLayout* grid = nullptr;
    if (m_wide) {
        auto* cards = new QWidget;
        grid = new QGridLayout(cards);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(kGap);
        grid->setVerticalSpacing(kGap);
        // Equal stretch gives the columns equal widths, even when the last ones stay empty because
        // few rows matched.
        for (int c = 0; c < m_columns; ++c) grid->setColumnStretch(c, 1);
        // The cap is the width at which all columns reach their widest card: three columns give
        // three card widths and two gaps. Past that the grid is centred instead of growing.
        outer->addWidget(centredColumn(cards, m_columns * kMaxCardWidth + (m_columns - 1) * kGap));
    }
    QString section;
    int index = 0;
    for (const SettingsEntry& entry : entries) {
        // A header is added when the section differs from the last one, so entries of one section
        // must stand together or its header would appear twice. Search results and the wide grid
        // have no headers.
        if (!m_wide && query.isEmpty() && !entry.section.isEmpty() && entry.section != section) {
            section = entry.section;
            auto* header = new QLabel(t(section), content);
            header->setObjectName(QStringLiteral("settings_section"));
            header->setStyleSheet(QStringLiteral("color: #4B5563; font-size: 12px; font-weight: 700; padding: 16px 16px 6px 16px;"));
            outer->addWidget(header);
            m_shown << QStringLiteral("# ") + section;
        }
        // One entry may give no row or several, so the index counts rows and not entries;
        // otherwise cards would overlap or leave holes in the grid.
        for (QWidget* row : rowsFor(entry, content)) {
            m_shown << row->objectName();
            // With three columns the row at index 4 lands in grid row 1, column 1, both counted
            // from zero.
            if (grid) grid->addWidget(row, index / m_columns, index % m_columns);
            else outer->addWidget(row);
            ++index;
        }
    }
    outer->addStretch(1);
    // The row that was tapped may be what asked for this: the old rows go once it has returned.
    if (QWidget* old = m_scroll->takeWidget()) old->deleteLater();
    // setWidget() deletes a widget still in the area at once, which is why the old content was
    // taken out first.
    m_scroll->setWidget(content);
}

// Most kinds give one row. The manager PIN brings its own set, which calls back into rebuild()
// when its state changes, and gives none without the security service.
QList<QWidget*> SettingsPage::rowsFor(const SettingsEntry& entry, QWidget* parent) {
    if (entry.kind != SettingsEntryKind::managerPin) return {rowFor(entry, parent)};
    if (!m_services.managerPin.security) return {};
    return managerPinRows(entry, m_services.managerPin, this, m_wide, parent, [this] { rebuild(); });
}

// Kinds with a control or a live state of their own return from the switch; the rest leave it and
// share the plain row below, told apart by their key, kind and danger flag.
QWidget* SettingsPage::rowFor(const SettingsEntry& entry, QWidget* parent) {
    switch (entry.kind) {
        case SettingsEntryKind::gst: return gstEntry(entry, parent);
        case SettingsEntryKind::roundOff:
        case SettingsEntryKind::stockTracking:
        case SettingsEntryKind::printAfterSave:
        case SettingsEntryKind::whatsAppBill:
        case SettingsEntryKind::barcodeLookup:
            return makeSwitchTile(entry, switchTileSpec(entry.kind, m_services.switches), m_services.activityLog, m_wide,
                                  parent);
        case SettingsEntryKind::syncNow: return syncNowTile(entry, parent);
        case SettingsEntryKind::pushNotifications: return pushTile(entry, parent);
        case SettingsEntryKind::orderAnnouncement: return orderAnnouncementTile(entry, parent);
        case SettingsEntryKind::announcementLanguage: return announcementLanguageTile(entry, parent);
        case SettingsEntryKind::page:
        case SettingsEntryKind::link:
        case SettingsEntryKind::logOut:
        case SettingsEntryKind::managerPin:
        case SettingsEntryKind::about: break;
    }
    auto* row = new SettingsRow(entry.key, entry.icon, entry.title, parent, m_wide);
    row->setSubtitle(entry.subtitle);
    if (const QString current = currentValue(entry.key); !current.isEmpty()) {
        auto* value = new QLabel(current, row);
        value->setObjectName(entry.key + QStringLiteral("_value"));
        value->setStyleSheet(QStringLiteral("color: #4B5563; font-size: 13px;"));
        row->setTrailing(value);
    }
    if (entry.kind == SettingsEntryKind::logOut) {
        row->setChevron(false);
        row->setDivider(false);
    }
    if (entry.danger) {
        // A colour symbol cannot be drawn in red: the bin is a line icon here.
        const QColor red = AppFixedColors::color(AppFixedColors::kError);
        row->setIconPicture(appIcon(AppIconKind::deleteBin, red, 34));
        row->setTitleColor(red);
    }
    // The entry is captured by value: the list it came from is local to rebuild() and is gone by
    // the time someone taps.
    row->setOnTap([this, entry] { openEntry(entry); });
    return row;
}

QWidget* SettingsPage::gstEntry(const SettingsEntry& entry, QWidget* parent) {
    auto* row = new SettingsRow(entry.key, entry.icon, entry.title, parent, m_wide);
    bool on = false;
    // Reading the profile may throw. The row then says Off, so one unreadable setting does not
    // stop the rest of the page from being built.
    try {
        on = m_services.businessProfile.gstOnBills();
    } catch (const std::exception&) {
        on = false;
    }
    // Whether prices include the tax is asked only when GST is on, as the answer has no meaning
    // otherwise.
    row->setSubtitle(!on ? t(QStringLiteral("Off"))
                         : m_services.gstInclusive() ? t(QStringLiteral("On · included in prices"))
                                                     : t(QStringLiteral("On · added on the bill")));
    row->setOnTap([this] { openGstPage(); });
    return row;
}

// The GST page has no route: it opens over the hub and closes back to it.
void SettingsPage::openGstPage() {
    // One GST page at a time: a second tap while it is open does nothing.
    if (m_gstPage) return;
    m_gstPage = new GstSettingsPage(m_services, [this] {
        m_gstPage->hide();  // at once: its own back arrow is what asked
        // This function runs inside a call from that very page, so the page may be deleted only
        // once control has returned to the event loop.
        m_gstPage->deleteLater();
        m_gstPage = nullptr;
        // GST may have been switched on the page just closed, and the row's subtitle is read again
        // here.
        rebuild();
    }, this);
    showCovering(m_gstPage, this);
}

// While a sync runs the row shows a spinner and gets no tap handler. That depends on m_syncing
// being set before the rebuild in runSyncNow().
QWidget* SettingsPage::syncNowTile(const SettingsEntry& entry, QWidget* parent) {
    auto* row = new SettingsRow(entry.key, entry.icon, entry.title, parent, m_wide);
    if (m_syncing) row->setTrailing(new BusySpinner(18, 2, AppPalette::primary(), row));
    else row->setOnTap([this] { runSyncNow(); });
    return row;
}

// Runs one sync at a time and reports it by toast. A result with ok false and a thrown exception
// both end as a failed sync, and both go on to the reset at the end.
QCoro::Task<> SettingsPage::runSyncNow() {
    if (m_syncing) co_return;
    // The page can be closed while the sync is running. The guarded pointer turns null then, and
    // no member may be touched after that.
    QPointer<SettingsPage> self(this);
    m_syncing = true;
    rebuild();
    AppToast::info(this, t(QStringLiteral("Syncing your data…")), t(QStringLiteral("Sync started")));
    try {
        QCoro::Task<SyncResult> run = m_services.syncNow();
        const SyncResult result = co_await std::move(run);
        if (!self) co_return;
        if (result.ok) {
            if (m_services.reloadAppData) m_services.reloadAppData();
            AppToast::success(this, result.message.isEmpty() ? t(QStringLiteral("Data synced")) : result.message,
                              t(QStringLiteral("Sync complete")));
        } else {
            AppToast::error(this,
                            result.message.trimmed().isEmpty()
                                ? t(QStringLiteral("Could not sync. Check your connection and try again."))
                                : result.message,
                            t(QStringLiteral("Sync failed")));
        }
    } catch (const std::exception& error) {
        if (!self) co_return;
        AppToast::error(this, errorText(error), t(QStringLiteral("Sync failed")));
    }
    // The flag has to fall before the rebuild, or the row would come back with its spinner and
    // without a tap handler.
    m_syncing = false;
    rebuild();
}

QWidget* SettingsPage::pushTile(const SettingsEntry& entry, QWidget* parent) {
    auto* row = new SettingsRow(entry.key, entry.icon, entry.title, parent, m_wide);
    auto* toggle = new AppSwitch(row);
    toggle->setObjectName(entry.key + QStringLiteral("_toggle"));
    row->setTrailing(toggle);
    // This desktop receives no push messages: the switch stays off and says where they work.
    const auto ask = [this, toggle] {
        // Takes back the flip that a click on the switch makes; a tap on the row finds it off
        // already.
        toggle->setChecked(false);
        AppToast::info(this, t(QStringLiteral("Push notifications work on the Android app.")));
    };
    connect(toggle, &AppSwitch::clicked, this, ask);
    row->setOnTap(ask);
    return row;
}

// The switch for ringing and speaking new QR orders; the row and its switch both turn it.
QWidget* SettingsPage::orderAnnouncementTile(const SettingsEntry& entry, QWidget* parent) {
    QrOrderAnnounce& announce = QrOrderAnnounce::instance();
    // Icon, subtitle and switch position are fixed here for this row. Turning the setting reaches
    // the page's listener on enabled(), and the rebuild replaces the row with one in the new
    // state.
    const bool on = announce.isOn();
    auto* row = new SettingsRow(entry.key, on ? entry.icon : QStringLiteral("🔕"), entry.title, parent, m_wide);
    row->setSubtitle(orderAnnounceSubtitle(on));
    auto* toggle = new AppSwitch(row);
    toggle->setObjectName(entry.key + QStringLiteral("_toggle"));
    toggle->setChecked(on);
    row->setTrailing(toggle);
    connect(toggle, &AppSwitch::clicked, this, [&announce](bool checked) { announce.setEnabled(checked); });
    // The state is read at the time of the tap rather than taken from the value above, so the tap
    // turns whatever holds then.
    row->setOnTap([&announce] { announce.setEnabled(!announce.isOn()); });
    return row;
}

QWidget* SettingsPage::announcementLanguageTile(const SettingsEntry& entry, QWidget* parent) {
    auto* row = new SettingsRow(entry.key, entry.icon, entry.title, parent, m_wide);
    row->setSubtitle(entry.subtitle);
    // The two chips beside the title would leave it a few letters on a card.
    auto* voices = new OrderVoiceChoices(OrderAnnounceVoice::instance(), row);
    if (m_wide) row->setSubtitleControl(voices);
    else row->setTrailing(voices);
    return row;
}

// Handles the taps of plain rows. Navigation and link opening are optional services, and a tap
// does nothing when one is not set or when a key has no link.
void SettingsPage::openEntry(const SettingsEntry& entry) {
    switch (entry.kind) {
        case SettingsEntryKind::logOut:
            signOut();
            return;
        case SettingsEntryKind::page:
            if (m_services.navigation.push) m_services.navigation.push(entry.route, {}, {});
            return;
        case SettingsEntryKind::link:
            if (const std::optional<SettingsLink> link = settingsLink(entry.key); link && m_services.openLink)
                m_services.openLink(link->url, link->fallback, this);
            return;
        case SettingsEntryKind::about:
            aboutTapped();
            return;
        // The remaining kinds get their own handlers when their rows are made, so they need
        // nothing from here.
        default:
            return;
    }
}

// Repeated taps on the about row unlock the admin portal. Once it is unlocked, a tap opens the
// about dialog.
void SettingsPage::aboutTapped() {
    if (AdminPortalGate::isUnlocked()) {
        showAbout();
        return;
    }
    const int count = m_aboutTaps.tap(m_services.clock.nowUs());
    // Unlocking happens on the exact tap that reaches the needed number. If it throws, the page
    // stays as it was, with a toast for the reason, and does not open the portal.
    if (count == AboutTaps::kNeeded) {
        try {
            AdminPortalGate::unlock();
        } catch (const std::exception& error) {
            AppToast::error(this, errorText(error), t(QStringLiteral("Admin portal not unlocked")));
            return;
        }
        rebuild();
        AppToast::success(this, t(QStringLiteral("Admin portal unlocked")));
        if (m_services.navigation.push) m_services.navigation.push(QStringLiteral("/settings/admin-portal"), {}, {});
    } else if (count >= 4) {
        // The countdown starts at the fourth tap, so a few stray taps give nothing away. If seven
        // were needed, the fourth would say "3 more".
        AppToast::info(this, QString::number(AboutTaps::kNeeded - count) + t(QStringLiteral(" more")));
    }
}

void SettingsPage::showAbout() {
    auto* about = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("About Morvane"), QStringLiteral("Morvane"),
                                  QMessageBox::Close, this);
    about->setObjectName(QStringLiteral("settings_about_dialog"));
    about->setTextFormat(Qt::PlainText);
    about->setInformativeText(m_versionLabel);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->setWindowModality(Qt::WindowModal);
    // open() returns at once, so the dialog cannot live on the stack; it deletes itself when
    // closed.
    about->open();
}

// Asks first, then logs, signs out and goes to the login page. Each wait may outlast the page, so
// the guarded pointer is checked before members are used again.
QCoro::Task<> SettingsPage::signOut() {
    QPointer<SettingsPage> self(this);
    QCoro::Task<bool> asking = m_services.confirm(
        this, t(QStringLiteral("Sign out?")),
        t(QStringLiteral("Local data stays on this device. You need the network to sign in again.")), t(QStringLiteral("Sign out")));
    const bool yes = co_await std::move(asking);
    if (!yes || !self) co_return;
    // Recorded before signing out, while the login it belongs to is still in place.
    m_services.activityLog.record(QStringLiteral("signed_out"), QStringLiteral("settings"), QStringLiteral("Signed out"));
    QCoro::Task<> leaving = m_services.signOut();
    co_await std::move(leaving);
    if (self && m_services.navigation.go) m_services.navigation.go(QStringLiteral("/login"));
}

}  // namespace morvane
