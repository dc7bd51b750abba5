// A custom item needs a name, a price of 0 or more and a quantity above 0, typed as plain decimals.
#include "features/billing/presentation/widgets/custom_item_sheet.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include "tests/support/widget_application.h"

namespace morvane {
namespace {

// Runs the reading over a table of typed texts, then checks the product that a draft becomes.
TEST(CustomItemSheet, TheFormReadsOnlyWhatMakesAnItem) {
    struct Case {
        const char* name;
        const char* price;
        const char* qty;
        std::optional<CustomItemDraft> expected;
    };
    // The two good rows cover trimming, the grouping comma and a price of zero. Each refused row
    // has just one bad field, so a failure points to one rule.
    const Case cases[] = {
        {" Alteration ", "1,250", "1", CustomItemDraft{"Alteration", 1250, 1}},
        {"Gift wrap", "0", "2", CustomItemDraft{"Gift wrap", 0, 2}},
        {"Gift wrap", "10", "0", std::nullopt},
        {"   ", "10", "1", std::nullopt},
        {"Gift wrap", "", "1", std::nullopt},
        {"Gift wrap", "-5", "1", std::nullopt},
        {"Gift wrap", "1e308", "1", std::nullopt},
        {"Gift wrap", "NaN", "1", std::nullopt},
        {"Gift wrap", "10", "Infinity", std::nullopt},
    };
    for (const Case& row : cases) {
        // Names the failing row in the output, for example "Gift wrap/-5/1".
        SCOPED_TRACE(std::string(row.name) + "/" + row.price + "/" + row.qty);
        EXPECT_EQ(customItemFrom(QString::fromLatin1(row.name), QString::fromLatin1(row.price),
                                 QString::fromLatin1(row.qty)),
                  row.expected);
    }
    const Product product = customBillProduct({"Alteration", 250, 1});
    EXPECT_TRUE(product.id.startsWith(QStringLiteral("custom-")));
    EXPECT_EQ(product.category, QStringLiteral("Custom"));
    EXPECT_EQ(product.gstRate, 0);
    EXPECT_NE(customBillProduct({"Alteration", 250, 1}).id, product.id) << "two adds, two lines";
}

// Enter in any field of the sheet adds the item, as the button does.
TEST(CustomItemSheet, EnterInEveryFieldAddsTheItem) {
    // Qt cannot create widgets without an application object.
    test::needApplication();
    for (const char* field : {"customItemName", "customItemPrice", "customItemQty"}) {
        SCOPED_TRACE(field);
        QWidget host;
        host.resize(1280, 800);
        host.show();
        // The coroutine runs at once up to its first wait, so the fields can already be found
        // under the host when this call returns.
        QCoro::Task<std::optional<CustomItemDraft>> sheet = showCustomItemSheet(&host, QStringLiteral("Gift wrap"));
        // The name is passed in and the quantity starts at 1, so the price is the one field left
        // to fill.
        host.findChild<QLineEdit*>("customItemPrice")->setText(QStringLiteral("1,250.50"));
        QTest::keyClick(host.findChild<QLineEdit*>(field), Qt::Key_Return);
        // Runs the event loop while the sheet closes. It is an ASSERT because waiting below for a
        // task that never ends would hang the test.
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.isReady(); }));
        EXPECT_EQ(QCoro::waitFor(std::move(sheet)), (CustomItemDraft{"Gift wrap", 1250.5, 1}));
    }
}

}  // namespace
}  // namespace morvane
