// The home page's choice of tab without any view: the current tab, the short history of tabs
// that the back key walks on a narrow window, and what a back request does.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace morvane {

class AppHomePageTabs final {
public:
    static constexpr int kHistoryLimit = 16;

    enum class Back { ignored, switched, exitAsked };

    int current() const { return m_current; }
    const QList<int>& history() const { return m_history; }
    bool exitDialogOpen() const { return m_exitDialogOpen; }

    // A tab chosen after its permission passed. On a desktop the route changes instead, and the
    // location to go to is returned; on a narrow window the tab switches here. The current tab
    // gives nothing to do.
    std::optional<QString> choose(int index, bool desktop);
    // The tab that the route names: a different one becomes current with a history of itself.
    // True when the tab changed.
    bool followRoute(int index);
    // The system back key: one step back in the history, else to Home, else the exit question
    // (whose flag stays set until `exitDialogClosed`).
    Back back();
    void exitDialogClosed() { m_exitDialogOpen = false; }

private:
    int m_current = 0;
    QList<int> m_history{0};
    bool m_exitDialogOpen = false;
};

}  // namespace morvane
