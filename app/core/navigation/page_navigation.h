// What a page may ask of the navigation that opened it, handed in by whoever registers its route,
// so that a page never reaches for the router itself and tests can watch where it goes.
#pragma once

#include <QString>

#include <any>
#include <functional>

namespace morvane {

// Whether a page was closed with the result true: what a form or a payment closes with once it
// saved, after which its opener reloads.
inline bool closedWithTrue(const std::any& result) {
    const bool* saved = std::any_cast<bool>(&result);
    return saved && *saved;
}

struct PageNavigation {
    std::function<void(const QString& location)> go{};  // replaces the stack
    std::function<bool()> canPop{};
    std::function<void()> pop{};  // closes the page on top
    // Opens the location over this page with `extra` (a record the page there starts from);
    // `onClosed` runs when that page is popped. Absent where nothing is opened over the page.
    std::function<void(const QString& location, std::any extra, std::function<void()> onClosed)> push{};
    // The same, where `onResult` hears what that page was closed with (empty when it was left by
    // its back button). Absent where nothing is opened over the page.
    std::function<void(const QString& location, std::any extra, std::function<void(const std::any& result)> onResult)>
        pushForResult{};
    // Closes the page on top with a result for the page that opened it.
    std::function<void(std::any result)> popWith{};

    bool popIfPossible() const {
        if (!canPop || !pop || !canPop()) return false;
        pop();
        return true;
    }
    // Closes the page on top; a page with none under it goes to `location` in its place.
    void popOrGo(const QString& location) const {
        if (!popIfPossible() && go) go(location);
    }
    // Closes the page with `result`, where the page can be closed.
    bool popWithIfPossible(std::any result) const {
        if (!canPop || !popWith || !canPop()) return false;
        popWith(std::move(result));
        return true;
    }
};

}  // namespace morvane
