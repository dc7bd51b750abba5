// The owner of the device's data and the wipe of business data when it changes.
#include "core/auth/local_user_data.h"

#include <QString>

#include <array>
#include <vector>

#include "core/data/stowbox_database.h"
#include "core/sync/setting_reads.h"
#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "core/utils/clock.h"
#include "features/customer/data/customer_model.h"
#include "features/customer/data/customer_payment_model.h"
#include "features/expense/data/expense_model.h"
#include "features/inventory/data/stock_lot_model.h"
#include "features/inventory/data/stock_movement_model.h"
#include "features/order/data/bill_model.h"
#include "features/product/data/product_model.h"
#include "features/purchase/data/purchase_invoice_model.h"
#include "features/purchase/data/supplier_model.h"
#include "features/purchase/data/supplier_payment_model.h"
#include "features/shop/data/shop_model.h"

namespace morvane {

namespace {

constexpr const char* kOwnerUserId = "stowbox_owner_user_id";

// Checked before the lists below: a key kept here is never deleted, whatever else it matches.
constexpr std::array<QLatin1StringView, 3> kKeptPrefixes = {QLatin1StringView("onboarding_done_u"),
                                                            QLatin1StringView("initial_setup_done_u"),
                                                            QLatin1StringView("auth_")};

constexpr std::array<QLatin1StringView, 9> kBusinessKeys = {
    QLatin1StringView("last_bill_id"),
    QLatin1StringView("shop_categories_v1"),
    QLatin1StringView("custom_product_categories"),
    QLatin1StringView("token_number_settings_v1"),
    QLatin1StringView("token_seq_v1"),
    QLatin1StringView("token_seq_date_v1"),
    QLatin1StringView("restaurant_recent_product_ids"),
    QLatin1StringView("restaurant_audit_log_v1"),
    QLatin1StringView("activity_log_v1")};

constexpr std::array<QLatin1StringView, 7> kBusinessPrefixes = {
    QLatin1StringView("sync_updated_"),       QLatin1StringView("img_ver_"),
    QLatin1StringView("sync_image_cleared_"), QLatin1StringView("sync_doc_ver_"),
    QLatin1StringView("deleted_bill_"),       QLatin1StringView("sync_open_push_"),
    QLatin1StringView("invoice_seq_")};

bool startsWithAny(const QString& key, const auto& prefixes) {
    for (const QLatin1StringView prefix : prefixes)
        if (key.startsWith(prefix)) return true;
    return false;
}

bool isBusinessSetting(const QString& key) {
    if (key == QLatin1StringView(kOwnerUserId) || startsWithAny(key, kKeptPrefixes)) return false;
    for (const QLatin1StringView business : kBusinessKeys)
        if (key == business) return true;
    return startsWithAny(key, kBusinessPrefixes);
}

void deleteBusinessSettings() {
    stowbox::Box<stowbox::Value> settings = StowboxDatabase::settingsBox();
    std::vector<stowbox::Key> doomed;
    for (const stowbox::Key& key : settings.keys())
        if (key.isText() && isBusinessSetting(QString::fromStdString(key.asText()))) doomed.push_back(key);
    for (const stowbox::Key& key : doomed) settings.deleteKey(key);
}

}  // namespace

std::optional<std::int64_t> LocalUserData::ownerUserId() {
    return settingInteger(StowboxDatabase::settingsBox().get(kOwnerUserId));
}

bool LocalUserData::prepareForUser(std::int64_t userId) {
    if (ownerUserId() == userId) return false;
    wipeBusinessData();
    StowboxDatabase::settingsBox().put(kOwnerUserId, stowbox::Value(userId));
    return true;
}

void LocalUserData::wipeBusinessData() {
    StowboxDatabase::productBox().clear();
    StowboxDatabase::billBox().clear();
    StowboxDatabase::shopBox().clear();
    StowboxDatabase::stockMovementBox().clear();
    StowboxDatabase::expenseBox().clear();
    StowboxDatabase::customerBox().clear();
    StowboxDatabase::customerPaymentBox().clear();
    StowboxDatabase::supplierBox().clear();
    StowboxDatabase::purchaseInvoiceBox().clear();
    StowboxDatabase::stockLotBox().clear();
    StowboxDatabase::supplierPaymentBox().clear();
    StowboxDatabase::recipeBox().clear();

    // Clearing reads no time; the clock only completes the stores.
    const SystemClock clock;
    SyncQueue queue(StowboxDatabase::syncQueueBox(), clock);
    SyncMeta(StowboxDatabase::settingsBox(), queue, clock).clearAll();
    queue.clear();

    deleteBusinessSettings();
}

void LocalUserData::wipeAfterAccountDelete() {
    wipeBusinessData();
    StowboxDatabase::settingsBox().deleteKey(kOwnerUserId);
}

}  // namespace morvane
