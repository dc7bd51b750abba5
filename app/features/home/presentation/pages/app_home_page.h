// The page at "/": the five main tabs. On a narrow window a bottom bar switches them in place
// and the back key walks the tabs visited; on a desktop the side navigation chooses the tab by
// the route's "tab" query. Coming to Home plays the dashboard chime.
#pragma once

#include <QWidget>

#include <functional>

#include "config/routes/route_state.h"
#include "core/auth/platform/app_lifecycle.h"
#include "features/home/presentation/pages/app_home_page_tabs.h"
#include "features/home/presentation/widgets/more_menu.h"

class QVBoxLayout;

namespace morvane {

class AppBottomNav;

struct AppHomePageSetup {
    // The bodies of the tabs; an absent one shows that this version has no such screen.
    std::function<QWidget*()> home;
    std::function<QWidget*()> items;
    std::function<QWidget*()> reports;
    std::function<QWidget*()> printer;
    std::function<QWidget*()> printerBlocked;
    MoreMenu menu;
    AppLifecycle& lifecycle;  // outlives the page
    std::function<void()> playDashboardChime;
    std::function<void(const QString& location)> go;
    std::function<void()> exitApp;
};

class AppHomePage final : public QWidget, private AppLifecycleObserver {
    Q_OBJECT

public:
    AppHomePage(AppHomePageSetup setup, const RouteState& route, QWidget* parent = nullptr);
    ~AppHomePage() override;

    int currentTab() const { return m_tabs.current(); }
    const QList<int>& tabHistory() const { return m_tabs.history(); }
    QWidget* body() const { return m_body; }

    void onTab(int index);
    // The system back key; the page itself is never popped by it.
    void systemBack();
    // A route's "tab" query, read again.
    void followRoute(const RouteState& route);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void didChangeAppLifecycleState(AppLifecycleState state) override;
    bool desktop() const;
    void showTab();
    QWidget* bodyFor(int index);
    void askToExit();

    AppHomePageSetup m_setup;
    AppHomePageTabs m_tabs;
    QVBoxLayout* m_layout;
    QWidget* m_body = nullptr;
    int m_bodyTab = -1;
    AppBottomNav* m_bottomBar = nullptr;
    bool m_firstShown = false;
};

}  // namespace morvane
