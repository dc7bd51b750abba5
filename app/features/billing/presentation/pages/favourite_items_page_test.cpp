// The quick items page over the real sale engine: favourites first and the rest by category,
// a resume that never throws a sale in progress away, and the favourites chosen in the sheet.
#include "features/billing/presentation/pages/favourite_items_page.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "features/billing/presentation/bloc/billing_bloc.h"
#include "tests/support/counter_screen_rig.h"

namespace morvane {
namespace {

// The rig is declared before the page, so C++ destroys the page first. The page is built on the
// rig's services and must not outlive them.
struct Quick {
    test::CounterScreenRig rig;
    std::unique_ptr<FavouriteItemsPage> page;

    // The page is built here and not in a constructor, so a test can stock the rig first and have
    // those products in the page's first build.
    void open() {
        page = std::make_unique<FavouriteItemsPage>(rig.services());
        page->resize(800, 1000);
        page->show();
        rig.settle();
    }
    // A failed ASSERT_NE ends only this helper, and the calling test runs on. The lookup by
    // QAbstractButton lets one helper press chips, push buttons and the held bill banner alike.
    void click(const QString& name) {
        auto* button = page->findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        rig.settle();
    }
    // The index is built afresh from the engine's cart on each call, so this checks the sale
    // itself and not what the page displays.
    double qtyOf(const QString& id) { return CartQtyIndex::fromCart(rig.checkout.sale.state().cartItems).qtyOf(id); }
    // Sections and ids keep the page's order, so comparing the lists checks the order as well as
    // the contents.
    QStringList titles() {
        QStringList shown;
        for (const FavouriteItemsPage::Section& s : page->sections()) {
            QStringList ids;
            for (const Product& p : s.products) ids << p.id;
            shown << s.title + QStringLiteral(": ") + ids.join(QLatin1Char(','));
        }
        return shown;
    }
};

TEST(FavouriteItemsPageTest, FavouritesComeFirstOnceAndTheRestGoByCategoryWithBlankOnesUnderOther) {
    Quick q;
    // Tea is both a favourite and a drink, and is expected under Favourites only.
    q.rig.stock(QStringLiteral("tea"), 5, 120, QStringLiteral("Tea"), [](Product& p) {
        p.isFavourite = true;
        p.category = QStringLiteral("Drinks");
    });
    q.rig.stock(QStringLiteral("coffee"), 5, 200, QStringLiteral("Coffee"), [](Product& p) { p.category = QStringLiteral("Drinks"); });
    // A category of two spaces counts as blank, so bag is expected to share one section with
    // twine, whose category really is named Other.
    q.rig.stock(QStringLiteral("bag"), 5, 10, QStringLiteral("Bag"), [](Product& p) { p.category = QStringLiteral("  "); });
    q.rig.stock(QStringLiteral("twine"), 5, 10, QStringLiteral("Twine"), [](Product& p) { p.category = QStringLiteral("Other"); });
    q.rig.stock(QStringLiteral("old"), 5, 10, QStringLiteral("Old"), [](Product& p) { p.isActive = false; });
    q.open();
    EXPECT_EQ(q.titles(), (QStringList{QStringLiteral("Favourites: tea"), QStringLiteral("Drinks: coffee"),
                                       QStringLiteral("Other: bag,twine")}));
    // Picking a category drops the other categories, but the favourites stay on top.
    q.click(QStringLiteral("quick_category_Drinks"));
    EXPECT_EQ(q.titles(), (QStringList{QStringLiteral("Favourites: tea"), QStringLiteral("Drinks: coffee")}));
    q.click(QStringLiteral("quick_category_Drinks"));
    EXPECT_EQ(q.page->category(), QStringLiteral("all")) << "the selected chip again returns to All";
}

TEST(FavouriteItemsPageTest, ResumingAHeldBillParksTheSaleInProgressInsteadOfDiscardingIt) {
    Quick q;
    const Product tea = q.rig.stock(QStringLiteral("tea"), 5, 120, QStringLiteral("Tea"), [](Product& p) { p.isFavourite = true; });
    const Product rice = q.rig.stock(QStringLiteral("rice"), 5, 60, QStringLiteral("Rice"));
    q.open();
    q.rig.checkout.sale.add(tea, 2);
    q.click(QStringLiteral("billSummaryHold"));
    ASSERT_TRUE(q.page->hasHeldBanner());
    q.rig.checkout.sale.add(rice, 1);  // a new customer's sale is under way

    q.click(QStringLiteral("heldBillBanner"));
    EXPECT_EQ(q.qtyOf(QStringLiteral("tea")), 2) << "the held bill is back";
    EXPECT_EQ(q.qtyOf(QStringLiteral("rice")), 0);
    // One ticket was held, the resume takes it out and parks the rice sale: 1 - 1 + 1 leaves one.
    const QList<HeldTicket> held = q.rig.held.loadAll();
    ASSERT_EQ(held.size(), 1) << "the sale that was on screen is parked, not lost";
    ASSERT_EQ(held.front().lines.size(), 1);
    EXPECT_EQ(held.front().lines.front().productId, QStringLiteral("rice"));
    EXPECT_TRUE(q.page->hasHeldBanner());
}

TEST(FavouriteItemsPageTest, WithTheHeldStoreFullAResumeKeepsTheSaleOnScreen) {
    Quick q;
    const Product rice = q.rig.stock(QStringLiteral("rice"), 100, 60, QStringLiteral("Rice"));
    q.open();
    for (int i = 0; i < HeldCartStore::kLimit; ++i) {
        q.rig.checkout.sale.add(rice, 1);
        q.click(QStringLiteral("billSummaryHold"));
    }
    // Unless every hold was stored, the resume below would find room and the refusal would not be
    // tested.
    ASSERT_EQ(q.rig.held.loadAll().size(), HeldCartStore::kLimit);
    q.rig.checkout.sale.add(rice, 3);
    q.click(QStringLiteral("heldBillBanner"));
    // Each held bill has a quantity of 1, so a 3 can only be the sale that was on screen.
    EXPECT_EQ(q.qtyOf(QStringLiteral("rice")), 3);
    EXPECT_EQ(q.rig.held.loadAll().size(), HeldCartStore::kLimit);
    EXPECT_EQ(q.rig.toast(), QStringLiteral("Too many held bills. Resume one first."));
}

TEST(FavouriteItemsPageTest, TurningASwitchInTheSheetStoresTheFavourite) {
    Quick q;
    q.rig.stock(QStringLiteral("rice"), 5, 60, QStringLiteral("Rice"));
    q.open();
    q.click(QStringLiteral("manageFavourites"));
    auto* toggle = q.page->findChild<QCheckBox*>(QStringLiteral("favourite_switch_rice"));
    ASSERT_NE(toggle, nullptr);
    // A click without a position lands in the widget's centre, which can miss the box and text of
    // a wide checkbox, so the left edge is aimed at.
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(8, toggle->height() / 2));
    q.rig.settle();
    // The flag is read from the sale engine's stock, then from the page, which must regroup
    // without being reopened.
    EXPECT_TRUE(q.rig.checkout.sale.stock().product(QStringLiteral("rice")).isFavourite);
    EXPECT_EQ(q.titles(), QStringList{QStringLiteral("Favourites: rice")});
}

TEST(FavouriteItemsPageTest, TheBarCountsItemsAndRefusesAnEmptyBill) {
    Quick q;
    const Product dal = q.rig.stock(QStringLiteral("dal"), 5, 80, QStringLiteral("Dal"), [](Product& p) { p.unit = QStringLiteral("kg"); });
    q.open();
    // The same label is read again after the add, so the page has to change its text in place.
    auto* count = q.page->findChild<QLabel*>(QStringLiteral("billSummaryCount"));
    EXPECT_EQ(count->text(), QStringLiteral("No items selected"));
    q.click(QStringLiteral("billSummaryCashPrint"));
    EXPECT_TRUE(q.rig.checkout.sale.bills().isEmpty());
    q.rig.checkout.sale.add(dal, 1.5);
    q.rig.settle();
    EXPECT_EQ(count->text(), QStringLiteral("1.5 items in bill"));
    q.click(QStringLiteral("billSummaryCashPrint"));
    ASSERT_EQ(q.rig.checkout.sale.bills().size(), 1);
    // 1.5 kg at 80 comes to 120.
    EXPECT_EQ(q.rig.checkout.sale.bills().front().total, 120);
    // A single send also shows that the refused press on the empty bill sent nothing.
    EXPECT_EQ(q.rig.whatsAppSends.size(), 1);
}

}  // namespace
}  // namespace morvane
