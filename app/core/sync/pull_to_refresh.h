// The step behind every pull on a list: a forced sync, the app's quiet reload, the screen's own
// reload, and a toast when the sync kept another device's copy or failed. Nothing after the sync
// happens once the screen that asked is gone.
#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

#include "core/sync/sync_result.h"

namespace morvane {

class RootStateHolders;

struct PullToRefreshServices {
    // A sync run with `force`; completes with its result and never throws. None: a failed run
    // with no text.
    std::function<QCoro::Task<SyncResult>()> forcedSync;
    // The app-wide silent reload for the screen of `context`.
    std::function<void(QWidget* context)> reloadAppData;
    // Whether the screen of `context` is still there; asked only while the widget lives. None:
    // for as long as it lives.
    std::function<bool(QWidget* context)> screenThere;
};

// Reloads the screen's own data after the sync and the app's reload.
using AfterSync = std::function<QCoro::Task<>()>;

// The app's own: the running sync service and the root view's state holders, which outlive every
// screen.
PullToRefreshServices appPullToRefresh(RootStateHolders& holders);

// Ends when the screen's reload ended; what `afterSync` throws passes through, and then no toast
// shows.
QCoro::Task<> pullToRefresh(QWidget* context, PullToRefreshServices services, AfterSync afterSync = {});

}  // namespace morvane
