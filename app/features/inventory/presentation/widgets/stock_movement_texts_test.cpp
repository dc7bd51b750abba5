// The words and figures a movement shows on the stock lists.
#include "features/inventory/presentation/widgets/stock_movement_texts.h"
#include "features/inventory/presentation/widgets/stock_history_row_delegate.h"

#include <gtest/gtest.h>

#include "core/i18n/app_language_settings.h"

namespace morvane {
namespace {

TEST(StockMovementTexts, DirectionFollowsTheStockNotTheKind) {
    struct Case {
        const char* name;
        StockMovement movement;
        const char* quantity;
        const char* change;
    };
    const Case rows[] = {
        {"a stock in", {.type = StockMovementType::stockIn, .quantity = 5, .previousStock = 2, .newStock = 7},
         "+5.0", "2.0 → 7.0"},
        {"a count that lowered the stock",
         {.type = StockMovementType::adjustment, .quantity = 3, .previousStock = 10, .newStock = 7}, "-3.0",
         "10.0 → 7.0"},
        {"a count that kept it", {.type = StockMovementType::adjustment, .quantity = 0, .previousStock = 4, .newStock = 4},
         "+0.0", "4.0 → 4.0"},
        {"a sale into minus", {.type = StockMovementType::sale, .quantity = 1.5, .previousStock = 1, .newStock = -0.5},
         "-1.5", "1.0 → -0.5"},
    };
    for (const Case& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(movementSignedQuantity(row.movement), row.quantity);
        EXPECT_EQ(movementStockChange(row.movement), QString::fromUtf8(row.change));
    }
}

TEST(StockMovementTexts, UnitCostShowsOnlyWhenThereIsOneWithTwoDecimals) {
    EXPECT_EQ(movementUnitCost({.unitCost = 0}), "");
    EXPECT_EQ(movementUnitCost({.unitCost = 12.5}), "₹12.50/unit");
    EXPECT_EQ(movementUnitCost({.unitCost = 0.125}), "₹0.13/unit");
}

TEST(StockMovementTexts, TimesUseTheTwelveHourClockInEnglish) {
    const StockMovement movement{.createdAt = QDateTime(QDate(2026, 3, 5), QTime(14, 30))};
    EXPECT_EQ(movementTime(movement, false), "05 Mar, 02:30 PM");
    EXPECT_EQ(movementTime(movement, true), "05 Mar 2026, 02:30 PM");
}

// Each kind a person posts reads in the screens' language, while the records keep its English.
TEST(StockMovementTexts, EveryKindAndAUnitCostReadInTheScreensLanguage) {
    using T = StockMovementType;
    struct Case {
        AppLang::Value lang;
        T type;
        const char* shown;
    };
    const Case cases[] = {
        {AppLang::en, T::damage, "Damaged Stock"},   {AppLang::hi, T::stockIn, "स्टॉक आया"},
        {AppLang::hi, T::damage, "टूटा-फूटा स्टॉक"},  {AppLang::hi, T::saleVoid, "रद्द बिक्री"},
        {AppLang::mr, T::stockOut, "साठा गेला"},     {AppLang::mr, T::opening, "सुरुवातीचा साठा"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(stockMovementTypeName(c.type).toStdString() + " " + AppLang(c.lang).code().toStdString());
        AppLanguageSettings::listenable().setValue(c.lang);
        EXPECT_EQ(shownMovementKind(c.type), QString::fromUtf8(c.shown));
    }
    // Every kind a person can post has a rendering, so none falls back to its English.
    AppLanguageSettings::listenable().setValue(AppLang::hi);
    for (T type : {T::stockIn, T::stockOut, T::purchase, T::adjustment, T::sale, T::saleVoid, T::saleReturn,
                   T::purchaseReturn, T::damage, T::wastage, T::opening})
        EXPECT_NE(shownMovementKind(type), stockMovementTypeLabel(type)) << stockMovementTypeName(type).toStdString();
    EXPECT_EQ(movementUnitCost({.unitCost = 12.5}), "₹12.50/इकाई");
    EXPECT_EQ(stockMovementTypeLabel(T::stockIn), "Stock In") << "the stored label follows no language";
    AppLanguageSettings::listenable().setValue(AppLang::en);
}

// A history row's details: the supplier and the reference in the screens' language, and a
// dish's ingredient movement without the context its poster finds it by.
TEST(StockMovementTexts, AHistoryRowsDetailsReadInTheScreensLanguageWithoutThePostersContext) {
    const StockMovement bought{.supplier = "Asha Traders", .referenceNo = "INV-9"};
    const StockMovement ingredient{.note = "Ingredient recipe|ctx:SALE:B1:P7:0.000:2.000"};
    const StockMovement typed{.note = "Counter restock"};
    EXPECT_EQ(StockHistoryRowDelegate::detailLines(bought), (QStringList{"Supplier: Asha Traders", "Ref: INV-9"}));
    EXPECT_EQ(StockHistoryRowDelegate::detailLines(ingredient), QStringList{"Ingredient recipe"});
    EXPECT_EQ(StockHistoryRowDelegate::detailLines(typed), QStringList{"Counter restock"});
    AppLanguageSettings::listenable().setValue(AppLang::hi);
    EXPECT_EQ(StockHistoryRowDelegate::detailLines(bought), (QStringList{"सप्लायर: Asha Traders", "संदर्भ: INV-9"}));
    AppLanguageSettings::listenable().setValue(AppLang::mr);
    EXPECT_EQ(StockHistoryRowDelegate::detailLines(bought), (QStringList{"पुरवठादार: Asha Traders", "संदर्भ: INV-9"}));
    AppLanguageSettings::listenable().setValue(AppLang::en);
}

}  // namespace
}  // namespace morvane
