// The admin portal ("/settings/admin-portal"): the back office's web site, opened in the system's
// browser since this desktop cannot show it inside the app. Reached only once the portal is
// unlocked; a page opened without the unlock closes itself at once and shows nothing.
#pragma once

#include <QWidget>

#include <functional>

#include "core/navigation/external_link.h"
#include "core/navigation/page_navigation.h"

class QUrl;
class QVBoxLayout;

namespace morvane {

struct AdminPortalPageServices {
    PageNavigation navigation;
    // Whether the desktop took the link; a test's stand-in opens nothing.
    std::function<bool(const QUrl&)> openLink = openExternalLink;
};

class AdminPortalPage final : public QWidget {
    Q_OBJECT

public:
    explicit AdminPortalPage(AdminPortalPageServices services, QWidget* parent = nullptr);

    // Hands the portal's address to the browser; says so when it could not.
    void openInBrowser();

private:
    void addFallback(QVBoxLayout* column);

    AdminPortalPageServices m_services;
};

}  // namespace morvane
