// The app's navigation: a stack of pages over the route tree, one shell around the working
// screens, a redirect that every navigation passes through, and a refresh signal on which the
// redirect is asked again (a sign-in or sign-out moves the user at once).
#pragma once

#include <QObject>
#include <QPointer>
#include <QStackedWidget>

#include <any>
#include <functional>
#include <optional>
#include <vector>

#include "config/routes/route_definition.h"
#include "core/utils/value_notifier.h"

namespace morvane {

struct RouteTable {
    // On the root navigator, outside the shell.
    std::vector<RouteDefinition> topLevel;
    // Inside the shell, whose view is built once around the shell's own navigator.
    std::vector<RouteDefinition> shell;
    std::function<QWidget*(QWidget* shellNavigator)> buildShell;
};

// Whether `table` has a page for a location.
bool routeTableHas(const RouteTable& table, const QString& location);

class AppRouter final : public QObject {
    Q_OBJECT

public:
    // The location to go to instead, or none to stay.
    using Redirect = std::function<std::optional<QString>(const RouteState&)>;
    using PopListener = std::function<void(const std::any& result)>;

    AppRouter(RouteTable routes, Redirect redirect, ValueNotifier<int>* refreshSignal, const QString& initialLocation,
              QObject* parent = nullptr);
    ~AppRouter() override;

    // The widget that shows the top of the stack; the root view places it.
    QWidget* view() const { return m_rootStack; }

    // Replaces the stack with the pages of the location's route chain.
    void go(const QString& location, std::any extra = {});
    // Puts the location's page on top; `onPopped` hears the result it is popped with.
    void push(const QString& location, std::any extra = {}, PopListener onPopped = {});
    bool canPop() const { return m_entries.size() > 1; }
    void pop(std::any result = {});

    // The state of the page on top; the location of the screen.
    const RouteState& currentState() const { return m_entries.back().state; }
    QString currentPath() const { return currentState().path; }
    // Every page on the stack, bottom first, for redrawing them all.
    std::vector<QWidget*> pages() const;
    // Every page on the stack, and the shell around them, built again where they stand: what they
    // looked up when they were built, the language's texts among it, is looked up anew. Whoever
    // waits for a page's result still hears it.
    void rebuildPages();
    // Whether a location has a page of its own rather than the not-found page.
    bool hasPage(const QString& location) const { return routeTableHas(m_routes, location); }

signals:
    void locationChanged();

private:
    struct Entry {
        RouteState state;
        QPointer<QWidget> page;
        bool inShell = false;
        PopListener onPopped;
    };

    // The location after the redirect has had its say, or none when it loops.
    std::optional<RouteState> redirected(RouteState target) const;
    std::vector<Entry> buildEntries(const RouteState& target, bool wholeChain);
    // The not-found page, for a location that matches no route or whose redirects go round; its
    // way back pops, or goes home when there is nothing under it.
    std::vector<Entry> unreachable(const QString& location);
    void place(Entry& entry);
    void discard(Entry& entry);
    static void discard(QWidget* widget);
    void showTop();
    void redirectAgain();

    RouteTable m_routes;
    Redirect m_redirect;
    ValueNotifier<int>* m_refresh;
    ValueNotifier<int>::ListenerId m_refreshListener = 0;
    QPointer<QStackedWidget> m_rootStack;  // owned until the root view takes it
    QStackedWidget* m_shellNavigator = nullptr;
    QWidget* m_shellView = nullptr;
    std::vector<Entry> m_entries;
};

}  // namespace morvane
