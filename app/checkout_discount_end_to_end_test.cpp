// Who approves a bill discount at the checkout: a takeaway bill's discount stands without the
// manager PIN; a table's bill asks for it once, and a refusal takes the discount off again.
// Driven through the whole program as a person drives it, against the stand-in server.
#include "main.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/data/stowbox_database.h"
#include "core/sync/sync_service.h"
#include "core/widgets/primary_button.h"
#include "features/home/domain/home_dashboard_rules.h"
#include "features/order/data/bill_model.h"
#include "tests/support/event_loop_click.h"
#include "tests/support/program_rig.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using test::shownChild;

// Plays a 5-rupee discount on one 30-rupee tea through two routes to the same checkout: the
// counter, and a table on the floor. The fixture holds what both routes share, and each test adds
// its own way in. The order is fixed: startRestaurant() first, then the route to the checkout,
// typeFlatDiscount(), pinSheet() to see whether approval is asked for, save(), and last
// savedBill(), which reads the stored bill rather than the screen.
class CheckoutDiscountEndToEnd : public ::testing::Test, public test::ProgramRig {
protected:
    // Saving a bill can leave a sync under way, and SyncService is one instance for the whole
    // program, so the test ends only once it is idle, or fails after 20 seconds.
    void TearDown() override {
        EXPECT_TRUE(QTest::qWaitFor([] { return !SyncService::instance().running(); }, 20'000))
            << "a sync still runs";
    }

    // The owner signs in on a restaurant: its floor has tables.
    void startRestaurant() {
        // The sign-in answer and the shop's stored settings have to be in place before signIn(),
        // which uses them.
        answerOwnerSignIn("Ganesh Dhaba", {{"type", "restaurant"}});
        startOnShop({tea}, {{"restaurant_mode_enabled", stowbox::Value(true)},
                            {"business_type_v1", stowbox::Value("restaurant")}});
        signIn();
    }

    // "Discount" on the checkout, "₹ Off", then `amount` typed as a person types it.
    void typeFlatDiscount(const char* amount) {
        // An ASSERT in a helper returns from the helper alone, so the tests wrap these calls in
        // ASSERT_NO_FATAL_FAILURE to stop there too.
        QWidget* tile = shownChild<QWidget>(window, QStringLiteral("checkoutDiscountTile"));
        ASSERT_NE(tile, nullptr) << "no checkout";
        QTest::mouseClick(tile, Qt::LeftButton);
        QWidget* flat = shownChild<QWidget>(window, QStringLiteral("checkoutDiscountChip1"));
        ASSERT_NE(flat, nullptr) << "no discount sheet";
        QTest::mouseClick(flat, Qt::LeftButton);
        QLineEdit* value = shownChild<QLineEdit>(window, QStringLiteral("checkoutDiscountValue"));
        ASSERT_NE(value, nullptr);
        value->setFocus();
        QTest::keyClicks(value, QString::fromLatin1(amount));
    }

    // The manager PIN sheet over the checkout, waited for a moment; none when it does not come.
    QWidget* pinSheet(int waitMs = 2'000) { return shownChild<QWidget>(window, QStringLiteral("pin_entry_sheet"), waitMs); }

    // Starts with the discount sheet still open: its OK comes first, then the checkout's own Save.
    void save() {
        PrimaryButton* ok = shownChild<PrimaryButton>(window, QStringLiteral("modalSheetOk"));
        ASSERT_NE(ok, nullptr);
        test::clickInEventLoop(ok->button());
        PrimaryButton* saveBill = shownChild<PrimaryButton>(window, QStringLiteral("checkoutSave"));
        ASSERT_NE(saveBill, nullptr);
        QTest::mouseMove(&window, QPoint(5, 5));
        saveBill->button()->click();
        // Counts the whole box, so this serves once per test: after a second bill the length would
        // be 2 and the wait would run out.
        ASSERT_TRUE(QTest::qWaitFor([] { return StowboxDatabase::billBox().length() == 1; }, 20'000)) << "no bill saved";
    }
    // Call it only after save() has succeeded; front() on an empty box is undefined.
    static Bill savedBill() { return StowboxDatabase::billBox().values().front()->toEntity(); }

    // The price and short code are relied on below: 30 less 5 gives the takeaway total of 25, and
    // "101" is what the table's order search is given.
    const Product tea{.id = "p-tea", .name = "Masala tea", .price = 30, .stock = 100, .shortCode = "101"};
};

TEST_F(CheckoutDiscountEndToEnd, ATakeawayBillsDiscountStandsWithoutTheManagerPin) {
    startRestaurant();
    QPushButton* newBill = shownChild<QPushButton>(window, QStringLiteral("nav_new_bill"));
    ASSERT_NE(newBill, nullptr) << "no home screen after sign-in";
    newBill->click();
    QWidget* tile = shownChild<QWidget>(window, QStringLiteral("terminal_product_p-tea"));
    ASSERT_NE(tile, nullptr) << "no counter";
    QTest::mouseClick(tile, Qt::LeftButton);
    QPushButton* charge = shownChild<QPushButton>(window, QStringLiteral("terminalCharge"));
    ASSERT_NE(charge, nullptr);
    // click() on a disabled button does nothing, so without this wait the checkout might never
    // open.
    ASSERT_TRUE(QTest::qWaitFor([charge] { return charge->isEnabled(); }));
    charge->click();
    ASSERT_NO_FATAL_FAILURE(typeFlatDiscount("5"));
    // Proving that no sheet comes takes the full two-second wait; a shorter one could miss a sheet
    // that opens late.
    EXPECT_EQ(pinSheet(), nullptr) << "a takeaway bill's discount asked for the manager PIN";
    ASSERT_NO_FATAL_FAILURE(save());
    EXPECT_EQ(savedBill().discountType, DiscountType::flat);
    EXPECT_DOUBLE_EQ(savedBill().discountAmount, 5);
    EXPECT_DOUBLE_EQ(savedBill().total, 25);
}

// Goes through the discount twice on one bill: first the PIN sheet is left with Escape, then the
// same amount is typed again and approved.
TEST_F(CheckoutDiscountEndToEnd, ATablesBillAsksForTheManagerPinAndARefusalTakesTheDiscountOff) {
    startRestaurant();
    QWidget* tablesTile = shownChild<QWidget>(window, homeTileKey(QStringLiteral("Tables")));
    ASSERT_NE(tablesTile, nullptr) << "no Tables tile on a restaurant's dashboard";
    QTest::mouseClick(tablesTile, Qt::LeftButton);
    QWidget* table = shownChild<QWidget>(window, QStringLiteral("floorTable_tbl_1"));
    ASSERT_NE(table, nullptr) << "no T1 on the floor";
    QTest::mouseClick(table, Qt::LeftButton);
    PrimaryButton* open = shownChild<PrimaryButton>(window, QStringLiteral("startOpen"));
    ASSERT_NE(open, nullptr) << "no seating sheet";
    test::clickInEventLoop(open->button());
    QLineEdit* search = shownChild<QLineEdit>(window, QStringLiteral("tableOrderSearch"));
    ASSERT_NE(search, nullptr) << "no table order";
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("101"));
    QTest::keyClick(search, Qt::Key_Return);
    QPushButton* bill = shownChild<QPushButton>(window, QStringLiteral("tableOrderBill"));
    ASSERT_NE(bill, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([bill] { return bill->isEnabled(); }, 10'000)) << "the tea never reached the table";
    QTest::mouseMove(&window, QPoint(5, 5));
    bill->click();

    // No PIN is set yet: the owner chooses one on the spot, or leaves the sheet, which refuses.
    ASSERT_NO_FATAL_FAILURE(typeFlatDiscount("5"));
    QWidget* sheet = pinSheet();
    ASSERT_NE(sheet, nullptr) << "a table's discount asked for no manager PIN";
    EXPECT_EQ(shownChild<QLabel>(*sheet, QStringLiteral("pin_sheet_title"))->text(), QStringLiteral("Set a manager PIN"));
    QTest::keyClick(shownChild<QLineEdit>(*sheet, QStringLiteral("pin_sheet_field")), Qt::Key_Escape);
    // Looks with no wait of its own, since qWaitFor already polls; the default would hold each
    // look for up to two seconds once the sheet is gone.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !pinSheet(0); }, 5'000));
    // The discount sheet stays open, back on "No discount", whose field is hidden and empty.
    QLineEdit* value = window.findChild<QLineEdit*>(QStringLiteral("checkoutDiscountValue"));
    // The field was looked up with findChild, which also finds hidden widgets, because being
    // hidden is what is checked next.
    ASSERT_NE(value, nullptr);
    EXPECT_FALSE(value->isVisible());
    EXPECT_TRUE(value->text().isEmpty()) << "a refused discount stayed";
    // The refusal put the choice back to "No discount", so "₹ Off" has to be chosen again before
    // the field can be typed in.
    QWidget* flat = shownChild<QWidget>(window, QStringLiteral("checkoutDiscountChip1"));
    ASSERT_NE(flat, nullptr);
    QTest::mouseClick(flat, Qt::LeftButton);
    value = shownChild<QLineEdit>(window, QStringLiteral("checkoutDiscountValue"));
    ASSERT_NE(value, nullptr);
    value->setFocus();
    QTest::keyClicks(value, QStringLiteral("5"));
    sheet = pinSheet();
    ASSERT_NE(sheet, nullptr) << "the refused discount typed again asked nothing";
    // A first PIN is being set, so it is entered in both the field and its confirmation.
    QTest::keyClicks(shownChild<QLineEdit>(*sheet, QStringLiteral("pin_sheet_field")), QStringLiteral("2580"));
    QTest::keyClicks(shownChild<QLineEdit>(*sheet, QStringLiteral("pin_sheet_confirm")), QStringLiteral("2580"));
    test::clickInEventLoop(shownChild<PrimaryButton>(*sheet, QStringLiteral("pin_sheet_submit"))->button());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !pinSheet(0); }, 5'000));
    // No PIN is entered from here on: the bill has to save on the one approval just given.
    ASSERT_NO_FATAL_FAILURE(save());
    EXPECT_EQ(savedBill().discountType, DiscountType::flat);
    EXPECT_DOUBLE_EQ(savedBill().discountAmount, 5);

    // Back to the floor, where the table's order the floor opened ends.
    QWidget* back = shownChild<QWidget>(window, QStringLiteral("billPreviewBack"));
    ASSERT_NE(back, nullptr) << "no bill preview after the save";
    QTest::mouseClick(back, Qt::LeftButton);
    // Finding the same table tile that was clicked at the start shows that the floor is back on
    // screen.
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("floorTable_tbl_1")), nullptr) << "not back on the floor";
}

}  // namespace
}  // namespace morvane
