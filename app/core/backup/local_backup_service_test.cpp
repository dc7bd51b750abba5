/*
 * Runs the backup service against a temporary shop database, with a fake clock and a fake "Save
 * as…" answer, and checks the files it writes and the records it restores. The export tests
 * compare whole files byte for byte with golden text, while the restore tests feed JSON text back
 * in and look at the boxes, the returned answer and the sync queue. Records are put straight into
 * the boxes, which queues nothing, so whatever the queue holds afterwards came from a restore. The
 * fixture's members borrow from one another, and their order of declaration matters.
 */
#include "core/backup/local_backup_service.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/backup/backup_document.h"
#include "core/data/stowbox_database.h"
#include "core/media/picture_folders.h"
#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_file_export.h"
#include "tests/support/picture_files.h"
#include "tests/support/started_task.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using test::finish;

// Built from local time, so the expected file name holds in any time zone, while the number itself
// differs between zones and is filled into the golden texts as %1. The 250 ms appear in
// exported_at_ms but not in the file name, which stops at the second.
const std::int64_t kExportMs = QDateTime(QDate(2025, 3, 14), QTime(9, 5, 7, 250)).toMSecsSinceEpoch();

// Members are constructed in the order they are declared: the queue needs the boxes and the clock,
// meta needs the queue, and the service borrows meta, clock and files. Moving one above what it
// borrows would hand out a reference to an object not yet constructed.
class LocalBackupTest : public ::testing::Test {
protected:
    // One record in every box the backup reads, with every value that may be unset left unset.
    void storeTinyShop() {
        // The figures agree across records: the bill sells 2 at 45.5, which makes 91, and the
        // movement takes stock from 5 to the 3 held here. The lot, the bill line and the movement
        // all refer to this product by "p1".
        Product product{.id = "p1", .name = "Tea 250g", .barcode = "8901", .price = 45.5, .stock = 3};
        product.gstRate = 5;
        StowboxDatabase::productBox().put("p1", std::make_shared<ProductModel>(ProductModel::fromEntity(product)));
        auto lot = std::make_shared<StockLotModel>();
        lot->id = "l1";
        lot->productId = "p1";
        lot->qty = 2;
        lot->createdAtMs = 1000;
        StowboxDatabase::stockLotBox().put("l1", lot);
        auto expense = std::make_shared<ExpenseModel>();
        expense->id = "e1";
        expense->title = "Rent";
        expense->category = "rent";
        expense->amount = 9000;
        expense->dateMs = 2000;
        expense->createdAtMs = 2000;
        expense->paymentMode = "cash";
        StowboxDatabase::expenseBox().put("e1", expense);
        // The created and updated times differ on purpose: the round trip expects the sync stamp
        // to be 3500, so a restore that stamped with the created time, 3000, would be noticed.
        auto customer = std::make_shared<CustomerModel>();
        customer->id = "c1";
        customer->name = "Asha";
        customer->mobile = "9876543210";
        customer->openingDue = 250;
        customer->createdAtMs = 3000;
        customer->updatedAtMs = 3500;
        StowboxDatabase::customerBox().put("c1", customer);
        auto payment = std::make_shared<CustomerPaymentModel>();
        payment->id = "cp1";
        payment->customerId = "c1";
        payment->amount = 100;
        payment->paymentMode = "upi";
        payment->createdAtMs = 4000;
        StowboxDatabase::customerPaymentBox().put("cp1", payment);
        auto supplier = std::make_shared<SupplierModel>();
        supplier->id = "s1";
        supplier->name = "Wagh Traders";
        supplier->createdAtMs = 5000;
        StowboxDatabase::supplierBox().put("s1", supplier);
        // The invoice keeps 1200 due and nothing paid although a payment of 500 against it is
        // stored below. The golden file shows both as they stand, so the export copies the fields
        // and does not work out dues.
        auto invoice = std::make_shared<PurchaseInvoiceModel>();
        invoice->id = "pi1";
        invoice->invoiceNo = "W-1";
        invoice->supplierId = "s1";
        invoice->linesJson = "[]";
        invoice->subtotal = 1200;
        invoice->dueAmount = 1200;
        invoice->paymentMode = "credit";
        invoice->dateMs = 6000;
        invoice->createdAtMs = 6000;
        StowboxDatabase::purchaseInvoiceBox().put("pi1", invoice);
        // No tender amounts and no updated time are set. The golden "bills" entry still has
        // cash_amount 91.0 and updated_at_ms 7000, because a paid cash bill without tenders is
        // read as paid wholly in cash, and the created time stands in for the missing update.
        auto bill = std::make_shared<BillModel>();
        bill->id = "b1";
        bill->billNo = "INV-1";
        bill->createdAtMs = 7000;
        bill->total = 91;
        bill->customerMobile = "9876543210";
        BillLineItemModel line;
        line.productId = "p1";
        line.name = "Tea 250g";
        line.price = 45.5;
        line.quantity = 2;
        line.gstRate = 5;
        bill->items.append(line);
        StowboxDatabase::billBox().put("b1", bill);
        // This model's time field is createdAt, yet the file calls it "createdAtMs" like the other
        // sections; a rename on either side shows up in the golden comparison.
        auto movement = std::make_shared<StockMovementModel>();
        movement->id = "m1";
        movement->productId = "p1";
        movement->productName = "Tea 250g";
        movement->type = "sale";
        movement->quantity = 2;
        movement->previousStock = 5;
        movement->newStock = 3;
        movement->referenceNo = "INV-1";
        movement->billId = "b1";
        movement->createdAt = 7000;
        StowboxDatabase::stockMovementBox().put("m1", movement);
        auto paid = std::make_shared<SupplierPaymentModel>();
        paid->id = "sp1";
        paid->supplierId = "s1";
        paid->invoiceId = "pi1";
        paid->amount = 500;
        paid->paymentMode = "upi";
        paid->createdAtMs = 8000;
        StowboxDatabase::supplierPaymentBox().put("sp1", paid);
    }
    // A failed open does not end the test: the expectation records the path, the read then gives
    // empty bytes, and the caller's comparison fails as well.
    QByteArray read(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }
    // Clears the ten boxes that storeTinyShop fills, but neither the settings and stamps nor the
    // queue. A box added to the backup has to be added here too, or the round trip would find the
    // old record still in place and pass without restoring it.
    void wipeRestorable() {
        StowboxDatabase::billBox().clear();
        StowboxDatabase::stockLotBox().clear();
        StowboxDatabase::stockMovementBox().clear();
        StowboxDatabase::supplierPaymentBox().clear();
        StowboxDatabase::productBox().clear();
        StowboxDatabase::customerBox().clear();
        StowboxDatabase::customerPaymentBox().clear();
        StowboxDatabase::expenseBox().clear();
        StowboxDatabase::supplierBox().clear();
        StowboxDatabase::purchaseInvoiceBox().clear();
    }
    // A restored record leaves one entry here for the next push, so the tests use this length to
    // tell whether a restore wrote anything.
    std::size_t queued() const { return StowboxDatabase::syncQueueBox().length(); }

    // Stays first, because the initialisers of queue and meta below already ask StowboxDatabase
    // for its boxes.
    test::TempShopDatabase database;
    test::TempPictureFolders pictures;
    QTemporaryDir folders;
    test::FakeClock clock{kExportMs};
    SyncQueue queue{StowboxDatabase::syncQueueBox(), clock};
    SyncMeta meta{StowboxDatabase::settingsBox(), StowboxDatabase::billStampsBox(),
                  StowboxDatabase::stockStampsBox(), queue, clock};
    test::FakeFileExport files;
    // The fixture creates neither folder, so the service has to make the private one itself on
    // export. holdBillNumbers keeps its empty default, which means restoring a bill must also work
    // when no such function was given.
    LocalBackupService backup{{.meta = meta,
                               .clock = clock,
                               .files = files,
                               .privateFolder = folders.filePath("private"),
                               .documentsFolder = folders.filePath("documents")}};
};

// Compared as exact bytes, so key order, two-space indentation and number form all count: a
// floating value of 3 is written 3.0, a whole-number field such as reorderLevel as 5. Unset
// optional values are null, unset texts "". The bill appears twice, as a camelCase summary and as
// a full snake_case entry, which makes eleven sections for ten records. The text contains "·", so
// it has to be read as UTF-8 before %1 is filled in.
const char* const kTinyShopGolden = R"({
  "format": "morvane_shop_backup",
  "version": 1,
  "exported_at_ms": %1,
  "products": {
    "p1": {
      "id": "p1",
      "name": "Tea 250g",
      "barcode": "8901",
      "barcodeType": "",
      "extraBarcodesJson": "",
      "notes": "",
      "price": 45.5,
      "stock": 3.0,
      "imagePath": null,
      "category": "Grocery",
      "hsnCode": "",
      "gstRate": 5.0,
      "reorderLevel": 5,
      "isFavourite": false,
      "shortCode": "",
      "modifiersJson": "",
      "sku": "",
      "purchasePrice": 0.0,
      "mrp": 0.0,
      "unit": "pcs",
      "purchaseUnit": "",
      "unitsPerPurchase": 1.0,
      "recipeJson": "",
      "minStock": 0,
      "supplierName": "",
      "itemDiscountPercent": 0.0,
      "isActive": true,
      "brand": "",
      "attributesJson": ""
    }
  },
  "stock_lots": {
    "l1": {
      "id": "l1",
      "productId": "p1",
      "batchNo": "",
      "expiryMs": null,
      "qty": 2.0,
      "unitCost": 0.0,
      "source": "OPEN",
      "createdAtMs": 1000,
      "mfgMs": null,
      "sellingPrice": 0.0,
      "mrp": 0.0,
      "supplierName": "",
      "ownPrices": false
    }
  },
  "expenses": {
    "e1": {
      "id": "e1",
      "title": "Rent",
      "category": "rent",
      "amount": 9000.0,
      "dateMs": 2000,
      "notes": "",
      "createdAtMs": 2000,
      "paymentMode": "cash"
    }
  },
  "customers": {
    "c1": {
      "id": "c1",
      "name": "Asha",
      "mobile": "9876543210",
      "gstin": "",
      "creditLimit": 0.0,
      "openingDue": 250.0,
      "address": "",
      "notes": "",
      "createdAtMs": 3000,
      "updatedAtMs": 3500
    }
  },
  "customer_payments": {
    "cp1": {
      "id": "cp1",
      "customerId": "c1",
      "customerMobile": "",
      "billId": "",
      "amount": 100.0,
      "paymentMode": "upi",
      "note": "",
      "createdAtMs": 4000
    }
  },
  "suppliers": {
    "s1": {
      "id": "s1",
      "name": "Wagh Traders",
      "mobile": "",
      "address": "",
      "notes": "",
      "createdAtMs": 5000,
      "gstin": ""
    }
  },
  "purchase_invoices": {
    "pi1": {
      "id": "pi1",
      "invoiceNo": "W-1",
      "supplierId": "s1",
      "supplierName": "",
      "dateMs": 6000,
      "linesJson": "[]",
      "subtotal": 1200.0,
      "paidAmount": 0.0,
      "dueAmount": 1200.0,
      "paymentMode": "credit",
      "notes": "",
      "createdAtMs": 6000,
      "paidAtEntry": null,
      "supplierGstin": null,
      "costIncludesGst": false,
      "interstate": false
    }
  },
  "bills_summary": {
    "b1": {
      "id": "b1",
      "billNo": "INV-1",
      "createdAtMs": 7000,
      "total": 91.0,
      "isPaid": true,
      "isVoided": false,
      "customerName": "Walk-in Customer",
      "customerMobile": "9876543210"
    }
  },
  "bills": {
    "b1": {
      "id": "b1",
      "bill_no": "INV-1",
      "created_at_ms": 7000,
      "updated_at_ms": 7000,
      "subtotal": 0.0,
      "discount_type": "none",
      "discount_value": 0.0,
      "discount_amount": 0.0,
      "gst_percent": 0.0,
      "gst_amount": 0.0,
      "cgst_amount": 0.0,
      "sgst_amount": 0.0,
      "igst_amount": 0.0,
      "is_interstate": false,
      "shop_gstin": "",
      "customer_gstin": "",
      "total": 91.0,
      "payment_method": "cash",
      "is_paid": true,
      "is_voided": false,
      "customer_name": "Walk-in Customer",
      "customer_mobile": "9876543210",
      "notes": "",
      "cash_amount": 91.0,
      "card_amount": 0.0,
      "upi_amount": 0.0,
      "due_amount": 0.0,
      "cash_received": 0.0,
      "table_id": "",
      "table_label": "",
      "waiter_name": "",
      "guest_count": 0,
      "session_id": "",
      "round_off_amount": 0.0,
      "service_charge_amount": 0.0,
      "gst_inclusive": false,
      "token_no": "",
      "provisional_no": "",
      "base_version": 0,
      "settlement_summary": "Cash 91.0 · Card 0.0 · UPI 0.0 · Due 0.0",
      "items": [
        {
          "product_id": "p1",
          "name": "Tea 250g",
          "barcode": "",
          "price": 45.5,
          "quantity": 2.0,
          "note": "",
          "discount_percent": 0.0,
          "returned_qty": 0.0,
          "mrp": 0.0,
          "batch_no": "",
          "expiry_ms": 0,
          "serial_number": "",
          "unit": "",
          "variant_label": "",
          "imagePath": "",
          "hsn_code": "",
          "gst_rate": 5.0
        }
      ]
    }
  },
  "stock_movements": {
    "m1": {
      "id": "m1",
      "productId": "p1",
      "productName": "Tea 250g",
      "type": "sale",
      "quantity": 2.0,
      "previousStock": 5.0,
      "newStock": 3.0,
      "unitCost": 0.0,
      "supplier": "",
      "referenceNo": "INV-1",
      "note": "",
      "billId": "b1",
      "supplierRefund": 0.0,
      "createdAtMs": 7000
    }
  },
  "supplier_payments": {
    "sp1": {
      "id": "sp1",
      "supplierId": "s1",
      "invoiceId": "pi1",
      "amount": 500.0,
      "paymentMode": "upi",
      "note": "",
      "createdAtMs": 8000
    }
  }
})";

// The empty shop is exported first, since both exports share one database and one clock reading.
TEST_F(LocalBackupTest, ATinyShopAndAnEmptyOneWriteTheirGoldenFilesUnderTheClocksName) {
    const QString empty = finish(backup.exportToFile());
    EXPECT_EQ(QFileInfo(empty).fileName(), "morvane_backup_2025-03-14T09-05-07.json");
    // Sections without records are written as {} and not left out, and the file ends at the
    // closing brace with no newline after it.
    EXPECT_EQ(read(empty), QStringLiteral(R"({
  "format": "morvane_shop_backup",
  "version": 1,
  "exported_at_ms": %1,
  "products": {},
  "stock_lots": {},
  "expenses": {},
  "customers": {},
  "customer_payments": {},
  "suppliers": {},
  "purchase_invoices": {},
  "bills_summary": {},
  "bills": {},
  "stock_movements": {},
  "supplier_payments": {}
})").arg(kExportMs).toUtf8());

    // The clock has not moved, so the next export must arrive at the same path; the byte
    // comparison then also shows that nothing of the earlier, shorter file is left.
    storeTinyShop();
    // A second export of the same second replaces the file of that name.
    const QString tiny = finish(backup.exportToFile());
    EXPECT_EQ(tiny, empty);
    EXPECT_EQ(read(tiny), QString::fromUtf8(kTinyShopGolden).arg(kExportMs).toUtf8());
    // Customers' names and mobiles are in it: the user's alone, in a folder that is too.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther;
    EXPECT_TRUE(QFile::permissions(tiny) & QFileDevice::ReadOwner);
    // The mask joins four permission bits, and one set bit is enough to make the result true and
    // fail the check.
    EXPECT_FALSE(QFile::permissions(tiny) & others);
    EXPECT_FALSE(QFileInfo(folders.filePath("private")).permissions() & others);
    EXPECT_EQ(queued(), 0u);  // a backup changes nothing
}

// Goes through both ends of the dialog, a chosen path and a cancel, because the private file has
// to be gone after either.
TEST_F(LocalBackupTest, SharingSavesAPrivateCopyWhereTheUserChoseAndLeavesNothingBehind) {
    storeTinyShop();
    QDir().mkpath(folders.filePath("documents"));
    // The fake returns this path as the user's choice. Its name differs from the suggested one, so
    // the test can tell that the copy went to the answer and not to the suggestion.
    files.answer = folders.filePath("documents/shop.json");
    const QString saved = finish(backup.shareBackup(nullptr));
    EXPECT_EQ(saved, files.answer);
    // The suggestion joins the documents folder with the dated backup name, and exactly one was
    // made up to this point.
    EXPECT_EQ(files.suggestions, (QStringList{folders.filePath("documents/morvane_backup_2025-03-14T09-05-07.json")}));
    EXPECT_EQ(read(saved), QString::fromUtf8(kTinyShopGolden).arg(kExportMs).toUtf8());
    EXPECT_FALSE(QFile::permissions(saved) & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
    EXPECT_TRUE(QDir(folders.filePath("private")).entryList(QDir::Files).isEmpty());

    // An empty answer is how the fake says the dialog was cancelled; shareBackup passes that on as
    // an empty path.
    files.answer.clear();  // cancelled
    EXPECT_EQ(finish(backup.shareBackup(nullptr)), "");
    EXPECT_TRUE(QDir(folders.filePath("private")).entryList(QDir::Files).isEmpty());
}

// Takes the document from memory, without a file, so only the conversion to text and back is
// tested here.
TEST_F(LocalBackupTest, ExportThenRestoreIntoAnEmptyShopGivesTheSameRecords) {
    storeTinyShop();
    const QString text = QString::fromUtf8(backupFileBytes(backup.buildBackupMap()));
    // The tuple holds copies of the records, not the shared pointers from the boxes, so clearing
    // the boxes or writing to them later cannot alter what is compared.
    const auto before = std::make_tuple(*StowboxDatabase::productBox().get("p1"), *StowboxDatabase::customerBox().get("c1"),
                                        *StowboxDatabase::customerPaymentBox().get("cp1"),
                                        *StowboxDatabase::expenseBox().get("e1"), *StowboxDatabase::supplierBox().get("s1"),
                                        *StowboxDatabase::purchaseInvoiceBox().get("pi1"),
                                        *StowboxDatabase::stockLotBox().get("l1"),
                                        *StowboxDatabase::stockMovementBox().get("m1"),
                                        *StowboxDatabase::supplierPaymentBox().get("sp1"));
    // The bill as the program reads it: a record from before tenders were kept reads back with them.
    const Bill bill = StowboxDatabase::billBox().get("b1")->toEntity();
    wipeRestorable();
    // Moves the clock on by a minute so that a stamp taken at restore time differs from the export
    // time written in the file.
    clock.advance(60'000);
    // Ten records from eleven sections: b1 stands in both "bills_summary" and "bills" and counts
    // once, with no note about a summary because the full bill is there.
    EXPECT_EQ(backup.restoreFromJsonString(text),
              (RestoreResult{10, "Restored 10 records. Tap Sync now to merge with cloud."}));
    EXPECT_EQ(std::make_tuple(*StowboxDatabase::productBox().get("p1"), *StowboxDatabase::customerBox().get("c1"),
                              *StowboxDatabase::customerPaymentBox().get("cp1"), *StowboxDatabase::expenseBox().get("e1"),
                              *StowboxDatabase::supplierBox().get("s1"), *StowboxDatabase::purchaseInvoiceBox().get("pi1"),
                              *StowboxDatabase::stockLotBox().get("l1"), *StowboxDatabase::stockMovementBox().get("m1"),
                              *StowboxDatabase::supplierPaymentBox().get("sp1")),
              before);
    EXPECT_EQ(StowboxDatabase::billBox().get("b1")->toEntity(), bill);
    // Each is stamped for the next push: products now, the others with their own times.
    EXPECT_EQ(queued(), 10u);
    // A product entry in the file has no time of its own, so its stamp is the clock at the
    // restore, here kExportMs + 60,000.
    EXPECT_EQ(StowboxDatabase::settingsBox().get("sync_updated_product_p1")->as<std::int64_t>(), clock.nowMs());
    // The customer's updated time is used, not the created time of 3000; the invoice has no
    // updated time and is stamped with 6000.
    EXPECT_EQ(StowboxDatabase::settingsBox().get("sync_updated_customer_c1")->as<std::int64_t>(), 3500);
    EXPECT_EQ(StowboxDatabase::settingsBox().get("sync_updated_purchase_pi1")->as<std::int64_t>(), 6000);
    EXPECT_EQ(meta.updatedAt("bill", "b1"), 7000);
    // The same file twice writes and counts the same again.
    EXPECT_EQ(backup.restoreFromJsonString(text).imported, 10);
}

// Wraps sections in the header a restore insists on. The ordered type keeps format and version
// first and the sections in the order given. exported_at_ms is left out, and the restores below
// succeed without it.
Json doc(Json sections) {
    Json document{{"format", "morvane_shop_backup"}, {"version", 1}};
    for (auto& [key, value] : sections.items()) document[key] = value;
    return document;
}

// Products merge into what is stored and tolerate loosely typed values, while the other kinds fill
// missing fields with defaults. One call covers them all, so the total and the notes are checked
// together.
TEST_F(LocalBackupTest, RestoredEntriesMergeAndDefaultAsTheFileFormatSays) {
    // Has a name, stock, photo and brand that the incoming p1 entry leaves out or gets wrong;
    // those must survive the merge.
    Product stored{.id = "p1", .name = "Tea", .barcode = "8901", .price = 40, .stock = 9};
    stored.imagePath = pictures.write("product_images/p1.jpg", test::pictureBytes({8, 8}));
    stored.brand = "Wagh";
    StowboxDatabase::productBox().put("p1", std::make_shared<ProductModel>(ProductModel::fromEntity(stored)));
    // The file really exists, so the restore has to turn it down for lying outside the picture
    // folders and not because it is missing.
    const QString hostile = pictures.write("outside/secret.jpg", test::pictureBytes({8, 8}));
    const QString inside = pictures.write("product_images/p3.jpg", test::pictureBytes({8, 8}));

    // p1 sends its price as text and "no" for a flag; p2 to p4 have no id inside and take their
    // key instead. The entry under the empty key and the one that is not an object cannot be
    // placed, yet for products that is only reported and does not refuse the file.
    const RestoreResult result = backup.restoreFromJsonString(QString::fromStdString(
        doc({{"products",
              {{"p1", {{"id", "p1"}, {"price", "45.5"}, {"isActive", "no"}, {"imagePath", hostile.toStdString()}}},
               {"p2", {{"name", "Biscuits"}, {"unitsPerPurchase", 0}}},
               {"p3", {{"name", "Soap"}, {"imagePath", "  "}, {"isFavourite", 1}, {"reorderLevel", "7"}}},
               {"p4", {{"name", "Oil"}, {"imagePath", inside.toStdString()}}},
               {"", {{"name", "no id"}}},
               {"bad", "not an object"}}},
             {"customers", {{"c1", {{"opening_due", 250}}}}},
             {"expenses", {{"e1", {{"amount", 12.75}, {"dateMs", 1234.9}}}}},
             {"stock_lots", {{"l1", {{"id", "l1"}}}}},
             {"bills_summary", {{"b1", {{"id", "b1"}}}}}})
            .dump()));
    // Seven is p1 to p4 plus c1, e1 and l1. The two unusable products and the bill summary are
    // reported in the notes instead.
    EXPECT_EQ(result.imported, 7);
    EXPECT_EQ(result.notRestored, (QStringList{"2 product entries without an id",
                                               "1 bill of which this file holds only a summary"}));
    const Product p1 = StowboxDatabase::productBox().get("p1")->toEntity();
    // Starts from the stored product and changes just the two fields the entry validly gave, so
    // the comparison also proves that the name, stock of 9, brand and photo were kept.
    Product expected = stored;
    expected.price = 45.5;
    expected.isActive = false;  // the outside photo reads as missing: the stored one stays
    EXPECT_EQ(p1, expected);
    const Product p2 = StowboxDatabase::productBox().get("p2")->toEntity();
    // Equal to a product made from id and name alone: the 0 units per purchase was not taken over,
    // and the default stands.
    EXPECT_EQ(p2, (Product{.id = "p2", .name = "Biscuits"}));
    const Product p3 = StowboxDatabase::productBox().get("p3")->toEntity();
    // A path of blanks counts as no picture; the 1 and the "7" in the same entry are read as true
    // and 7.
    EXPECT_EQ(p3.imagePath, std::nullopt);
    EXPECT_TRUE(p3.isFavourite);
    EXPECT_EQ(p3.reorderLevel, 7);
    // The stored path is the resolved form of the one in the file, so the check must resolve it
    // too.
    EXPECT_EQ(StowboxDatabase::productBox().get("p4")->imagePath, PictureFolders::resolve(inside));
    const auto c1 = StowboxDatabase::customerBox().get("c1");
    // The entry spelled this key opening_due although the export writes openingDue; the restore
    // reads both spellings.
    EXPECT_EQ(c1->openingDue, 250);
    EXPECT_EQ(c1->name, "");
    // With no created time in the entry, the restore uses the clock.
    EXPECT_EQ(c1->createdAtMs, clock.nowMs());
    const auto e1 = StowboxDatabase::expenseBox().get("e1");
    // The fraction is cut off, not rounded: 1234.9 becomes 1234.
    EXPECT_EQ(e1->dateMs, 1234);
    EXPECT_EQ(e1->category, "other");
    EXPECT_EQ(e1->paymentMode, "cash");
    EXPECT_EQ(StowboxDatabase::stockLotBox().get("l1")->source, "OPEN");
    // A summary lacks the bill's lines, so no bill is made from it.
    EXPECT_TRUE(StowboxDatabase::billBox().isEmpty());
}

TEST_F(LocalBackupTest, AFileThatIsNoBackupOrHasABadEntryWritesNothing) {
    // Separates two outcomes: a file that yields a normal answer with 0 imported, and one refused
    // by an exception. Several refused files put a good product before the bad entry, so writing
    // while still checking would leave "Tea" behind. Unlike a product, a supplier without an id
    // refuses the whole file. The 250-byte product id is refused because its stamp key adds the 21
    // characters of "sync_updated_product_", making 271.
    const struct {
        const char* name;
        QString text;
        std::optional<RestoreResult> answer;  // none: refused with an error
    } cases[] = {
        {"not JSON", "{oops", std::nullopt},
        {"a list", "[1,2]", RestoreResult{0, "Invalid backup file"}},
        {"another format", R"({"format":"other","products":{"p":{"name":"x"}}})", RestoreResult{0, "Not a Morvane backup file"}},
        {"no format", R"({"products":{"p":{"name":"x"}}})", RestoreResult{0, "Not a Morvane backup file"}},
        {"sections as lists", R"({"format":"morvane_shop_backup","products":[{"id":"p"}],"customers":[]})",
         RestoreResult{0, "No restorable records found in this backup."}},
        // A file of the first version keeps only a summary of each bill: nothing to restore, and said so.
        {"only bill summaries", R"({"format":"morvane_shop_backup","bills_summary":{"b":{"id":"b"}}})",
         RestoreResult{0, "No restorable records found in this backup.\nNot restored: 1 bill of which this file holds only a summary",
                       {"1 bill of which this file holds only a summary"}}},
        {"a section this version does not know", R"({"format":"morvane_shop_backup","recipe_docs":{"r1":{},"r2":{}}})",
         RestoreResult{0, "No restorable records found in this backup.\nNot restored: 2 entries of \"recipe_docs\", which this version does not know",
                       {"2 entries of \"recipe_docs\", which this version does not know"}}},
        {"a name that is a number late in the file",
         R"({"format":"morvane_shop_backup","products":{"p":{"name":"Tea"}},"customers":{"c1":{"name":"A"},"c2":{"name":5}}})",
         std::nullopt},
        {"a payment that is no object",
         R"({"format":"morvane_shop_backup","products":{"p":{"name":"Tea"}},"customer_payments":{"x":7}})", std::nullopt},
        {"a supplier without an id", R"({"format":"morvane_shop_backup","suppliers":{"":{"name":"W"}}})", std::nullopt},
        {"an id that is a list", R"({"format":"morvane_shop_backup","expenses":{"e":{"id":[1]}}})", std::nullopt},
        {"a total that is text", R"({"format":"morvane_shop_backup","purchase_invoices":{"i":{"subtotal":"12"}}})",
         std::nullopt},
        {"a bill whose total is text", R"({"format":"morvane_shop_backup","products":{"p":{"name":"Tea"}},"bills":{"b":{"total":"91"}}})",
         std::nullopt},
        {"a lot that is no object", R"({"format":"morvane_shop_backup","stock_lots":{"l":3}})", std::nullopt},
        // Each past what its keys hold, after entries that would have been written first.
        {"a customer id of 300 bytes", R"({"format":"morvane_shop_backup","products":{"p":{"name":"Tea"}},"customers":{")" +
                                            QString(300, u'c') + R"(":{"name":"A"}}})",
         std::nullopt},
        {"a product id that fits the box but not its stamp",
         R"({"format":"morvane_shop_backup","products":{"p":{"name":"Tea"},"q":{"id":")" + QString(250, u'q') + R"("}}})",
         std::nullopt},
        {"a product name nested 65,000 deep",
         R"({"format":"morvane_shop_backup","products":{"p":{"name":)" + QString(65'000, u'[') + QString(65'000, u']') +
             "}}}",
         std::nullopt},
    };
    // The cases share one database that is not cleared between them, so a record written by one
    // would also fail those after it; the trace names the case in the output.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.answer) {
            EXPECT_EQ(backup.restoreFromJsonString(c.text), *c.answer);
        } else {
            EXPECT_THROW(backup.restoreFromJsonString(c.text), BackupRestoreError);
        }
        EXPECT_TRUE(StowboxDatabase::productBox().isEmpty());
        EXPECT_TRUE(StowboxDatabase::customerBox().isEmpty());
        // Covers the boxes not looked at above, since a restored record of any kind would have
        // left an entry in the queue.
        EXPECT_EQ(queued(), 0u);
    }
}

// The id inside an entry wins over its key: "a" and "b" both mean p1, and "s2" means s1. Four
// entries thus make two records, and the count follows the records, not the entries.
TEST_F(LocalBackupTest, TwoEntriesOfOneIdRestoreTheLaterOneAndCountOnce) {
    const RestoreResult result = backup.restoreFromJsonString(QString::fromStdString(
        doc({{"products", {{"a", {{"id", "p1"}, {"name", "Tea"}}}, {"b", {{"id", "p1"}, {"name", "Tea 500g"}}}}},
             {"suppliers", {{"s1", {{"name", "Old"}}}, {"s2", {{"id", "s1"}, {"name", "New"}}}}}})
            .dump()));
    EXPECT_EQ(result, (RestoreResult{2, "Restored 2 records. Tap Sync now to merge with cloud."}));
    EXPECT_EQ(StowboxDatabase::productBox().get("p1")->name, "Tea 500g");
    EXPECT_EQ(StowboxDatabase::supplierBox().get("s1")->name, "New");
}

TEST_F(LocalBackupTest, ARestoreCutShortIsFinishedAtTheNextStart) {
    // What a stop between the journal and the last record leaves.
    const QString text = QString::fromStdString(doc({{"customers", {{"c1", {{"name", "Asha"}}}}}}).dump());
    // No export has run in this test, so the folder has to be made before the journal can be
    // placed in it.
    QDir().mkpath(folders.filePath("private"));
    QFile journal(folders.filePath("private/restore_journal.json"));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    // The journal is simply the backup text, so finishing a restore means reading the same
    // document again from the start.
    journal.write(text.toUtf8());
    // Closing flushes the buffered bytes; without it the service could read an incomplete journal.
    journal.close();
    backup.finishInterruptedRestore();
    EXPECT_EQ(StowboxDatabase::customerBox().get("c1")->name, "Asha");
    // Asks the disk whether the file is still there. The journal must go once the restore is
    // complete, or each start would run it again.
    EXPECT_FALSE(journal.exists());
    backup.finishInterruptedRestore();  // nothing left to do
    EXPECT_EQ(queued(), 1u);
}

}  // namespace
}  // namespace morvane
