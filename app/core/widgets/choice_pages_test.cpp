// The pages that ask for one decision: what each press hands back, the tiles offered, and the
// category pages with the store behind them.
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "core/widgets/add_category_page.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/category_picker.h"
#include "core/widgets/choice_tile.h"
#include "core/widgets/confirm_action_page.h"
#include "core/widgets/image_source_page.h"
#include "core/widgets/primary_button.h"

namespace morvane {
namespace {

TEST(ConfirmActionPageTest, EachWayOutHandsBackItsAnswerOnce) {
    struct Case {
        const char* name;
        bool destructive;
        const char* press;  // object name of the button pressed
        bool confirmed;
    };
    const Case cases[] = {
        {"cancel", false, "cancelActionButton", false},
        {"back chevron", true, "backButton", false},
        {"confirm", false, "primaryButton", true},
        {"destructive confirm", true, "confirmDestructiveButton", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfirmActionPage page(QStringLiteral("Void bill"), QStringLiteral("The bill stays in history."),
                               QStringLiteral("Void"), c.destructive);
        std::vector<bool> results;
        QObject::connect(&page, &ConfirmActionPage::finished,
                         [&results](bool confirmed) { results.push_back(confirmed); });
        auto* button = page.findChild<QAbstractButton*>(QLatin1String(c.press));
        ASSERT_NE(button, nullptr);
        button->click();
        button->click();  // a second press before the caller takes the page away
        EXPECT_EQ(results, std::vector<bool>({c.confirmed}));
    }
}

// Laid over a window, the page hides all of it: the header of the page below does not show
// through the confirmation's own bar.
TEST(ConfirmActionPageTest, ItCoversTheWindowItIsLaidOver) {
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette red = window.palette();
    red.setColor(QPalette::Window, Qt::red);
    window.setPalette(red);
    window.resize(1280, 800);
    auto* page = new ConfirmActionPage(QStringLiteral("Clear cart"), QStringLiteral("Remove all items from this bill?"),
                                       QStringLiteral("Clear"), true, &window);
    page->setGeometry(window.rect());
    window.show();
    const QImage drawn = window.grab().toImage();
    int showingThrough = 0;
    for (int y = 0; y < drawn.height(); y += 4)
        for (int x = 0; x < drawn.width(); x += 4) showingThrough += drawn.pixelColor(x, y) == QColor(Qt::red);
    EXPECT_EQ(showingThrough, 0);
}

TEST(ConfirmActionPageTest, OnlyTheDestructivePageHasARedButton) {
    ConfirmActionPage plain(QStringLiteral("Hold"), QStringLiteral("Hold this cart?"), QStringLiteral("Hold"),
                            false);
    ConfirmActionPage red(QStringLiteral("Delete"), QStringLiteral("Delete it?"), QStringLiteral("Delete"),
                          true);
    EXPECT_EQ(plain.findChild<QPushButton*>(QStringLiteral("confirmDestructiveButton")), nullptr);
    EXPECT_NE(plain.findChild<PrimaryButton*>(), nullptr);
    EXPECT_EQ(red.findChild<PrimaryButton*>(), nullptr);
    EXPECT_EQ(red.findChild<QPushButton*>(QStringLiteral("confirmDestructiveButton"))->text(), "Delete");
}

TEST(ImageSourcePageTest, RemovingIsOfferedOnlyWhenThereIsAPhoto) {
    struct Case {
        bool offerRemove;
        bool hasPhoto;
        int tiles;
    };
    for (const Case& c : {Case{true, false, 2}, Case{false, true, 2}, Case{true, true, 3}}) {
        SCOPED_TRACE(c.tiles);
        ImageSourcePage page(QStringLiteral("Choose from gallery"), c.offerRemove, c.hasPhoto);
        EXPECT_EQ(page.findChildren<ChoiceTile*>().size(), c.tiles);
    }
}

TEST(ImageSourcePageTest, TilesAndTheBackChevronHandBackTheirChoice) {
    using Choice = ImageSourcePage::Choice;
    struct Case {
        const char* press;
        Choice choice;
    };
    const Case cases[] = {
        {"takePhotoTile", Choice::camera},
        {"galleryTile", Choice::gallery},
        {"removePhotoTile", Choice::remove},
        {"backButton", Choice::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        ImageSourcePage page(QStringLiteral("Choose menu pages"), true, true);
        std::vector<Choice> chosen;
        QObject::connect(&page, &ImageSourcePage::finished,
                         [&chosen](Choice choice) { chosen.push_back(choice); });
        page.findChild<QAbstractButton*>(QLatin1String(c.press))->click();
        EXPECT_EQ(chosen, std::vector<Choice>({c.choice}));
    }
}

// The category pages over a list of names standing in for the shop's categories.
class CategoryPagesTest : public ::testing::Test {
protected:
    void TearDown() override { AppToast::dismiss(); }

    std::unique_ptr<AddCategoryPage> makeAddPage() {
        auto page = std::make_unique<AddCategoryPage>(
            [this](const QString& name) {
                if (m_storeFails) throw std::runtime_error("disk full");
                if (!m_names.contains(name, Qt::CaseInsensitive)) m_names << name;
            },
            [this] { ++m_syncs; });
        QObject::connect(page.get(), &AddCategoryPage::finished,
                         [this](const QString& name) { m_finished << name; });
        return page;
    }

    QStringList m_names = {"Snacks", "Drinks"};
    bool m_storeFails = false;
    int m_syncs = 0;
    QStringList m_finished;
};

TEST_F(CategoryPagesTest, AddingANameKeepsItTrimmedAsksForASyncAndHandsItBack) {
    const auto page = makeAddPage();
    QTest::keyClicks(page->nameField(), QStringLiteral("  Dairy "));
    QTest::keyClick(page->nameField(), Qt::Key_Return);
    EXPECT_EQ(m_names, QStringList({"Snacks", "Drinks", "Dairy"}));
    EXPECT_EQ(m_syncs, 1);
    EXPECT_EQ(m_finished, QStringList({"Dairy"}));
}

TEST_F(CategoryPagesTest, BlanksDoNothingAndThePageStaysOpen) {
    const auto page = makeAddPage();
    QTest::keyClicks(page->nameField(), QStringLiteral("   "));
    page->findChild<PrimaryButton*>()->button()->click();
    EXPECT_EQ(m_names.size(), 2);
    EXPECT_EQ(m_syncs, 0);
    EXPECT_TRUE(m_finished.isEmpty());
}

TEST_F(CategoryPagesTest, AFailedSaveKeepsThePageOpenAndSaysSo) {
    m_storeFails = true;
    QWidget window;
    auto page = makeAddPage();
    page->setParent(&window);
    window.show();
    QTest::keyClicks(page->nameField(), QStringLiteral("Dairy"));
    QTest::keyClick(page->nameField(), Qt::Key_Return);

    EXPECT_TRUE(m_finished.isEmpty());
    EXPECT_EQ(m_syncs, 0);
    EXPECT_FALSE(page->findChild<PrimaryButton*>()->isBusy());  // ready for another try
    ASSERT_TRUE(AppToast::data().value());
    EXPECT_EQ(AppToast::data().value()->type, ToastType::error);
    page.release();  // owned by the window
}

TEST_F(CategoryPagesTest, APickerWithoutAnyCategoryShowsGrocery) {
    CategoryPicker picker({.loadOptions = [] { return QStringList(); }});
    EXPECT_EQ(picker.shownCategory(), "Grocery");
}

TEST_F(CategoryPagesTest, APickerShowsItsCategoryEvenWhenTheShopDoesNotListIt) {
    CategoryPicker picker({.current = QStringLiteral("Tea"), .loadOptions = [this] { return m_names; }});
    EXPECT_EQ(picker.shownCategory(), "Tea");
    const QComboBox* combo = picker.comboBox();
    EXPECT_EQ(combo->itemText(2), "Tea");
    EXPECT_EQ(combo->itemText(combo->count() - 1), "Add new category…");

    picker.setCurrentCategory(QString());  // an empty category is never added: the first shows
    EXPECT_EQ(picker.shownCategory(), "Snacks");
}

TEST_F(CategoryPagesTest, TheLastItemOpensTheAddPageAndItsNameBecomesTheCategory) {
    QStringList changes;
    std::unique_ptr<AddCategoryPage> opened;
    CategoryPicker picker({.current = QStringLiteral("Drinks"),
                           .onChanged = [&changes](const QString& name) { changes << name; },
                           .loadOptions = [this] { return m_names; },
                           .openAddCategory =
                               [&] {
                                   opened = makeAddPage();
                                   return opened.get();
                               }});
    QComboBox* combo = picker.comboBox();
    combo->activated(combo->count() - 1);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(picker.shownCategory(), "Drinks");  // not the add item
    EXPECT_TRUE(changes.isEmpty());

    QTest::keyClicks(opened->nameField(), QStringLiteral("Dairy"));
    QTest::keyClick(opened->nameField(), Qt::Key_Return);
    EXPECT_EQ(changes, QStringList({"Dairy"}));
    EXPECT_NE(combo->findText(QStringLiteral("Dairy")), -1);  // the options were read again

    combo->activated(0);
    EXPECT_EQ(changes, QStringList({"Dairy", "Snacks"}));
}

TEST_F(CategoryPagesTest, APickerGoneBeforeTheAddPageFinishesHearsNothing) {
    QStringList changes;
    std::unique_ptr<AddCategoryPage> opened;
    auto picker = std::make_unique<CategoryPicker>(
        CategoryPicker::Setup{.onChanged = [&changes](const QString& name) { changes << name; },
                              .loadOptions = [this] { return m_names; },
                              .openAddCategory =
                                  [&] {
                                      opened = makeAddPage();
                                      return opened.get();
                                  }});
    picker->comboBox()->activated(picker->comboBox()->count() - 1);
    picker.reset();
    QTest::keyClicks(opened->nameField(), QStringLiteral("Dairy"));
    QTest::keyClick(opened->nameField(), Qt::Key_Return);
    EXPECT_EQ(m_finished, QStringList({"Dairy"}));
    EXPECT_TRUE(changes.isEmpty());
}

}  // namespace
}  // namespace morvane
