// The pull of other devices' changes: GET "/api/sync_pull" since the last pull, its events or
// snapshot lists merged, the cursor, peers, stock floors and server time kept, the pictures
// fetched; the history pages of a restore, and the quick pull of the restaurant floor.
#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/network/http_client.h"
#include "core/sync/pull_application.h"
#include "core/sync/sync_exchange.h"
#include "core/sync/sync_result.h"
#include "core/sync/sync_stores.h"

namespace morvane {

class PictureDownload;

class SyncPull final {
public:
    static constexpr int kTimeoutMs = 120'000;
    static constexpr int kHistoryTimeoutMs = 60'000;
    static constexpr int kFloorTimeoutMs = 4'000;
    // A whole shop's snapshot, or a page of its history: far more than other replies. A busy
    // shop's whole snapshot (10,000 products and customers, 5,000 bills of 5 lines, 100,000 stock
    // movements; the sync bench) is 33 MB as the server writes it, and a restore pages its older
    // history; twice that leaves room for growth. Read, a reply takes at most about ten times its
    // size (see readReplyObject), where a 256 MB cap let one reply hold the program at 5 GB.
    static constexpr qint64 kMaxReplyBytes = 64 * 1024 * 1024;
    // A reply with this many events or more is followed by another run from the new cursor.
    static constexpr std::size_t kEventsForAnotherRun = 300;

    // Everything outlives the object; `scheduleSync` asks for a sync run.
    SyncPull(SyncStores stores, HttpClient http, PullApplication& application, PictureDownload& pictures,
             std::function<void()> scheduleSync);

    // Refusals and HTTP failures come back as failed results (401 and a deactivated account sign
    // out first); network errors and box write errors are thrown. The pull phase is idle again
    // when this ends, however it ends.
    QCoro::Task<SyncResult> pull(QString token, SyncExchange::PullOptions options);
    std::optional<HistoryCursor> takePendingHistory() { return std::exchange(m_pendingHistory, std::nullopt); }
    QCoro::Task<std::optional<HistoryCursor>> historyPage(QString token, HistoryCursor cursor);
    QCoro::Task<bool> floor(QString token);

private:
    QCoro::Task<SyncResult> applyReply(QString token, SyncJson reply, SyncExchange::PullOptions options);
    bool shopMediaMissing() const;

    SyncStores m_stores;
    HttpClient m_http;
    PullApplication& m_application;
    PictureDownload& m_pictures;
    std::function<void()> m_scheduleSync;
    std::optional<HistoryCursor> m_pendingHistory;
};

}  // namespace morvane
