// Whose data the device holds: the same owner again keeps everything, another owner finds every
// business box and business setting gone and the device's own settings kept.
#include "core/auth/local_user_data.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/data/stowbox_database.h"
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
#include "stowbox/testing/value_printers.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

using stowbox::Value;

// Settings that belong to the shop's business, and so go with a change of owner.
const char* const kBusinessSettings[] = {
    "last_bill_id",
    "shop_categories_v1",
    "custom_product_categories",
    "token_number_settings_v1",
    "token_seq_v1",
    "token_seq_date_v1",
    "restaurant_recent_product_ids",
    "restaurant_audit_log_v1",
    "activity_log_v1",
    "sync_updated_bill_b1",
    "img_ver_p1",
    "sync_image_cleared_p1",
    "sync_doc_ver_recipe_r1",
    "deleted_bill_b2",
    "sync_open_push_bills",
    "invoice_seq_2024",
    "last_sync_ok",
};
// The device's own settings, and those that only look like business keys.
const char* const kDeviceSettings[] = {
    "onboarding_done_u12", "initial_setup_done_u12", "auth_user_id",         "auth_sync_updated_x",
    "staff_role_v1",       "device_install_id",      "counter_pin_cache_v1", "app_language_v1",
    "printer_profiles_v1", "desktop_fullscreen",     "last_bill_id_note",
};

class LocalUserDataTest : public ::testing::Test {
protected:
    void fillBusinessData() {
        StowboxDatabase::productBox().put("p1", std::make_shared<ProductModel>());
        StowboxDatabase::billBox().put("b1", std::make_shared<BillModel>());
        StowboxDatabase::shopBox().put("shop_details", std::make_shared<ShopModel>());
        StowboxDatabase::stockMovementBox().put("m1", std::make_shared<StockMovementModel>());
        StowboxDatabase::expenseBox().put("e1", std::make_shared<ExpenseModel>());
        StowboxDatabase::customerBox().put("c1", std::make_shared<CustomerModel>());
        StowboxDatabase::customerPaymentBox().put("cp1", std::make_shared<CustomerPaymentModel>());
        StowboxDatabase::supplierBox().put("s1", std::make_shared<SupplierModel>());
        StowboxDatabase::purchaseInvoiceBox().put("pi1", std::make_shared<PurchaseInvoiceModel>());
        StowboxDatabase::stockLotBox().put("l1", std::make_shared<StockLotModel>());
        StowboxDatabase::supplierPaymentBox().put("sp1", std::make_shared<SupplierPaymentModel>());
        StowboxDatabase::recipeBox().put("r1", Value("{}"));
        StowboxDatabase::syncQueueBox().put("bill|b1", Value("pending"));
        for (const char* key : kBusinessSettings) m_db.settings().put(key, Value("x"));
        for (const char* key : kDeviceSettings) m_db.settings().put(key, Value("x"));
    }

    std::vector<std::size_t> businessBoxSizes() const {
        return {StowboxDatabase::productBox().length(),
                StowboxDatabase::billBox().length(),
                StowboxDatabase::shopBox().length(),
                StowboxDatabase::stockMovementBox().length(),
                StowboxDatabase::expenseBox().length(),
                StowboxDatabase::customerBox().length(),
                StowboxDatabase::customerPaymentBox().length(),
                StowboxDatabase::supplierBox().length(),
                StowboxDatabase::purchaseInvoiceBox().length(),
                StowboxDatabase::stockLotBox().length(),
                StowboxDatabase::supplierPaymentBox().length(),
                StowboxDatabase::recipeBox().length(),
                StowboxDatabase::syncQueueBox().length()};
    }

    test::TempShopDatabase m_db;
};

TEST_F(LocalUserDataTest, TheFirstSignInOnADeviceRecordsItsOwner) {
    EXPECT_EQ(LocalUserData::ownerUserId(), std::nullopt);
    EXPECT_TRUE(LocalUserData::prepareForUser(12));
    EXPECT_EQ(m_db.settings().get("stowbox_owner_user_id"), Value(12));
}

TEST_F(LocalUserDataTest, TheSameOwnerSigningInAgainKeepsTheBusinessData) {
    m_db.settings().put("stowbox_owner_user_id", Value("12"));  // an older version stored text
    fillBusinessData();

    EXPECT_FALSE(LocalUserData::prepareForUser(12));
    EXPECT_EQ(businessBoxSizes(), std::vector<std::size_t>(13, 1));
    for (const char* key : kBusinessSettings) EXPECT_TRUE(m_db.settings().containsKey(key)) << key;
}

TEST_F(LocalUserDataTest, AnotherOwnerFindsTheBusinessDataGoneAndTheDevicesSettingsKept) {
    m_db.settings().put("stowbox_owner_user_id", Value(12));
    fillBusinessData();

    EXPECT_TRUE(LocalUserData::prepareForUser(15));

    EXPECT_EQ(businessBoxSizes(), std::vector<std::size_t>(13, 0));
    for (const char* key : kBusinessSettings) EXPECT_FALSE(m_db.settings().containsKey(key)) << key;
    for (const char* key : kDeviceSettings) EXPECT_TRUE(m_db.settings().containsKey(key)) << key;
    EXPECT_EQ(LocalUserData::ownerUserId(), 15);
}

TEST_F(LocalUserDataTest, AnAccountDeletionAlsoForgetsTheOwner) {
    m_db.settings().put("stowbox_owner_user_id", Value(12));
    fillBusinessData();
    LocalUserData::wipeAfterAccountDelete();
    EXPECT_EQ(businessBoxSizes(), std::vector<std::size_t>(13, 0));
    EXPECT_EQ(LocalUserData::ownerUserId(), std::nullopt);
    EXPECT_TRUE(m_db.settings().containsKey("device_install_id"));
}

}  // namespace
}  // namespace morvane
