/*
 * Shows one tab body at a time and decides whether a tab choice happens here or through the route.
 * User choices enter by onTab, the back key by systemBack and locations by followRoute; each asks
 * m_tabs for the outcome, and showTab then brings the widgets into line with it. showTab may be
 * called at any time after construction, because it rebuilds only what differs. The page also
 * watches the app's lifecycle, to chime when the app returns to Home.
 */
#include "features/home/presentation/pages/app_home_page.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "core/auth/permission_service.h"
#include "core/business/business_profile_settings.h"
#include "core/i18n/app_language_settings.h"
#include "core/layout/pos_layout.h"
#include "core/widgets/confirm_action.h"
#include "features/home/presentation/widgets/app_bottom_nav.h"
#include "features/home/presentation/widgets/home_tabs.h"
#include "features/home/presentation/widgets/module_disabled.h"
#include "features/home/presentation/widgets/more_tab.h"

namespace morvane {
namespace {

// The page can be destroyed while the question is open, so it is held by a QPointer and checked
// after the wait. The answer function captures the bare page and must not run without it.
QCoro::Task<> confirmExit(QPointer<AppHomePage> page, std::function<void(bool exit)> answered) {
    const bool exit = co_await askToConfirm(page, {.title = t(QStringLiteral("Exit app?")),
                                                   .message = t(QStringLiteral("Are you sure you want to exit Morvane?")),
                                                   .confirmLabel = t(QStringLiteral("Exit")),
                                                   .destructive = true});
    if (page) answered(exit);
}

QWidget* notInThisVersion(const QString& title) {
    return new ModuleDisabled(title, t(QStringLiteral("This screen is not in this version yet.")));
}

}  // namespace

AppHomePage::AppHomePage(AppHomePageSetup setup, const RouteState& route, QWidget* parent)
    : QWidget(parent), m_setup(std::move(setup)), m_layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("appHomePage"));
    setFocusPolicy(Qt::StrongFocus);  // for the shortcut keys of its tabs
    setAccessibleName(t(QStringLiteral("Home")));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The result is not needed: showTab runs below in either case, and m_bodyTab starts at -1, so
    // the first body is built even when the tab is still Home.
    m_tabs.followRoute(homeTabFromSlug(route.queryParameter(QStringLiteral("tab"))));
    m_setup.lifecycle.addObserver(*this);
    showTab();
}

AppHomePage::~AppHomePage() {
    m_setup.lifecycle.removeObserver(*this);
}

bool AppHomePage::desktop() const {
    return PosLayout::isDesktop(this);
}

// The permission is checked first, so a refused tab leaves the current tab and the history as they
// were. On a desktop the choice only yields a location to go to, and the body stays until a route
// names the new tab.
void AppHomePage::onTab(int index) {
    if (!mayOpenHomeTab(this, index)) return;
    if (const std::optional<QString> location = m_tabs.choose(index, desktop())) {
        if (m_setup.go) m_setup.go(*location);
        return;
    }
    showTab();
}

void AppHomePage::systemBack() {
    switch (m_tabs.back()) {
    case AppHomePageTabs::Back::ignored:
        return;
    case AppHomePageTabs::Back::switched:
        showTab();
        return;
    case AppHomePageTabs::Back::exitAsked:
        askToExit();
        return;
    }
}

void AppHomePage::askToExit() {
    confirmExit(this, [this](bool exit) {
        // Cleared for either answer; otherwise back() would ignore the back key after a Cancel.
        m_tabs.exitDialogClosed();
        if (exit && m_setup.exitApp) m_setup.exitApp();
    });
}

// A missing or unknown "tab" query means Home. No permission is checked here, so bodyFor has to
// choose a fitting body for the printer tab.
void AppHomePage::followRoute(const RouteState& route) {
    if (m_tabs.followRoute(homeTabFromSlug(route.queryParameter(QStringLiteral("tab"))))) showTab();
}

// Builds a new body for the tab, with a notice in place of one that was not provided. The Reports
// switch and the printer right are read at this moment; they change the body shown, not which tab
// is current.
QWidget* AppHomePage::bodyFor(int index) {
    const auto built = [](const std::function<QWidget*()>& make, const QString& title) {
        return make ? make() : notInThisVersion(title);
    };
    switch (index) {
    case kHomeTabItems:
        return built(m_setup.items, t(QStringLiteral("Items")));
    case kHomeTabReports:
        if (!m_setup.menu.profile.listenable.value().flags.reports) {
            return new ModuleDisabled(t(QStringLiteral("Reports hidden")),
                                      t(QStringLiteral("Reports are disabled for this shop. Ask your admin to "
                                                       "enable them in the admin panel.")));
        }
        return built(m_setup.reports, t(QStringLiteral("Reports")));
    case kHomeTabPrinter:
        if (!PermissionService::instance().can(AppPermission::printer))
            return built(m_setup.printerBlocked, t(QStringLiteral("Printer")));
        return built(m_setup.printer, t(QStringLiteral("Printer")));
    case kHomeTabMore:
        return new MoreTab(m_setup.menu);
    default:
        return built(m_setup.home, t(QStringLiteral("Home")));
    }
}

void AppHomePage::showTab() {
    const int index = m_tabs.current();
    // Resizing calls this again and again, so the body is kept while its tab stays the same, along
    // with whatever state it holds.
    if (index != m_bodyTab) {
        if (m_body) {
            // The old body may be handling the very click that led here, so it is deleted later.
            // Hiding it at once keeps it from showing beside the new one until then.
            m_body->hide();
            m_body->deleteLater();
        }
        m_body = bodyFor(index);
        m_body->setParent(this);
        m_bodyTab = index;
        // Position 0 keeps the body above the bottom bar, and the stretch gives it the spare
        // height.
        m_layout->insertWidget(0, m_body, 1);
        m_body->show();
    }
    const bool narrow = !desktop();
    if (narrow && !m_bottomBar) {
        m_bottomBar = new AppBottomNav(index, [this](int tab) { onTab(tab); }, this);
        m_layout->addWidget(m_bottomBar);
    } else if (!narrow && m_bottomBar) {
        // Crossing to the desktop width drops the bar. The pointer is cleared so that a return to
        // a narrow width builds a new one.
        m_bottomBar->hide();
        m_bottomBar->deleteLater();
        m_bottomBar = nullptr;
    }
    if (m_bottomBar) m_bottomBar->setCurrentIndex(index);
}

void AppHomePage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Back) {
        systemBack();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AppHomePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new size can cross the limit between the narrow and the desktop layout.
    showTab();
}

void AppHomePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come again whenever the page is hidden and shown; only the first one may chime.
    if (m_firstShown) return;
    m_firstShown = true;
    // After the first frame, as the dashboard comes into view.
    QTimer::singleShot(0, this, [this] {
        // The tab is checked when the timer fires, as it may have changed since the page was
        // shown.
        if (m_tabs.current() == kHomeTabHome && m_setup.playDashboardChime) m_setup.playDashboardChime();
    });
}

void AppHomePage::didChangeAppLifecycleState(AppLifecycleState state) {
    if (state == AppLifecycleState::resumed && m_tabs.current() == kHomeTabHome && m_setup.playDashboardChime)
        m_setup.playDashboardChime();
}

}  // namespace morvane
