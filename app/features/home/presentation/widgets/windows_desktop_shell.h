// The frame around every routed page of a wide window: the side navigation on the left and the
// page on the right, filling the work area or in a centred column. On a narrow window, and on
// the start-up pages and the scanner, the page stands alone.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

#include "features/home/presentation/widgets/web_pos_nav.h"

class QHBoxLayout;

namespace morvane {

class BusinessProfileSettings;

struct WindowsDesktopShellSetup {
    QWidget* navigator;  // the routed pages; the shell takes it into its content area
    MoreMenu menu;
    ShopBloc& shop;                 // outlives the shell
    DesktopFullscreen& fullscreen;  // outlives the shell
    std::function<void(const QUrl&)> openUrl;
    std::function<void(const QString& location)> go;    // replaces the stack
    std::function<void(const QString& location)> push;  // opens over the current page
    // Forgets the open table, so that a new bill is not tied to it; empty without tables.
    std::function<void()> clearActiveTable;
};

class WindowsDesktopShell final : public QWidget {
public:
    explicit WindowsDesktopShell(WindowsDesktopShellSetup setup, QWidget* parent = nullptr);

    // The router's location changed: its path without the query, and its "tab" value.
    void follow(const QString& location, const QString& tab);
    // The "New bill" action: a restaurant's staff start from the floor, everyone else at the counter.
    void newBill();
    // The four tab entries: Items and Reports are checked first; the stack is replaced.
    void goTab(int index);

    WebPosNav* navigation() const { return m_nav; }
    bool navigationShown() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    WindowsDesktopShellSetup m_setup;
    QString m_location;
    WebPosNav* m_nav;
    QWidget* m_content;
};

}  // namespace morvane
