// Work left for the event loop's next turn, after what the current one is doing.
#pragma once

#include <QObject>

#include <functional>

namespace morvane {

// Runs `work` on the next turn of the event loop, unless `context` is gone by then (the work is
// then dropped unrun); at once where no application runs an event loop.
void onNextTurn(QObject& context, std::function<void()> work);

}  // namespace morvane
