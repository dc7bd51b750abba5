/*
 * Keeps a stack of page entries and shows the last one, inside the shell or directly on the root
 * stack. Each `go` or `push` first settles its location through the redirect, then builds pages
 * from the route table, or one not-found page when nothing matches or the redirects loop. Once
 * constructed, the stack holds at least one entry, and showing or reading the top relies on that.
 * The refresh signal has the redirect asked again for the page on top.
 */
#include "config/routes/app_router.h"

#include "config/routes/not_found_page.h"

namespace morvane {
namespace {

// Redirects that keep answering each other are a fault of the rules, not a place to go.
constexpr int kRedirectLimit = 8;

}  // namespace

bool routeTableHas(const RouteTable& table, const QString& location) {
    const RouteState state = RouteState::parse(location);
    return matchLocation(table.shell, state).has_value() || matchLocation(table.topLevel, state).has_value();
}

AppRouter::AppRouter(RouteTable routes, Redirect redirect, ValueNotifier<int>* refreshSignal,
                     const QString& initialLocation, QObject* parent)
    : QObject(parent),
      m_routes(std::move(routes)),
      m_redirect(std::move(redirect)),
      m_refresh(refreshSignal),
      m_rootStack(new QStackedWidget) {
    m_rootStack->setObjectName(QStringLiteral("rootNavigator"));
    go(initialLocation);
    // Listens after the first `go`, because redirectAgain reads the top entry.
    if (m_refresh) m_refreshListener = m_refresh->addListener([this] { redirectAgain(); });
}

AppRouter::~AppRouter() {
    if (m_refresh) m_refresh->removeListener(m_refreshListener);
    // A stack with a parent is deleted by that parent, and the QPointer is null if that has
    // already happened.
    if (m_rootStack && !m_rootStack->parent()) delete m_rootStack;
}

// Follows the answers until there is none or it names the same uri. The redirect is asked at most
// nine times, hop 0 to 8: if "/" and "/billing" answer each other, the ninth answer still moves on
// and the result is none. A new location is parsed from its text alone, so the extra of the first
// does not follow.
std::optional<RouteState> AppRouter::redirected(RouteState target) const {
    for (int hop = 0; hop <= kRedirectLimit; ++hop) {
        const std::optional<QString> next = m_redirect ? m_redirect(target) : std::nullopt;
        if (!next || *next == target.uri) return target;
        target = RouteState::parse(*next);
    }
    return std::nullopt;
}

std::vector<AppRouter::Entry> AppRouter::buildEntries(const RouteState& target, bool wholeChain) {
    const auto place = [&](const std::vector<RouteMatch>& chain, bool inShell) {
        std::vector<Entry> entries;
        // For "/billing/checkout" below "/billing" the chain has two matches: `go` builds both, so
        // a pop leads to the parent, while a push takes just the last.
        const std::size_t first = wholeChain ? 0 : chain.size() - 1;
        for (std::size_t i = first; i < chain.size(); ++i) {
            entries.push_back({chain[i].state, chain[i].route->build(chain[i].state), inShell, {}});
        }
        return entries;
    };
    if (auto chain = matchLocation(m_routes.topLevel, target)) return place(*chain, false);
    if (auto chain = matchLocation(m_routes.shell, target)) return place(*chain, true);
    return unreachable(target.uri);
}

std::vector<AppRouter::Entry> AppRouter::unreachable(const QString& location) {
    const RouteState state = RouteState::parse(location);
    std::vector<Entry> missing;
    const auto back = [this] {
        if (canPop()) {
            pop();
        } else {
            go(QStringLiteral("/"));
        }
    };
    missing.push_back({state, new NotFoundPage(state.uri, back, [this] { go(QStringLiteral("/")); }), false, {}});
    return missing;
}

void AppRouter::place(Entry& entry) {
    if (!entry.inShell) {
        m_rootStack->addWidget(entry.page);
        return;
    }
    // The shell is made with the first page that needs it. Without a buildShell the bare navigator
    // serves as its view.
    if (!m_shellView) {
        m_shellNavigator = new QStackedWidget;
        m_shellNavigator->setObjectName(QStringLiteral("shellNavigator"));
        m_shellView = m_routes.buildShell ? m_routes.buildShell(m_shellNavigator) : m_shellNavigator;
        m_rootStack->addWidget(m_shellView);
    }
    m_shellNavigator->addWidget(entry.page);
}

// Pages leave later, not now: the navigation may have been asked for by a button of the very page.
void AppRouter::discard(Entry& entry) {
    discard(entry.page);
}

void AppRouter::discard(QWidget* widget) {
    if (!widget) return;
    widget->hide();
    // Losing its parent takes the page out of its stack at once; the deletion waits for the event
    // loop.
    widget->setParent(nullptr);
    widget->deleteLater();
}

void AppRouter::showTop() {
    Entry& top = m_entries.back();
    if (top.inShell) {
        m_shellNavigator->setCurrentWidget(top.page);
        m_rootStack->setCurrentWidget(m_shellView);
    } else {
        m_rootStack->setCurrentWidget(top.page);
    }
    emit locationChanged();
}

void AppRouter::go(const QString& location, std::any extra) {
    const std::optional<RouteState> target = redirected(RouteState::parse(location, std::move(extra)));
    // Built while the old stack still stands, so a page builder that throws leaves the entries as
    // they were.
    std::vector<Entry> entries = target ? buildEntries(*target, /*wholeChain=*/true) : unreachable(location);
    for (Entry& old : m_entries) discard(old);
    m_entries = std::move(entries);
    for (Entry& entry : m_entries) place(entry);
    showTop();
}

void AppRouter::push(const QString& location, std::any extra, PopListener onPopped) {
    const RouteState asked = RouteState::parse(location, std::move(extra));
    const std::optional<RouteState> target = redirected(asked);
    // The whole stack is replaced in this case, and onPopped is dropped without being called.
    if (target && target->uri != asked.uri) {
        go(target->uri, target->extra);  // a redirected push lands where the redirect says
        return;
    }
    std::vector<Entry> entries = target ? buildEntries(*target, /*wholeChain=*/false) : unreachable(location);
    Entry entry = std::move(entries.back());
    entry.onPopped = std::move(onPopped);
    m_entries.push_back(std::move(entry));
    place(m_entries.back());
    showTop();
}

void AppRouter::pop(std::any result) {
    if (!canPop()) return;
    // The entry is off the stack before its listener runs, so the listener finds the page below as
    // the current one and can navigate from there.
    Entry top = std::move(m_entries.back());
    m_entries.pop_back();
    discard(top);
    showTop();
    if (top.onPopped) top.onPopped(result);
}

std::vector<QWidget*> AppRouter::pages() const {
    std::vector<QWidget*> pages;
    for (const Entry& entry : m_entries) {
        if (entry.page) pages.push_back(entry.page);
    }
    return pages;
}

void AppRouter::rebuildPages() {
    std::vector<Entry> rebuilt;
    for (Entry& standing : m_entries) {
        // Each entry is rebuilt from its own state, extra included, and the redirect is not asked.
        std::vector<Entry> built = buildEntries(standing.state, /*wholeChain=*/false);
        Entry entry = std::move(built.back());
        entry.onPopped = std::move(standing.onPopped);
        rebuilt.push_back(std::move(entry));
    }
    for (Entry& standing : m_entries) discard(standing);
    discard(m_shellView);
    // With the pointers cleared, `place` makes a new shell for the first shell page.
    m_shellView = nullptr;
    m_shellNavigator = nullptr;
    m_entries = std::move(rebuilt);
    for (Entry& entry : m_entries) place(entry);
    showTop();
}

void AppRouter::redirectAgain() {
    const RouteState& current = currentState();
    // If the redirects loop there is no target and the current page stays, whereas `go` would show
    // the not-found page.
    const std::optional<RouteState> target = redirected(current);
    if (target && target->uri != current.uri) go(target->uri, target->extra);
}

}  // namespace morvane
