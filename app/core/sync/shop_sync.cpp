/*
 * Moves the single shop record between the local box and the server's JSON map, pictures included.
 * Incoming maps pass the stamp rule, are read in full, have their pictures written and only then
 * replace the record, its stamp and its version. Outgoing, payload builds the map from the record
 * when its stamp falls in the push window, and returns that version as the base. SyncMeta holds
 * the stamp and version both directions share, so storing the record and updating SyncMeta belong
 * together. Seeding a name from the session counts as a local change.
 */
#include "core/sync/shop_sync.h"

#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/auth/auth_session.h"
#include "core/data/stowbox_database.h"
#include "core/media/local_file_image.h"
#include "core/sync/sync_json.h"
#include "core/sync/sync_media_helper.h"
#include "core/sync/sync_meta.h"
#include "core/utils/json_text.h"
#include "features/shop/data/shop_model.h"
#include "features/shop/data/shop_repository_impl.h"

namespace morvane {

namespace {

using Json = nlohmann::ordered_json;

// The key is the shop repository's own, so sync and the repository work on the same record.
const stowbox::Key kShopKey{std::string(ShopRepositoryImpl::kShopKey)};
// The shop's name among the synced records: one record of the entity "shop".
const QString kEntity = QStringLiteral("shop");
const QString kId = QStringLiteral("main");

// The first of the keys that holds a value other than null.
const Json* firstValue(const Json& map, const QStringList& keys) {
    // Null counts as absent here: with "addressLine2" null and "address_line2" "Pune", the result
    // is "Pune". The pointer leads into `map` and is good only as long as the map lives.
    for (const QString& key : keys) {
        const auto found = map.find(key.toStdString());
        if (found != map.end() && !found->is_null()) return &*found;
    }
    return nullptr;
}

std::optional<QString> optionalText(const Json& map, const QStringList& keys) {
    const Json* value = firstValue(map, keys);
    if (!value) return std::nullopt;
    // A value of another kind is an error, not a reason to try the next key or the fallback: a
    // "name" of 5 makes applyMap refuse the whole map.
    if (!value->is_string())
        throw std::invalid_argument("shop map: " + keys.first().toStdString() + " is not a text");
    return QString::fromStdString(value->get<std::string>());
}

QString text(const Json& map, const QStringList& keys, const QString& fallback = {}) {
    return optionalText(map, keys).value_or(fallback);
}

// The whole number under `key`; 0 when absent or null.
std::int64_t wholeNumber(const Json& map, const char* key) {
    const Json* value = firstValue(map, {QString::fromLatin1(key)});
    if (!value) return 0;
    // A text is never converted, so "soon" ends in the throw below. A fraction is dropped:
    // 1700000000500.7 reads as 1700000000500.
    const std::optional<std::int64_t> number = value->is_number() ? jsonInteger(*value) : std::nullopt;
    if (!number) throw std::invalid_argument(std::string("shop map: ") + key + " is not a number");
    return *number;
}

// Nobody signed in and a blank shop name both give an empty text, so callers need only one test.
QString sessionShopName() {
    const std::optional<AuthUser>& user = AuthSession::instance().user();
    return user ? user->shopName.trimmed() : QString();
}

}  // namespace

void ShopSync::applyMap(const Json& map, bool force, SyncMeta& meta) {
    if (!map.is_object()) throw std::invalid_argument("shop map: not an object");
    std::int64_t incoming = wholeNumber(map, "updated_at_ms");
    // A map without a stamp counts as 0 and so as older than a stamped shop. The second test holds
    // even a newer map back while a local change is unsent, since taking it would lose that
    // change.
    if (!force && (incoming < meta.updatedAt(kEntity, kId) || meta.holdsUnsentChange(kEntity, kId))) return;
    const std::int64_t version = wholeNumber(map, "version");  // the server's; 0 when it sent none

    stowbox::Box<ShopModel> shops = StowboxDatabase::shopBox();
    const std::shared_ptr<ShopModel> stored = shops.get(kShopKey);

    // Every key is read before any file is written, so a map that fails leaves nothing behind.
    Shop shop;
    // The shop starts out empty and not as a copy of the stored one, so a text key the map lacks
    // clears its field. Only the two picture paths look back at the stored record.
    shop.name = text(map, {QStringLiteral("name")});
    // The map's name is stored untrimmed when the session has nothing better: "  " stays "  ".
    if (shop.name.trimmed().isEmpty() && !sessionShopName().isEmpty()) shop.name = sessionShopName();
    shop.addressLine1 = text(map, {QStringLiteral("addressLine1"), QStringLiteral("address_line1")});
    shop.addressLine2 = text(map, {QStringLiteral("addressLine2"), QStringLiteral("address_line2")});
    shop.phoneNumber = text(map, {QStringLiteral("phoneNumber"), QStringLiteral("phone_number")});
    shop.upiId = text(map, {QStringLiteral("upiId"), QStringLiteral("upi_id")});
    shop.footerText = text(map, {QStringLiteral("footerText"), QStringLiteral("footer_text")});
    shop.gstNumber = text(map, {QStringLiteral("gstNumber"), QStringLiteral("gst_number")});
    // "INV" stands in only when both keys are absent or null; an empty text that was sent is
    // stored as empty.
    shop.invoicePrefix =
        text(map, {QStringLiteral("invoicePrefix"), QStringLiteral("invoice_prefix")}, QStringLiteral("INV"));
    shop.stateCode = text(map, {QStringLiteral("stateCode"), QStringLiteral("state_code")});
    const std::optional<QString> logoData =
        optionalText(map, {QStringLiteral("logo_b64"), QStringLiteral("logoB64")});
    const std::optional<QString> logoExt =
        optionalText(map, {QStringLiteral("logo_ext"), QStringLiteral("logoExt")});
    const std::optional<QString> qrData =
        optionalText(map, {QStringLiteral("qr_b64"), QStringLiteral("qrB64")});
    const std::optional<QString> qrExt =
        optionalText(map, {QStringLiteral("qr_ext"), QStringLiteral("qrExt")});

    // The base names "logo" and "qr" keep the two pictures apart in their common folder.
    const std::optional<QString> logo =
        SyncMediaHelper::restoreFile(logoData, logoExt, QStringLiteral("logo"), PictureFolder::shopImages);
    const std::optional<QString> qr =
        SyncMediaHelper::restoreFile(qrData, qrExt, QStringLiteral("qr"), PictureFolder::shopImages);
    // The map goes along for its clear and path keys. A path in it names a file on the sender's
    // device, so only its being blank or not matters.
    shop.logoPath = resolvedMediaPath({QStringLiteral("logo_cleared"), QStringLiteral("logoCleared")},
                                      stored ? stored->logoPath : QString(), map,
                                      {QStringLiteral("logoPath"), QStringLiteral("logo_path")}, logo);
    shop.payQrPath = resolvedMediaPath({QStringLiteral("qr_cleared"), QStringLiteral("qrCleared")},
                                       stored ? stored->payQrPath : QString(), map,
                                       {QStringLiteral("qrImagePath"), QStringLiteral("qr_image_path")}, qr);

    // Stored before it is stamped: should this write throw, the old stamp and version stay.
    shops.put(kShopKey, std::make_shared<ShopModel>(ShopModel::fromEntity(shop)));
    // With the clock at 1700000009000, a forced map without a stamp is recorded under that time
    // and not under 0.
    if (force && incoming < 1) incoming = meta.nowMs();
    meta.stampFromServer(kEntity, kId, incoming);
    // A map without a version resets the kept one to 0, which the next payload then sends as
    // "base_version".
    meta.setDocVersion(kEntity, kId, version);
}

// As a coroutine this holds `meta` by reference across both picture encodings, so `meta` must
// outlive the task.
QCoro::Task<std::optional<Json>> ShopSync::payload(std::int64_t since, std::int64_t cut, SyncMeta& meta) {
    const std::shared_ptr<ShopModel> stored = StowboxDatabase::shopBox().get(kShopKey);
    if (!stored) co_return std::nullopt;
    std::optional<ChangeStamp> changed = meta.changeStamp(kEntity, kId);
    if (!changed) {
        // The local copy gets the same stamp as the stored one, so the window test below works
        // with the cut at once.
        changed = ChangeStamp{.atMs = cut};
        meta.touchShop({.atMs = cut, .enqueue = false});
    }
    const std::int64_t stamp = changed->atMs;
    if (!SyncMeta::pushedAfter(*changed, since) || stamp > cut) co_return std::nullopt;

    // A copy taken before the first co_await: the object describes the record as it was read, even
    // if another one is put into the box while the pictures are encoded.
    const Shop shop = *stored;
    Json object{{"name", shop.name.toStdString()},
                {"addressLine1", shop.addressLine1.toStdString()},
                {"addressLine2", shop.addressLine2.toStdString()},
                {"phoneNumber", shop.phoneNumber.toStdString()},
                {"upiId", shop.upiId.toStdString()},
                {"footerText", shop.footerText.toStdString()},
                {"gstNumber", shop.gstNumber.toStdString()},
                {"logoPath", shop.logoPath.toStdString()},
                {"qrImagePath", shop.payQrPath.toStdString()},
                {"invoicePrefix", shop.invoicePrefix.toStdString()},
                {"stateCode", shop.stateCode.toStdString()}};
    // A picture that cannot be encoded only leaves its two keys out. The path sent is still not
    // blank, so a receiver going by resolvedMediaPath keeps the logo it has.
    const std::optional<EncodedPicture> logo = co_await SyncMediaHelper::encodeFile(shop.logoPath);
    if (logo) {
        object["logo_b64"] = logo->data.toStdString();
        object["logo_ext"] = logo->ext.toStdString();
    }
    const std::optional<EncodedPicture> qr = co_await SyncMediaHelper::encodeFile(shop.payQrPath);
    if (qr) {
        object["qr_b64"] = qr->data.toStdString();
        object["qr_ext"] = qr->ext.toStdString();
    }
    // This tells a removed logo from one that merely came without data; in applyMap a true value
    // empties the stored path.
    object["logo_cleared"] = shop.logoPath.trimmed().isEmpty();
    object["qr_cleared"] = shop.payQrPath.trimmed().isEmpty();
    object["base_version"] = meta.docVersion(kEntity, kId);
    object["updated_at_ms"] = stamp;
    co_return object;
}

void ShopSync::seedFromSession(SyncMeta& meta) {
    const QString name = sessionShopName();
    if (name.isEmpty()) return;
    stowbox::Box<ShopModel> shops = StowboxDatabase::shopBox();
    const std::shared_ptr<ShopModel> stored = shops.get(kShopKey);
    if (stored && !stored->name.trimmed().isEmpty()) return;
    // Works on a copy, since the box's record is shared through a pointer and must not change in
    // place.
    Shop shop = stored ? Shop(*stored) : Shop{};
    shop.name = name;
    shops.put(kShopKey, std::make_shared<ShopModel>(ShopModel::fromEntity(shop)));
    meta.touchShop();
}

QString ShopSync::resolvedMediaPath(const QStringList& clearKeys, const QString& storedPath, const Json& map,
                                    const QStringList& pathKeys, const std::optional<QString>& restoredPath) {
    // A clear key outranks everything else: a map with "logo_cleared" true gives no path even when
    // "logo_b64" came with it.
    for (const QString& key : clearKeys) {
        const auto found = map.find(key.toStdString());
        if (found != map.end() && isYes(*found)) return {};
    }
    // The first key present decides, even with a null under it; unlike in firstValue, a null does
    // not pass the question on to the other spelling.
    for (const QString& key : pathKeys) {
        const auto found = map.find(key.toStdString());
        if (found == map.end()) continue;
        const bool blank =
            found->is_null() ||
            (found->is_string() && QString::fromStdString(found->get<std::string>()).trimmed().isEmpty());
        // The sender has no picture file under that key: only a picture of our own still
        // standing is kept.
        if (blank) return localImageReady(storedPath) ? storedPath : QString();
        // A path with content only says that the sender has a picture, so the choice is left to
        // the restored file.
        break;
    }
    // For "/elsewhere/l.png" with readable data this is the file just written; without data it is
    // the stored path, unchanged.
    return restoredPath.value_or(storedPath);
}

}  // namespace morvane
