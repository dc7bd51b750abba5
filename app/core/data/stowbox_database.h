// The app's database: the engine in the shop's data folder, its record adapters and its boxes.
#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "core/startup/desktop_profile.h"
#include "features/inventory/data/movement_box.h"
#include "features/order/data/bill_box.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace stowbox {
class BoxBaseImpl;
class StowboxImpl;
}  // namespace stowbox

namespace morvane {

class SecureStore;
struct RestaurantBoxes;
class CustomerModel;
class CustomerPaymentModel;
class ExpenseModel;
struct ProductModel;
class PurchaseInvoiceModel;
struct ShopModel;
struct StockLotModel;
struct StockMovementModel;
class SupplierModel;
class SupplierPaymentModel;

// One database per process, opened once by `init` as the first step of the start; the accessors
// look the open boxes up and fail as the engine's look-up does before that.
//
// The boxes of bills, customers and customer payments are enciphered under a key kept in the
// secure store. A key that is missing, unreadable or of the wrong length is replaced by a new one
// only while no enciphered box file exists; otherwise `init` refuses and leaves the files as they
// are, since a new key would make every enciphered record unreadable.
class StowboxDatabase final {
public:
    StowboxDatabase() = delete;

    // Where and with what the database opens. Everything is borrowed for the call; the engine and
    // the store must stay alive for as long as the boxes are used.
    struct Setup {
        stowbox::StowboxImpl& engine;
        QString documentsFolder;  // the profile's sub-folder, if any, is joined to it
        SecureStore& secureStore;
        DesktopProfile profile;
        // Look-ups kept beside the bills that an update left to be made again from every bill, and
        // the stock movements' index likewise, are made after the window shows
        // (BillSummariesRebuild, MovementIndexRebuild), not in this open.
        bool oneTimeWorkAfterWindow = false;
    };

    // The program's start: the process-wide engine in the app's data folder.
    static void init(const DesktopProfile& profile, SecureStore& secureStore);
    // Registers the adapters that are not registered yet and opens every box, migrating and
    // repairing as needed. Throws on any failure: the start cannot go on without its data.
    // stowbox::StowboxLockError, a box held by another running copy, passes through as it is.
    static void init(const Setup& setup);

    static stowbox::Box<ProductModel> productBox();
    static stowbox::Box<ShopModel> shopBox();
    static stowbox::Box<stowbox::Value> settingsBox();
    // The audit trail's entries (see ActivityLog).
    static stowbox::LazyBox<stowbox::Value> activityLogBox();
    // The bills' change stamps (see BillStamps).
    static stowbox::LazyBox<stowbox::Value> billStampsBox();
    // The stock movements' change stamps (see StockStamps).
    static stowbox::LazyBox<stowbox::Value> stockStampsBox();
    // The box "settings" once the database is open; none before, for what may run that early.
    static std::optional<stowbox::Box<stowbox::Value>> settingsBoxIfOpen();
    // Lazily opened, with its kept index by day.
    static BillBox billBox();
    static MovementBox stockMovementBox();
    static stowbox::Box<ExpenseModel> expenseBox();
    static stowbox::Box<CustomerModel> customerBox();
    static stowbox::Box<CustomerPaymentModel> customerPaymentBox();
    static stowbox::Box<SupplierModel> supplierBox();
    static stowbox::Box<PurchaseInvoiceModel> purchaseInvoiceBox();
    static stowbox::Box<SupplierPaymentModel> supplierPaymentBox();
    static stowbox::Box<StockLotModel> stockLotBox();
    static stowbox::Box<stowbox::Value> syncQueueBox();
    static stowbox::LazyBox<stowbox::Value> recipeBox();
    static stowbox::LazyBox<stowbox::Value> recipeIndexBox();
    static stowbox::LazyBox<stowbox::Value> billPictureWaitsBox();
    // The restaurant's tables (among the settings), open floor and ended sessions kept by day.
    static RestaurantBoxes restaurantBoxes();

    // Whether the last init left one-time work of an update until after the window shows; the
    // stores opened over the boxes (the recipe store's index) follow it.
    static bool oneTimeWorkAfterWindow() { return m_oneTimeWorkAfterWindow; }
    // The folder the box files lie in, the launch profile's sub-folder included.
    static QString folder();
    // Copies the file of each open box into `targetFolder` (made when missing) after flushing the
    // box's writes. Every copy and the folder entries are synced before this returns, so the
    // caller may empty the boxes afterwards. Throws on any failure (std::runtime_error,
    // stowbox::StowboxError) with the boxes left as they were.
    static void copyBoxFiles(const std::vector<std::shared_ptr<stowbox::BoxBaseImpl>>& boxes,
                             const QString& targetFolder);

private:
    static stowbox::StowboxImpl& engine();

    static stowbox::StowboxImpl* m_engine;  // the engine of the last init; the process-wide one before
    static bool m_oneTimeWorkAfterWindow;
};

}  // namespace morvane
