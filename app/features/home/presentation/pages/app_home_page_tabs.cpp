/*
 * Keeps the current tab as the last entry of a never empty history: a narrow choice appends to it,
 * a route restarts it, and back shortens it.
 */
#include "features/home/presentation/pages/app_home_page_tabs.h"

#include "features/home/presentation/widgets/home_tabs.h"

namespace morvane {

std::optional<QString> AppHomePageTabs::choose(int index, bool desktop) {
    if (index == m_current) return std::nullopt;
    if (desktop) return homeTabLocation(index);
    m_current = index;
    m_history.append(index);
    // The 17th entry pushes out the oldest, which may be the Home that the history began with.
    if (m_history.size() > kHistoryLimit) m_history.removeFirst();
    return std::nullopt;
}

bool AppHomePageTabs::followRoute(int index) {
    if (index == m_current) return false;
    m_current = index;
    m_history = {index};
    return true;
}

AppHomePageTabs::Back AppHomePageTabs::back() {
    if (m_exitDialogOpen) return Back::ignored;
    if (m_history.size() >= 2) {
        m_history.removeLast();
        m_current = m_history.last();
        return Back::switched;
    }
    // Reached with a single entry left that is not Home.
    if (m_current != kHomeTabHome) {
        m_current = kHomeTabHome;
        m_history = {kHomeTabHome};
        return Back::switched;
    }
    m_exitDialogOpen = true;
    return Back::exitAsked;
}

}  // namespace morvane
