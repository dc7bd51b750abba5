// The menu photo scan driven as a user drives it: photos read one page at a time by a back office
// the test answers by hand, rows reviewed, a scan cancelled midway, refusals, and the save.
#include "features/product/presentation/pages/menu_scan_page.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFuture>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPromise>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <qcoro/qcorofuture.h>

#include "core/auth/auth_api_exception.h"
#include "core/business/business_profile_settings.h"
#include "core/widgets/ai_scan_overlay.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/fake_clock.h"
#include "tests/support/screen_png.h"
#include "tests/support/stock_screen_shop.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

// Fills in three fields and leaves the others at their defaults. The category is the same for all,
// so items in these tests differ by name and price.
MenuScanItem item(QString name, double price) {
    MenuScanItem scanned;
    scanned.name = std::move(name);
    scanned.price = price;
    scanned.category = QStringLiteral("Drinks");
    return scanned;
}

// The back office's reader, answered by the test one page at a time.
class ScriptedReader final {
public:
    // The empty initialisers let a test name just the field it needs. With neither set the answer
    // is a successful page without items; a refusal, if set, wins over the items.
    struct Outcome {
        QList<MenuScanItem> items{};
        std::optional<QString> refusal{};
    };

    // The request is recorded before the first wait, so a test can inspect it as soon as the page
    // has asked. The coroutine then stands at its gate until answer() opens it, and reads the
    // outcome through the pointer both share.
    QCoro::Task<QList<MenuScanItem>> read(MenuScanPage::PageRequest request) {
        requests.append(request);
        auto gate = std::make_shared<QPromise<void>>();
        gate->start();
        auto outcome = std::make_shared<Outcome>();
        m_gates.append({gate, outcome});
        QFuture<void> opened = gate->future();
        co_await opened;
        // Thrown after the wait, so the refusal reaches the page through its co_await.
        if (outcome->refusal) throw AuthApiException(*outcome->refusal, std::nullopt, 422);
        co_return outcome->items;
    }

    // The index counts requests since the fixture was built, not photos within a scan: after a
    // one-page scan, the next scan's first page is number 1. The outcome must be stored before the
    // gate opens, because the reader looks at it on resuming. Processing events lets the page take
    // in the reply before this returns.
    void answer(qsizetype page, Outcome outcome) {
        *m_gates[page].second = std::move(outcome);
        m_gates[page].first->finish();
        QCoreApplication::processEvents();
    }

    QList<MenuScanPage::PageRequest> requests;

private:
    // One gate and outcome per request, in the same order as requests.
    QList<std::pair<std::shared_ptr<QPromise<void>>, std::shared_ptr<Outcome>>> m_gates;
};

// The page is built in the constructor's body, after all members exist, and is declared after the
// shop, profile, reader and token it refers to, so it is destroyed before them. The token is read
// through a lambda, so a test that clears it signs the user out for the next scan. No picker is
// given; the tests hand their photos to scanPages() directly.
class MenuScanPageTest : public ::testing::Test {
protected:
    MenuScanPageTest() {
        for (int i = 1; i <= 3; ++i) {
            QFile photo(m_photos.filePath(QStringLiteral("page%1.jpg").arg(i)));
            EXPECT_TRUE(photo.open(QIODevice::WriteOnly));
            // The page passes the bytes on without decoding them itself, so any content will do,
            // and a test can compare it exactly.
            photo.write("not a real photo");
            photos.append(photo.fileName());
        }
        shop.navigation().push(QStringLiteral("/products/menu-scan"), {}, {});  // so a save can pop
        page = std::make_unique<MenuScanPage>(MenuScanPage::Setup{
            .products = shop.products,
            .profile = profile,
            .readPage = [this](MenuScanPage::PageRequest request) { return reader.read(std::move(request)); },
            .apiToken = [this] { return token; },
            .makePicker = {},
            .timers = shop.timers,
            .navigation = shop.navigation(),
        });
        page->resize(1280, 800);
        page->show();
    }

    // Empty when no message has been shown yet.
    QString toastText() const { return shop.lastToast() ? shop.lastToast()->message : QString(); }

    test::AppThemeScope theme;
    test::StockScreenShop shop;
    test::TempStowbox settingsStore;
    RestaurantModeSettings restaurantMode{settingsStore.box("settings")};
    test::FakeClock clock;
    BusinessProfileSettings profile{settingsStore.box("settings"), restaurantMode, clock};
    ScriptedReader reader;
    QString token = QStringLiteral("tok-1");
    QStringList photos;
    std::unique_ptr<MenuScanPage> page;

private:
    QTemporaryDir m_photos;
};

TEST_F(MenuScanPageTest, PagesAreReadInTurnAndTheirNewItemsBecomeRowsThatASaveAdds) {
    // The scan runs up to its first wait inside this call, so the first request is already there
    // on the next line.
    page->scanPages(photos.mid(0, 2));
    ASSERT_EQ(reader.requests.size(), 1);
    EXPECT_EQ(reader.requests[0].fileName, QStringLiteral("page1.jpg"));
    EXPECT_EQ(reader.requests[0].photo, QByteArray("not a real photo"));
    EXPECT_EQ(reader.requests[0].token, QStringLiteral("tok-1"));
    ASSERT_NE(page->overlay(), nullptr);
    EXPECT_EQ(page->overlay()->findChild<QLabel*>(QStringLiteral("ai_page_badge"))->text(), QStringLiteral("01"));
    EXPECT_FALSE(page->findChild<QToolButton*>()->isEnabled());  // the overlay holds the screen

    // Typed while page 1 is still open: its request has gone out without the text, so page 2 is
    // the first to carry it.
    page->overlay()->findChild<QPlainTextEdit*>(QStringLiteral("ai_instructions"))->setPlainText(
        QStringLiteral("Only the drinks"));
    reader.answer(0, {.items = {item(QStringLiteral("Masala Chai"), 20), item(QStringLiteral("Samosa"), 15)}});
    ASSERT_EQ(reader.requests.size(), 2);
    EXPECT_EQ(reader.requests[1].instructions, QStringLiteral("Only the drinks"));  // typed on page 1, sent with page 2
    EXPECT_EQ(page->overlay()->findChild<QLabel*>(QStringLiteral("ai_page_badge"))->text(), QStringLiteral("02"));
    test::saveScreenPng(*page, QStringLiteral("menu_scan"), QStringLiteral("reading_page_2"));

    // "masala chai" differs from a row of page 1 only in case and is not added again, so the count
    // is 2 + 1 = 3.
    reader.answer(1, {.items = {item(QStringLiteral("masala chai"), 20), item(QStringLiteral("Lassi"), 60)}});
    EXPECT_EQ(page->overlay()->bannerText(), QStringLiteral("Items ready"));
    // The ready pause runs on the shop's timers, so the test moves it on by exactly its length
    // instead of waiting.
    shop.timers.advance(MenuScanPage::kReadyPauseMs);
    EXPECT_EQ(page->overlay(), nullptr);
    EXPECT_EQ(toastText(), QStringLiteral("Found 3 items. Review them, then save."));
    ASSERT_EQ(page->rows().size(), 3);
    EXPECT_TRUE(page->allowsBack());
    test::saveScreenPng(*page, QStringLiteral("menu_scan"), QStringLiteral("reviewing"));

    // Index 1 is the second card, the samosa. Unticking it goes through the card's edit callback,
    // which updates the count line.
    page->findChildren<QCheckBox*>(QStringLiteral("menu_scan_tick")).at(1)->setChecked(false);  // not the samosa
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("menu_scan_selected"))->text(), QStringLiteral("2 of 3 selected"));
    page->save();
    EXPECT_EQ(toastText(), QStringLiteral("Saved · +2 · updated 0"));
    QStringList names;
    for (const Product& product : shop.products.state().products) names.append(product.name);
    // Sorted so that the check does not depend on the order in which the products are held.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Lassi"), QStringLiteral("Masala Chai")}));
    EXPECT_EQ(shop.visited.last(), QStringLiteral("pop"));
}

TEST_F(MenuScanPageTest, ACancelKeepsTheRowsReadDropsTheLateReplyAndSendsNoMorePages) {
    page->scanPages(photos);
    reader.answer(0, {.items = {item(QStringLiteral("Chai"), 20)}});
    ASSERT_EQ(reader.requests.size(), 2);

    // The call itself does the cancelling, which is why the overlay is gone on the next line and
    // the same question then gets the opposite answer.
    EXPECT_FALSE(page->allowsBack());  // a back press cancels rather than leaves
    EXPECT_EQ(page->overlay(), nullptr);
    EXPECT_TRUE(page->allowsBack());
    // The reader still answers the abandoned request. The generation has moved on, so the coffee
    // is dropped and the loop ends before page 3.
    reader.answer(1, {.items = {item(QStringLiteral("Coffee"), 40)}});
    EXPECT_EQ(reader.requests.size(), 2);  // page 3 is never sent
    ASSERT_EQ(page->rows().size(), 1);
    EXPECT_EQ(page->rows()[0].name, QStringLiteral("Chai"));
}

TEST_F(MenuScanPageTest, RefusalsSayWhatWasKeptAndASessionIsNeeded) {
    // Refused on the first page, nothing on screen: the server's words alone.
    page->scanPages(photos.mid(0, 1));
    // No timer is advanced here: with no rows to show, the scan skips the ready pause and reports
    // at once.
    reader.answer(0, {.refusal = QStringLiteral("Photo too dark")});
    EXPECT_EQ(toastText(), QStringLiteral("Photo too dark"));
    EXPECT_EQ(page->overlay(), nullptr);

    // Refused on page 2: page 1's rows stay and the rest is not read.
    page->scanPages(photos);
    // Request 0 belonged to the scan above, so this scan's pages are 1 and 2.
    reader.answer(1, {.items = {item(QStringLiteral("Chai"), 20), item(QStringLiteral("Vada"), 25)}});
    reader.answer(2, {.refusal = QStringLiteral("Daily scan limit reached")});
    // One request from the first scan and two from this one; the refusal on its second page keeps
    // the third photo from being sent.
    EXPECT_EQ(reader.requests.size(), 3);
    shop.timers.advance(MenuScanPage::kReadyPauseMs);
    EXPECT_EQ(toastText(), QStringLiteral("Daily scan limit reached — kept 2 items already read"));

    // The same page again: nothing new.
    page->scanPages(photos.mid(0, 1));
    // The same item in another case adds no row, but the rows already on screen still lead through
    // the ready pause.
    reader.answer(3, {.items = {item(QStringLiteral("chai"), 20)}});
    shop.timers.advance(MenuScanPage::kReadyPauseMs);
    EXPECT_EQ(toastText(), QStringLiteral("No new items on these pages"));

    token.clear();
    page->scanPages(photos);
    EXPECT_EQ(toastText(), QStringLiteral("Sign in to scan a catalog photo"));
    // Still four: without a token the scan stops before it asks the reader.
    EXPECT_EQ(reader.requests.size(), 4);
}

TEST_F(MenuScanPageTest, AnUnreadablePhotoEndsTheScanAndASaveOfOnlyUnsavableRowsStillCloses) {
    // Nothing is waited for when the file cannot be opened, so the message is already there when
    // the call returns.
    page->scanPages({photos[0] + QStringLiteral(".missing")});
    EXPECT_EQ(toastText(), QStringLiteral("Scan failed: could not read page1.jpg.missing"));
    EXPECT_TRUE(page->allowsBack());

    page->scanPages(photos.mid(0, 1));
    reader.answer(0, {.items = {item(QStringLiteral("Chai"), 20)}});
    shop.timers.advance(MenuScanPage::kReadyPauseMs);
    auto* price = page->findChild<QLineEdit*>(QStringLiteral("menu_scan_price"));
    price->clear();
    // The row stays ticked with a price of 0. It therefore gets past the check for ticked rows and
    // is turned down by the save plan, which names the reason.
    QTest::keyClicks(price, QStringLiteral("0"));
    page->save();
    EXPECT_EQ(toastText(), QStringLiteral("Saved · +0 · updated 0 · not saved: Chai (no price)"));
    EXPECT_TRUE(shop.products.state().products.empty());
}

// Prices typed as a shop writes them are read; a row that cannot be saved is named with why.
TEST_F(MenuScanPageTest, APriceWithThousandsIsSavedAndARowNotSavedIsNamed) {
    page->scanPages(photos.mid(0, 1));
    reader.answer(0, {.items = {item(QStringLiteral("Thali"), 20), item(QStringLiteral("Soda"), 15)}});
    shop.timers.advance(MenuScanPage::kReadyPauseMs);
    const QList<QLineEdit*> prices = page->findChildren<QLineEdit*>(QStringLiteral("menu_scan_price"));
    ASSERT_EQ(prices.size(), 2);
    // The first price has a thousands comma and must arrive as 1250.5. The second is empty, so
    // that field is cleared and nothing is typed into it.
    const std::pair<QLineEdit*, QString> typed[] = {{prices[0], QStringLiteral("1,250.50")},
                                                    {prices[1], QString()}};
    for (const auto& [field, text] : typed) {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    page->save();
    EXPECT_EQ(toastText(), QStringLiteral("Saved · +1 · updated 0 · not saved: Soda (no price)"));
    // The row without a price does not stop the other one from being saved.
    ASSERT_EQ(shop.products.state().products.size(), 1u);
    EXPECT_EQ(shop.products.state().products[0].name, QStringLiteral("Thali"));
    EXPECT_DOUBLE_EQ(shop.products.state().products[0].price, 1250.5);
}

// A row is read at a glance at both desktop sizes: a 13-digit barcode shows whole, and the unit
// is drawn as a choice, with its arrow, not as a text field.
TEST_F(MenuScanPageTest, ARowShowsAWholeBarcodeAndAUnitThatLooksChosen) {
    page->scanPages(photos.mid(0, 1));
    reader.answer(0, {.items = {item(QStringLiteral("Biscuit"), 10)}});
    shop.timers.advance(MenuScanPage::kReadyPauseMs);
    const QString code = QStringLiteral("8901234567890");
    const std::pair<QSize, const char*> sizes[] = {{{1440, 900}, "1440x900"}, {{1280, 800}, "1280x800"}};
    for (const auto& [size, label] : sizes) {
        SCOPED_TRACE(label);
        test::saveScreenPng(*page, QStringLiteral("menu_scan"), QStringLiteral("row_") + label, size);
        auto* barcode = page->findChild<QLineEdit*>(QStringLiteral("menu_scan_barcode"));
        barcode->setText(code);
        barcode->repaint();
        // After setText() the cursor stands behind the last digit, so its rectangle gives the
        // right end of the code; position 0 below gives the left end. In a field too narrow for
        // the code the text scrolls, and the two ends come out closer together than the code is
        // wide. The repaint brings the scrolling up to date before each measurement.
        const int end = barcode->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        barcode->setCursorPosition(0);
        barcode->repaint();
        const int start = barcode->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        // One pixel is allowed for rounding between the cursor positions and the font's width.
        EXPECT_GE(end - start, barcode->fontMetrics().horizontalAdvance(code) - 1) << "the code scrolled out of sight";

        auto* unit = page->findChild<QComboBox*>(QStringLiteral("menu_scan_unit"));
        const QImage drawn = unit->grab().toImage();
        int arrowInk = 0;
        // Counts dark pixels in a strip 24 columns wide near the right edge, where the arrow is
        // drawn. Four pixels are left out at the right, top and bottom so that the border is not
        // taken for an arrow.
        for (int x = drawn.width() - 28; x < drawn.width() - 4; ++x)
            for (int y = 4; y < drawn.height() - 4; ++y) arrowInk += qGray(drawn.pixel(x, y)) < 160;
        EXPECT_GT(arrowInk, 4) << "the drop-down has an arrow";
    }
}

}  // namespace
}  // namespace morvane
