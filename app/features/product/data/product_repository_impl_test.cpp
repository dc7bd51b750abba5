// The product store over a real engine: the guard against shared scan codes across fields and
// letter case, scanner look-ups that follow every write to the box, and what each write stores,
// stamps, queues, schedules and logs.
#include "features/product/data/product_repository_impl.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "features/product/data/product_model_adapter.h"
#include "stowbox/testing/value_printers.h"
#include "tests/support/synced_stowbox.h"

namespace morvane {
namespace {

using stowbox::Value;

struct Activity {
    QString action, module, summary, entityId, before, after;
    friend bool operator==(const Activity&, const Activity&) = default;
};

void PrintTo(const Activity& a, std::ostream* out) {
    *out << "{" << a.action.toStdString() << ", " << a.summary.toStdString() << ", "
         << a.entityId.toStdString() << ", before \"" << a.before.toStdString() << "\", after \""
         << a.after.toStdString() << "\"}";
}

template <class T>
QString failureText(const std::expected<T, Failure>& result) {
    return result ? QString() : result.error().message;
}

Product item(const char* id, const char* barcode = "", const char* sku = "") {
    return Product{.id = id,
                   .name = QStringLiteral("Item %1").arg(id),
                   .barcode = barcode,
                   .sku = sku,
                   .price = 120,
                   .stock = 5};
}

class ProductRepositoryTest : public ::testing::Test {
protected:
    ProductRepositoryTest() {
        m_stowbox.engine().registerAdapter<ProductModel>(std::make_shared<ProductModelAdapter>());
    }

    // A write that bypasses the repository, as stock postings and the sync pull make.
    void putDirectly(const Product& product) {
        m_products.put(product.id.toStdString(),
                       std::make_shared<ProductModel>(ProductModel::fromEntity(product)));
    }
    std::optional<Value> setting(const QString& key) const { return m_settings.get(key.toStdString()); }
    std::optional<Value> stamp(const char* id) const {
        return setting(QStringLiteral("sync_updated_product_") + id);
    }
    std::optional<Value> imageCleared(const char* id) const { return setting(SyncMeta::imageClearedKey(id)); }
    QString found(const QString& code) {
        const std::expected<Product, Failure> product = m_repository.getProductByBarcode(code);
        return product ? product->id : product.error().message;
    }

    test::SyncedStowbox m_synced;
    test::FakeClock& m_clock = m_synced.clock;
    test::TempStowbox& m_stowbox = m_synced.stowbox;
    stowbox::Box<ProductModel> m_products = m_stowbox.box<ProductModel>("products");
    stowbox::Box<Value>& m_settings = m_synced.settings;
    stowbox::Box<Value>& m_queueBox = m_synced.queueBox;
    SyncMeta& m_meta = m_synced.meta;
    int m_syncRequests = 0;
    std::vector<Activity> m_activities;
    ProductRepositoryImpl m_repository{m_products, m_meta, [this] { ++m_syncRequests; },
                                       [this](const QString& action, const QString& module,
                                              const QString& summary, const ActivityDetails& details) {
                                           EXPECT_EQ(module, "items");
                                           m_activities.push_back({action, module, summary, details.entityId,
                                                                   details.before, details.after});
                                       }};
};

TEST_F(ProductRepositoryTest, TheGuardRefusesACodeAnyOtherProductCarriesInAnyFieldAndCase) {
    Product stored = item("p1", "ABC-1", "sk-7");
    stored.extraBarcodesJson = Product::encodeExtraBarcodes({"X9"});
    stored.isActive = false;  // inactive codes still block
    putDirectly(stored);

    const QString barcodeTaken = "A product with this barcode already exists.";
    const QString skuTaken = "A product with this SKU already exists.";
    struct Case {
        const char* name;
        const char* barcode;
        const char* extra;
        const char* sku;
        QString refusal;  // empty: stored
    };
    const Case cases[] = {
        {"barcode on barcode, other case", "abc-1", "", "", barcodeTaken},
        {"barcode on SKU", "SK-7", "", "", barcodeTaken},
        {"barcode on extra barcode, blanks around", " x9 ", "", "", barcodeTaken},
        {"SKU on barcode", "", "", "Abc-1", skuTaken},
        {"SKU on extra barcode", "", "", "x9", skuTaken},
        {"extra barcode on SKU", "", "SK-7", "", barcodeTaken},
        {"barcode free, SKU taken: the SKU is named", "NEW-1", "", "sk-7", skuTaken},
        {"own codes only", "NEW-2", "NEW-3", "new-4", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Product added = item("p2", c.barcode, c.sku);
        if (*c.extra) added.extraBarcodesJson = Product::encodeExtraBarcodes({c.extra});
        EXPECT_EQ(failureText(m_repository.addProduct(added)), c.refusal);
        EXPECT_EQ(m_products.containsKey("p2"), c.refusal.isEmpty());
    }
    EXPECT_EQ(m_activities.size(), 1u);
    EXPECT_EQ(m_syncRequests, 1);
    EXPECT_FALSE(stamp("p1").has_value());
}

TEST_F(ProductRepositoryTest, AnUpdateKeepingItsOwnCodesPassesButACodeTwoStoredProductsShareIsRefused) {
    ASSERT_TRUE(m_repository.addProduct(item("p1", "111", "A1")).has_value());
    Product renamed = item("p1", "111", "a1");
    renamed.name = "Renamed";
    EXPECT_EQ(failureText(m_repository.updateProduct(renamed)), "");

    // Another device's pull stored a second carrier of 111; the update of either is refused.
    putDirectly(item("p0", "222", "111"));
    EXPECT_EQ(failureText(m_repository.updateProduct(renamed)),
              "A product with this barcode already exists.");
    EXPECT_EQ(failureText(m_repository.updateProduct(item("p0", "222", "111"))),
              "A product with this SKU already exists.");
}

TEST_F(ProductRepositoryTest, ScansFindTheFirstActiveCarrierAndFollowEveryWriteToTheBox) {
    Product inactive = item("a-old", "555");
    inactive.isActive = false;
    putDirectly(inactive);
    putDirectly(item("b-new", "", "555"));
    Product extra = item("c", "900");
    extra.extraBarcodesJson = Product::encodeExtraBarcodes({"EXTRA-1"});
    putDirectly(extra);

    EXPECT_EQ(found("555"), "b-new");
    EXPECT_EQ(found("  extra-1 "), "c");
    EXPECT_EQ(found(""), "Product not found");
    EXPECT_EQ(found("   "), "Product not found");
    EXPECT_EQ(found("404"), "Product not found");

    // Writes after the first look-up, by the repository and around it.
    ASSERT_TRUE(m_repository.updateProduct(item("c", "901")).has_value());
    EXPECT_EQ(found("900"), "Product not found");
    EXPECT_EQ(found("EXTRA-1"), "Product not found");
    EXPECT_EQ(found("901"), "c");
    putDirectly(item("d", "777"));
    EXPECT_EQ(found("777"), "d");
    m_products.deleteKey("b-new");
    EXPECT_EQ(found("555"), "Product not found");
    inactive.isActive = true;
    putDirectly(inactive);
    EXPECT_EQ(found("555"), "a-old");
    ASSERT_TRUE(m_repository.deleteProduct("a-old").has_value());
    EXPECT_EQ(found("555"), "Product not found");
    EXPECT_EQ(failureText(m_repository.addProduct(item("e", "555"))), "");
}

TEST_F(ProductRepositoryTest, AddStoresStampsQueuesSchedulesAndLogsThePriceAndStock) {
    Product tea = item("p1", "8901");
    tea.name = "Tea";

    ASSERT_TRUE(m_repository.addProduct(tea).has_value());

    ASSERT_NE(m_products.get("p1"), nullptr);
    EXPECT_EQ(m_products.get("p1")->toEntity(), tea);
    EXPECT_EQ(stamp("p1"), Value(m_clock.nowMs()));
    EXPECT_TRUE(m_queueBox.containsKey("product|p1"));
    EXPECT_EQ(m_syncRequests, 1);
    EXPECT_EQ(m_activities,
              (std::vector<Activity>{{"created", "items", "Added Tea", "p1", "", "₹120.0 · stock 5.0"}}));
    EXPECT_EQ(m_repository.getProducts().value(), std::vector<Product>{tea});
}

TEST_F(ProductRepositoryTest, UpdateLogsBeforeAndAfterAndDeleteLogsTheStoredNameOrItem) {
    ASSERT_TRUE(m_repository.addProduct(item("p1")).has_value());
    Product changed = item("p1");
    changed.name = "Tea";
    changed.price = 99.5;
    changed.stock = 2.5;
    m_clock.advance(1'000);

    ASSERT_TRUE(m_repository.updateProduct(changed).has_value());
    ASSERT_TRUE(m_repository.updateProduct(item("p9")).has_value());  // no stored record: no before-text
    ASSERT_TRUE(m_repository.deleteProduct("p1").has_value());
    ASSERT_TRUE(m_repository.deleteProduct("ghost").has_value());

    EXPECT_EQ(stamp("p1"), Value(m_clock.nowMs()));
    EXPECT_TRUE(m_queueBox.containsKey("product|ghost"));
    EXPECT_FALSE(m_products.containsKey("p1"));
    EXPECT_EQ(m_syncRequests, 5);
    const std::vector<Activity> expected{
        {"created", "items", "Added Item p1", "p1", "", "₹120.0 · stock 5.0"},
        {"updated", "items", "Updated Tea", "p1", "₹120.0 · stock 5.0", "₹99.5 · stock 2.5"},
        {"updated", "items", "Updated Item p9", "p9", "", "₹120.0 · stock 5.0"},
        {"deleted", "items", "Removed Tea", "p1", "stock 2.5", ""},
        {"deleted", "items", "Removed item", "ghost", "", ""},
    };
    EXPECT_EQ(m_activities, expected);
}

TEST_F(ProductRepositoryTest, ThePhotoRemovedMarkerFollowsWhatTheUpdateDidToThePhoto) {
    struct Step {
        std::optional<QString> photo;
        bool marked;  // after the update; a cleared marker is the key's absence
    };
    const Step steps[] = {
        {std::nullopt, false},   // no photo before or after: nothing
        {"/pics/a.jpg", false},  // given a photo: cleared
        {std::nullopt, true},    // taken away: marked
        {QString("  "), true},   // still none: left as it was
        {"/pics/c.jpg", false},
    };
    ASSERT_TRUE(m_repository.addProduct(item("p1")).has_value());
    for (const Step& step : steps) {
        SCOPED_TRACE(step.photo.value_or("(none)").toStdString());
        Product changed = item("p1");
        changed.imagePath = step.photo;
        ASSERT_TRUE(m_repository.updateProduct(changed).has_value());
        EXPECT_EQ(imageCleared("p1"), step.marked ? std::optional<Value>(Value(true)) : std::nullopt);
    }
}

TEST_F(ProductRepositoryTest, StoreErrorsComeBackAsFailuresWithTheErrorsText) {
    ASSERT_TRUE(m_repository.addProduct(item("p1", "111")).has_value());
    m_settings.close();
    // The record was put before the stamp failed; it stays.
    EXPECT_EQ(failureText(m_repository.addProduct(item("p2", "222"))), "Box has already been closed.");
    EXPECT_TRUE(m_products.containsKey("p2"));
    EXPECT_EQ(m_syncRequests, 1);

    m_products.close();
    EXPECT_EQ(failureText(m_repository.getProducts()), "Box has already been closed.");
    EXPECT_EQ(failureText(m_repository.getProductByBarcode("111")), "Box has already been closed.");
    EXPECT_EQ(failureText(m_repository.updateProduct(item("p1", "111"))), "Box has already been closed.");
    EXPECT_EQ(failureText(m_repository.deleteProduct("p1")), "Box has already been closed.");
}

}  // namespace
}  // namespace morvane
