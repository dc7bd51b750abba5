/*
 * Frames the routed pages with the side navigation and turns its clicks into route changes. A
 * click passes a check where one applies and leaves through the setup's callbacks; the new
 * location comes back through follow(). Location changes and resizes both end in relayout(), which
 * decides whether the navigation shows and how wide the page may grow.
 */
#include "features/home/presentation/widgets/windows_desktop_shell.h"

#include <QHBoxLayout>

#include "core/auth/auth_session.h"
#include "core/business/business_profile_settings.h"
#include "core/layout/pos_layout.h"
#include "features/home/presentation/widgets/desktop_shell_rules.h"
#include "features/home/presentation/widgets/home_tabs.h"

namespace morvane {

WindowsDesktopShell::WindowsDesktopShell(WindowsDesktopShellSetup setup, QWidget* parent)
    : QWidget(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("windowsDesktopShell"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_nav = new WebPosNav(
        {
            .onTab = [this](int index) { goTab(index); },
            .onNewBill = [this] { newBill(); },
            .menu = m_setup.menu,
            .shop = m_setup.shop,
            .fullscreen = m_setup.fullscreen,
            .openUrl = m_setup.openUrl,
        },
        this);
    row->addWidget(m_nav);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("shellWorkArea"));
    m_content->setAttribute(Qt::WA_StyledBackground, true);
    m_content->setStyleSheet(QStringLiteral("#shellWorkArea { background: #F8F9FB; }"));
    auto* centre = new QHBoxLayout(m_content);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->setSpacing(0);
    // The page takes all the width up to its column's; the two sides share what is left.
    centre->addStretch(1);
    // With stretches of 1, 1000 and 1 an uncapped page gets 1000 of 1002 parts, nearly the whole
    // width. Under a maximum width it stops there and the layout splits the rest evenly.
    centre->addWidget(m_setup.navigator, 1000);
    centre->addStretch(1);
    row->addWidget(m_content, 1);
    relayout();
}

void WindowsDesktopShell::follow(const QString& location, const QString& tab) {
    m_location = location;
    m_nav->follow(location, DesktopShellRules::tabIndex(location, tab));
    relayout();
}

// isHidden() reflects the setVisible() of relayout() alone, so the answer also holds before the
// shell itself is on screen, when isVisible() would be false.
bool WindowsDesktopShell::navigationShown() const {
    return !m_nav->isHidden();
}

void WindowsDesktopShell::newBill() {
    const std::optional<AuthUser>& user = AuthSession::instance().user();
    const BusinessFlags flags = m_setup.menu.profile.listenable.value().flags;
    const bool floorFirst = user && user->isStaff && (flags.tables || flags.kot);
    const QString floor = QStringLiteral("/tables");
    // Without a floor screen in the app the staff start at the counter too.
    if (floorFirst && (!m_setup.menu.routeExists || m_setup.menu.routeExists(floor))) {
        m_setup.push(floor);
        return;
    }
    // Only the counter road forgets the open table; the floor road has returned by now and leaves
    // it as it was.
    if (m_setup.clearActiveTable) m_setup.clearActiveTable();
    m_setup.push(QStringLiteral("/billing"));
}

void WindowsDesktopShell::goTab(int index) {
    if (!mayOpenHomeTab(this, index)) return;
    m_setup.go(homeTabLocation(index));
}

void WindowsDesktopShell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void WindowsDesktopShell::relayout() {
    const bool desktop = PosLayout::isDesktop(double(width()));
    m_nav->setVisible(desktop && DesktopShellRules::showsNavigation(m_location));
    QWidget* page = m_setup.navigator;
    // The cap is lifted here as well as set below, or a column width from an earlier location
    // would stay on the page.
    if (!desktop || DesktopShellRules::fillsWorkArea(m_location)) {
        page->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        page->setMaximumWidth(int(DesktopShellRules::columnWidth(m_location)));
    }
}

}  // namespace morvane
