// The words and figures a movement shows on the stock lists.
#include "features/inventory/presentation/widgets/stock_movement_texts.h"
#include "features/inventory/presentation/widgets/stock_history_row_delegate.h"

#include <gtest/gtest.h>

#include "core/i18n/app_language_settings.h"

namespace morvane {
namespace {

// The sign must follow the change in stock even when the kind could suggest otherwise. An
// adjustment appears twice, once lowering the stock from 10 to 7 and once keeping it at 4.
TEST(StockMovementTexts, DirectionFollowsTheStockNotTheKind) {
    struct Case {
        const char* name;
        StockMovement movement;
        const char* quantity;
        const char* change;
    };
    // An unchanged stock has a difference of 0, which counts as incoming and so reads "+0.0". The
    // sale takes 1 to -0.5, a difference of -1.5, and shows that a stock below zero is written
    // with its minus.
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

// The wording "/unit" is English, so this relies on the language being English when the test
// starts; the tests that change it set it back.
TEST(StockMovementTexts, UnitCostShowsOnlyWhenThereIsOneWithTwoDecimals) {
    EXPECT_EQ(movementUnitCost({.unitCost = 0}), "");
    EXPECT_EQ(movementUnitCost({.unitCost = 12.5}), "₹12.50/unit");
    // 0.125 is held exactly in binary, so this is a true tie between 0.12 and 0.13, and it is
    // expected to go up.
    EXPECT_EQ(movementUnitCost({.unitCost = 0.125}), "₹0.13/unit");
}

// 14:30 must turn into 02:30 PM with its leading zero, and the flag must add the year and change
// nothing else.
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
    // A sample of kinds over the three languages pins the exact words; the loop further down
    // covers the remaining kinds more loosely.
    const Case cases[] = {
        {AppLang::en, T::damage, "Damaged Stock"},   {AppLang::hi, T::stockIn, "स्टॉक आया"},
        {AppLang::hi, T::damage, "टूटा-फूटा स्टॉक"},  {AppLang::hi, T::saleVoid, "रद्द बिक्री"},
        {AppLang::mr, T::stockOut, "साठा गेला"},     {AppLang::mr, T::opening, "सुरुवातीचा साठा"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(stockMovementTypeName(c.type).toStdString() + " " + AppLang(c.lang).code().toStdString());
        // The setting is global to the process and is read when the text is made, so it goes
        // before the call.
        AppLanguageSettings::listenable().setValue(c.lang);
        EXPECT_EQ(shownMovementKind(c.type), QString::fromUtf8(c.shown));
    }
    // Every kind a person can post has a rendering, so none falls back to its English.
    AppLanguageSettings::listenable().setValue(AppLang::hi);
    // unknown is left out on purpose, as shownMovementKind answers it with the stored label and
    // the comparison would fail.
    for (T type : {T::stockIn, T::stockOut, T::purchase, T::adjustment, T::sale, T::saleVoid, T::saleReturn,
                   T::purchaseReturn, T::damage, T::wastage, T::opening})
        EXPECT_NE(shownMovementKind(type), stockMovementTypeLabel(type)) << stockMovementTypeName(type).toStdString();
    // Still in Hindi: the currency sign and the figure stay as they are and only the word for the
    // unit changes.
    EXPECT_EQ(movementUnitCost({.unitCost = 12.5}), "₹12.50/इकाई");
    EXPECT_EQ(stockMovementTypeLabel(T::stockIn), "Stock In") << "the stored label follows no language";
    // The checks above are EXPECT and not ASSERT, so a failed one does not stop the test before
    // the language is set back.
    AppLanguageSettings::listenable().setValue(AppLang::en);
}

// A history row's details: the supplier and the reference in the screens' language, and a
// dish's ingredient movement without the context its poster finds it by.
TEST(StockMovementTexts, AHistoryRowsDetailsReadInTheScreensLanguageWithoutThePostersContext) {
    // This movement has no note, so exactly two lines are expected, with the supplier before the
    // reference.
    const StockMovement bought{.supplier = "Asha Traders", .referenceNo = "INV-9"};
    // Everything from "|ctx:" on is the context that must not reach the row.
    const StockMovement ingredient{.note = "Ingredient recipe|ctx:SALE:B1:P7:0.000:2.000"};
    // This note matches none of the program's wordings, so it stands for text typed by a person.
    const StockMovement typed{.note = "Counter restock"};
    EXPECT_EQ(StockHistoryRowDelegate::detailLines(bought), (QStringList{"Supplier: Asha Traders", "Ref: INV-9"}));
    EXPECT_EQ(StockHistoryRowDelegate::detailLines(ingredient), QStringList{"Ingredient recipe"});
    EXPECT_EQ(StockHistoryRowDelegate::detailLines(typed), QStringList{"Counter restock"});
    AppLanguageSettings::listenable().setValue(AppLang::hi);
    // Only the label around each value is translated; the supplier's name and the reference number
    // must come through unchanged.
    EXPECT_EQ(StockHistoryRowDelegate::detailLines(bought), (QStringList{"सप्लायर: Asha Traders", "संदर्भ: INV-9"}));
    AppLanguageSettings::listenable().setValue(AppLang::mr);
    EXPECT_EQ(StockHistoryRowDelegate::detailLines(bought), (QStringList{"पुरवठादार: Asha Traders", "संदर्भ: INV-9"}));
    AppLanguageSettings::listenable().setValue(AppLang::en);
}

// The notes the program writes on a movement read in the screens' language, the name or number
// after its own words kept; a note a person typed, or one that only begins like the program's,
// reads as it was written.
TEST(StockMovementTexts, TheProgramsOwnNotesReadInTheScreensLanguage) {
    struct Case {
        const char* stored;
        const char* hindi;
        const char* marathi;
    };
    // The first rows are whole notes, matched exactly. Those from "Ingredient for Masala tea" on
    // carry a name or number after the leading words, and the translations show it moving to the
    // front where the language wants that. The returned ingredient is translated on both sides of
    // its joint, while "left out overnight" after a joint matches nothing and stays. The last
    // three must come back untouched: a typed note, leading words with nothing after them, and a
    // note that merely begins like "POS sale".
    const Case cases[] = {
        {"POS sale", "काउंटर बिक्री", "काउंटर विक्री"},
        {"Restock", "स्टॉक भरें", "स्टॉक भरा"},
        {"Physical stock correction", "गिनती से स्टॉक सुधार", "मोजणीनुसार साठा दुरुस्ती"},
        {"Voided bill — stock restored", "रद्द बिल — स्टॉक वापस जोड़ा", "रद्द बिल — साठा परत जोडला"},
        {"Edited bill — previous sale reversed", "बदला गया बिल — पिछली बिक्री उलटी गई",
         "बदललेले बिल — आधीची विक्री उलटवली"},
        {"Exchange not saved — stock restored", "अदला-बदली सहेजी नहीं गई — स्टॉक वापस जोड़ा",
         "अदलाबदल जतन झाली नाही — साठा परत जोडला"},
        {"Checkout interrupted — stock restored", "चेकआउट अधूरा रहा — स्टॉक वापस जोड़ा",
         "चेकआउट अपूर्ण राहिले — साठा परत जोडला"},
        {"Opening stock on item create", "आइटम बनाते समय शुरुआती स्टॉक", "आयटम बनवताना सुरुवातीचा साठा"},
        {"Stock set on item", "आइटम पर स्टॉक तय किया", "आयटमवर साठा ठरवला"},
        {"Opening stock from CSV import", "CSV आयात से शुरुआती स्टॉक", "CSV आयातातून सुरुवातीचा साठा"},
        {"Stock set from CSV import", "CSV आयात से स्टॉक तय किया", "CSV आयातातून साठा ठरवला"},
        {"Ingredient recipe", "रेसिपी की सामग्री", "रेसिपीचे साहित्य"},
        {"Ingredient for Masala tea", "Masala tea के लिए सामग्री", "Masala tea साठी साहित्य"},
        {"Ingredient restored for Masala tea", "Masala tea की सामग्री वापस जोड़ी",
         "Masala tea चे साहित्य परत जोडले"},
        {"Ingredient returned for Masala tea · RETURN cn-r-7f3a",
         "Masala tea · वापसी cn-r-7f3a की सामग्री वापसी में जोड़ी",
         "Masala tea · परत cn-r-7f3a चे साहित्य परतीत जोडले"},
        {"Ingredient recipe batch PB-7", "सामग्री रेसिपी बैच PB-7", "साहित्य रेसिपी बॅच PB-7"},
        {"Preparation batch PB-7", "तैयारी का बैच PB-7", "तयारीची बॅच PB-7"},
        {"Wastage: Spoiled · left out overnight", "बर्बादी: Spoiled · left out overnight",
         "वाया गेलेले: Spoiled · left out overnight"},
        {"RETURN CN-20260301-0001", "वापसी CN-20260301-0001", "परत CN-20260301-0001"},
        {"Counter restock", "Counter restock", "Counter restock"},
        {"Ingredient for ", "Ingredient for ", "Ingredient for "},
        {"POS sale of the morning", "POS sale of the morning", "POS sale of the morning"},
    };
    // Each note is read in all three languages in turn, so a row also shows that the stored text
    // gives the right result after a switch.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const QString stored = QString::fromUtf8(c.stored);
        AppLanguageSettings::listenable().setValue(AppLang::en);
        EXPECT_EQ(shownMovementNote(stored), stored) << "English reads the note as stored";
        AppLanguageSettings::listenable().setValue(AppLang::hi);
        EXPECT_EQ(shownMovementNote(stored), QString::fromUtf8(c.hindi));
        AppLanguageSettings::listenable().setValue(AppLang::mr);
        EXPECT_EQ(shownMovementNote(stored), QString::fromUtf8(c.marathi));
    }
    // A history row shows it so, without the recipe poster's context.
    AppLanguageSettings::listenable().setValue(AppLang::hi);
    // Goes through detailLines to check the order of its two steps: with the context still
    // attached, the note would not equal "Ingredient recipe" and would stay in English.
    EXPECT_EQ(StockHistoryRowDelegate::detailLines({.note = "Ingredient recipe|ctx:SALE:B1:P7:0.000:2.000"}),
              QStringList{"रेसिपी की सामग्री"});
    // Leaves the shared language in English for whichever test runs next.
    AppLanguageSettings::listenable().setValue(AppLang::en);
}

}  // namespace
}  // namespace morvane
