// The first-run wizard driven page by page: what each Continue checks and stores, the optional
// first product, skipping, finishing, and picked pictures that are kept only once saved.
#include "features/onboarding/presentation/pages/onboarding_page.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/startup/onboarding_gate.h"
#include "core/widgets/picture_tile.h"
#include "core/widgets/primary_button.h"
#include "features/onboarding/presentation/widgets/step_progress_bar.h"
#include "tests/support/shop_screen_store.h"

namespace morvane {
namespace {

// Asks the disk itself, so the picture tests see whether the file is there, whatever a tile or a
// record says.
bool exists(const QString& path) {
    return QFileInfo::exists(path);
}

// Holds one page over the test store. The page's callbacks only write down what they were asked,
// in the members below, and the tests read those after driving the page by object name.
class OnboardingPageTest : public ::testing::Test {
protected:
    OnboardingPageTest() {
        m_page = std::make_unique<OnboardingPage>(OnboardingPage::Setup{
            .shops = m_store.repository,
            .shopBloc = m_store.bloc,
            .makePicker = m_store.pickers(),
            .addProduct = [this](const Product& product) -> std::expected<void, Failure> {
                // The flag is read at each call, so a test can switch it half-way. A refused
                // product returns before the push, and so leaves no trace in m_products.
                if (m_refuseProducts) return std::unexpected(CacheFailure(QStringLiteral("Barcode already used")));
                m_products.push_back(product);
                return {};
            },
            .reloadProducts = [this] { ++m_productReloads; },
            .scheduleSync = [this] { ++m_syncRequests; },
            .reloadAppData = [this](bool silent) { m_appReloads.push_back(silent); },
            .navigation = {.go = [this](const QString& location) { m_went.push_back(location); },
                           .canPop = {},
                           .pop = {}},
        });
        // The constructor sizes the page but does not show it.
        m_page->resize(480, 800);
    }

    OnboardingPage& page() { return *m_page; }
    // Replaces the field's text with real key events, so whatever the field does to typed input
    // applies here too. An empty text just clears the field. The assertion leaves this helper
    // only; the calling test goes on.
    void type(const char* name, const QString& text) {
        auto* edit = m_page->findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_NE(edit, nullptr) << name;
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    void click(const char* name) {
        // Widgets given to deleteLater() wait for the event loop, which does not run here. Without
        // this a second pick could find the "galleryTile" of the sheet closed before it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // closed sheets
        auto* button = m_page->findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
    // The button that takes the click sits inside the PrimaryButton, so these two go through
    // button() instead of click().
    void pressContinue() { m_page->findChild<PrimaryButton*>(QStringLiteral("continueButton"))->button()->click(); }
    void getStarted() { m_page->findChild<PrimaryButton*>(QStringLiteral("getStartedButton"))->button()->click(); }
    // Takes a fresh page from the welcome (step 0) through the shop page (step 1) to payments
    // (step 2). The blanks around the values are there for the trimming to remove.
    void fillShopAndContinue() {
        getStarted();
        type("shopNameField", QStringLiteral(" Kirana Stores "));
        type("phoneField", QStringLiteral(" +91 98220 12345 "));
        type("addressLine1Field", QStringLiteral("FC Road "));
        pressContinue();
        ASSERT_EQ(page().step(), 2);
    }
    // Picks a new picture on a tile of the page shown now; the path it took.
    QString pick(const char* tile) {
        // Every pick asks for the same red, so the tests tell pictures apart by path, not by
        // content.
        m_store.pickNext(Qt::red);
        click(tile);
        // The first click opens the choice of sources and this one takes the gallery. The path is
        // read straight after, so the pick has to be finished when click() returns.
        click("galleryTile");
        return m_page->findChild<PictureTile*>(QLatin1String(tile))->path();
    }
    // No toast and a toast without text both read as an empty string.
    static QString toastText() {
        const std::optional<ToastData> toast = test::ShopScreenStore::toast();
        return toast ? toast->message : QString();
    }

    test::ShopScreenStore m_store;
    bool m_refuseProducts = false;
    std::vector<Product> m_products;
    int m_productReloads = 0;
    int m_syncRequests = 0;
    // One entry for each reload, holding the silent flag it was called with.
    std::vector<bool> m_appReloads;
    std::vector<QString> m_went;
    // Declared last, so it is destroyed first, while the store it refers to and the members its
    // callbacks write to still exist.
    std::unique_ptr<OnboardingPage> m_page;
};

TEST_F(OnboardingPageTest, TheShopPageNeedsANameAndAPhoneBeforeItStoresAnything) {
    struct Case {
        const char* name;
        const char* phone;
        const char* toast;
    };
    getStarted();
    // Each case leaves one field with blanks only, which count as empty, and fills the other. The
    // two messages differ, so the second case cannot pass on the toast left by the first.
    for (const Case& c : {Case{"  ", "9822012345", "Enter your shop name"}, Case{"Kirana Stores", " ", "Enter phone number"}}) {
        SCOPED_TRACE(c.toast);
        type("shopNameField", QString::fromUtf8(c.name));
        type("phoneField", QString::fromUtf8(c.phone));
        pressContinue();
        EXPECT_EQ(toastText(), c.toast);
        EXPECT_EQ(page().step(), 1);
        // Still the default record, so a refused Continue wrote nothing, not even the field that
        // was filled in.
        EXPECT_EQ(m_store.stored(), Shop{});
    }
}

TEST_F(OnboardingPageTest, ContinueOnTheShopPageWritesTheWholeWizardRecord) {
    // Whatever the record held before is replaced, down to the GST number and the prefix.
    m_store.store(Shop{.name = QStringLiteral("Old"),
                       .footerText = QStringLiteral("Bye"),
                       .gstNumber = QStringLiteral("27AAPFU0939F1ZV"),
                       .invoicePrefix = QStringLiteral("OLD"),
                       .stateCode = QStringLiteral("27")});
    fillShopAndContinue();

    // Fields not named here keep their defaults, so comparing whole records also proves that the
    // old state code is gone.
    const Shop expected{.name = QStringLiteral("Kirana Stores"),
                        .addressLine1 = QStringLiteral("FC Road"),
                        .phoneNumber = QStringLiteral("+91 98220 12345"),  // as typed, only trimmed
                        .footerText = QStringLiteral("Thank you, visit again!"),
                        .invoicePrefix = QStringLiteral("INV")};
    EXPECT_EQ(m_store.stored(), expected);
    // The bloc has to hold the new record as well, or screens that follow it would show the old
    // shop.
    EXPECT_EQ(m_store.bloc.state(), ShopState(ShopLoaded{expected}));
    // At least one, so the test does not depend on how many requests one save makes.
    EXPECT_GE(m_syncRequests, 1);
}

TEST_F(OnboardingPageTest, TheFirstProductIsOptionalButNeedsAPriceWhenNamed) {
    fillShopAndContinue();
    pressContinue();  // payments, nothing added
    ASSERT_EQ(page().step(), 3);

    struct Case {
        const char* name;
        const char* price;
        const char* stock;
        bool refused;      // by the product store
        int stepAfter;
        const char* toast;  // "" for none
    };
    // The first three prices are stopped by the wizard's own check. 45 passes it and reaches the
    // product store, whose refusal is shown in its own words and keeps the user on step 3.
    const Case cases[] = {
        {"Tea", "0", "10", false, 3, "Enter a valid price or clear product name to skip"},
        {"Tea", "abc", "10", false, 3, "Enter a valid price or clear product name to skip"},
        {"Tea", "-5", "10", false, 3, "Enter a valid price or clear product name to skip"},
        {"Tea", "45", "10", true, 3, "Barcode already used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.price);
        m_refuseProducts = c.refused;
        type("productNameField", QString::fromUtf8(c.name));
        type("priceField", QString::fromUtf8(c.price));
        type("stockField", QString::fromUtf8(c.stock));
        pressContinue();
        EXPECT_EQ(page().step(), c.stepAfter);
        EXPECT_EQ(toastText(), c.toast);
    }
    EXPECT_TRUE(m_products.empty());

    m_refuseProducts = false;
    type("productNameField", QStringLiteral(" Masala Tea "));
    type("priceField", QStringLiteral("45"));
    type("stockField", QStringLiteral("2.5"));  // not a whole number: no stock
    pressContinue();
    ASSERT_EQ(m_products.size(), 1u);
    const Product& added = m_products.front();
    EXPECT_EQ(added.name, "Masala Tea");
    EXPECT_EQ(added.price, 45);
    EXPECT_EQ(added.stock, 0);
    EXPECT_EQ(added.category, "Grocery");
    EXPECT_EQ(added.unit, "pcs");
    EXPECT_EQ(added.unitsPerPurchase, 1);
    EXPECT_EQ(added.reorderLevel, 0);
    // With no photo picked the product has no path at all, rather than an empty one.
    EXPECT_EQ(added.imagePath, std::nullopt);
    EXPECT_TRUE(added.isActive);
    EXPECT_FALSE(QUuid::fromString(added.id).isNull());
    // QUuid::fromString() takes an id with or without braces, so the bare form needs a check of
    // its own.
    EXPECT_FALSE(added.id.startsWith(u'{'));
    // Only the add that succeeded reloads the list; the four refused attempts before it did not.
    EXPECT_EQ(m_productReloads, 1);
    EXPECT_EQ(page().step(), 4);

    page().findChild<QAbstractButton*>(QStringLiteral("backButton"))->click();
    // Only the name is cleared here, which is enough to make the page optional again.
    type("productNameField", {});
    pressContinue();  // no name: no second product
    EXPECT_EQ(m_products.size(), 1u);
    EXPECT_EQ(page().step(), 4);
}

TEST_F(OnboardingPageTest, TheBarAndTheDonePageFollowTheSteps) {
    const auto* bar = page().findChild<StepProgressBar*>(QStringLiteral("stepProgress"));
    // fraction() gives the value the bar is moving to, so no wait for the animation is needed. The
    // welcome page already counts as a step: step 0 is 1/5 and step 4 is 5/5.
    EXPECT_DOUBLE_EQ(bar->fraction(), 1.0 / 5);
    // isVisible() is false for every child of a window that is not shown. isVisibleTo() asks
    // whether the button would show if the page did.
    EXPECT_FALSE(page().findChild<QAbstractButton*>(QStringLiteral("backButton"))->isVisibleTo(&page()));

    fillShopAndContinue();
    pressContinue();
    pressContinue();
    EXPECT_EQ(page().step(), 4);
    EXPECT_DOUBLE_EQ(bar->fraction(), 5.0 / 5);
    EXPECT_EQ(page().findChild<PrimaryButton*>(QStringLiteral("continueButton"))->label(), "Start selling");
    EXPECT_EQ(page().findChild<QLabel*>(QStringLiteral("doneGreeting"))->text(),
              QStringLiteral("Kirana Stores is set up.\nStart billing whenever you’re ready."));
}

TEST_F(OnboardingPageTest, StartSellingSavesOnceMoreMarksOnboardingDoneAndGoesHome) {
    fillShopAndContinue();
    type("upiIdField", QStringLiteral("kirana@okaxis"));
    pressContinue();
    pressContinue();
    // Changes the record behind the wizard's back. Only another save at the end can bring "Kirana
    // Stores" back, so the name checked below proves that save.
    m_store.store(Shop{.name = QStringLiteral("Changed meanwhile")});
    ASSERT_FALSE(OnboardingGate::isComplete());

    pressContinue();  // "Start selling"

    EXPECT_EQ(m_store.stored().name, "Kirana Stores");
    EXPECT_EQ(m_store.stored().upiId, "kirana@okaxis");
    EXPECT_TRUE(OnboardingGate::isComplete());
    // One reload, and not a silent one.
    EXPECT_EQ(m_appReloads, std::vector<bool>{false});
    EXPECT_EQ(m_went, std::vector<QString>{"/"});
    EXPECT_FALSE(page().isBusy());
}

TEST_F(OnboardingPageTest, SkipKeepsOnlyWhatAContinueSavedAndDropsUnsavedPictures) {
    fillShopAndContinue();
    // Typed on the payments page but not followed by a Continue, so the stored record keeps the
    // empty UPI id written with the shop page.
    type("upiIdField", QStringLiteral("kirana@okaxis"));
    const QString logo = pick("logoTile");
    ASSERT_TRUE(exists(logo));

    click("skipButton");

    EXPECT_EQ(m_store.stored().upiId, "");
    EXPECT_EQ(m_store.stored().logoPath, "");
    EXPECT_FALSE(exists(logo));  // named by nothing once the wizard is gone
    EXPECT_TRUE(OnboardingGate::isComplete());
    EXPECT_EQ(m_went, std::vector<QString>{"/"});
}

// Picking again used to delete the picture the saved record named before the new one was saved.
TEST_F(OnboardingPageTest, APictureReplacedOnAPageAlreadySavedGoesOnlyAfterTheNextSave) {
    fillShopAndContinue();
    const QString first = pick("logoTile");
    pressContinue();
    ASSERT_EQ(m_store.stored().logoPath, first);

    click("backButton");
    // Two picks in a row after going back: the record still names the first picture, this one is
    // named by nothing, and the next takes its place on the tile.
    const QString unsaved = pick("logoTile");
    const QString second = pick("logoTile");
    EXPECT_FALSE(exists(unsaved));  // replaced before any save named it
    EXPECT_TRUE(exists(first));

    // Makes the coming save fail. The old record then still needs the first picture, and the tile
    // still holds the second for another try, so both files must stay.
    m_store.breakShopBox();
    pressContinue();
    EXPECT_EQ(page().step(), 2);
    EXPECT_EQ(toastText(), "Box has already been closed.");
    EXPECT_TRUE(exists(first));
    EXPECT_TRUE(exists(second));
}

TEST_F(OnboardingPageTest, TheProductPhotoGoesToTheProductAndOutlivesTheNextPick) {
    fillShopAndContinue();
    pressContinue();
    type("productNameField", QStringLiteral("Tea"));
    type("priceField", QStringLiteral("12"));
    const QString photo = pick("productPhotoTile");
    EXPECT_TRUE(photo.contains(QStringLiteral("/product_images/")));
    pressContinue();
    ASSERT_EQ(m_products.size(), 1u);
    EXPECT_EQ(m_products.front().imagePath, photo);

    click("backButton");
    // Replaces the photo on the tile, and the skip then ends the wizard with this one unsaved.
    // Neither may delete the earlier file, which now belongs to the added product.
    pick("productPhotoTile");
    click("skipButton");
    EXPECT_TRUE(exists(photo));  // the first product still shows it
}

}  // namespace
}  // namespace morvane
