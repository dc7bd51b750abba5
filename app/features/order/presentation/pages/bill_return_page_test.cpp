// The return and exchange screen driven as a person uses it, over the real bill store: what the
// typed quantities are worth and how the due takes them, the label the button carries, the
// replacement search, and what a save stores.
#include "features/order/presentation/pages/bill_return_page.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/widgets/app_toast.h"
#include "core/widgets/primary_button.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/order_test_shop.h"

namespace morvane {
namespace {

// Each test gets a new shop with three active products and one inactive, and opens the page over
// that shop's repository. Pages refer back to the fixture through their callbacks, so a test must
// let go of its page before the fixture ends, as a local unique_ptr does.
class BillReturnPageTest : public ::testing::Test {
protected:
    BillReturnPageTest() {
        // The toast's timer source is shared by the whole program, not owned by this fixture.
        AppToast::setTimerSource(&toastTime);
        for (const auto& [id, price, active] : {std::tuple{"shirt", 199.0, true}, {"belt", 100.0, true},
                                                {"shirt-l", 210.0, true}, {"shirt-old", 150.0, false}}) {
            // Starts with 10 in stock, which the exchange test counts down from.
            Product product = test::StockTestShop::productOf(QString::fromLatin1(id), 10);
            // All three shirts share one name, so a search for it can only leave out shirt-old
            // because it is inactive.
            product.name = QString::fromLatin1(id).startsWith(QLatin1String("shirt")) ? "Shirt" : "Belt";
            product.price = price;
            product.isActive = active;
            shop.stock().store(product);
        }
    }
    ~BillReturnPageTest() override {
        // Runs before the members are destroyed, so AppToast no longer points at toastTime when
        // that goes away.
        AppToast::dismiss();
        AppToast::setTimerSource(nullptr);
    }

    // A bill of one shirt at 199 and two belts at 100, with `due` still owed.
    Bill storeSale(double due, double beltsReturned = 0) {
        Bill sale = shop.sale("b1", "INV-1",
                              {{.productId = "shirt", .name = "Shirt", .price = 199, .quantity = 1},
                               {.productId = "belt", .name = "Belt", .price = 100, .quantity = 2, .returnedQty = beltsReturned}});
        sale.dueAmount = due;
        // Cash covers whatever is not due, so paid and owed together make up the total.
        sale.cashAmount = sale.total - due;
        shop.store(sale);
        return sale;
    }
    std::unique_ptr<BillReturnPage> open(const Bill& bill) {
        auto page = std::make_unique<BillReturnPage>(BillReturnPage::Setup{
            .bill = bill,
            .store = shop.repository(),
            .salePricing = [] { return SalePricing{}; },
            .catalogue = [this]() -> const std::vector<Product>& {
                // Refilled at each search, so the page sees the current stock. The vector is a
                // member because the page receives a reference to it.
                catalogue.clear();
                for (const char* id : {"belt", "shirt", "shirt-l", "shirt-old"}) catalogue.push_back(shop.stock().product(id));
                return catalogue;
            },
            .catalogUnit = {},
            .navigation = {},
            .closeSaved = [this] { ++closed; },
        });
        page->resize(800, 900);
        page->show();
        return page;
    }
    // Returns void because ASSERT_NE can only be used in such a function. The field is emptied
    // first, and then the keys arrive one by one, so the page also handles the texts in between.
    static void type(BillReturnPage& page, const QString& field, const QString& text) {
        auto* edit = page.findChild<QLineEdit*>(field);
        ASSERT_NE(edit, nullptr) << field.toStdString();
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    static void refundAs(BillReturnPage& page, int entry) {
        auto* mode = page.findChild<QComboBox*>("bill_return_refund_mode");
        mode->setCurrentIndex(entry);
        // Setting the index does not emit activated, the signal the page listens to, so it is sent
        // by hand as a user's choice would.
        emit mode->activated(entry);
    }
    static QString label(BillReturnPage& page) { return page.findChild<PrimaryButton*>("bill_return_submit")->label(); }
    static void press(BillReturnPage& page) {
        QTest::mouseClick(page.findChild<PrimaryButton*>("bill_return_submit")->button(), Qt::LeftButton);
    }
    std::optional<ToastData> toast() const { return AppToast::data().value(); }
    // Goes through the stored bills and counts those whose id starts with "cn-".
    int creditNotes() const {
        int notes = 0;
        for (const Bill& bill : shop.bills().values() | std::views::transform([](const auto& m) { return m->toEntity(); }))
            if (bill.id.startsWith(QLatin1String("cn-"))) ++notes;
        return notes;
    }

    test::FakeTimerSource toastTime;
    test::OrderTestShop shop;
    int closed = 0;
    std::vector<Product> catalogue;  // as the program holds it
};

// Belts cost 100 and two were sold. In the fourth case 9 is limited to 2, worth 200; the due of
// 150 takes its part and 50 is paid out. In the third the mode is credit, so the same due is left
// alone.
TEST_F(BillReturnPageTest, TheButtonSaysWhatTheReturnDoesWithTheDue) {
    const struct {
        const char* name;
        double due;
        int mode;  // Cash, UPI, Card, Credit customer
        const char* belts;
        const char* label;
        bool dueNote;
    } cases[] = {
        {"no due: a plain refund", 0, 0, "1", "Return ₹100.00", false},
        {"worth less than the due: it all comes off", 150, 0, "1", "Return · reduce due ₹100.00", true},
        {"credited to the customer: the due stays", 150, 3, "1", "Return ₹100.00", false},
        {"worth more than the due: the rest is paid", 150, 1, "9", "Return ₹200.00 · refund ₹50.00", true},
        {"letters count as nothing", 0, 0, "ab", "Return ₹0.00", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = open(storeSale(c.due));
        refundAs(*page, c.mode);
        type(*page, "bill_return_qty_1", QString::fromLatin1(c.belts));
        EXPECT_EQ(label(*page), QString::fromUtf8(c.label));
        // isVisibleTo() asks whether the label would show within the page, whatever the state of
        // the window.
        EXPECT_EQ(page->findChild<QLabel*>("bill_return_due_note")->isVisibleTo(page.get()), c.dueNote);
        EXPECT_EQ(page->findChild<QLineEdit*>("bill_return_qty_1")->text(), c.belts) << "the field keeps what was typed";
    }
}

TEST_F(BillReturnPageTest, AReturnIsSavedAsACreditNoteAndNothingTypedOnlyWarns) {
    auto page = open(storeSale(0));
    press(*page);
    EXPECT_EQ(toast()->message, "Enter a quantity for at least one item.");
    EXPECT_EQ(creditNotes(), 0);

    // The refused press must not have left the page busy, or this second press would do nothing.
    type(*page, "bill_return_qty_1", "2");
    press(*page);
    EXPECT_EQ(toast()->message, "Return saved");
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(creditNotes(), 1);
    // Read back from the shop, as the page's own copy of the bill does not change.
    EXPECT_EQ(shop.bill("b1").items[1].returnedQty, 2);
}

TEST_F(BillReturnPageTest, AFullyReturnedLineShowsNoCardAndABillWithNothingLeftSaysSo) {
    // Both belts are back already, but the shirt is not: the belt has no field, and the notice
    // must stay away.
    auto page = open(storeSale(0, 2));
    EXPECT_EQ(page->findChild<QLineEdit*>("bill_return_qty_1"), nullptr);
    EXPECT_EQ(page->findChild<QLabel*>("bill_return_nothing_left"), nullptr);
    Bill done = storeSale(0, 2);
    // Changed only in this copy and not stored, which is enough because the page works from the
    // bill it is given.
    done.items[0].returnedQty = 1;
    auto empty = open(done);
    EXPECT_NE(empty->findChild<QLabel*>("bill_return_nothing_left"), nullptr);
}

// The shirt returned is worth 199. Against the large shirt at 210 the customer pays 11; two belts
// at 100 raise that to 211, and removing the belt row takes both off again.
TEST_F(BillReturnPageTest, AnExchangeFindsActiveItemsAddsRepeatsAsOneAndSettlesTheDifference) {
    auto page = open(storeSale(0));
    QTest::mouseClick(page->findChild<QPushButton*>("bill_return_mode_exchange"), Qt::LeftButton);
    type(*page, "bill_return_qty_0", "1");
    // The returned shirt has a value, so the first check passes and the one for a missing
    // replacement answers.
    press(*page);
    EXPECT_EQ(toast()->message, "Add the size or item you are giving instead.");

    type(*page, "bill_return_search", "shirt");
    EXPECT_NE(page->findChild<QPushButton*>("bill_return_result_shirt-l"), nullptr);
    EXPECT_EQ(page->findChild<QPushButton*>("bill_return_result_shirt-old"), nullptr) << "inactive";
    QTest::mouseClick(page->findChild<QPushButton*>("bill_return_result_shirt-l"), Qt::LeftButton);
    EXPECT_TRUE(page->findChild<QLineEdit*>("bill_return_search")->text().isEmpty());
    EXPECT_EQ(label(*page), "Exchange · collect ₹11.00");
    EXPECT_EQ(page->findChild<QLabel*>("bill_return_refund_heading")->text(), "Collect the difference as");

    type(*page, "bill_return_search", "belt");
    QTest::mouseClick(page->findChild<QPushButton*>("bill_return_result_belt"), Qt::LeftButton);
    type(*page, "bill_return_search", "belt");
    QTest::mouseClick(page->findChild<QPushButton*>("bill_return_result_belt"), Qt::LeftButton);
    // Two lines, not three: the second belt raised the quantity of the first.
    EXPECT_EQ(page->figures().sale->lines.size(), 2);
    EXPECT_EQ(label(*page), "Exchange · collect ₹211.00") << "two belts at 100 beside the shirt at 210";
    QTest::mouseClick(page->findChild<QWidget*>("bill_return_remove_belt"), Qt::LeftButton);
    EXPECT_EQ(label(*page), "Exchange · collect ₹11.00");

    press(*page);
    EXPECT_EQ(toast()->message, "Exchange saved");
    EXPECT_EQ(creditNotes(), 1);
    // One of the 10 has left the shop with the exchange.
    EXPECT_EQ(shop.stock().product("shirt-l").stock, 9);
}

}  // namespace
}  // namespace morvane
