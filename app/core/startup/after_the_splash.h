// Work that waits for the first screen after the splash, so that it never shares the cores with
// the build and first paint of that screen.
#pragma once

#include <functional>

namespace morvane {

class AppRouter;

// Runs `start` once, on the first change of `router`'s location away from the splash: at once when
// it stands elsewhere already.
void startAfterTheSplash(AppRouter& router, std::function<void()> start);

}  // namespace morvane
