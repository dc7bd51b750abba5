// The sticker catalogue as a user sees it: the two tabs and their counts, category chips, the
// search, the error view with its retry, and fresh copies opened in the editor.
#include "features/label_print/presentation/pages/label_catalog_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <deque>

#include "core/widgets/app_select_chip.h"
#include "features/label_print/presentation/widgets/catalog_sticker_tile.h"
#include "tests/support/label_screen_rig.h"
#include "tests/support/screen_png.h"

namespace morvane {
namespace {

// Lets the screen finish what it queued: rows it dropped go, rows it added show.
void settle() {
    // No event loop runs above the test, and processEvents() alone then leaves objects given to
    // deleteLater() alive, so their deletion is sent by type first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

using Loaded = std::expected<std::vector<CatalogSticker>, QString>;

// The printer commands go into the JSON document as base64, so their quotes and line breaks need
// no escaping. The default design must keep enough commands for three fields, since the test of
// fresh copies counts them.
CatalogSticker sticker(const char* id, const char* name, const char* category, const char* use, bool premium,
                       const QByteArray& design = "A16,16,0,4,1,1,N,\"Fresh\"\nLS16,90,3,380,90\n"
                                                  "BARCENTER16,110,360,80\nB16,110,0,1,2,4,60,B,\"8901030865275\"\n") {
    // A braced list of pairs that each start with a string becomes a JSON object, and ordered_json
    // keeps the keys as written here.
    const std::string doc = nlohmann::ordered_json{{"dataBase64", design.toBase64().toStdString()}, {"dataEncryption", 0}}.dump();
    return {.id = id, .name = name, .mainCategory = category, .templateCategory = use, .premium = premium,
            .jsonData = QString::fromStdString(doc)};
}

// Runs the page on canned load results. The clock, the navigation and the record of visited routes
// come from the rig.
class LabelCatalogPageTest : public ::testing::Test, protected test::LabelScreenRig {
protected:
    // Returns a page whose first load has had its turn: the loader never waits on anything, so
    // running the queued events once is enough. A test that wants other answers must set them
    // before this call.
    std::unique_ptr<LabelCatalogPage> open() {
        auto page = std::make_unique<LabelCatalogPage>(LabelCatalogPage::Setup{
            .load = [this]() -> QCoro::Task<Loaded> {
                ++loads;
                // The last answer is never used up. With an error and a good list queued, the
                // first load takes the error and each later one the good list. The deque must hold
                // at least one answer, as back() on an empty one is undefined.
                Loaded next = answers.size() > 1 ? answers.front() : answers.back();
                if (answers.size() > 1) answers.pop_front();
                co_return next;
            },
            .clock = clock,
            .navigation = navigation()});
        page->resize(1280, 800);
        page->show();
        QCoreApplication::processEvents();
        return page;
    }
    static QStringList names(const LabelCatalogPage& page) {
        QStringList shown;
        for (const CatalogSticker& s : page.visible()) shown << s.name;
        return shown;
    }
    // A selected chip is marked with a star, as in "*All". Settling first matters, because chips
    // dropped by a tab change would otherwise still be found among the children.
    static QStringList chips(const LabelCatalogPage& page) {
        settle();
        QStringList shown;
        for (const AppSelectChip* chip : page.findChildren<AppSelectChip*>())
            if (chip->isVisibleTo(&page) && chip->parentWidget()) shown << (chip->isSelected() ? "*" : "") + chip->text();
        return shown;
    }
    // ASSERT_NE needs a void function and leaves only this helper, so the calling test goes on
    // after a missing chip.
    static void click(LabelCatalogPage& page, const QString& name) {
        auto* chip = page.findChild<AppSelectChip*>(name);
        ASSERT_NE(chip, nullptr) << name.toStdString();
        QTest::mouseClick(chip, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    // Four basic stickers and one premium. "Loose tag" has no category, so it counts in its tab
    // but brings no chip, and "counter" occurs only under Premium.
    std::deque<Loaded> answers{std::vector<CatalogSticker>{
        sticker("a", "Price tag", "Grocery", "price", false), sticker("b", "Shelf strip", "Grocery", "Shelf", false),
        sticker("c", "Kurta tag", "Clothing", "rack", false), sticker("d", "Loose tag", "", "sweets", false),
        sticker("e", "Pay by UPI", "counter", "payment", true)}};
    int loads = 0;
};

TEST_F(LabelCatalogPageTest, TabsChipsAndSearchNarrowTheList) {
    auto page = open();
    auto* tabs = page->findChild<QTabBar*>("catalog_tabs");
    EXPECT_EQ(tabs->tabText(0), "Basic (4)");
    EXPECT_EQ(tabs->tabText(1), "Premium (1)");
    EXPECT_EQ(names(*page), (QStringList{"Price tag", "Shelf strip", "Kurta tag", "Loose tag"}));
    EXPECT_EQ(chips(*page), (QStringList{"*All", "Clothing", "Grocery"}));

    // The search below runs inside this choice: both the chip and the text must match.
    click(*page, "catalog_chip_Grocery");
    EXPECT_EQ(names(*page), (QStringList{"Price tag", "Shelf strip"}));
    auto* search = page->findChild<QLineEdit*>("catalog_search");
    search->setText("  SHELF ");  // the use and the name, not the category
    EXPECT_EQ(names(*page), QStringList{"Shelf strip"});
    // Grocery is still chosen, so a match on the category would leave two stickers here instead of
    // none.
    search->setText("grocery");
    EXPECT_TRUE(names(*page).isEmpty());
    EXPECT_TRUE(page->findChild<QLabel*>("catalog_nothing")->isVisibleTo(page.get()));

    // "pay" matches nothing under Basic, so the one hit after the tab change shows that the text
    // was kept and applied to the new tab.
    search->setText("pay");
    tabs->setCurrentIndex(1);
    EXPECT_EQ(search->text(), "pay");
    EXPECT_EQ(chips(*page), (QStringList{"*All", "counter"}));
    EXPECT_EQ(names(*page), QStringList{"Pay by UPI"});
    tabs->setCurrentIndex(0);
    search->clear();
    EXPECT_EQ(names(*page).size(), 4);  // the category went back to all
}

// A tab without stickers shows its bare name, not a zero, and not even the All chip.
TEST_F(LabelCatalogPageTest, OnlyPremiumStickersLeaveBasicEmptyWithoutChips) {
    answers = {std::vector<CatalogSticker>{sticker("e", "Pay by UPI", "Counter", "payment", true)}};
    auto page = open();
    auto* tabs = page->findChild<QTabBar*>("catalog_tabs");
    EXPECT_EQ(tabs->tabText(0), "Basic");
    EXPECT_EQ(tabs->tabText(1), "Premium (1)");
    EXPECT_TRUE(names(*page).isEmpty());
    EXPECT_TRUE(chips(*page).isEmpty());
    EXPECT_TRUE(page->findChild<QLabel*>("catalog_nothing")->isVisibleTo(page.get()));
}

TEST_F(LabelCatalogPageTest, AFailedLoadShowsOneMessageAndRetryLoadsAgain) {
    // Copied before the assignment below replaces the deque it comes from.
    const Loaded good = answers.front();
    answers = {std::unexpected(QString("Catalog responded 500")), good};
    auto page = open();
    auto* error = page->findChild<QLabel*>("catalog_error");
    EXPECT_TRUE(error->isVisibleTo(page.get()));
    // The loader's own text, "Catalog responded 500", is not what the user reads.
    EXPECT_EQ(error->text(), "Could not load sticker templates");
    QTest::mouseClick(page->findChild<QPushButton*>("catalog_retry"), Qt::LeftButton);
    QCoreApplication::processEvents();
    // One load on opening and one from the retry, so neither step loads twice.
    EXPECT_EQ(loads, 2);
    EXPECT_FALSE(page->loading());
    EXPECT_EQ(names(*page).size(), 4);
    EXPECT_TRUE(page->findChild<QToolButton*>("catalog_refresh")->isEnabled());
}

TEST_F(LabelCatalogPageTest, EachOpeningIsAFreshCopyOfTheDesign) {
    auto page = open();
    page->open(page->visible().front());
    // The page hands the template over as the route's extra. any_cast throws if it holds another
    // type, which fails the test.
    const LabelPrintTemplate first = std::any_cast<LabelPrintTemplate>(lastExtra);
    // The clock moves between the two openings, so the ids are not asked to differ within one
    // instant.
    clock.advance(1);
    page->open(page->visible().front());
    const LabelPrintTemplate second = std::any_cast<LabelPrintTemplate>(lastExtra);
    EXPECT_EQ(visited.last(), "push /products/labels/preview");
    EXPECT_NE(first.id, second.id);
    // The copy's id starts with the id of the catalogue sticker, "a".
    EXPECT_TRUE(first.id.startsWith("a-"));
    EXPECT_EQ(first.name, "Price tag");
    EXPECT_TRUE(first.gapPaper);
    EXPECT_EQ(first.layout, second.layout);
    EXPECT_GE(first.layout.fields.size(), 3u);  // the design, not the title alone
}

// Sets no expectation of its own: it writes catalogue_1440 and catalogue_1280 for a person to look
// at.
TEST_F(LabelCatalogPageTest, TheCatalogueIsDrawnAtBothDesktopSizes) {
    auto page = open();
    for (const QSize size : {QSize(1440, 900), QSize(1280, 800)}) {
        const QString suffix = QStringLiteral("_%1").arg(size.width());
        test::saveScreenPng(*page, "label_screens", "catalogue" + suffix, size);
    }
}

}  // namespace
}  // namespace morvane
