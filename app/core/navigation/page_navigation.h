// What a page may ask of the navigation that opened it, handed in by whoever registers its route,
// so that a page never reaches for the router itself and tests can watch where it goes.
#pragma once

#include <QString>

#include <functional>

namespace morvane {

struct PageNavigation {
    std::function<void(const QString& location)> go;  // replaces the stack
    std::function<bool()> canPop;
    std::function<void()> pop;  // closes the page on top

    bool popIfPossible() const {
        if (!canPop || !pop || !canPop()) return false;
        pop();
        return true;
    }
};

}  // namespace morvane
