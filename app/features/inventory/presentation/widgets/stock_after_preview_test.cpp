// What the stock forms promise the stock will be, for every kind of amount a person types.
#include "features/inventory/presentation/widgets/stock_after_preview.h"

#include <gtest/gtest.h>

#include "core/i18n/app_language_settings.h"

namespace morvane {
namespace {

// A product with just the fields the preview depends on, plus an id and a name. By default a pack
// holds one unit, so only the rows that name a pack and its size test the conversion from packs.
Product productWith(double stock, const QString& unit = QStringLiteral("pcs"), const QString& pack = {},
                    double unitsPerPack = 1) {
    Product product;
    product.id = QStringLiteral("p1");
    product.name = QStringLiteral("Rice");
    product.stock = stock;
    product.unit = unit;
    product.purchaseUnit = pack;
    product.unitsPerPurchase = unitsPerPack;
    return product;
}

// Runs the kinds through one table of typed texts, with nullopt standing for a form that shows no
// line. Both texts are given in each row, so a row can also show which of the two is ignored.
TEST(StockAfterPreview, EachKindAddsReducesOrSetsWhatIsTyped) {
    using T = StockMovementType;
    struct Case {
        const char* name;
        T type;
        Product product;
        const char* quantity;
        const char* newStock;
        std::optional<QString> expected;
    };
    // The pack rows use 12 units to a box: 2 boxes are 24, so 10 rises to 34 for a purchase and 30
    // falls to 6 for a return. The adjustment rows put a quantity such as 99 beside the new stock
    // 7 to show that the quantity has no say. A reduction of 5 from 3 must read -2, as the preview
    // does not stop at zero.
    const Case rows[] = {
        {"stock in adds", T::stockIn, productWith(12), "5", "", "Current stock 12 · Stock after add 17"},
        {"opening adds", T::opening, productWith(0), " 3 ", "", "Current stock 0 · Stock after add 3"},
        {"sales return adds", T::saleReturn, productWith(1), "1", "", "Current stock 1 · Stock after add 2"},
        {"a reduction may go below zero", T::stockOut, productWith(3), "5", "",
         "Current stock 3 · Stock after reduce -2"},
        {"wastage reduces", T::wastage, productWith(4), "1", "", "Current stock 4 · Stock after reduce 3"},
        {"a purchase is typed in packs", T::purchase, productWith(10, "pcs", "box", 12), "2", "",
         "Current stock 10 · Stock after add 34"},
        {"a purchase return too", T::purchaseReturn, productWith(30, "pcs", "box", 12), "2", "",
         "Current stock 30 · Stock after reduce 6"},
        {"weights keep three decimals", T::stockIn, productWith(1.5, "kg"), "0.25", "",
         "Current stock 1.5 · Stock after add 1.75"},
        {"zero shows nothing", T::stockIn, productWith(12), "0", "", std::nullopt},
        {"empty shows nothing", T::stockIn, productWith(12), "", "", std::nullopt},
        {"not a number shows nothing", T::stockIn, productWith(12), "1.2.3", "", std::nullopt},
        {"a negative quantity shows nothing", T::damage, productWith(12), "-2", "", std::nullopt},
        {"an adjustment sets the count", T::adjustment, productWith(10), "99", "7",
         "Current stock 10 · Stock after adjustment 7"},
        {"an adjustment to zero", T::adjustment, productWith(10), "", "0", "Current stock 10 · Stock after adjustment 0"},
        {"an adjustment without a number", T::adjustment, productWith(10), "5", "abc", std::nullopt},
    };
    for (const Case& row : rows) {
        // Names the row in a failure's output, since the rows share one expectation.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(stockAfterPreview(row.type, row.product, QString::fromUtf8(row.quantity),
                                    QString::fromUtf8(row.newStock)),
                  row.expected);
    }
}

// Checks that the whole sentence is translated with both figures in place, for a rise, a fall and
// a set count in Hindi and Marathi.
TEST(StockAfterPreview, ThePromiseReadsAsOneSentenceInTheScreensLanguage) {
    using T = StockMovementType;
    struct Case {
        AppLang::Value lang;
        T type;
        const char* expected;
    };
    const Case rows[] = {
        {AppLang::hi, T::stockIn, "मौजूदा स्टॉक 12 · जोड़ने के बाद स्टॉक 17"},
        {AppLang::hi, T::stockOut, "मौजूदा स्टॉक 12 · घटाने के बाद स्टॉक 7"},
        {AppLang::hi, T::adjustment, "मौजूदा स्टॉक 12 · सुधार के बाद स्टॉक 5"},
        {AppLang::mr, T::stockIn, "सध्याचा स्टॉक 12 · जोडल्यानंतर स्टॉक 17"},
        {AppLang::mr, T::stockOut, "सध्याचा स्टॉक 12 · कमी केल्यानंतर स्टॉक 7"},
        {AppLang::mr, T::adjustment, "सध्याचा स्टॉक 12 · दुरुस्तीनंतर स्टॉक 5"},
    };
    // Each row passes "5" as both the quantity and the new stock, so one call serves the three
    // kinds: from 12, a stock in gives 17, a stock out gives 7 and an adjustment gives 5.
    for (const Case& row : rows) {
        SCOPED_TRACE(std::string(AppLang(row.lang).code().toStdString()) + " " + stockMovementTypeName(row.type).toStdString());
        // The language is shared by the whole process, so it has to be set before the sentence is
        // built.
        AppLanguageSettings::listenable().setValue(row.lang);
        EXPECT_EQ(stockAfterPreview(row.type, productWith(12), QStringLiteral("5"), QStringLiteral("5")),
                  QString::fromUtf8(row.expected));
    }
    // Set back to English, because the other tests here compare English sentences and do not
    // choose a language themselves.
    AppLanguageSettings::listenable().setValue(AppLang::en);
}

// A valid quantity is passed, so the missing product alone is the reason for the empty result.
TEST(StockAfterPreview, WithoutAProductNothingShows) {
    EXPECT_EQ(stockAfterPreview(StockMovementType::stockIn, std::nullopt, QStringLiteral("5"), {}), std::nullopt);
}

}  // namespace
}  // namespace morvane
