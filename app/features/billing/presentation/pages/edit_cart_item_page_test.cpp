// The line editor sends one event per property and nothing it was not asked for: a stored
// 12.5 % stays 12.5 when untouched, rupees off become a percent of the line's old price, and a
// field holding no plain decimal is refused where it stands.
#include "features/billing/presentation/pages/edit_cart_item_page.h"

#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QPointer>
#include <QDateTime>
#include <QRadioButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "core/i18n/app_language_settings.h"
#include "core/widgets/primary_button.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "tests/support/sale_test_shop.h"

namespace morvane {
namespace {

// Each test starts with one line in the cart: two of a tea at 150 with MRP 160, ten in stock, and
// a stored discount of 12.5 %.
class EditCartItemPageTest : public ::testing::Test {
protected:
    EditCartItemPageTest() {
        host.resize(1280, 800);
        // The host has to be shown, because a child of a hidden window reports itself as not
        // visible and the visibility checks would mean nothing.
        host.show();
        Product tea = shop.stored(QStringLiteral("tea"), 10, 150);
        tea.mrp = 160;
        shop.stock().store(tea);
        shop.add(tea, 2);
        shop.bloc().add(SetLineDiscountEvent{line().lineId, 12.5});
    }
    // Reads the cart anew on each call, so it gives the line as it is after the events. Tests that
    // compare across a save take a copy first.
    const CartItem& line() { return shop.state().cartItems.front(); }
    EditCartItemPage* open(CheckoutSwitches switches = {}) {
        editor = new EditCartItemPage({.billing = shop.bloc(), .lots = lots, .switches = switches, .lineId = line().lineId},
                                      &host);
        return editor;
    }
    QLineEdit* field(const char* name) { return editor->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    void save() {
        // PrimaryButton wraps the real button, which is the one that must get the click. The
        // events are then run to let the page's delayed closing go ahead.
        QTest::mouseClick(editor->findChild<PrimaryButton*>(QStringLiteral("editCartItemSave"))->button(),
                          Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    // The order matters: lots is built from the shop, and destruction runs backwards, so the host
    // deletes any page still open before the lots and the shop that page refers to.
    test::SaleTestShop shop;
    StockLotStore lots{shop.stock().boxes().lots, shop.stock().clock};
    QWidget host;
    QPointer<EditCartItemPage> editor;
};

TEST_F(EditCartItemPageTest, AnUntouchedLineKeepsItsStoredPercentAndPrice) {
    open();
    EXPECT_EQ(field("editCartItemDiscount")->text(), QStringLiteral("12.5"));
    EXPECT_EQ(field("editCartItemQty")->text(), QStringLiteral("2"));
    const CartItem before = line();
    save();
    // Compares the whole line: save() sends its quantity, discount, note and price events even for
    // untouched fields, and together they must change nothing.
    EXPECT_EQ(line(), before);
    // Closing hides the page first and deletes it later, so either state is accepted.
    EXPECT_TRUE(editor.isNull() || !editor->isVisible()) << "Save closes the page";
}

TEST_F(EditCartItemPageTest, RupeesOffBecomeAPercentOfTheOldPriceAndANewPriceIsForThisBill) {
    open();
    field("editCartItemRupeesOff")->setText(QStringLiteral("20"));
    // Competes with the 20 rupees above and must lose to them.
    field("editCartItemDiscount")->setText(QStringLiteral("50"));
    field("editCartItemPrice")->setText(QStringLiteral("140"));
    field("editCartItemQty")->setText(QStringLiteral("3"));
    field("editCartItemNote")->setText(QStringLiteral("  less sugar "));
    save();
    // The base is the old 150 and not the 140 typed in the same save, which gives 13.33 %.
    EXPECT_NEAR(line().discountPercent, 20.0 / 150 * 100, 1e-9) << "the percent typed is replaced";
    EXPECT_EQ(line().priceOverride, 140);
    EXPECT_EQ(line().quantity, 3);
    EXPECT_EQ(line().note, QStringLiteral("less sugar"));
}

TEST_F(EditCartItemPageTest, AFieldWithNoPlainDecimalIsRefusedAndNothingIsSent) {
    // A lenient number parser could accept these as numbers; the field takes plain decimals only.
    for (const char* text : {"1e308", "NaN", "Infinity"}) {
        SCOPED_TRACE(text);
        open();
        const CartItem before = line();
        field("editCartItemQty")->setText(QString::fromLatin1(text));
        save();
        EXPECT_EQ(line(), before);
        ASSERT_FALSE(editor.isNull());
        EXPECT_TRUE(editor->isVisible());
        EXPECT_TRUE(editor->findChild<QLabel*>(QStringLiteral("editCartItemQtyError"))->isVisible());
        // A refused save leaves the page open, so it is deleted by hand before the next text opens
        // another on the same host.
        delete editor;
    }
}

TEST_F(EditCartItemPageTest, TheCatalogPriceClearsTheOverrideAndAnEmptyPriceKeepsIt) {
    // The line starts with an override of 120 so that the empty field has something to keep.
    shop.bloc().add(SetLinePriceEvent{line().lineId, 120});
    open();
    field("editCartItemPrice")->clear();
    save();
    EXPECT_EQ(line().priceOverride, 120);
    open();
    // Off the catalogue's 150 by 0.004, which is within the money tolerance and so counts as the
    // same price.
    field("editCartItemPrice")->setText(QStringLiteral("150.004"));
    save();
    EXPECT_EQ(line().priceOverride, std::nullopt);
}

TEST_F(EditCartItemPageTest, AQuantityOfNothingTakesTheLineOff) {
    open();
    field("editCartItemQty")->setText(QStringLiteral("0"));
    save();
    // Also covers the discount, note and price events, which are sent after the line has gone.
    EXPECT_TRUE(shop.state().cartItems.isEmpty());
}

TEST_F(EditCartItemPageTest, TheStockHintShowsOnlyWhereSalesStopAtTheShelf) {
    open({.allowOversell = false});
    bool hinted = false;
    // Searches all labels for the full text, since the hint line has no object name of its own.
    for (QLabel* label : editor->findChildren<QLabel*>())
        hinted = hinted || label->text() == QStringLiteral("In stock: 10 · MRP ₹160.00");
    EXPECT_TRUE(hinted);
    delete editor;
    open({.allowOversell = true});
    for (QLabel* label : editor->findChildren<QLabel*>()) EXPECT_FALSE(label->text().startsWith(QStringLiteral("In stock")));
}

TEST_F(EditCartItemPageTest, ABatchIsSentOnlyWhenChosenAndAnExpiredOneCannotBe) {
    const auto lot = [](const char* id, const char* batch, int year, double price) {
        return StockLot{.id = id, .productId = "tea", .batchNo = batch, .expiry = QDateTime(QDate(year, 1, 5), QTime(0, 0)),
                        .qty = 4, .sellingPrice = price, .mrp = 170, .source = "PURCHASE", .createdAtMs = 1, .ownPrices = true};
    };
    // Stored out of order on purpose: by expiry they run old (2020), soon (2098), late (2099). The
    // far years keep the last two from expiring while the test is in use.
    shop.stock().store(lot("late", "B2", 2099, 0));
    shop.stock().store(lot("old", "B0", 2020, 0));
    shop.stock().store(lot("soon", "B1", 2098, 145));
    open({.batches = true});
    auto* expired = editor->findChild<QRadioButton*>(QStringLiteral("editCartItemLot_old"));
    auto* first = editor->findChild<QRadioButton*>(QStringLiteral("editCartItemLot_soon"));
    ASSERT_TRUE(expired && first);
    EXPECT_FALSE(expired->isEnabled());
    EXPECT_TRUE(expired->isChecked()) << "the first lot by expiry shows as chosen, expired or not";
    EXPECT_TRUE(first->text().contains(QStringLiteral("Batch B1\nQty 4 · Exp 05 Jan 2098 · ₹145.00 · MRP ₹170.00")));
    // Saves without touching a batch, to show that the checked default is not sent.
    save();
    EXPECT_EQ(line().lotId, QString()) << "shown as chosen is not chosen: the sale keeps its own pick";

    open({.batches = true});
    // Clicks near the left edge, where the round mark is drawn, because the middle of a wide row
    // can lie beyond the part of a radio button that takes clicks.
    QTest::mouseClick(editor->findChild<QRadioButton*>(QStringLiteral("editCartItemLot_late")), Qt::LeftButton,
                      {}, QPoint(8, 8));
    save();
    EXPECT_EQ(line().lotId, QStringLiteral("late"));
    EXPECT_EQ(line().batchNo, QStringLiteral("B2"));
    EXPECT_EQ(line().lotMrp, 170);
}

TEST_F(EditCartItemPageTest, TheBatchChoicesReadInTheScreensLanguage) {
    struct Case {
        AppLang::Value lang;
        const char* openLot;       // no batch, no expiry: the product's own prices
        const char* expiredStart;  // a batch's title
        const char* expiredEnd;    // how an expired batch's line ends
    };
    const Case cases[] = {
        {AppLang::en, "Open stock\nQty 4 · ₹150.00 · MRP ₹160.00", "Batch B0\n", " · Expired"},
        {AppLang::hi, "खुला स्टॉक\nमात्रा 4 · ₹150.00 · MRP ₹160.00", "बैच B0\n", " · एक्सपायर्ड"},
        {AppLang::mr, "खुला स्टॉक\nनग 4 · ₹150.00 · MRP ₹160.00", "बॅच B0\n", " · मुदत संपलेले"},
    };
    // With no batch number, expiry or prices of its own, this lot must show the product's 150 and
    // 160.
    shop.stock().store(StockLot{.id = "open", .productId = "tea", .qty = 4, .source = "OPEN", .createdAtMs = 1});
    shop.stock().store(StockLot{.id = "old", .productId = "tea", .batchNo = "B0",
                                .expiry = QDateTime(QDate(2020, 1, 5), QTime(0, 0)), .qty = 4, .source = "PURCHASE",
                                .createdAtMs = 2});
    for (const Case& c : cases) {
        SCOPED_TRACE(AppLang(c.lang).code().toStdString());
        // The language is set before the page opens, because its texts are fetched while it is
        // being built.
        AppLanguageSettings::listenable().setValue(c.lang);
        open({.batches = true});
        auto* openLot = editor->findChild<QRadioButton*>(QStringLiteral("editCartItemLot_open"));
        auto* expired = editor->findChild<QRadioButton*>(QStringLiteral("editCartItemLot_old"));
        ASSERT_TRUE(openLot && expired);
        EXPECT_EQ(openLot->text(), QString::fromUtf8(c.openLot));
        EXPECT_TRUE(expired->text().startsWith(QString::fromUtf8(c.expiredStart))) << expired->text().toStdString();
        // "Expired" must come last, which also shows that an expired lot gets no near-expiry mark
        // after it.
        EXPECT_TRUE(expired->text().endsWith(QString::fromUtf8(c.expiredEnd))) << expired->text().toStdString();
        delete editor;
    }
    // The language is shared by the whole process, so it goes back to English for the tests that
    // follow.
    AppLanguageSettings::listenable().setValue(AppLang::en);
}

TEST_F(EditCartItemPageTest, AMissingLineOnlyCloses) {
    editor = new EditCartItemPage({.billing = shop.bloc(), .lots = lots, .switches = {}, .lineId = "gone"}, &host);
    EXPECT_NE(editor->findChild<QLabel*>(QStringLiteral("editCartItemMissing")), nullptr);
    editor->save();
    // The one line already in the cart must still be there, since a page without a line closes
    // with no event sent.
    EXPECT_EQ(shop.state().cartItems.size(), 1);
}

}  // namespace
}  // namespace morvane
