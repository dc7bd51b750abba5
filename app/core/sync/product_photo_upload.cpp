#include "core/sync/product_photo_upload.h"

#include <QDebug>

#include <chrono>
#include <map>

#include "core/sync/sync_reply.h"
#include "core/utils/json_text.h"

namespace morvane {

SyncJson takeProductPhotos(SyncJson& body) {
    SyncJson photos = SyncJson::array();
    const auto products = body.find("products");
    if (products == body.end() || !products->is_array()) return photos;
    for (SyncJson& product : *products) {
        if (!product.is_object()) continue;
        const auto data = product.find("image_b64");
        if (data == product.end() || !data->is_string() || data->get_ref<const std::string&>().empty()) continue;
        SyncJson photo{{"id", product.value("id", SyncJson())},
                       {"image_b64", *data},
                       {"image_ext", product.value("image_ext", SyncJson())}};
        if (const auto path = product.find("imagePath"); path != product.end()) photo["imagePath"] = *path;
        photo["updated_at_ms"] = product.value("updated_at_ms", SyncJson());
        photos.push_back(std::move(photo));
        product.erase("image_b64");
        product.erase("image_ext");
    }
    return photos;
}

SyncJson photosForWrittenProducts(const SyncJson& photos, const SyncJson& entityVersions, std::int64_t stamp) {
    std::map<QString, std::int64_t> written;
    if (entityVersions.is_array()) {
        for (const SyncJson& entry : entityVersions) {
            if (!entry.is_object() || pulledAnyText(entry, "type") != QLatin1String("product")) continue;
            const QString id = pulledAnyText(entry, "id");
            const auto version = entry.find("version");
            const std::int64_t number =
                version != entry.end() && version->is_number() ? jsonInteger(*version).value_or(0) : 0;
            if (!id.isEmpty() && number > 0) written[id] = number;
        }
    }
    SyncJson chosen = SyncJson::array();
    for (const SyncJson& photo : photos) {
        const auto found = written.find(pulledAnyText(photo, "id"));
        if (found == written.end()) continue;
        SyncJson copy = photo;
        copy["updated_at_ms"] = stamp;
        copy["base_version"] = found->second;
        chosen.push_back(std::move(copy));
    }
    return chosen;
}

ProductPhotoUpload::ProductPhotoUpload(HttpClient http, std::function<void(const SyncJson&)> rememberVersions)
    : m_http(std::move(http)), m_rememberVersions(std::move(rememberVersions)) {}

QCoro::Task<bool> ProductPhotoUpload::push(QString token, QString pushId, SyncJson photos) {
    for (std::size_t index = 0; index < photos.size(); ++index) {
        const SyncJson& photo = photos[index];
        if (pulledAnyText(photo, "id").isEmpty()) continue;
        const QString photoPushId = QStringLiteral("%1-img-%2").arg(pushId).arg(index);
        HttpRequest request = HttpRequest::postJson(
            "/api/sync_push", SyncJson{{"push_id", photoPushId.toStdString()}, {"products", SyncJson::array({photo})}},
            std::chrono::milliseconds(kTimeoutMs), token);
        request.headers.append({"X-Sync-Push-Id", photoPushId.toUtf8()});
        try {
            const HttpResponse response = co_await m_http.send(std::move(request));
            const SyncJson reply = decodeReplyObject(response.body);
            const auto mediaFailed = reply.find("media_failed");
            if (!acceptedReply(response.status, reply) || (mediaFailed != reply.end() && *mediaFailed == SyncJson(true)))
                co_return false;
            if (m_rememberVersions) m_rememberVersions(reply.value("entity_versions", SyncJson()));
        } catch (const std::exception& error) {
            qWarning().noquote() << QStringLiteral("[sync] photo upload stopped: %1").arg(QString::fromUtf8(error.what()));
            co_return false;
        }
    }
    co_return true;
}

}  // namespace morvane
