// Product photos travel apart from the push body: taken out of it before it is sent, and once the
// server has accepted the push, uploaded one request each for the products it actually wrote.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>

#include "core/network/http_client.h"
#include "core/sync/sync_json.h"

namespace morvane {

// Takes "image_b64" and "image_ext" out of every product object of the body that carries a
// picture, and gives a photo object {"id", "image_b64", "image_ext", "imagePath" (when the
// product object has one), "updated_at_ms"} for each; the product objects keep "imagePath".
SyncJson takeProductPhotos(SyncJson& body);

// The photos of products for which the reply's "entity_versions" name a version above 0, each
// with "updated_at_ms" set to `stamp` and "base_version" to that version, in the photos' order.
SyncJson photosForWrittenProducts(const SyncJson& photos, const SyncJson& entityVersions, std::int64_t stamp);

class ProductPhotoUpload final {
public:
    static constexpr int kTimeoutMs = 60'000;

    // `rememberVersions` stores the "entity_versions" of each accepted photo's reply.
    ProductPhotoUpload(HttpClient http, std::function<void(const SyncJson& entityVersions)> rememberVersions);

    // Each photo with a non-empty id as its own push, "<push id>-img-<index>", in order; the
    // first that is refused, fails or times out ends the upload. True when every photo went up;
    // never throws.
    QCoro::Task<bool> push(QString token, QString pushId, SyncJson photos);

private:
    HttpClient m_http;
    std::function<void(const SyncJson&)> m_rememberVersions;
};

}  // namespace morvane
