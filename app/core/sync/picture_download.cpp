/*
 * Fetches product pictures over HTTP, stores each as a file and writes its path into the product,
 * then into the bills that waited for it. The queued and the missing pictures both go through
 * downloadProductImage, which has fetchFor choose the server and decide whether the token goes
 * along. The bill step reads the path from the stored product, so the product must be written
 * first. flushDeferred takes the ids left by defer and hands them to finish, which runs the queue
 * before the search for missing files.
 */
#include "core/sync/picture_download.h"

#include <QDebug>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>

#include "core/data/stowbox_database.h"
#include "core/network/server_address.h"
#include "core/sync/bill_picture_waits.h"
#include "core/sync/sync_media_helper.h"
#include "core/sync/sync_meta.h"
#include "core/utils/json_text.h"
#include "features/order/data/bill_model.h"
#include "features/product/data/product_model.h"

namespace morvane {

namespace {

// None for an id no box key could hold, as a bill line from another device may name.
std::shared_ptr<ProductModel> storedProduct(const QString& id) {
    std::string key = id.toStdString();
    if (key.size() > stowbox::Key::kMaxTextKeyBytes) return nullptr;
    return StowboxDatabase::productBox().get(stowbox::Key(std::move(key)));
}

// The path and query of an address, as a request below its server.
void placeBelow(HttpRequest& request, const QUrl& address) {
    request.path = address.path().isEmpty() ? QStringLiteral("/") : address.path();
    request.query = QUrlQuery(address);
}

}  // namespace

PictureDownload::PictureDownload(SyncMeta& meta, HttpClient::Options http, std::vector<PendingProductImage>& pending,
                                 std::function<void()> notifySynced)
    : m_meta(meta), m_http(std::move(http)), m_pending(pending), m_notifySynced(std::move(notifySynced)) {}

// The token is set branch by branch, not once at the top, so that the last branch, for another
// server, returns a request without it.
std::optional<PictureDownload::Fetch> PictureDownload::fetchFor(const QString& token, const QString& id,
                                                               const QString& url) const {
    HttpRequest request{.method = "GET",
                        .path = QStringLiteral("/api/sync_image"),
                        .timeout = std::chrono::milliseconds(kTimeoutMs),
                        .maxBodyBytes = kMaxPictureBytes};
    const QString address = url.trimmed();
    if (address.isEmpty()) {
        request.query.addQueryItem(QStringLiteral("type"), QStringLiteral("product"));
        request.query.addQueryItem(QStringLiteral("id"), id);
        request.token = token;
        return Fetch{HttpClient(m_http), std::move(request)};
    }
    if (!address.startsWith(QLatin1String("http"))) {
        QString relative = address;
        while (relative.startsWith(u'/')) relative.remove(0, 1);
        // With leading slashes removed, "/img/a.jpg" and "img/a.jpg" both become "/api/img/a.jpg".
        const QUrl below(QStringLiteral("/api/") + relative);
        if (!below.isValid() || below.path().contains(QLatin1String("//"))) return std::nullopt;
        placeBelow(request, below);
        request.token = token;
        return Fetch{HttpClient(m_http), std::move(request)};
    }
    // Strict mode refuses a malformed address, where the default mode would try to correct it. One
    // that carries a user name or password is refused too.
    const QUrl absolute(address, QUrl::StrictMode);
    if (!absolute.isValid() || absolute.host().isEmpty() || !absolute.userInfo().isEmpty()) return std::nullopt;
    placeBelow(request, absolute);
    // A base address set in the options takes the place of the configured back office. If neither
    // gives one, the address counts as another server's: no token, and https only.
    const std::expected<QUrl, QString> backOffice =
        m_http.baseUrl ? std::expected<QUrl, QString>(*m_http.baseUrl) : ServerAddress::backOffice();
    if (backOffice && ServerAddress::sameServer(absolute, *backOffice)) {
        request.token = token;
        return Fetch{HttpClient(m_http), std::move(request)};
    }
    // Another server gets no token, and nothing in the clear.
    if (absolute.scheme() != QLatin1String("https")) return std::nullopt;
    // The client's base is only scheme, host and port, since placeBelow has already put path and
    // query in the request. An address without a port gives -1, which setPort takes as none set.
    QUrl origin;
    origin.setScheme(absolute.scheme());
    origin.setHost(absolute.host());
    origin.setPort(absolute.port());
    HttpClient::Options elsewhere = m_http;
    elsewhere.baseUrl = origin;
    return Fetch{HttpClient(elsewhere), std::move(request)};
}

// The arguments are taken by value because the coroutine is suspended during the request, and a
// reference could outlive the caller's string.
QCoro::Task<bool> PictureDownload::downloadProductImage(QString token, QString id, QString url, std::int64_t version) {
    if (id.isEmpty()) co_return false;
    std::optional<Fetch> fetch = fetchFor(token, id, url);
    if (!fetch) co_return false;
    HttpResponse response;
    try {
        response = co_await fetch->client.send(std::move(fetch->request));
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("[sync] picture of %1 not fetched: %2").arg(id, QString::fromUtf8(error.what()));
        co_return false;
    }
    if (response.status != 200 || response.body.isEmpty()) co_return false;
    const std::optional<QString> path = SyncMediaHelper::restoreFile(QString::fromLatin1(response.body.toBase64()),
                                                                     QStringLiteral("jpg"), id, PictureFolder::productImages);
    if (!path) co_return false;
    // The product is read only now, as it may have been changed or removed during the request.
    // Without one the file is still kept, the version noted and the result true.
    if (const std::shared_ptr<ProductModel> product = storedProduct(id)) {
        Product changed = *product;
        changed.imagePath = *path;
        // Not stamped: the picture came from the server and has nothing to go back with.
        StowboxDatabase::productBox().put(stowbox::Key(id.toStdString()),
                                          std::make_shared<ProductModel>(ProductModel::fromEntity(changed)));
    }
    // Zero means the version is not known, as when restoreMissing asks; the number noted earlier
    // then stays.
    if (version > 0) m_meta.setImageVersion(id, version);
    // This must follow the put above: the bills take their path from the product as stored.
    repairBillsWaitingFor(id);
    co_return true;
}

QCoro::Task<> PictureDownload::downloadPending(QString token, std::function<void()> starting) {
    if (m_pending.empty()) co_return;
    if (starting) starting();
    // The list belongs to the sync service and may grow while a request is awaited, which would
    // upset a loop over it. Photos queued meanwhile stay for the next call.
    const std::vector<PendingProductImage> pending = std::exchange(m_pending, {});
    bool any = false;
    for (const PendingProductImage& image : pending)
        if (co_await downloadProductImage(token, image.id, image.url, image.imageVersion)) any = true;
    // Listeners are told once for the whole batch, and only if at least one picture was stored.
    if (any && m_notifySynced) m_notifySynced();
}

QCoro::Task<> PictureDownload::restoreMissing(QString token, SyncJson imageIds, std::function<void()> starting) {
    // The ids are gathered in full before the first request, so the walk over the product box is
    // never suspended halfway. The server's ids come first, and one named twice is kept once.
    std::vector<QString> ids;
    std::set<QString> seen;
    const auto add = [&](const QString& id) {
        if (!id.isEmpty() && seen.insert(id).second) ids.push_back(id);
    };
    if (imageIds.is_array())
        for (const SyncJson& id : imageIds) add(jsonValueText(id).trimmed());
    for (const std::shared_ptr<ProductModel>& product : StowboxDatabase::productBox().values())
        if (product && !product->imagePath.value_or(QString()).trimmed().isEmpty() &&
            !SyncMediaHelper::localImageOk(product->imagePath))
            add(product->id);

    bool any = false;
    for (const QString& id : ids) {
        // Looked up again for each id: the server may name a product that is not stored here or
        // whose picture is fine, and earlier requests leave time for changes.
        const std::shared_ptr<ProductModel> product = storedProduct(id);
        if (!product || SyncMediaHelper::localImageOk(product->imagePath)) continue;
        // The exchange leaves the callback empty, so it runs once at most, and not at all when
        // every id is skipped.
        if (starting) std::exchange(starting, {})();
        if (co_await downloadProductImage(token, id)) any = true;
    }
    if (any && m_notifySynced) m_notifySynced();
}

QCoro::Task<> PictureDownload::finish(QString token, SyncJson imageIds) {
    try {
        // The queue goes first because its entries carry an address and a version. A product also
        // named in imageIds then has its file, and restoreMissing passes over it.
        co_await downloadPending(token);
        co_await restoreMissing(token, std::move(imageIds));
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("[sync] pictures not finished: %1").arg(QString::fromUtf8(error.what()));
    }
}

bool takeProductPictures(BillModel& bill) {
    bool changed = false;
    for (BillLineItemModel& line : bill.items) {
        // A line whose own file is present keeps it, even if the product has another picture by
        // now.
        if (SyncMediaHelper::localImageOk(line.imagePath)) continue;
        const QString productId = line.productId.trimmed();
        if (productId.isEmpty()) continue;
        const std::shared_ptr<ProductModel> product = storedProduct(productId);
        if (!product || !SyncMediaHelper::localImageOk(product->imagePath)) continue;
        line.imagePath = product->imagePath;
        changed = true;
    }
    return changed;
}

std::vector<QString> productsAwaitedBy(const BillModel& bill) {
    std::vector<QString> awaited;
    for (const BillLineItemModel& line : bill.items) {
        if (SyncMediaHelper::localImageOk(line.imagePath)) continue;
        const QString productId = line.productId.trimmed();
        // Two lines of the same product give one entry.
        if (productId.isEmpty() || std::ranges::find(awaited, productId) != awaited.end()) continue;
        // A product without a picture has none to wait for; one whose picture is here was taken.
        const std::shared_ptr<ProductModel> product = storedProduct(productId);
        if (product && !product->imagePath.value_or(QString()).trimmed().isEmpty() &&
            !SyncMediaHelper::localImageOk(product->imagePath))
            awaited.push_back(productId);
    }
    return awaited;
}

bool PictureDownload::repairBillsWaitingFor(const QString& productId) {
    BillPictureWaits waits(StowboxDatabase::billPictureWaitsBox());
    BillBox bills = StowboxDatabase::billBox();
    BillBox::Entries repaired;
    for (const QString& billId : waits.billsWaitingFor(productId)) {
        const stowbox::Key key(billId.toStdString());
        const std::shared_ptr<BillModel> bill = bills.get(key);
        if (!bill) continue;
        BillModel copy = *bill;
        // All lines of the bill are tried, so one waiting for another product whose picture is
        // also here is mended in the same write.
        if (takeProductPictures(copy)) repaired.emplace_back(key, std::make_shared<BillModel>(std::move(copy)));
    }
    if (!repaired.empty()) bills.putAll(std::move(repaired));
    // Reached only once the bills are written, so a putAll that throws leaves the waits unsettled.
    // It also runs when no bill needed a change.
    waits.settle(productId);
    return !repaired.empty();
}

QCoro::Task<> PictureDownload::flushDeferred(std::optional<QString> token) {
    // Returning before the exchange keeps the deferred ids for a later call that has a session.
    if (!token || token->isEmpty()) co_return;
    std::optional<SyncJson> deferred = std::exchange(m_deferred, std::nullopt);
    // An empty deferred array still counts as deferred: finish then runs and looks for products
    // whose file is missing.
    if (m_pending.empty() && !deferred) co_return;
    co_await finish(*token, deferred.value_or(SyncJson::array()));
}

}  // namespace morvane
