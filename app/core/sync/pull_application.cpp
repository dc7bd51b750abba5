/*
 * Hands each section of one pull document to the store or helper that owns it. The product batch
 * links the steps: the ids it applied go on to the stock movements, and the photo paths it
 * restored go to the thumbnail step at the end. The ids stored beforehand must be read before the
 * products are written. Other event loop work can run at each wait, so the stores may change
 * between sections.
 */
#include "core/sync/pull_application.h"

#include <QDebug>
#include <QSet>
#include <QTimer>

#include <memory>
#include <utility>

#include "core/business/business_profile_settings.h"
#include "core/business/public_menu_link.h"
#include "core/catalog/catalog_groups_store.h"
#include "core/catalog/category_helper.h"
#include "core/data/stowbox_database.h"
#include "core/i18n/app_language_settings.h"
#include "core/media/product_image_helper.h"
#include "core/sync/bill_pull.h"
#include "core/sync/pulled_batch.h"
#include "core/sync/record_pull.h"
#include "core/sync/shop_settings_sync.h"
#include "core/sync/shop_sync.h"
#include "core/sync/stock_movement_pull.h"
#include "core/sync/sync_meta.h"
#include "core/sync/sync_pull_phase.h"
#include "core/sync/sync_sections.h"
#include "core/utils/next_turn.h"

namespace morvane {

namespace {

// The wait comes before the record that completes the count: a list of 100 pauses ahead of the
// 40th and the 80th. Entries that are not objects count too.
constexpr int kProductsPerYield = 40;

// The result points into `pull` and is valid only while that document lives unchanged. A key that
// is present with a JSON null still gives a non-null pointer.
const SyncJson* section(const SyncJson& pull, const char* key) {
    const auto found = pull.find(key);
    return found == pull.end() ? nullptr : &*found;
}

// A value of another type is treated like a missing section, so the caller skips it without an
// error.
const SyncJson* list(const SyncJson& pull, const char* key) {
    const SyncJson* value = section(pull, key);
    return value && value->is_array() ? value : nullptr;
}

const SyncJson* object(const SyncJson& pull, const char* key) {
    const SyncJson* value = section(pull, key);
    return value && value->is_object() ? value : nullptr;
}

bool hasItems(const SyncJson* list) {
    return list && !list->empty();
}

QSet<QString> storedProductIds() {
    QSet<QString> ids;
    for (const stowbox::Key& key : StowboxDatabase::productBox().keys())
        if (key.isText()) ids.insert(QString::fromStdString(key.asText()));
    return ids;
}

}  // namespace

QCoro::Task<> breathe() {
    co_await NextTurn();
}

PullApplication::PullApplication(SyncStores stores, std::vector<PendingProductImage>& pendingImages,
                                 std::function<void()> scheduleSync)
    : m_stores(stores), m_pendingImages(pendingImages), m_scheduleSync(std::move(scheduleSync)) {}

QCoro::Task<> PullApplication::applyProducts(const SyncJson& products, bool merge, ProductPullBatch& batch) {
    // One ProductPull serves the whole list, so whatever it reads once is shared by all records.
    ProductPull pull(m_stores.meta, m_pendingImages, m_scheduleSync, &m_stores.queue);
    int count = 0;
    for (const SyncJson& record : products) {
        if (++count % kProductsPerYield == 0) co_await breathe();
        if (!record.is_object()) continue;
        try {
            pull.applyOne(record, merge, batch);
        } catch (const std::invalid_argument& error) {
            logDroppedRecord(QStringLiteral("product"), pulledId(record), error);
        }
    }
    stowbox::Box<ProductModel>::Entries models;
    // The models are moved out of the batch, so the caller must not read `batch.models`
    // afterwards; the applied ids and restored paths are left as they were.
    for (auto& [id, model] : batch.models)
        models.emplace_back(stowbox::Key(id.toStdString()), std::make_shared<ProductModel>(std::move(model)));
    if (!models.empty()) StowboxDatabase::productBox().putAll(std::move(models));
    // Written after the models, so a box write that throws does not leave these stamps behind for
    // products that were not stored.
    m_stores.meta.putStamps(QStringLiteral("product"), {batch.stamps.begin(), batch.stamps.end()});
}

// The document is taken by value and lives in the coroutine, which keeps the section pointers
// below valid across every wait.
QCoro::Task<> PullApplication::apply(SyncJson pull, PullApplyOptions options) {
    SyncMeta& meta = m_stores.meta;
    SyncPullPhase& phase = m_stores.phase;
    // The products stored before this pull, for its stock movements; a pull without any leaves
    // the catalogue unread.
    const SyncJson* movements = list(pull, "stock_movements");
    // After the product write, a product that is new in this pull could no longer be told from one
    // held before.
    const QSet<QString> knownProducts = hasItems(movements) ? storedProductIds() : QSet<QString>();

    if (const SyncJson* shop = object(pull, "shop"))
        dropUnreadable("shop", [&] { ShopSync::applyMap(*shop, options.forceShop, meta); });

    ProductPullBatch products;
    if (const SyncJson* pulled = list(pull, "products"); hasItems(pulled)) {
        phase.show(SyncPullSection::items);
        co_await applyProducts(*pulled, options.mergeProducts, products);
    }
    if (const SyncJson* bills = list(pull, "bills"); hasItems(bills)) {
        phase.show(SyncPullSection::bills);
        // The turn lets the new phase show before the bills are applied, which happens in one go
        // without yielding.
        co_await breathe();
        applyPulledBills(*bills, meta);
    }
    if (hasItems(movements)) {
        phase.show(SyncPullSection::stock);
        co_await breathe();
        // A product in `appliedIds` already carries the server's figure, which includes the pulled
        // movements. One that was only known beforehand has its stock moved here: 10 in the box
        // and a pulled sale of 4 give 6.
        applyPulledMovements(*movements, knownProducts, products.appliedIds, meta);
    }
    phase.show(SyncPullSection::other);
    co_await breathe();

    if (const SyncJson* restaurant = object(pull, "restaurant"); restaurant && m_stores.restaurant)
        dropUnreadable("restaurant floor", [&] { m_stores.restaurant->applyPull(*restaurant); });

    // Only the phase change depends on there being customers. The calls below run regardless and
    // get the raw section, so applyPulledRecords has to cope with null and with a value that is
    // not a list.
    if (hasItems(list(pull, "customers"))) {
        phase.show(SyncPullSection::customers);
        co_await breathe();
    }
    applyPulledRecords(PulledRecordKind::customer, section(pull, "customers"), meta);
    applyPulledRecords(PulledRecordKind::customerPayment, section(pull, "customer_payments"), meta);
    phase.show(SyncPullSection::other);
    for (const PulledRecordKind kind : {PulledRecordKind::expense, PulledRecordKind::supplier,
                                        PulledRecordKind::purchase, PulledRecordKind::supplierPayment,
                                        PulledRecordKind::stockLot})
        applyPulledRecords(kind, section(pull, pulledListKey(kind)), meta);

    // Each document has its own guard, so an unreadable one does not keep the next from being
    // stored.
    if (const SyncJson* recipes = list(pull, "recipe_docs"); recipes && m_stores.recipes)
        for (const SyncJson& document : *recipes)
            if (document.is_object())
                dropUnreadable("recipe document", [&] { m_stores.recipes->replaceFromSync(document); });
    if (const SyncJson* categories = list(pull, "shop_categories"))
        dropUnreadable("shop categories", [&] { m_stores.categories.applySyncPull(*categories); });
    if (const SyncJson* groups = list(pull, "catalog_groups"))
        dropUnreadable("catalogue groups", [&] { m_stores.catalogGroups.applySyncPull(*groups); });
    if (const SyncJson* menu = object(pull, "public_menu")) PublicMenuLink(StowboxDatabase::settingsBox()).apply(*menu);
    // A profile can name a menu link too. Applied after `public_menu`, it has the last word when
    // both carry one.
    if (const SyncJson* profile = object(pull, "business_profile"))
        dropUnreadable("business profile", [&] {
            ShopSettingsSync(meta, m_stores.businessProfile, m_stores.stockPolicy).applyPulled(*profile);
        });
    // Unlike the other settings, the language is applied even when the pull has none; a default
    // SyncJson then stands for the missing value.
    const SyncJson* language = section(pull, "app_language");
    AppLanguageSettings::applyFromServer(language ? *language : SyncJson());

    // The timer fires on a later turn, when the batch is gone with this coroutine, so the lambda
    // carries its own copy of the paths.
    if (!products.restoredPaths.isEmpty()) {
        // Thumbnails are for the list screens; the pull does not wait for them.
        QTimer::singleShot(0, [paths = products.restoredPaths] { ProductImageHelper::ensureThumbsFor(paths); });
    }
}

}  // namespace morvane
