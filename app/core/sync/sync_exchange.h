// The server conversation of the sync engine: the push of this device's changes and the pull of
// the server's, the history pages of a restore, the live order push, the restaurant floor pull
// and the deferred pictures. The sync service decides when and in which order; the exchange does
// the talking.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>

#include "core/sync/sync_result.h"

namespace morvane {

// Where the older bills and stock movements of a restore continue, as the server gave it.
struct HistoryCursor {
    std::int64_t billsBeforeMs = 0;
    QString billsBeforeId{};
    std::int64_t movesBeforeMs = 0;
    QString movesBeforeId{};

    bool hasMore() const { return billsBeforeMs > 0 || movesBeforeMs > 0; }
    friend bool operator==(const HistoryCursor&, const HistoryCursor&) = default;
};

class SyncExchange {
public:
    struct PullOptions {
        // Pull since this time instead of the last pull (0: a full snapshot), without the cursor.
        std::optional<std::int64_t> sinceMsOverride;
        bool forceShop = false;
        bool downloadImages = true;
        // Ask for the fast first snapshot; a history cursor in the reply is left for the drain.
        bool fastRestore = false;
    };

    virtual ~SyncExchange() = default;

    // The records changed since the last push the server took (every record when there was
    // none); with `force` the request goes even when nothing changed. Refusals and HTTP failures
    // come back as a failed result; network errors are thrown.
    virtual QCoro::Task<SyncResult> push(QString token, bool force) = 0;
    // The server's changes applied to the local boxes. Failures as for the push.
    virtual QCoro::Task<SyncResult> pull(QString token, PullOptions options) = 0;

    // The cursor a restoring pull left, once; none after that or when it left none.
    virtual std::optional<HistoryCursor> takePendingHistory() = 0;
    // One page of older records applied; the cursor of the next page, or none when the server
    // sent no further cursor or refused. Network and box errors are thrown.
    virtual QCoro::Task<std::optional<HistoryCursor>> pullHistoryPage(QString token, HistoryCursor cursor) = 0;

    // The restaurant floor and the bills changed since the last push, sent at once. Never fails;
    // false when the server did not take them, true when it did or there was nothing to send.
    // Changes no stamp, queue record or push mark.
    virtual QCoro::Task<bool> pushLive(QString token) = 0;
    // The other counters' restaurant floor merged in; whether it changed. Never fails.
    virtual QCoro::Task<bool> pullFloor(QString token) = 0;
    // The pictures a pull without downloads left for later. Never fails.
    virtual QCoro::Task<> flushDeferredMedia(QString token) = 0;
};

}  // namespace morvane
