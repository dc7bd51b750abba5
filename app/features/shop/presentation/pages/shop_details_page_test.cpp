// The shop details screen driven as the owner drives it: what it shows on opening, what a save
// stores and when the screen closes, the checks that stop a save, and the pictures, whose old
// files must outlive every save that fails.
#include "features/shop/presentation/pages/shop_details_page.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

#include "core/widgets/picture_tile.h"
#include "core/widgets/primary_button.h"
#include "tests/support/shop_screen_store.h"

namespace morvane {
namespace {

// A valid record already in the form's normalised shape: ten phone digits, capitals, and a state
// code that matches the GSTIN's first two digits. Loaded and read back it equals itself, so each
// test sees only the differences it makes.
Shop kirana() {
    return Shop{.name = QStringLiteral("Kirana Stores"),
                .addressLine1 = QStringLiteral("Shop 4, FC Road"),
                .addressLine2 = QStringLiteral("Pune 411005"),
                .phoneNumber = QStringLiteral("9822012345"),
                .upiId = QStringLiteral("kirana@okaxis"),
                .footerText = QStringLiteral("Visit again"),
                .gstNumber = QStringLiteral("27AAPFU0939F1ZV"),
                .invoicePrefix = QStringLiteral("KS"),
                .stateCode = QStringLiteral("27")};
}

bool exists(const QString& path) {
    return QFileInfo::exists(path);
}

class ShopDetailsPageTest : public ::testing::Test {
protected:
    // The navigation only counts pops and does not destroy the page, so tests can still inspect
    // the page after it has asked to close.
    std::unique_ptr<ShopDetailsPage> open(bool gstOnBills = true) {
        auto page = std::make_unique<ShopDetailsPage>(ShopDetailsPage::Setup{
            .bloc = m_store.bloc,
            .makePicker = m_store.pickers(),
            .gstOnBills = gstOnBills,
            .navigation = {.go = {}, .canPop = [] { return true; }, .pop = [this] { ++m_pops; }},
            .confirm = [this](QWidget*, ConfirmRequest request) -> QCoro::Task<bool> {
                // The answer comes without any waiting, so the question is settled by the time the
                // click or key press that raised it returns.
                m_asked << request.title;
                co_return m_discard;
            },
        });
        page->resize(480, 900);
        return page;
    }

    static QLineEdit* field(ShopDetailsPage& page, const char* name) {
        return page.findChild<QLineEdit*>(QLatin1String(name));
    }
    // Replaces the field's text as the user would: select all, type.
    static void type(ShopDetailsPage& page, const char* name, const QString& text) {
        QLineEdit* edit = field(page, name);
        // Clearing is a step of its own because keyClicks with an empty text sends no keys, and
        // some tests pass an empty text to blank a field.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    static QString errorUnder(ShopDetailsPage& page, const char* name) {
        const auto* label = page.findChild<QLabel*>(QLatin1String(name) + QStringLiteral("Error"));
        // isHidden() looks at the label's own flag. isVisible() would be false for every label
        // here while the page itself has not been shown, as in most of these tests.
        return label && !label->isHidden() ? label->text() : QString();
    }
    static void back(ShopDetailsPage& page) {
        page.findChild<QToolButton*>(QStringLiteral("backButton"))->click();
    }
    static void pressSave(ShopDetailsPage& page) {
        page.findChild<PrimaryButton*>()->button()->click();
    }
    // Opens the picture sheet of a tile and chooses one of its tiles.
    static void choose(ShopDetailsPage& page, const char* pictureTile, const char* choice) {
        flushDeletions();  // an earlier sheet, closed, must not answer for the new one
        page.findChild<PictureTile*>(QLatin1String(pictureTile))->click();
        auto* option = page.findChild<QAbstractButton*>(QLatin1String(choice));
        // A fatal assertion in a helper leaves only the helper; the calling test runs on after the
        // failure is recorded.
        ASSERT_NE(option, nullptr) << choice;
        option->click();
    }
    // The tests run no event loop of their own, so objects given to deleteLater() are destroyed
    // only when these events are sent by hand.
    static void flushDeletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    static QString toastText() {
        const std::optional<ToastData> toast = test::ShopScreenStore::toast();
        return toast ? toast->message : QString();
    }

    test::ShopScreenStore m_store;
    int m_pops = 0;
    QStringList m_asked;     // the titles of the questions put to the owner
    bool m_discard = false;  // the owner's answer
};

TEST_F(ShopDetailsPageTest, OpensWithTheStoredShopCleanEvenWhereTheFormNormalisesIt) {
    Shop stored = kirana();
    stored.phoneNumber = QStringLiteral("+91 98220 12345");  // saved so by another device
    stored.stateCode.clear();                                  // shown as the GSTIN's
    stored.invoicePrefix.clear();                              // shown as "INV"
    m_store.store(stored);
    // Loads before the page exists, so the constructor has to fill the form from the current
    // state: its own reload brings an equal shop, which is not announced.
    m_store.bloc.add(LoadShopEvent{false});

    auto page = open();
    EXPECT_EQ(field(*page, "shopNameField")->text(), "Kirana Stores");
    EXPECT_EQ(field(*page, "stateCodeField")->text(), "27");
    EXPECT_EQ(field(*page, "invoicePrefixField")->text(), "INV");
    // The form holds "9822012345" where the record has "+91 98220 12345". The page is still clean
    // because its baseline was read back from the fields and not taken from the record.
    EXPECT_FALSE(page->isDirty());

    back(*page);  // nothing to save: it just closes
    EXPECT_EQ(m_pops, 1);
    // The number with +91 and the blank code and prefix are still stored, so closing a clean page
    // wrote nothing.
    EXPECT_EQ(m_store.stored(), stored);
    EXPECT_EQ(test::ShopScreenStore::toast(), std::nullopt);
}

TEST_F(ShopDetailsPageTest, AReloadWhileTheUserHasEditsLeavesTheEditsAlone) {
    m_store.store(kirana());
    auto page = open();  // loads the shop itself
    ASSERT_EQ(field(*page, "shopNameField")->text(), "Kirana Stores");

    type(*page, "shopNameField", QStringLiteral("Kirana Mart"));
    Shop elsewhere = kirana();
    elsewhere.upiId = QStringLiteral("other@oksbi");
    m_store.store(elsewhere);
    // The UPI ID differs from the state shown, so this load is announced and reaches the page.
    m_store.bloc.add(LoadShopEvent{true});

    EXPECT_EQ(field(*page, "shopNameField")->text(), "Kirana Mart");
    // The reload is refused as a whole: even a field the user never touched keeps its old value,
    // so the form does not mix two versions of the record.
    EXPECT_EQ(field(*page, "upiIdField")->text(), "kirana@okaxis");
}

TEST_F(ShopDetailsPageTest, BackWithEditsSavesTheNormalisedRecordThenCloses) {
    m_store.store(kirana());
    auto page = open();
    type(*page, "phoneField", QStringLiteral("+91 98765 43210"));
    // The GSTIN now starts with 29 while the state code is still 27 until the next line. Such a
    // passing mismatch is harmless, because only the check made at the save can refuse it.
    type(*page, "gstNumberField", QStringLiteral(" 29aagcb7383j1z4 "));
    type(*page, "stateCodeField", QStringLiteral("29"));
    type(*page, "invoicePrefixField", QStringLiteral(" gst "));
    type(*page, "shopNameField", QStringLiteral(" Kirana Mart "));
    EXPECT_TRUE(page->isDirty());

    back(*page);

    Shop expected = kirana();
    expected.name = QStringLiteral(" Kirana Mart ");  // names keep what was typed
    expected.phoneNumber = QStringLiteral("9876543210");
    expected.gstNumber = QStringLiteral("29AAGCB7383J1Z4");
    expected.stateCode = QStringLiteral("29");
    expected.invoicePrefix = QStringLiteral("GST");
    EXPECT_EQ(m_store.stored(), expected);
    EXPECT_EQ(toastText(), "Shop details saved.");
    EXPECT_EQ(m_pops, 1);
    // The form was filled again from the saved shop, so the normalised values are the new
    // baseline.
    EXPECT_FALSE(page->isDirty());
    EXPECT_FALSE(page->isSaving());
}

TEST_F(ShopDetailsPageTest, FailingChecksStopTheSaveAndSayWhyUnderTheFields) {
    m_store.store(kirana());
    auto page = open();
    type(*page, "shopNameField", QStringLiteral("  "));
    // There are ten digits after +91, but they begin with 5, which no Indian mobile number does.
    type(*page, "phoneField", QStringLiteral("+91 58765 43210"));
    type(*page, "upiIdField", QStringLiteral("kirana"));
    type(*page, "stateCodeField", QStringLiteral("7"));

    // Shown as the user types, before any save.
    EXPECT_EQ(errorUnder(*page, "shopNameField"), "Required");
    pressSave(*page);

    EXPECT_EQ(errorUnder(*page, "phoneField"), "Enter a valid 10-digit Indian mobile number");
    EXPECT_EQ(errorUnder(*page, "upiIdField"), "Enter a UPI ID like name@bank");
    EXPECT_EQ(errorUnder(*page, "stateCodeField"), "Enter a 2-digit state code");
    // One refused field is enough to keep the whole record from being sent.
    EXPECT_EQ(m_store.stored(), kirana());
    EXPECT_EQ(m_pops, 0);
}

TEST_F(ShopDetailsPageTest, ARefusedSaveScrollsToTheFieldAndLeavingAsksWhetherToDiscard) {
    m_store.store(kirana());
    auto page = open();
    page->resize(480, 420);  // the GST number sits below the fold
    page->show();
    // Scrolling and focus need a window that is really shown and laid out, unlike in the other
    // tests.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    // Only the last character differs from the stored GSTIN. It still starts with 27, so the state
    // code passes and the GSTIN is the one field to be refused.
    type(*page, "gstNumberField", QStringLiteral("27AAPFU0939F1ZX"));  // the check character is wrong
    auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("shopDetailsScroll"));
    scroll->verticalScrollBar()->setValue(0);
    QLineEdit* gst = field(*page, "gstNumberField");
    // The field's rectangle is mapped into viewport coordinates and must lie wholly inside, so a
    // field that is half scrolled in does not count.
    const auto inView = [&] {
        const QRect shown(gst->mapTo(scroll->viewport(), QPoint(0, 0)), gst->size());
        return scroll->viewport()->rect().contains(shown);
    };
    // Makes sure that the later check proves scrolling and not a field that was in view from the
    // start.
    ASSERT_FALSE(inView());

    pressSave(*page);
    EXPECT_EQ(errorUnder(*page, "gstNumberField"), "Enter a valid GSTIN");
    EXPECT_TRUE(inView());
    EXPECT_TRUE(gst->hasFocus());

    // Neither the chevron nor Escape may leave the owner stuck, nor drop the edits unasked.
    back(*page);
    EXPECT_EQ(m_asked, QStringList{"Discard changes?"});
    // The prepared answer is no, so the page stays open with its edits.
    EXPECT_EQ(m_pops, 0);
    EXPECT_TRUE(page->isDirty());
    m_discard = true;
    // The line edit does not use Escape, so the key travels up to the page, which treats it like
    // the back chevron. Being asked a second time also shows that the first question was properly
    // ended.
    QTest::keyClick(gst, Qt::Key_Escape);
    EXPECT_EQ(m_asked.size(), 2);
    EXPECT_EQ(m_pops, 1);
    EXPECT_EQ(m_store.stored(), kirana());
}

TEST_F(ShopDetailsPageTest, AHiddenGstinIsKeptAndStillHoldsTheStateCodeToIt) {
    m_store.store(kirana());
    auto page = open(/*gstOnBills=*/false);
    // The page is never shown here, so visibility is asked relative to it; isVisible() would be
    // false even for a field that is not hidden.
    EXPECT_FALSE(field(*page, "gstNumberField")->isVisibleTo(page.get()));

    type(*page, "stateCodeField", QStringLiteral("29"));
    back(*page);
    // The typed 29 is refused against the 27 of a GSTIN that the user cannot see.
    EXPECT_EQ(errorUnder(*page, "stateCodeField"), "State code must match the GSTIN");
    EXPECT_EQ(m_pops, 0);

    type(*page, "stateCodeField", QStringLiteral("27"));
    // Going back to 27 alone would make the form clean again and nothing would be sent. The
    // changed address forces a real save, which shows that the hidden GSTIN is written back
    // intact.
    type(*page, "addressLine2Field", QStringLiteral("Pune 411004"));
    back(*page);
    EXPECT_EQ(m_store.stored().gstNumber, "27AAPFU0939F1ZV");
    EXPECT_EQ(m_store.stored().addressLine2, "Pune 411004");
    EXPECT_EQ(m_pops, 1);
}

TEST_F(ShopDetailsPageTest, TheFooterTakesAtMostSixtyCharacters) {
    auto page = open();
    auto* footer = page->findChild<QPlainTextEdit*>(QStringLiteral("footerField"));
    QTest::keyClicks(footer, QString(59, u'a'));
    // The line break counts as a character: 59 letters and the break make 60. Each of the letters
    // that follow makes 61 and is cut off again, which also depends on the cursor being put back
    // at the end.
    QTest::keyClick(footer, Qt::Key_Return);
    QTest::keyClicks(footer, QStringLiteral("bcd"));
    EXPECT_EQ(footer->toPlainText(), QString(59, u'a') + u'\n');
    EXPECT_EQ(page->formShop().footerText.size(), ShopDetailsPage::kFooterMaxLength);
}

TEST_F(ShopDetailsPageTest, ANewLogoIsSavedAtOnceAndOnlyThenTheOldFileGoes) {
    Shop stored = kirana();
    stored.logoPath = m_store.storedPicture("shop_images");
    // The second picture is there to show that changing one leaves the other's file alone.
    stored.payQrPath = m_store.storedPicture("shop_images");
    m_store.store(stored);
    auto page = open();
    EXPECT_TRUE(page->findChild<PictureTile*>(QStringLiteral("shopLogoTile"))->showsPicture());

    m_store.pickNext(Qt::red);
    choose(*page, "shopLogoTile", "galleryTile");

    const Shop saved = m_store.stored();
    // The new file must have a path of its own; reusing the old one would overwrite a picture that
    // the record still names until the save succeeds.
    EXPECT_NE(saved.logoPath, stored.logoPath);
    EXPECT_TRUE(exists(saved.logoPath));
    EXPECT_TRUE(saved.logoPath.contains(QStringLiteral("/shop_images/")));
    // The old file goes only after the save has succeeded, when the record no longer names it.
    EXPECT_FALSE(exists(stored.logoPath));
    EXPECT_EQ(toastText(), "Shop details saved.");
    EXPECT_EQ(m_pops, 0);  // a picture save keeps the screen open

    choose(*page, "payQrTile", "removePictureTile");
    EXPECT_EQ(m_store.stored().payQrPath, "");
    EXPECT_FALSE(exists(stored.payQrPath));
    EXPECT_TRUE(exists(saved.logoPath));
}

// A failed save used to leave the stored record naming a logo file that had already been deleted
// when the new one was picked.
TEST_F(ShopDetailsPageTest, AFailedSaveKeepsTheScreenTheEditsAndTheOldPicture) {
    Shop stored = kirana();
    stored.logoPath = m_store.storedPicture("shop_images");
    m_store.store(stored);
    auto page = open();
    // Broken only after the page has loaded the shop, so the failure hits the save and not the
    // opening.
    m_store.breakShopBox();

    m_store.pickNext(Qt::red);
    choose(*page, "shopLogoTile", "galleryTile");
    EXPECT_EQ(test::ShopScreenStore::toast()->type, ToastType::error);
    EXPECT_EQ(toastText(), "Box has already been closed.");
    EXPECT_TRUE(exists(stored.logoPath));
    // The failed save leaves the picked picture in the form, so it can be sent again.
    const QString picked = page->formShop().logoPath;
    EXPECT_TRUE(exists(picked));

    // The same failure again changes nothing the state holder would announce; the save must
    // still end, or the screen would stay busy for ever.
    choose(*page, "shopLogoTile", "removePictureTile");
    EXPECT_FALSE(page->isSaving());
    // Removing drops the file that was never saved, but the stored logo must stay because the
    // record still names it.
    EXPECT_TRUE(exists(stored.logoPath));
    EXPECT_FALSE(exists(picked));  // never saved, named by nothing

    back(*page);
    // The form passes its checks, so back sends a save, which fails like the ones before. The
    // error keeps the page open, and no question about discarding is asked.
    EXPECT_EQ(m_pops, 0);
    EXPECT_TRUE(page->isDirty());
    EXPECT_FALSE(page->isSaving());
}

TEST_F(ShopDetailsPageTest, APictureSaveWithAFailingCheckWaitsForTheNextValidSave) {
    Shop stored = kirana();
    stored.logoPath = m_store.storedPicture("shop_images");
    m_store.store(stored);
    auto page = open();
    // The blank name makes the check refuse the save that follows the pick, before anything
    // reaches the store.
    type(*page, "shopNameField", {});

    m_store.pickNext(Qt::red);
    choose(*page, "shopLogoTile", "galleryTile");
    EXPECT_EQ(m_store.stored(), stored);
    EXPECT_TRUE(exists(stored.logoPath));

    type(*page, "shopNameField", QStringLiteral("Kirana Stores"));
    // The waiting picture is part of the form, so this save takes it along, and only now may the
    // old file be deleted. The page closes because the save came from the button and not from a
    // pick.
    pressSave(*page);
    EXPECT_NE(m_store.stored().logoPath, stored.logoPath);
    EXPECT_FALSE(exists(stored.logoPath));
    EXPECT_EQ(m_pops, 1);
}

TEST_F(ShopDetailsPageTest, ACancelledPickOrADismissedSheetChangesNothing) {
    Shop stored = kirana();
    stored.logoPath = m_store.storedPicture("shop_images");
    m_store.store(stored);
    auto page = open();

    m_store.cancelNextPick();
    choose(*page, "shopLogoTile", "galleryTile");
    // Destroys the first sheet, so the lookup below finds the newly opened one.
    flushDeletions();
    page->findChild<PictureTile*>(QStringLiteral("shopLogoTile"))->click();
    // Escape closes the sheet without a choice, which must end as quietly as the cancelled pick
    // above.
    QTest::keyClick(page->findChild<QWidget*>(QStringLiteral("pictureSourceSheet")), Qt::Key_Escape);

    EXPECT_EQ(m_store.stored(), stored);
    EXPECT_FALSE(page->isDirty());
    EXPECT_EQ(test::ShopScreenStore::toast(), std::nullopt);
}

}  // namespace
}  // namespace morvane
