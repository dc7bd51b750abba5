// What a page may ask of the navigation that opened it, handed in by whoever registers its route,
// so that a page never reaches for the router itself and tests can watch where it goes.
#pragma once

#include <QString>

#include <any>
#include <functional>

namespace morvane {

struct PageNavigation {
    std::function<void(const QString& location)> go{};  // replaces the stack
    std::function<bool()> canPop{};
    std::function<void()> pop{};  // closes the page on top
    // Opens the location over this page with `extra` (a record the page there starts from);
    // `onClosed` runs when that page is popped. Absent where nothing is opened over the page.
    std::function<void(const QString& location, std::any extra, std::function<void()> onClosed)> push{};

    bool popIfPossible() const {
        if (!canPop || !pop || !canPop()) return false;
        pop();
        return true;
    }
};

}  // namespace morvane
