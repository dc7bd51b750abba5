// The stock movement form driven as a person at the counter drives it, over the real stock writer:
// what the preview promises, what a save stores, when the form closes, and what it refuses.
#include "features/inventory/presentation/pages/stock_movement_form_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "core/i18n/app_language_settings.h"
#include "core/widgets/primary_button.h"
#include "tests/support/stock_screen_shop.h"

namespace morvane {
namespace {

using T = StockMovementType;

// Each test opens a page over one shared shop, types and clicks through the widgets' object names,
// then reads the outcome from the shop: its stock, ledger, last toast and visited routes. Rice
// starts at 3 units with no pack set here; soap starts at 10 and is bought in boxes of 12, so the
// two cover plain and pack quantities.
class StockMovementFormPageTest : public ::testing::Test {
protected:
    StockMovementFormPageTest() {
        Product rice = test::StockTestShop::productOf("rice", 3);
        shop.storeProduct(rice);
        Product soap = test::StockTestShop::productOf("soap", 10);
        soap.purchaseUnit = "box";
        soap.unitsPerPurchase = 12;
        shop.storeProduct(soap);
        shop.pushedDepth = 1;  // the form was pushed over the hub
    }

    std::unique_ptr<StockMovementFormPage> open(T type, std::optional<Product> product = std::nullopt,
                                                bool batches = false) {
        auto page = std::make_unique<StockMovementFormPage>(StockMovementFormPage::Setup{
            .type = type,
            .product = std::move(product),
            .inventory = shop.inventory,
            .products = shop.products,
            .batches = batches,
            .timers = shop.timers,
            .clock = shop.stock.clock,
            .pickDate = [this](QWidget*, QDate initial, QDate first, QDate last) -> std::optional<QDate> {
                asked.push_back({initial, first, last});
                return answer;
            },
            .permissions = shop.permissions(),
            .navigation = shop.navigation(),
        });
        page->resize(720, 900);
        page->show();
        return page;
    }

    // Finds a widget by type and object name. A miss is reported with EXPECT because ASSERT needs
    // a function that returns void.
    template <class W>
    static W* child(QWidget& page, const QString& name) {
        W* found = page.findChild<W*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Selects the old text first, so typing replaces it: "2" over "5" gives "2", not "52". Tests
    // that want to add to a field call keyClicks directly.
    static void type(QWidget& page, const QString& name, const QString& text) {
        QLineEdit* field = child<QLineEdit>(page, name);
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    // Presses the inner push button with the mouse, so the save runs through the same click signal
    // as a person's press.
    static void save(QWidget& page) {
        QTest::mouseClick(child<PrimaryButton>(page, "stock_save")->button(), Qt::LeftButton);
    }
    // Counts the picker's rows by the name prefix they share, whatever product each one shows.
    static int pickerRows(QWidget& page) {
        int rows = 0;
        for (QPushButton* button : page.findChildren<QPushButton*>())
            rows += button->objectName().startsWith("stock_product_") ? 1 : 0;
        return rows;
    }

    // The starting date and the bounds the page handed to the date picker in one call.
    struct Asked {
        QDate initial, first, last;
    };
    test::StockScreenShop shop;
    std::vector<Asked> asked;
    // What the date picker returns next; empty stands for a cancelled choice.
    std::optional<QDate> answer;
};

// The preview is plain arithmetic and isn't held at zero: 3 - 5 = -2. The refusal comes only on
// save, and must leave the stock, the typed quantity and the page as they were.
TEST_F(StockMovementFormPageTest, AReductionBeyondTheStockPreviewsBelowZeroAndIsRefusedWithTheFormKept) {
    auto page = open(T::stockOut, shop.stock.product("rice"));
    type(*page, "stock_qty", "5");
    EXPECT_EQ(page->previewText(), "Current stock 3 · Stock after reduce -2");
    save(*page);
    ASSERT_TRUE(shop.lastToast());
    EXPECT_EQ(shop.lastToast()->type, ToastType::error);
    EXPECT_EQ(shop.lastToast()->message, "Not enough stock. Available: 3.0");
    EXPECT_FALSE(shop.visited.contains("pop"));
    EXPECT_EQ(child<QLineEdit>(*page, "stock_qty")->text(), "5");
    EXPECT_EQ(shop.stock.product("rice").stock, 3);

    // 3 - 2 = 1 is within the stock. The single "pop" in the list shows that only the accepted
    // save closed the page.
    type(*page, "stock_qty", "2");  // corrected, a second press posts again
    save(*page);
    EXPECT_EQ(shop.stock.product("rice").stock, 1);
    EXPECT_EQ(shop.visited, QStringList{"pop"});
}

// Two boxes of 12 make 24 units, so the preview reads 10 + 24 = 34. The price is typed per box as
// well: 120 / 12 = 10 for each unit. The ledger must hold units and unit cost, although the person
// typed packs.
TEST_F(StockMovementFormPageTest, APurchaseIsTypedInPacksPostedAsTypedAndClosesOnceWithTheListReloaded) {
    auto page = open(T::purchase);
    QTest::mouseClick(child<QPushButton>(*page, "stock_product_soap"), Qt::LeftButton);
    type(*page, "stock_qty", "2");
    EXPECT_EQ(page->previewText(), "Current stock 10 · Stock after add 34");
    type(*page, "stock_price", "120");
    type(*page, "stock_supplier", "Asha Traders");
    save(*page);

    const QList<StockMovement> ledger = shop.stock.movements();
    ASSERT_EQ(ledger.size(), 1);
    EXPECT_EQ(ledger[0].type, T::purchase);
    EXPECT_EQ(ledger[0].quantity, 24);
    EXPECT_EQ(ledger[0].unitCost, 10);
    EXPECT_EQ(ledger[0].supplier, "Asha Traders");
    EXPECT_EQ(shop.visited, QStringList{"pop"});
    EXPECT_EQ(shop.lastToast()->type, ToastType::success);
    // The test asks for no reload itself, so a stock of 34 in the bloc's list shows that the save
    // brought it up to date.
    const auto& listed = shop.products.state().products;
    const auto soap = std::find_if(listed.begin(), listed.end(), [](const Product& p) { return p.id == "soap"; });
    ASSERT_NE(soap, listed.end());
    EXPECT_EQ(soap->stock, 34);
}

// An adjustment has its own field, which takes the new count and not a difference: typing 7 leaves
// 7, not 17. The field starts at 10, in single units even though soap is bought by the box.
TEST_F(StockMovementFormPageTest, AnAdjustmentFromTheItemFormStartsAtTheCurrentCount) {
    auto page = open(T::adjustment, shop.stock.product("soap"));
    EXPECT_EQ(child<QLineEdit>(*page, "stock_set_to")->text(), "10");
    EXPECT_EQ(page->previewText(), "Current stock 10 · Stock after adjustment 10");
    type(*page, "stock_set_to", "7");
    save(*page);
    EXPECT_EQ(shop.stock.product("soap").stock, 7);
}

TEST_F(StockMovementFormPageTest, TheTitleAndTheSaveButtonNameTheKindInTheScreensLanguage) {
    struct Case {
        AppLang::Value lang;
        T type;
        const char* title;
        const char* save;
    };
    const Case cases[] = {
        {AppLang::en, T::stockIn, "Stock In", "Save Stock In"},
        {AppLang::hi, T::stockIn, "स्टॉक आया", "स्टॉक आया सहेजें"},
        {AppLang::mr, T::wastage, "वाया गेलेले", "वाया गेलेले जतन करा"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(AppLang(c.lang).code().toStdString());
        // The language is set before the page is opened, so the page builds its texts in it.
        AppLanguageSettings::listenable().setValue(c.lang);
        const auto page = open(c.type);
        QStringList labels;
        for (QLabel* label : page->findChildren<QLabel*>()) labels << label->text();
        EXPECT_TRUE(labels.contains(QString::fromUtf8(c.title))) << labels.join(" | ").toStdString();
        EXPECT_EQ(child<PrimaryButton>(*page, "stock_save")->label(), QString::fromUtf8(c.save));
    }
    // The language is shared by the whole program, and other tests compare English texts, so it is
    // put back. The checks in the loop are EXPECTs, which let a failed case still reach this line.
    AppLanguageSettings::listenable().setValue(AppLang::en);
}

// With no product there is no current stock to count from, so the preview stays empty even with a
// quantity typed. The save must end in the form's own message and leave the ledger empty.
TEST_F(StockMovementFormPageTest, WithoutAProductNothingIsPosted) {
    auto page = open(T::stockIn);
    type(*page, "stock_qty", "4");
    EXPECT_EQ(page->previewText(), "");
    save(*page);
    EXPECT_EQ(shop.lastToast()->message, "Please select a product first.");
    EXPECT_TRUE(shop.stock.movements().isEmpty());
}

// The right is already missing when the page opens, yet the page can still be filled in; the
// refusal comes on the press of save. Purchases and purchase returns hang on the purchases right,
// stock in on the stock right.
TEST_F(StockMovementFormPageTest, ARoleThatLostTheRightIsRefusedOnSave) {
    struct Case {
        const char* name;
        T type;
        AppPermission denied;
    };
    const Case rows[] = {
        {"stock in without the stock right", T::stockIn, AppPermission::stock},
        {"purchase without the purchases right", T::purchase, AppPermission::purchases},
        {"purchase return without the purchases right", T::purchaseReturn, AppPermission::purchases},
    };
    for (const Case& row : rows) {
        SCOPED_TRACE(row.name);
        // Replaces the whole set, so each row runs with just one right missing.
        shop.denied = {row.denied};
        auto page = open(row.type, shop.stock.product("soap"));
        type(*page, "stock_qty", "1");
        save(*page);
        ASSERT_TRUE(shop.lastToast());
        EXPECT_EQ(shop.lastToast()->title, "Access denied");
        EXPECT_TRUE(shop.stock.movements().isEmpty());
    }
}

// The 14 added products, rice and soap make 16, more than the 12 rows the picker shows. At 179 ms
// after typing the old rows must still stand; the next millisecond completes the pause and leaves
// only rice.
TEST_F(StockMovementFormPageTest, ThePickerFollowsTheSearchOnlyAfterThePauseAndShowsTwelveAtMost) {
    for (int i = 0; i < 14; ++i) shop.storeProduct(test::StockTestShop::productOf(QStringLiteral("dal%1").arg(i), 1));
    auto page = open(T::stockIn);
    EXPECT_EQ(pickerRows(*page), StockMovementFormPage::kPickerRows);
    QTest::keyClicks(child<QLineEdit>(*page, "stock_search"), "ric");
    shop.timers.advance(StockMovementFormPage::kSearchDelayMs - 1);
    EXPECT_EQ(pickerRows(*page), StockMovementFormPage::kPickerRows);
    shop.timers.advance(1);
    EXPECT_EQ(pickerRows(*page), 1);
    // Typed without selecting first, so the query grows to "ricx", which matches no product and
    // brings up the empty notice in place of rows.
    QTest::keyClicks(child<QLineEdit>(*page, "stock_search"), "x");
    shop.timers.advance(StockMovementFormPage::kSearchDelayMs);
    EXPECT_EQ(pickerRows(*page), 0);
    EXPECT_NE(page->findChild<QLabel*>("stockNoProducts"), nullptr);
}

// The batch field must be absent for each kind in the loop even with batches on, and for stock in
// when the shop keeps none. The second half follows a batch number and an expiry date from the
// form into the stored lot.
TEST_F(StockMovementFormPageTest, BatchFieldsShowOnlyForIncomingKindsAndTheirValuesReachTheLot) {
    for (T kind : {T::stockOut, T::purchaseReturn, T::adjustment, T::damage})
        EXPECT_EQ(open(kind, std::nullopt, true)->findChild<QLineEdit*>("stock_batch"), nullptr);
    EXPECT_EQ(open(T::stockIn, std::nullopt, false)->findChild<QLineEdit*>("stock_batch"), nullptr);

    auto page = open(T::stockIn, shop.stock.product("rice"), true);
    type(*page, "stock_qty", "6");
    type(*page, "stock_batch", "  B-9 ");
    // Taken from the shop's clock, which the page also uses, so the expected dates don't depend on
    // the day the test runs.
    const QDate today = QDateTime::fromMSecsSinceEpoch(shop.stock.clock.nowMs()).date();
    answer = today.addDays(90);
    QTest::mouseClick(child<QPushButton>(*page, "stock_expiry_date"), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].initial, today.addDays(365));
    EXPECT_EQ(asked[0].last, today.addDays(3650));
    EXPECT_EQ(child<QPushButton>(*page, "stock_expiry_date")->text(),
              QStringLiteral("Exp %1/%2/%3").arg(answer->day()).arg(answer->month()).arg(answer->year()));
    answer.reset();  // a cancelled choice keeps the date
    QTest::mouseClick(child<QPushButton>(*page, "stock_expiry_date"), Qt::LeftButton);
    save(*page);

    // The lot is looked up as "B-9", so the spaces typed around the number must have been trimmed,
    // and its expiry must be the first choice, not the cancelled one.
    const QList<StockLot> lots = shop.stock.lots("rice");
    const auto batch = std::find_if(lots.begin(), lots.end(), [](const StockLot& lot) { return lot.batchNo == "B-9"; });
    ASSERT_NE(batch, lots.end());
    ASSERT_TRUE(batch->expiry.has_value());
    EXPECT_EQ(batch->expiry->date(), today.addDays(90));
}

}  // namespace
}  // namespace morvane
