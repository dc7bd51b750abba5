/*
 * Builds its whole content in the constructor, from the state AdminPortalGate has at that moment.
 * A locked gate leaves the bare frame and a queued pop. An unlocked one adds a bar action and,
 * where the session has no embedded view, a centred column with a button. Both controls lead to
 * openInBrowser(), which passes the address to the openLink service and shows an error toast when
 * that fails.
 */
#include "features/settings/presentation/pages/admin_portal_page.h"

#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

#include "core/theme/app_palette.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/primary_button.h"
#include "features/settings/data/admin_portal_gate.h"
#include "features/settings/data/admin_portal_session.h"
#include "features/settings/domain/admin_portal_address.h"
#include "features/settings/presentation/widgets/settings_page_frame.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

constexpr int kButtonWidth = 360;

}  // namespace

// The back callback reads m_services through this, not the services parameter, which has been
// moved from by the time the body runs.
AdminPortalPage::AdminPortalPage(AdminPortalPageServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("adminPortalPage"));
    const SettingsPageFrame frame = settingsPageFrame(
        *this, t(QStringLiteral("Admin portal")), [this] { m_services.navigation.popIfPossible(); }, 12);
    // Returning here leaves the page without either control, so no click can reach
    // openInBrowser().
    if (!AdminPortalGate::isUnlocked()) {
        // Once the router has shown it: a page closed while it is being opened would confuse it.
        QTimer::singleShot(0, this, [this] { m_services.navigation.popIfPossible(); });
        return;
    }
    auto* open = new QToolButton(frame.bar);
    open->setObjectName(QStringLiteral("admin_portal_open_action"));
    open->setAutoRaise(true);
    open->setIcon(appIcon(AppIconKind::openInNew, AppPalette::primary(), 22));
    open->setIconSize(QSize(22, 22));
    open->setToolTip(t(QStringLiteral("Open in browser")));
    open->setCursor(Qt::PointingHandCursor);
    connect(open, &QToolButton::clicked, this, &AdminPortalPage::openInBrowser);
    frame.bar->addTrailing(open);
    // No embedded view on this desktop: the page always offers the browser.
    if (!AdminPortalSession::instance().supportsEmbeddedWebView()) addFallback(frame.column);
}

// The stretches share spare height 1 to 2, so the block sits above the middle: with 300 spare
// pixels, 100 go above it and 200 below.
void AdminPortalPage::addFallback(QVBoxLayout* column) {
    QWidget* body = column->parentWidget();
    column->addStretch(1);
    auto* shield = new QLabel(QStringLiteral("🛡️"), body);
    shield->setAlignment(Qt::AlignCenter);
    shield->setStyleSheet(QStringLiteral("font-size: 56px;"));
    column->addWidget(shield);
    auto* heading = settingsText(t(QStringLiteral("Admin portal")),
                                 "font-size: 22px; font-weight: 800; color: #0F172A;", body);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    auto* text =
        settingsText(t(QStringLiteral("Open the portal in your browser. On this device the in-app view is not "
                                    "available.")),
                     "font-size: 15px; color: #4B5563;", body);
    text->setObjectName(QStringLiteral("admin_portal_text"));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    column->addSpacing(8);
    // Only the fixed words go through t(). The host is appended afterwards, so the lookup key
    // stays the same whatever the address is.
    auto* button =
        new PrimaryButton(t(QStringLiteral("Open ")) + adminPortalHost(), [this] { openInBrowser(); });
    button->setObjectName(QStringLiteral("admin_portal_open"));
    button->setIcon(AppIconKind::openInNew);
    column->addWidget(centredColumn(button, kButtonWidth));
    column->addStretch(2);
}

void AdminPortalPage::openInBrowser() {
    const QUrl address = adminPortalAddress();
    bool opened = false;
    // An empty openLink is covered too: calling it throws std::bad_function_call, which is a
    // std::exception and ends in the same toast as a refusal.
    try {
        opened = m_services.openLink(address);
    } catch (const std::exception&) {
        opened = false;
    }
    if (!opened) AppToast::error(this, t(QStringLiteral("Could not open ")) + address.toString());
}

}  // namespace morvane
