// The push of this device's changes: every synced record stamped since the last successful push
// and not after the moment the push began, in one JSON body to POST "/api/sync_push", under a
// push id that a retry of the same push sends again; then the reply applied and the product
// photos uploaded. Also the live push of recent bills and the restaurant floor.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/network/http_client.h"
#include "core/sync/product_pull.h"
#include "core/sync/push_reply.h"
#include "core/sync/shop_funnel.h"
#include "core/sync/sync_result.h"
#include "core/sync/sync_stores.h"

namespace morvane {

class SyncPush final {
public:
    static constexpr int kTimeoutMs = 120'000;
    static constexpr int kLiveTimeoutMs = 8'000;

    // Everything outlives the object. `pushedLive` starts the live order push after an accepted
    // push, without waiting for it; `lostEdits` hears, the moment the reply is applied, one line
    // for each record of this counter's whose change the server did not keep.
    SyncPush(SyncStores stores, HttpClient http, std::vector<PendingProductImage>& pendingImages,
             std::function<void()> scheduleSync, std::function<void()> pushedLive,
             std::function<void(const QStringList&)> lostEdits = {});

    // Sends the records changed since the last push the server took (every record when none
    // was); with `force`, a request goes even when nothing changed, else "Nothing to push" (ok)
    // comes back without one.
    // Refusals and HTTP failures come back as failed results (401 and a deactivated account
    // sign out first); network errors and box write errors are thrown, leaving "last_push_ms"
    // and the open push id as they were.
    QCoro::Task<SyncResult> push(QString token, bool force);

    // The live push; never fails. Whether the server took it (or there was nothing to send).
    QCoro::Task<bool> pushLive(QString token);

private:
    struct Sent {
        std::int64_t cut = 0;
        std::int64_t since = 0;
        QString pushId;
        SyncJson photos;
        bool carriedFunnel = false;
        QStringList recipeIds;
        // The body as sent, read by the encoder too, for what each conflict did not keep.
        std::shared_ptr<const SyncJson> body;
    };

    QCoro::Task<SyncResult> accepted(QString token, SyncJson reply, Sent sent);
    QString pushIdFor(std::int64_t since);
    // What a push after `since` waits for: an index being made after an update that it would read
    // (told as the home screen tells it); none when it can go now.
    std::optional<QString> waitsFor(std::int64_t since) const;
    // The bills to look at for a push: none said (a walk of every bill's stamp) until one such
    // walk went out in this run, then the bills the queue holds open.
    std::optional<std::vector<QString>> changedBills() const;

    SyncStores m_stores;
    HttpClient m_http;
    PushReply m_reply;
    ShopFunnel m_funnel;
    std::function<void()> m_pushedLive;
    std::function<void(const QStringList&)> m_lostEdits;
    // A push since the start walked every bill's stamp: a bill a stop left stamped without its
    // queue record was found then.
    bool m_walkedBillStamps = false;
};

}  // namespace morvane
