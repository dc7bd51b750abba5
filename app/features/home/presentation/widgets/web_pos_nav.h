// The dark side navigation of the desktop shell: the brand, the hotline card, the shop's name,
// "New bill", the four main tabs, the shop's modules and the full-screen switch.
#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

#include "core/utils/value_notifier.h"
#include "features/home/presentation/widgets/more_menu.h"

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace morvane {

class DesktopFullscreen;
class ShopBloc;

struct WebPosNavSetup {
    std::function<void(int index)> onTab;  // 0 home, 1 items, 2 reports, 3 printer
    std::function<void()> onNewBill;
    MoreMenu menu;
    ShopBloc& shop;                  // outlives the navigation
    DesktopFullscreen& fullscreen;   // outlives the navigation
    std::function<void(const QUrl&)> openUrl;  // the hotline's telephone links
    double iconSize = 32;
    double labelSize = 16;
    double width = 272;
};

class WebPosNav final : public QWidget {
    Q_OBJECT

public:
    explicit WebPosNav(WebPosNavSetup setup, QWidget* parent = nullptr);
    ~WebPosNav() override;

    // Lights the tab entry (-1: none) and the module entry the location belongs to.
    void follow(const QString& location, int selectedTab);
    QString shopName() const;

private:
    QAbstractButton* entry(const QString& icon, const QString& key, const QString& label, QWidget* parent);
    void rebuildModules();
    void refreshShop();
    void refreshSelection();

    WebPosNavSetup m_setup;
    QString m_location;
    int m_selectedTab = -1;
    QLabel* m_shopName;
    QVBoxLayout* m_tabs;
    QWidget* m_modules = nullptr;
    QVBoxLayout* m_moduleColumn;
    ValueNotifier<BusinessProfile>::ListenerId m_profileListener;
    int m_shopKind = -1;
};

}  // namespace morvane
