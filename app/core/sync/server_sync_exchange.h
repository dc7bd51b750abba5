// The sync engine's conversation with the shop's back-office server: the push, the pull and
// their pictures, over HTTP.
#pragma once

#include <functional>
#include <vector>

#include "core/network/http_client.h"
#include "core/sync/picture_download.h"
#include "core/sync/product_pull.h"
#include "core/sync/pull_application.h"
#include "core/sync/sync_exchange.h"
#include "core/sync/sync_pull.h"
#include "core/sync/sync_push.h"
#include "core/sync/sync_stores.h"

namespace morvane {

class ServerSyncExchange final : public SyncExchange {
public:
    // What the exchange asks of the sync service; each returns at once.
    struct Callbacks {
        std::function<void()> scheduleSync;
        std::function<void()> notifySynced;    // data changed: the sync listeners reload
        std::function<void()> pushLiveOrders;  // after every accepted push
        std::function<void(const QStringList&)> lostEdits;  // the server kept others' copies
    };

    // The stores outlive the exchange. `http` names the server (the back office by default).
    ServerSyncExchange(SyncStores stores, Callbacks callbacks, HttpClient::Options http = {});
    ServerSyncExchange(const ServerSyncExchange&) = delete;
    ServerSyncExchange& operator=(const ServerSyncExchange&) = delete;

    QCoro::Task<SyncResult> push(QString token, bool full) override;
    QCoro::Task<SyncResult> pull(QString token, PullOptions options) override;
    std::optional<HistoryCursor> takePendingHistory() override;
    QCoro::Task<std::optional<HistoryCursor>> pullHistoryPage(QString token, HistoryCursor cursor) override;
    QCoro::Task<bool> pushLive(QString token) override;
    QCoro::Task<bool> pullFloor(QString token) override;
    QCoro::Task<> flushDeferredMedia(QString token) override;

private:
    Callbacks m_callbacks;
    // Photos the product merge found missing, fetched after the pull.
    std::vector<PendingProductImage> m_pendingImages;
    PullApplication m_application;
    PictureDownload m_pictures;
    SyncPull m_pull;
    SyncPush m_push;
};

}  // namespace morvane
