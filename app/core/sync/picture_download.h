// Product pictures this device lacks, fetched one by one after a pull and stored in the product
// picture folder; and the lines of pulled bills that came before their product's picture, pointed
// at it once it is here.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/network/http_client.h"
#include "core/sync/product_pull.h"
#include "core/sync/sync_json.h"

namespace morvane {

struct BillModel;
class SyncMeta;

// Points the bill's lines whose picture file is missing at their product's stored picture;
// whether one changed.
bool takeProductPictures(BillModel& bill);
// The products whose stored picture is named but missing here, for the lines of `bill` that still
// have no picture: those the bill waits for.
std::vector<QString> productsAwaitedBy(const BillModel& bill);

// Works on the UI thread, one request at a time. Nothing here fails: a picture that cannot be
// fetched or stored leaves its product as it was, and the next pass tries again.
class PictureDownload final {
public:
    static constexpr int kTimeoutMs = 45'000;
    // A picture larger than this is not taken, whoever sends it.
    static constexpr qint64 kMaxPictureBytes = 8 * 1024 * 1024;

    // `pending` is the sync service's list of photos the product merge queued; `notifySynced`
    // tells the sync listeners. Everything outlives the object.
    PictureDownload(SyncMeta& meta, HttpClient::Options http, std::vector<PendingProductImage>& pending,
                    std::function<void()> notifySynced);

    // One product's picture: from `url` when given (an address beginning "http" as it is, any
    // other below the server's "/api/"), else from "/api/sync_image". The session token goes only
    // to the back-office server; a picture elsewhere is fetched without it, and only over https.
    // True when a picture was stored.
    QCoro::Task<bool> downloadProductImage(QString token, QString id, QString url = {}, std::int64_t version = 0);
    // The queued photos, the list emptied first. `starting` runs before the first is fetched, and
    // not at all when none waits.
    QCoro::Task<> downloadPending(QString token, std::function<void()> starting = {});
    // Pictures of the products the server names in `imageIds` and of every product whose picture
    // file is missing; `starting` runs before the first is fetched.
    QCoro::Task<> restoreMissing(QString token, SyncJson imageIds, std::function<void()> starting = {});
    // Both of the above; never fails.
    QCoro::Task<> finish(QString token, SyncJson imageIds);

    // A pull that defers its pictures leaves the ids here until the start-up flushes them.
    void defer(SyncJson imageIds) { m_deferred = std::move(imageIds); }
    // The deferred and the queued pictures, when there are any and a session exists.
    QCoro::Task<> flushDeferred(std::optional<QString> token);

private:
    // The pulled bills that waited for `productId`'s picture, now that it is stored, read one at a
    // time; whether one was stored again. Bills take their products' pictures as they come in, so
    // only those that came before a picture wait for it, and no other bill is read.
    bool repairBillsWaitingFor(const QString& productId);

    struct Fetch {
        HttpClient client;
        HttpRequest request;
    };
    // None for an address that may not be fetched.
    std::optional<Fetch> fetchFor(const QString& token, const QString& id, const QString& url) const;

    SyncMeta& m_meta;
    HttpClient::Options m_http;
    std::vector<PendingProductImage>& m_pending;
    std::function<void()> m_notifySynced;
    std::optional<SyncJson> m_deferred;
};

}  // namespace morvane
