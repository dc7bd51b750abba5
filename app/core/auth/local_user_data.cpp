// The owner of the device's data and the wipe of business data when it changes.
#include "core/auth/local_user_data.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QString>

#include <array>
#include <memory>
#include <vector>

#include "core/auth/auth_session.h"
#include "core/auth/auth_user.h"
#include "core/data/stowbox_database.h"
#include "core/sync/setting_reads.h"
#include "core/sync/sync_meta.h"
#include "features/restaurant/data/restaurant_store.h"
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
#include "stowbox/box/box_impl.h"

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

constexpr std::array<QLatin1StringView, 8> kBusinessPrefixes = {
    QLatin1StringView("sync_updated_"),       QLatin1StringView("img_ver_"),
    QLatin1StringView("sync_image_cleared_"), QLatin1StringView("sync_doc_ver_"),
    QLatin1StringView("deleted_bill_"),       QLatin1StringView("deleted_stock_lot_"),
    QLatin1StringView("sync_open_push_"),     QLatin1StringView("invoice_seq_")};

// Settings of the previous account on this device that would act on the next one's shop: its
// parked carts (and the older single cart, which would otherwise be migrated back in), bills
// still waiting to print or shown as not printed, crash journals a start would replay against
// the new shop's stock, its counter PINs with their offline lockout, and the role it set on the
// device.
constexpr std::array<QLatin1StringView, 12> kPreviousAccountKeys = {
    QLatin1StringView("held_carts_v2"),          QLatin1StringView("held_cart_v1"),
    QLatin1StringView("print_outbox_v1"),        QLatin1StringView("pending_receipts_v1"),
    QLatin1StringView("pending_receipts_sent_v1"), QLatin1StringView("checkout_journal_v1"),
    QLatin1StringView("void_journal_v1"),        QLatin1StringView("return_journal_v1"),
    QLatin1StringView("stock_journal_v1"),       QLatin1StringView("counter_pin_cache_v1"),
    QLatin1StringView("counter_pin_lockout_v1"), QLatin1StringView("staff_role_v1")};

bool startsWithAny(const QString& key, const auto& prefixes) {
    for (const QLatin1StringView prefix : prefixes)
        if (key.startsWith(prefix)) return true;
    return false;
}

bool isAnyOf(const QString& key, const auto& keys) {
    for (const QLatin1StringView other : keys)
        if (key == other) return true;
    return false;
}

bool isBusinessSetting(const QString& key) {
    if (key == QLatin1StringView(kOwnerUserId) || startsWithAny(key, kKeptPrefixes)) return false;
    return isAnyOf(key, kBusinessKeys) || isAnyOf(key, kPreviousAccountKeys) ||
           startsWithAny(key, kBusinessPrefixes);
}

// In the order the wipe empties them.
std::vector<std::shared_ptr<stowbox::BoxBaseImpl>> businessBoxes() {
    return {StowboxDatabase::productBox().impl(), StowboxDatabase::billBox().bills().impl(),
            // After the bills: a stop between is mended at the next start.
            StowboxDatabase::billBox().byDay().impl(), StowboxDatabase::billBox().summaries().kept().impl(),
            StowboxDatabase::billBox().summaries().sold().impl(),
            StowboxDatabase::billBox().summaries().listSales().impl(), StowboxDatabase::shopBox().impl(),
            StowboxDatabase::stockMovementBox().movements().impl(),
            // After the movements: a stop between is mended at the next start.
            StowboxDatabase::stockMovementBox().index().impl(), StowboxDatabase::expenseBox().impl(),
            StowboxDatabase::customerBox().impl(), StowboxDatabase::customerPaymentBox().impl(),
            StowboxDatabase::supplierBox().impl(), StowboxDatabase::purchaseInvoiceBox().impl(),
            StowboxDatabase::stockLotBox().impl(), StowboxDatabase::supplierPaymentBox().impl(),
            StowboxDatabase::recipeBox().impl(), StowboxDatabase::restaurantBoxes().floor.impl(),
            StowboxDatabase::restaurantBoxes().days.impl(),
            // After the documents: a stop between is mended at the next start.
            StowboxDatabase::recipeIndexBox().impl(), StowboxDatabase::billPictureWaitsBox().impl(),
            StowboxDatabase::activityLogBox().impl()};
}

// Copies what a recovery of the previous owner's unsent changes needs: the business boxes, the
// queue, the settings with the change stamps and journals, and the bills' and movements' stamps.
void setAsideUnsyncedData(std::optional<std::int64_t> previousOwner, const Clock& clock) {
    const SyncQueue queue(StowboxDatabase::syncQueueBox(), clock);
    const std::size_t unsynced = queue.unsyncedCount();
    if (unsynced == 0) return;

    std::vector<std::shared_ptr<stowbox::BoxBaseImpl>> boxes = businessBoxes();
    boxes.push_back(StowboxDatabase::syncQueueBox().impl());
    boxes.push_back(StowboxDatabase::settingsBox().impl());
    boxes.push_back(StowboxDatabase::billStampsBox().impl());
    boxes.push_back(StowboxDatabase::stockStampsBox().impl());
    const QString stamp = QDateTime::fromMSecsSinceEpoch(clock.nowMs()).toString(u"yyyyMMdd-HHmmss-zzz");
    const QString folder =
        QDir(StowboxDatabase::folder()).filePath(QStringLiteral("previous_owner_") + stamp);
    StowboxDatabase::copyBoxFiles(boxes, folder);
    qWarning().noquote()
        << QStringLiteral(
               "Another account signed in while %1 change(s) of owner %2 had not reached the "
               "server; the previous owner's data was kept in %3")
               .arg(unsynced)
               .arg(previousOwner ? QString::number(*previousOwner) : QStringLiteral("(none)"), folder);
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

bool LocalUserData::adoptSession(const QString& token, const AuthUser& user, const Clock& clock) {
    const bool ownerChanged = prepareForUser(user.id, clock);
    AuthSession::instance().save(token, user);
    return ownerChanged;
}

bool LocalUserData::prepareForUser(std::int64_t userId, const Clock& clock) {
    const std::optional<std::int64_t> previousOwner = ownerUserId();
    if (previousOwner == userId) return false;
    setAsideUnsyncedData(previousOwner, clock);
    wipeBusinessData();
    StowboxDatabase::settingsBox().put(kOwnerUserId, stowbox::Value(userId));
    return true;
}

void LocalUserData::wipeBusinessData() {
    for (const std::shared_ptr<stowbox::BoxBaseImpl>& box : businessBoxes()) box->clear();

    // Clearing reads no time; the clock only completes the stores.
    const SystemClock clock;
    SyncQueue queue(StowboxDatabase::syncQueueBox(), clock);
    SyncMeta meta(StowboxDatabase::settingsBox(), StowboxDatabase::billStampsBox(),
                  StowboxDatabase::stockStampsBox(), queue, clock);
    meta.clearAll();
    queue.clear();
    RestaurantStore(StowboxDatabase::restaurantBoxes(), meta, clock, {}).clearAll();

    deleteBusinessSettings();
}

void LocalUserData::wipeAfterAccountDelete() {
    wipeBusinessData();
    StowboxDatabase::settingsBox().deleteKey(kOwnerUserId);
}

}  // namespace morvane
