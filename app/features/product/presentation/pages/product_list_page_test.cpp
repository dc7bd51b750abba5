// The Items screen driven as a person uses it, over the real product list on a temporary box:
// what the search and the chips keep, the pause before a search, scanning to find, the card's
// star, menu and delete, the list copies made off the screen thread, and the grid drawn with
// sixty items at both desktop sizes.
#include "features/product/presentation/pages/product_list_page.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

#include "core/media/product_image_helper.h"
#include "core/widgets/action_sheet.h"
#include "core/widgets/confirm_action_page.h"
#include "features/product/presentation/bloc/product_bloc.h"
#include "features/product/presentation/widgets/list_thumbnail_cache.h"
#include "features/product/presentation/widgets/product_card_delegate.h"
#include "features/product/presentation/widgets/product_list_model.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/picture_files.h"
#include "tests/support/product_screen_shop.h"
#include "tests/support/screen_png.h"

namespace morvane {
namespace {

// Builds a product on the shared stock-shop helper and sets only its category. The default stock
// of 20 lies well above the reorder level of 5, so an item counts as low or out only when a test
// passes a smaller stock.
Product item(const QString& id, const QString& category = QStringLiteral("Grocery"), double stock = 20) {
    Product product = test::StockTestShop::productOf(id, stock);
    product.category = category;
    return product;
}

// Runs the filter without a page: the index is built once from the vector, and each case asks it
// for the positions that survive.
TEST(ProductListFilter, KeepsWhatTheSearchAndTheChipsAsk) {
    Product tea = item("tea", "Drinks");
    tea.name = QStringLiteral("Assam Tea");
    tea.brand = QStringLiteral("Tata");
    tea.hsnCode = QStringLiteral("0902");
    // Both codes go into the one JSON field, and the first ends in 567897, so the case with that
    // query passes only if the search reads the extra barcodes and matches part of a code.
    tea.extraBarcodesJson = Product::encodeExtraBarcodes({"8901234567897", "XY-55"});
    Product lower = item("snack-lower", "snacks");
    Product upper = item("snack-upper", "Snacks", 3);  // low: at most the reorder level of 5
    Product off = item("off", "Snacks", 0);            // out
    // Switched off as well as out of stock, this item shows that the two status chips are
    // independent: "low" still keeps it, while "active" drops it and keeps the low but active
    // snack-upper.
    off.isActive = false;
    const std::vector<Product> products{tea, lower, upper, off};
    const ProductSearchIndex index(products);
    // One row of the table: the filter, whether stock is tracked, and the ids expected in the
    // order of the products. Filter fields a row leaves out do not narrow anything, which the
    // first row pins down with an empty filter.
    struct Case {
        const char* name;
        ProductListFilter filter;
        bool tracksStock;
        QStringList kept;
    };
    // Typed text ignores case, so "tata" finds the brand "Tata" and "drinks" finds the category
    // "Drinks", while a category chip compares exactly and separates "Snacks" from "snacks".
    const Case cases[] = {
        {"all", {}, true, {"tea", "snack-lower", "snack-upper", "off"}},
        {"part of a second barcode", {.query = "567897"}, true, {"tea"}},
        {"a brand", {.query = "tata"}, true, {"tea"}},
        {"the HSN code is not searched", {.query = "0902"}, true, {}},
        {"categories compare exactly", {.category = "Snacks"}, true, {"snack-upper", "off"}},
        {"the other spelling is another chip", {.category = "snacks"}, true, {"snack-lower"}},
        {"a category is searched", {.query = "drinks"}, true, {"tea"}},
        {"low keeps low and out", {.status = "low"}, true, {"snack-upper", "off"}},
        {"low without stock tracking keeps none", {.status = "low"}, false, {}},
        {"active", {.status = "active"}, true, {"tea", "snack-lower", "snack-upper"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList kept;
        // The matches are positions in the vector, not products, so they must be read from the
        // same, unchanged vector the index was built from. Turning them into ids also makes the
        // comparison check their order.
        for (const int position : index.matching(products, c.filter, c.tracksStock))
            kept << products[static_cast<std::size_t>(position)].id;
        EXPECT_EQ(kept, c.kept);
    }
    // Four products give three chips: the two in "Snacks" share one, and "snacks" keeps its own.
    // The result is ordered rather than taken as met, since "snacks" comes before "Snacks" in the
    // vector but after it here.
    EXPECT_EQ(productCategoryChips(products), (QStringList{"Drinks", "Snacks", "snacks"}));
}

// Holds the shop and the switches that the page's callbacks read through the captured fixture.
// Each test keeps its page in a local variable, so the page is gone before the shop it refers to.
class ProductListPageTest : public ::testing::Test {
protected:
    // Opens a page of its own window over the shop, without pull services. The callbacks read
    // tracks and scannedCode when called, so a test may change scannedCode after opening. The
    // fields must stay in the order Setup declares them, as designated initialisers require.
    std::unique_ptr<ProductListPage> open(QSize size = {1440, 900}) {
        auto page = std::make_unique<ProductListPage>(ProductListPage::Setup{
            .products = shop.products(),
            .tracksStock = [this] { return tracks; },
            .settings = shop.base.stock.boxes().settings,
            .timers = shop.base.timers,
            .scan = [this](QWidget*) -> QCoro::Task<std::optional<QString>> { co_return shop.scannedCode; },
            .makeThumbs =
                [this](const QStringList& paths) {
                    // This runs on the worker thread. The flag is noted before the copies are
                    // made, and the list of paths has no lock, so a test should read it only
                    // before the work starts or after backfillDone() is true.
                    offScreenThread = QThread::currentThread() != qApp->thread();
                    madeFor = paths;
                    ProductImageHelper::ensureThumbsFor(paths);
                },
            .navigation = shop.base.navigation(),
        });
        page->resize(size);
        page->show();
        // Lets the pending show and layout events run, so that the cards have real rectangles
        // before a test aims a click at them.
        QCoreApplication::processEvents();
        return page;
    }
    static void typeSearch(ProductListPage& page, const QString& text) {
        // Keys are added to what the field already holds: "te" followed by "a" makes "tea". The
        // pause is not advanced here; the test has to do that through the shop's timers.
        QTest::keyClicks(page.findChild<QLineEdit*>("product_search"), text);
    }
    static QListView* cardsOf(ProductListPage& page) { return page.findChild<QListView*>("product_cards"); }
    // A click on the card in `row`, at the middle or on its star or menu button.
    static void clickCard(ProductListPage& page, int row, QRect (*part)(const QRect&) = nullptr) {
        QListView* list = cardsOf(page);
        const QRect cell = list->visualRect(list->model()->index(row, 0));
        // Without a part, the click lands 50 pixels left of the cell's middle, because the right
        // side is trimmed by 120 and the left by 20: a cell 500 wide starting at 0 is hit at about
        // 200. The rectangle is in viewport coordinates, which is why the click goes to the
        // viewport and not to the list.
        const QPoint at = part ? part(cell).center() : cell.adjusted(20, 20, -120, -20).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    static QString shownBody(ProductListPage& page) {
        // Only the page on top of the stack is searched; a search from the whole window would also
        // find widgets on the hidden pages and report the wrong body.
        QWidget* current = page.findChild<QStackedWidget*>()->currentWidget();
        if (current->findChild<QListView*>("product_cards")) return "list";
        if (current->findChild<QWidget*>("product_no_match")) return "no match";
        return "other";
    }

    test::ProductScreenShop shop;
    bool tracks = true;
    // Atomic because the worker thread writes it and the test's thread reads it.
    std::atomic<bool> offScreenThread = false;
    QStringList madeFor;
};

TEST_F(ProductListPageTest, ASearchWaitsForThePauseAndFiltersOnceForTheWholeText) {
    for (const char* name : {"Tea", "Team shirt", "Rice"}) {
        Product product = item(QString::fromLatin1(name).toLower().replace(' ', '-'));
        product.name = QString::fromLatin1(name);
        shop.base.storeProduct(product);
    }
    auto page = open();
    // The spy starts after the page has opened, so the first filling of the list is not counted
    // and each reset seen later comes from a search.
    QSignalSpy resets(cardsOf(*page)->model(), &QAbstractItemModel::modelReset);
    typeSearch(*page, "te");
    shop.base.timers.advance(100);
    typeSearch(*page, "a");
    // The "a" typed at 100 ms starts the 180 ms pause again, so the search is due at 280, and this
    // step stops at 279. Had the pause still counted from "te", it would have ended at 180 and the
    // count below would already be 1.
    shop.base.timers.advance(179);
    EXPECT_EQ(resets.count(), 0);
    shop.base.timers.advance(1);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(page->filter().query, "tea");
    EXPECT_EQ(page->shownIds(), (QStringList{"tea", "team-shirt"}));

    typeSearch(*page, " ");  // the same query once trimmed: no new search
    shop.base.timers.advance(180);
    EXPECT_EQ(resets.count(), 1);
}

// Covers both outcomes of a scan: a code found among an item's extra barcodes becomes that item's
// name, and an unknown code is searched as it stands.
TEST_F(ProductListPageTest, AScannedCodeFindsItsItemByNameOrSearchesTheCode) {
    Product tea = item("tea");
    tea.name = QStringLiteral("Assam Tea");
    tea.extraBarcodesJson = Product::encodeExtraBarcodes({"8901234567897"});
    shop.base.storeProduct(tea);
    shop.base.storeProduct(item("rice"));
    auto page = open();
    shop.scannedCode = QStringLiteral("8901234567897");
    // The scan callback returns its code without suspending, so the text can be checked straight
    // after the click. The list is checked only once the search pause has been advanced.
    QTest::mouseClick(page->findChild<QAbstractButton*>("product_scan"), Qt::LeftButton);
    EXPECT_EQ(page->findChild<QLineEdit*>("product_search")->text(), "Assam Tea");
    shop.base.timers.advance(180);
    EXPECT_EQ(page->shownIds(), QStringList{"tea"});

    shop.scannedCode = QStringLiteral("0000111");
    // The field still holds "Assam Tea" from the first scan; the exact comparison below shows that
    // the new code replaces that text instead of being added to it.
    QTest::mouseClick(page->findChild<QAbstractButton*>("product_scan"), Qt::LeftButton);
    shop.base.timers.advance(180);
    EXPECT_EQ(page->findChild<QLineEdit*>("product_search")->text(), "0000111");
    EXPECT_EQ(shownBody(*page), "no match");
}

TEST_F(ProductListPageTest, WithStockTrackingOffTheLowChipShowsNoMatch) {
    tracks = false;
    // A stock of 0 would pass the low filter if stock were tracked, so the empty result can only
    // come from tracking being off.
    shop.base.storeProduct(item("out", "Grocery", 0));
    auto page = open();
    QTest::mouseClick(page->findChild<QAbstractButton*>("product_chip_low"), Qt::LeftButton);
    EXPECT_EQ(page->filter().status, "low");
    EXPECT_EQ(shownBody(*page), "no match");
    // The status filter holds one value, so choosing "active" replaces "low" and the item comes
    // back.
    QTest::mouseClick(page->findChild<QAbstractButton*>("product_chip_active"), Qt::LeftButton);
    EXPECT_EQ(page->filter().status, "active");
    EXPECT_EQ(shownBody(*page), "list");
}

TEST_F(ProductListPageTest, TheStarFlipsTheFavouriteOfTheItemAsTheListHoldsItNow) {
    shop.base.storeProduct(item("tea"));
    auto page = open();
    // A sale since the list was drawn: the star must not bring the old stock back.
    ASSERT_TRUE(shop.base.stock.repository().createMovement(
        {.productId = "tea", .type = StockMovementType::stockOut, .quantity = 5}));
    // The movement was written straight to the repository, so the product list is told to load
    // before the star is clicked. Stock goes from 20 to 15; saving a copy from the first drawing
    // would put it back to 20.
    shop.products().add(LoadProducts{true});
    clickCard(*page, 0, &ProductCardDelegate::starRect);
    EXPECT_TRUE(shop.base.stock.product("tea").isFavourite);
    EXPECT_EQ(shop.base.stock.product("tea").stock, 15);
    EXPECT_TRUE(shop.base.visited.isEmpty()) << "the star opens nothing";
}

TEST_F(ProductListPageTest, ACardOpensTheEditFormWithItsProduct) {
    shop.base.storeProduct(item("tea"));
    auto page = open();
    clickCard(*page, 0);
    ASSERT_FALSE(shop.base.visited.isEmpty());
    EXPECT_EQ(shop.base.visited.last(), "push /products/edit/tea");
    // The product travels beside the route as a std::any. The cast throws if anything other than a
    // Product was passed, which fails the test too.
    EXPECT_EQ(std::any_cast<Product>(shop.base.lastExtra).id, "tea");
}

TEST_F(ProductListPageTest, ACardsPrintLabelOpensTheLabelEditorForItsProduct) {
    shop.base.storeProduct(item("tea"));
    auto page = open();
    // The action sheet is looked up as a child of the page right after this click, and the
    // assertion stops the test before a missing sheet is used.
    clickCard(*page, 0, &ProductCardDelegate::menuRect);
    auto* sheet = page->findChild<ActionSheet*>("product_actions");
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->findChild<QWidget*>("product_action_label"), Qt::LeftButton);
    EXPECT_EQ(shop.base.visited.last(), "push /products/labels/preview");
    EXPECT_EQ(std::any_cast<Product>(shop.base.lastExtra).id, "tea");
}

TEST_F(ProductListPageTest, DeletingAsksFirstAndTheStoresAnswerShowsAsAToast) {
    shop.base.storeProduct(item("tea"));
    shop.base.storeProduct(item("rice"));
    auto page = open();
    // Cancelling comes first, on the same row that is then deleted. If cancelling removed the item
    // too, the two passes would empty the list, so the single remaining "tea" proves both answers.
    // It also shows that row 0 was "rice", although "tea" was stored first.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        clickCard(*page, 0, &ProductCardDelegate::menuRect);
        auto* sheet = page->findChild<ActionSheet*>("product_actions");
        ASSERT_NE(sheet, nullptr);
        QTest::mouseClick(sheet->findChild<QWidget*>("product_action_delete"), Qt::LeftButton);
        // processEvents() does not carry out deleteLater() here, so deferred deletions are sent by
        // hand. Otherwise a closed sheet or question could linger and be found by name or type in
        // the second pass in place of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* question = page->window()->findChild<ConfirmActionPage*>();
        ASSERT_NE(question, nullptr);
        // The answer is given by emitting the signal, not by pressing a button; the events
        // processed next let whatever the answer queued run before the list is checked.
        emit question->finished(confirm);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(page->shownIds(), QStringList{"tea"});
    EXPECT_EQ(shop.base.lastToast()->message, "Product deleted successfully");
}

TEST_F(ProductListPageTest, MissingListCopiesAreMadeOffTheScreenThreadOnceAfterAChange) {
    const QString photo = ProductImageHelper::saveBytes(test::pictureBytes({400, 400})).value().value();
    // Removes the list copy so that the photo has one missing; without this there might be nothing
    // for the back-fill to make.
    QFile::remove(ProductImageHelper::thumbPathFor(photo));
    Product tea = item("tea");
    tea.imagePath = photo;
    shop.base.storeProduct(tea);
    auto page = open();
    shop.base.timers.advance(1'000);
    EXPECT_FALSE(page->backfillQueued()) << "the state found at opening starts nothing";

    // Storing a product while the page is open changes the list state, and that change queues the
    // back-fill at once. The work itself waits 400 ms, so 399 leaves the paths empty and 1 more
    // starts it.
    shop.base.storeProduct(item("rice"));
    EXPECT_TRUE(page->backfillQueued());
    shop.base.timers.advance(399);
    EXPECT_TRUE(madeFor.isEmpty());
    shop.base.timers.advance(1);
    // The copying runs on a real thread, which the test's timers cannot advance, so this waits in
    // real time while events keep running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->backfillDone(); }));
    EXPECT_TRUE(offScreenThread);
    EXPECT_TRUE(madeFor.contains(photo));
    EXPECT_TRUE(QFile::exists(ProductImageHelper::thumbPathFor(photo)));
}

TEST_F(ProductListPageTest, AnAddFromTheFormAboveShowsItsMessageHere) {
    auto page = open();
    // The event goes straight to the product list, as if another page had sent it, so the toast
    // and the new card show that this page reacts to the state and not to its own buttons.
    shop.products().add(AddProduct{.product = item("tea")});
    EXPECT_EQ(shop.base.lastToast()->message, "Product added successfully");
    EXPECT_EQ(page->shownIds(), QStringList{"tea"});
}

// Sixty items as a shop has them: Hindi names, photos, low and out of stock, for a person to look at.
// A desktop window shows the items as a grid, however few: a list too short for its scroll bar
// still keeps the bar's room in its rows, and cards of half its width went one under the other.
TEST_F(ProductListPageTest, TwoItemsStandSideBySideOnADesktopWindowAsSixtyDo) {
    // The shop is kept between passes. The second stores item-00 and item-01 again under the same
    // ids, so the list ends at 60 rows and not 62.
    for (const int count : {2, 60}) {
        SCOPED_TRACE(count);
        for (int i = 0; i < count; ++i)
            shop.base.storeProduct(item(QStringLiteral("item-%1").arg(i, 2, 10, QLatin1Char('0'))));
        // The page's size beside the side navigation in a window of 1440 by 900: two cards a row.
        auto page = open({1168, 900});
        QListView* list = cardsOf(*page);
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == count; }));
        QCoreApplication::processEvents();
        const QRect first = list->visualRect(list->model()->index(0, 0));
        const QRect second = list->visualRect(list->model()->index(1, 0));
        EXPECT_EQ(second.top(), first.top()) << "the second card is under the first";
        // QRect::right() is the last pixel inside, so cards that touch differ by one: a first card
        // over 0 to 579 has its neighbour at 580. The check also accepts 579, a one-pixel overlap.
        EXPECT_GT(second.left(), first.right() - 1);
        EXPECT_LE(second.right(), list->viewport()->width());
    }
}

TEST_F(ProductListPageTest, TheGridOfSixtyItemsIsDrawnAtBothDesktopSizes) {
    const test::AppThemeScope theme;
    const char* const names[] = {"चाय पत्ती", "Basmati Rice 5kg", "तूर दाल", "Sunflower Oil 1L", "जीरा",
                                 "Parle-G Biscuit", "हल्दी पाउडर", "Amul Butter 500g", "Bath Soap", "गेहूं आटा"};
    const QColor colours[] = {Qt::darkCyan, Qt::darkMagenta, Qt::darkYellow, Qt::darkGreen, Qt::darkRed};
    for (int i = 0; i < 60; ++i) {
        // The remainders mix the cases across the grid: every seventh item is out of stock, and
        // the others hold 3 to 11, so some are at or below the reorder level of 5. Item 1 has 4
        // and item 8 has 11.
        Product product = item(QStringLiteral("item-%1").arg(i, 2, 10, QLatin1Char('0')),
                               i % 3 == 0 ? QStringLiteral("Staples") : QStringLiteral("Snacks"), i % 7 == 0 ? 0 : 3 + i % 9);
        // The names are UTF-8 literals, and reading them as Latin-1 would garble the Hindi ones.
        // The ten names repeat, so the number added at the end keeps all sixty different.
        product.name = QString::fromUtf8(names[i % 10]) + QStringLiteral(" %1").arg(i);
        product.price = 20 + i * 3.5;
        product.brand = i % 4 == 0 ? QStringLiteral("Tata") : QString();
        product.barcode = QStringLiteral("89012345%1").arg(i, 5, 10, QLatin1Char('0'));
        product.isFavourite = i % 5 == 0;
        // Only even items get a photo, so cards with and without one are drawn. Their numbers
        // still run through all five colours, as 0, 2, 4, 6 and 8 leave 0, 2, 4, 1 and 3.
        if (i % 2 == 0)
            product.imagePath =
                ProductImageHelper::saveBytes(test::pictureBytes({200, 200}, "jpeg", colours[i % 5])).value();
        shop.base.storeProduct(product);
    }
    for (const QSize size : {QSize(1440, 900), QSize(1280, 800)}) {
        auto page = open(size);
        // Each check repaints the cards before asking whether the thumbnails are idle, so an idle
        // cache is not taken as finished before any card was drawn, and pictures that arrive
        // between checks get painted.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            cardsOf(*page)->viewport()->repaint();
            return page->thumbnails().idle();
        }));
        // The width is part of the name, so the two sizes give items_1440 and items_1280 and
        // neither replaces the other.
        test::saveScreenPng(*page, "product_screens", QStringLiteral("items_%1").arg(size.width()), size);
        EXPECT_EQ(page->shownIds().size(), 60);
    }
}

}  // namespace
}  // namespace morvane
