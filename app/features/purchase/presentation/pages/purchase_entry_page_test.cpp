// The purchase entry driven as a person at the counter drives it: what a save hands to the
// purchase store (lines, packs, paid and due, the date at midnight), what it refuses and how, and
// a failed save that keeps the invoice's id for the retry.
#include "features/purchase/presentation/pages/purchase_entry_page.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

#include "core/widgets/primary_button.h"
#include "tests/support/fake_buying_repositories.h"
#include "tests/support/screen_png.h"
#include "tests/support/stock_screen_shop.h"
#include "tests/support/window_click.h"

namespace morvane {
namespace {

// Drives a real entry page against in-memory purchase and supplier stores and checks what reaches
// them. A test sets up the fixture, calls open(), finds fields by object name, types and clicks,
// then reads the labels, the last toast and purchases.created. The page holds references into the
// fixture, so each test keeps it in a local that dies first. Settings that shape the form, such as
// the suppliers and batches, are changed before open(), since the page loads them as it is built.
class PurchaseEntryPageTest : public ::testing::Test {
protected:
    PurchaseEntryPageTest() {
        Product rice = test::StockTestShop::productOf("rice", 3, 42);
        rice.name = "Basmati Rice 5kg";
        shop.storeProduct(rice);
        Product soap = test::StockTestShop::productOf("soap", 10, 10);
        soap.name = "Bath Soap";
        // Soap is the one item bought in packs. It costs 10 a piece, so its line should start from
        // the cost of a box: 12 × 10 = 120.00.
        soap.purchaseUnit = "box";
        soap.unitsPerPurchase = 12;
        shop.storeProduct(soap);
        for (const char* id : {"dal", "sugar", "tea"}) shop.storeProduct(test::StockTestShop::productOf(id, 0, 0));
        // Zenith stands first in the store, so finding Metro Traders preselected shows that the
        // page sorts by name and doesn't take the store's order.
        suppliers.suppliers = {{.id = "s2", .name = "Zenith Foods"}, {.id = "s1", .name = "Metro Traders"}};
        // Stands for the entry page being on the navigation stack: a save that closes it brings
        // the depth to 0, a refused or failed one leaves it at 1.
        shop.pushedDepth = 1;
    }

    std::unique_ptr<PurchaseEntryPage> open() {
        // The shop's state is 27, which decides between CGST with SGST and IGST. The date picker
        // answers as if cancelled, so an invoice keeps the date the page opened with.
        auto page = std::make_unique<PurchaseEntryPage>(PurchaseEntryPage::Setup{
            .purchases = purchases,
            .suppliers = suppliers,
            .products = shop.productRepository(),
            .batches = [this] { return batches; },
            .shopStateCode = [] { return QStringLiteral("27"); },
            .clock = shop.stock.clock,
            .pickDate = [](QWidget*, QDate, QDate, QDate) -> std::optional<QDate> { return std::nullopt; },
            .navigation = shop.navigation(),
        });
        page->resize(1280, 800);
        page->show();
        return page;
    }

    template <class W>
    static W* child(QWidget& page, const QString& name) {
        // An ASSERT can't be used in a function that returns a value, so a missing widget is
        // recorded under its name and null goes back to the caller.
        W* found = page.findChild<W*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // Chooses the product named `name` on line `line` and types its quantity.
    static void fillLine(QWidget& page, int line, const QString& name, const QString& qty) {
        const QString prefix = QStringLiteral("purchase_line_%1_").arg(line);
        auto* product = child<QComboBox>(page, prefix + "product");
        const int row = product->findText(name);
        // Row 0 of the picker is not a product and findText gives -1 for an unknown name, so one
        // check rules out both. It leaves only this helper, and the test itself runs on.
        ASSERT_GE(row, 1) << name.toStdString();
        product->setCurrentIndex(row);
        auto* quantity = child<QLineEdit>(page, prefix + "qty");
        quantity->selectAll();
        QTest::keyClicks(quantity, qty);
    }

    static void type(QWidget& page, const QString& name, const QString& text) {
        auto* field = child<QLineEdit>(page, name);
        // Typed text goes in at the cursor, so the old content is selected first: "118" then
        // replaces a filled "42.00" and doesn't join it. Real key presses also raise the edit
        // signals that setText would not.
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    // The click goes to the push button held inside the PrimaryButton, which is the widget that
    // reacts to it.
    static void save(QWidget& page) { QTest::mouseClick(child<PrimaryButton>(page, "purchase_save")->button(), Qt::LeftButton); }

    test::StockScreenShop shop;
    test::FakePurchaseRepository purchases;
    test::FakeSupplierRepository suppliers;
    // The page asks for this through a callback. A test that types a batch number sets it to true
    // before open().
    bool batches = false;
};

// The picker listed the items in the order they were added and could not be searched: in a shop
// of hundreds the one bought had to be scrolled for.
TEST_F(PurchaseEntryPageTest, TheProductPickerIsInNameOrderAndFindsByAnyPartOfTheName) {
    auto page = open();
    auto* picker = child<QComboBox>(*page, "purchase_line_0_product");
    QStringList names;
    // Starts at 1 because row 0 holds no product.
    for (int i = 1; i < picker->count(); ++i) names << picker->itemText(i);
    EXPECT_EQ(names, (QStringList{"Basmati Rice 5kg", "Bath Soap", "dal", "sugar", "tea"}));

    picker->setFocus();
    // Capitals from the second word show that neither the case nor the start of the name matters
    // to the search.
    QTest::keyClicks(picker->lineEdit(), "SOAP");
    QAbstractItemView* found = picker->completer()->popup();
    ASSERT_TRUE(found->isVisible());
    ASSERT_EQ(found->model()->rowCount(), 1);
    EXPECT_EQ(found->model()->index(0, 0).data().toString(), "Bath Soap");
    // The keys go to the popup, which takes the keyboard while it is open: Down moves onto the one
    // match and Return accepts it.
    QTest::keyClick(found, Qt::Key_Down);
    QTest::keyClick(found, Qt::Key_Return);
    EXPECT_EQ(picker->currentText(), "Bath Soap");
    // A product accepted from the search must fill its line just as one chosen from the list does,
    // with the pack hint and the cost per box.
    EXPECT_EQ(child<QLabel>(*page, "purchase_line_0_pack_hint")->text(), QStringLiteral("1 box = 12"));
    EXPECT_EQ(child<QLineEdit>(*page, "purchase_line_0_cost")->text(), QStringLiteral("120.00"));

    // Text that names nothing leaves the chosen product in the box.
    picker->lineEdit()->selectAll();
    QTest::keyClicks(picker->lineEdit(), "zzz");
    QTest::keyClick(picker->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(picker->currentText(), "Bath Soap");
}

// The unit cost came filled with the item's selling price, and a click into a filled field and a
// figure typed joined the two: "10.00" and an 8 read "10.008".
TEST_F(PurchaseEntryPageTest, TheCostStartsFromWhatTheItemCostAndTypingReplacesIt) {
    auto page = open();
    auto* product = child<QComboBox>(*page, "purchase_line_0_product");
    product->setCurrentIndex(product->findText("Basmati Rice 5kg"));
    auto* cost = child<QLineEdit>(*page, "purchase_line_0_cost");
    EXPECT_EQ(cost->text(), QStringLiteral("42.00"));  // what it cost, not its price of 100
    auto* quantity = child<QLineEdit>(*page, "purchase_line_0_qty");
    // Nothing is selected here by hand, unlike in fillLine: the page itself must make the typed
    // figure replace the one already in the field.
    test::clickThroughWindow(quantity);
    QTest::keyClicks(quantity, "5");
    test::clickThroughWindow(cost);
    QTest::keyClicks(cost, "38");
    EXPECT_EQ(quantity->text(), QStringLiteral("5"));
    EXPECT_EQ(cost->text(), QStringLiteral("38"));
    // The subtotal follows the typing without a save: 5 × 38 = 190.00.
    EXPECT_EQ(child<QLabel>(*page, "purchase_subtotal")->text(), QStringLiteral("\u20b9190.00"));

    // Dal was never bought: no cost to start from, and none is made up at the save.
    QTest::mouseClick(child<QPushButton>(*page, "purchase_add_line"), Qt::LeftButton);
    // Lets whatever the click queued run before the fields of the new line are looked up.
    QCoreApplication::processEvents();
    fillLine(*page, 1, "dal", "2");
    EXPECT_EQ(child<QLineEdit>(*page, "purchase_line_1_cost")->text(), QString());
    save(*page);
    EXPECT_EQ(shop.lastToast()->message, QStringLiteral("dal: enter the unit cost."));
    // The missing cost is found before the store is called, so nothing is half saved and the same
    // page can be corrected and saved below.
    EXPECT_TRUE(purchases.created.empty());
    type(*page, "purchase_line_1_cost", "20");
    auto* paid = child<QLineEdit>(*page, "purchase_paid");
    test::clickThroughWindow(paid);
    QTest::keyClicks(paid, "100");
    // The lines come to 5 × 38 + 2 × 20 = 230, less the 100 paid.
    EXPECT_EQ(child<QLabel>(*page, "purchase_due")->text(), QStringLiteral("\u20b9130.00"));
    save(*page);
    ASSERT_EQ(purchases.created.size(), 1u);
    const PurchaseInvoice& saved = purchases.created[0];
    ASSERT_EQ(saved.lines.size(), 2u);
    EXPECT_DOUBLE_EQ(saved.lines[0].qty, 5);
    EXPECT_DOUBLE_EQ(saved.lines[0].unitCost, 38);
    EXPECT_DOUBLE_EQ(saved.lines[1].qty, 2);
    EXPECT_DOUBLE_EQ(saved.lines[1].unitCost, 20);
    EXPECT_DOUBLE_EQ(saved.subtotal, 230);  // 5 × 38 + 2 × 20
    EXPECT_DOUBLE_EQ(saved.paidAmount, 100);
    EXPECT_DOUBLE_EQ(saved.dueAmount, 130);
}

TEST_F(PurchaseEntryPageTest, FiveLinesSaveAsOneInvoiceDatedAtMidnightWithPacksInPieces) {
    batches = true;
    auto page = open();
    EXPECT_EQ(child<QComboBox>(*page, "purchase_supplier")->currentText(), QStringLiteral("Metro Traders"));
    fillLine(*page, 0, "Basmati Rice 5kg", "10");
    const char* others[] = {"Bath Soap", "dal", "sugar", "tea"};
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(child<QPushButton>(*page, "purchase_add_line"), Qt::LeftButton);
        QCoreApplication::processEvents();
        fillLine(*page, i + 1, others[i], i == 0 ? "2.5" : "1");
        // Soap keeps the 120.00 it was filled with. The other three have no earlier cost and would
        // be refused without one.
        if (i > 0) type(*page, QStringLiteral("purchase_line_%1_cost").arg(i + 1), "50");
    }
    EXPECT_EQ(child<QLineEdit>(*page, "purchase_line_1_cost")->text(), QStringLiteral("120.00"));
    EXPECT_EQ(child<QLabel>(*page, "purchase_line_1_pack_hint")->text(), QStringLiteral("1 box = 12"));
    type(*page, "purchase_line_1_batch", "B-204");
    // 10 × 42 + 2.5 × 120 + 3 × 50 = 420 + 300 + 150 = 870.
    EXPECT_EQ(child<QLabel>(*page, "purchase_subtotal")->text(), QStringLiteral("\u20b9870.00"));
    // Paying more than the total leaves a due of 0, not 870 - 1500 = -630.
    type(*page, "purchase_paid", "1500");
    EXPECT_EQ(child<QLabel>(*page, "purchase_due")->text(), QStringLiteral("\u20b90.00"));
    type(*page, "purchase_paid", "400");
    EXPECT_EQ(child<QLabel>(*page, "purchase_due")->text(), QStringLiteral("\u20b9470.00"));
    test::saveScreenPng(*page, "purchase_screens", "purchase_entry_1440");
    test::saveScreenPng(*page, "purchase_screens", "purchase_entry_1280", QSize(1280, 800));

    // Three hours pass between opening and saving. The date and the invoice number checked below
    // must come from the opening time, so the same three hours are taken off again there.
    shop.stock.clock.advance(3 * 60 * 60 * 1000);
    save(*page);
    ASSERT_EQ(purchases.created.size(), 1u);
    const PurchaseInvoice& saved = purchases.created[0];
    EXPECT_EQ(saved.supplierId, QStringLiteral("s1"));
    EXPECT_EQ(saved.lines.size(), 5u);
    // The invoice keeps the quantity and cost as typed, in boxes: 2.5 at 120, not 30 pieces at 10.
    EXPECT_DOUBLE_EQ(saved.lines[1].qty, 2.5);
    EXPECT_DOUBLE_EQ(saved.lines[1].unitCost, 120);
    EXPECT_EQ(saved.lines[1].batchNo, QStringLiteral("B-204"));
    EXPECT_DOUBLE_EQ(saved.subtotal, 870);
    EXPECT_DOUBLE_EQ(saved.paidAmount, 400);
    EXPECT_DOUBLE_EQ(saved.dueAmount, 470);
    EXPECT_EQ(saved.paymentMode, QStringLiteral("cash"));
    const QDateTime opened = QDateTime::fromMSecsSinceEpoch(shop.stock.clock.nowMs() - 3 * 60 * 60 * 1000);
    EXPECT_EQ(saved.date, QDateTime(opened.date(), QTime(0, 0)));
    // The number carries the hour and minute, so one made at the save would read three hours later
    // and fail here.
    EXPECT_EQ(saved.invoiceNo, QStringLiteral("PUR-") + opened.toString("yyyyMMdd-HHmm"));
    EXPECT_EQ(shop.lastToast()->message, QStringLiteral("Purchase saved"));
    EXPECT_EQ(shop.visited.last(), QStringLiteral("pop"));
}

// Worked by hand for a shop in Maharashtra (27): ten tins at 118.00 with 18% in the cost are
// 1,180.00, taxable 1,000.00 with CGST 90.00 and SGST 90.00 from a supplier in the state, IGST
// 180.00 from one in Karnataka (29); from a supplier without a GSTIN it is 1,180.00 with no tax.
TEST_F(PurchaseEntryPageTest, ThePurchaseRecordsTheSuppliersGstinAndTheTaxTheirInvoiceCharged) {
    suppliers.suppliers = {{.id = "s1", .name = "Metro Traders", .gstin = "27AAPFU0939F1ZV"},
                           {.id = "s2", .name = "Zenith Foods", .gstin = "29ABCDE1234F1ZW"}};
    auto page = open();
    auto* gstin = child<QLineEdit>(*page, "purchase_supplier_gstin");
    EXPECT_EQ(gstin->text(), QStringLiteral("27AAPFU0939F1ZV"));
    fillLine(*page, 0, "Basmati Rice 5kg", "10");
    type(*page, "purchase_line_0_cost", "118");
    type(*page, "purchase_line_0_gst_rate", "18");
    auto* includes = child<QCheckBox>(*page, "purchase_cost_includes_gst");
    // A checkbox can be laid out wider than its box and label, and a click in the empty part does
    // nothing. Eight pixels in at half height lands on the box itself.
    QTest::mouseClick(includes, Qt::LeftButton, {}, QPoint(8, includes->height() / 2));
    ASSERT_TRUE(includes->isChecked());
    EXPECT_EQ(child<QLabel>(*page, "purchase_tax")->text(),
              QStringLiteral("Taxable \u20b91,000.00  \u00b7  CGST \u20b990.00  \u00b7  SGST \u20b990.00"));
    EXPECT_EQ(child<QLabel>(*page, "purchase_subtotal")->text(), QStringLiteral("\u20b91,180.00"));
    test::saveScreenPng(*page, "purchase_screens", "purchase_entry_gst_1440");

    auto* supplier = child<QComboBox>(*page, "purchase_supplier");
    // The supplier list has no blank first row, so row 1 is Zenith Foods. The change must replace
    // the GSTIN and work the tax out again while the line stays as typed.
    supplier->setCurrentIndex(1);
    EXPECT_EQ(gstin->text(), QStringLiteral("29ABCDE1234F1ZW"));
    EXPECT_EQ(child<QLabel>(*page, "purchase_tax")->text(),
              QStringLiteral("Taxable \u20b91,000.00  \u00b7  IGST \u20b9180.00"));
    save(*page);
    ASSERT_EQ(purchases.created.size(), 1u);
    // A copy, not a reference: the second save further down adds to the same list, which could
    // move its elements.
    const PurchaseInvoice across = purchases.created[0];
    EXPECT_EQ(across.gst, (PurchaseGst{"29ABCDE1234F1ZW", true, true}));
    // In order: rate, taxable value, CGST, SGST, IGST. The cost includes the tax, so 1,180 × 100 /
    // 118 = 1,000 is taxable and the other 180 is all IGST.
    EXPECT_EQ(across.lines[0].tax, (PurchaseLineTax{18, 1000, 0, 0, 180}));
    EXPECT_DOUBLE_EQ(across.subtotal, 1180);
    EXPECT_DOUBLE_EQ(across.dueAmount, 1180);

    // A mistyped GSTIN is refused with what is wrong; a blank one is a supplier who charges no GST.
    shop.pushedDepth = 1;
    auto again = open();
    fillLine(*again, 0, "Basmati Rice 5kg", "10");
    type(*again, "purchase_line_0_cost", "118");
    type(*again, "purchase_line_0_gst_rate", "18");
    // Only the last character differs from the valid GSTIN, V made W, so the length and pattern
    // still fit and the check character alone gives it away.
    type(*again, "purchase_supplier_gstin", "27AAPFU0939F1ZW");
    save(*again);
    EXPECT_EQ(shop.lastToast()->type, ToastType::warning);
    EXPECT_EQ(shop.lastToast()->message,
              QStringLiteral("Supplier GSTIN: The last character is not this GSTIN's check character: a character "
                             "may be mistyped."));
    child<QLineEdit>(*again, "purchase_supplier_gstin")->clear();
    EXPECT_EQ(child<QLabel>(*again, "purchase_supply")->text(),
              QStringLiteral("Supplier not registered for GST: no input tax."));
    save(*again);
    ASSERT_EQ(purchases.created.size(), 2u);
    const PurchaseInvoice unregistered = purchases.created[1];
    EXPECT_EQ(unregistered.gst, (PurchaseGst{"", false, false}));
    // The 18 typed as the rate is recorded as 0 when the supplier has no GSTIN, and the whole 10 ×
    // 118 stands as the value with no tax.
    EXPECT_EQ(unregistered.lines[0].tax, (PurchaseLineTax{0, 1180, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(unregistered.subtotal, 1180);
}

TEST_F(PurchaseEntryPageTest, AFailedSaveStaysOpenAndTheRetryFinishesTheSameInvoice) {
    auto page = open();
    fillLine(*page, 0, "Basmati Rice 5kg", "2");
    // The failure comes after the invoice itself was stored, which is the case where a retry under
    // a new id would leave two invoices.
    purchases.failure = QStringLiteral("Invoice saved but stock update failed for Basmati Rice 5kg: Disk full");
    save(*page);
    EXPECT_EQ(shop.lastToast()->type, ToastType::error);
    EXPECT_EQ(shop.lastToast()->message, *purchases.failure);
    EXPECT_EQ(shop.pushedDepth, 1);
    purchases.failure.reset();
    save(*page);
    // Both attempts reached the store with one id, so it holds a single invoice, and only the
    // second attempt closed the page.
    ASSERT_EQ(purchases.created.size(), 2u);
    EXPECT_EQ(purchases.created[0].id, purchases.created[1].id);
    EXPECT_EQ(purchases.invoices.size(), 1u);
    EXPECT_EQ(shop.pushedDepth, 0);
}

TEST_F(PurchaseEntryPageTest, ChecksWarnAndLinesCanBeRemovedOnlyWhenThereAreTwo) {
    auto page = open();
    // A lone line has no remove button, so the form can't be left without a line.
    EXPECT_EQ(page->findChild<QToolButton*>("purchase_line_0_remove"), nullptr);
    save(*page);
    EXPECT_EQ(shop.lastToast()->type, ToastType::warning);
    // A line with no product chosen doesn't count as a line.
    EXPECT_EQ(shop.lastToast()->message, QStringLiteral("Add at least one product line."));
    QTest::mouseClick(child<QPushButton>(*page, "purchase_add_line"), Qt::LeftButton);
    ASSERT_NE(page->findChild<QToolButton*>("purchase_line_0_remove"), nullptr);
    // The cost is typed before the product on purpose: choosing rice afterwards must not put its
    // 42.00 over a figure already entered.
    type(*page, "purchase_line_1_cost", "-5");
    fillLine(*page, 1, "Basmati Rice 5kg", "1");
    save(*page);
    EXPECT_EQ(shop.lastToast()->message, QStringLiteral("Basmati Rice 5kg: cost cannot be negative."));
    QTest::mouseClick(child<QToolButton>(*page, "purchase_line_0_remove"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->findChild<QToolButton*>("purchase_line_0_remove"), nullptr);
    EXPECT_EQ(child<QLineEdit>(*page, "purchase_line_0_cost")->text(), QStringLiteral("-5"));
    EXPECT_TRUE(purchases.created.empty());
}

TEST_F(PurchaseEntryPageTest, WithoutSuppliersItSaysWhereToAddOneAndCannotSave) {
    suppliers.suppliers.clear();
    auto page = open();
    // isVisible is true only inside a shown window, which open() has taken care of.
    EXPECT_TRUE(child<QLabel>(*page, "purchase_no_supplier")->isVisible());
    EXPECT_FALSE(child<PrimaryButton>(*page, "purchase_save")->isEnabled());

    suppliers.failure = QStringLiteral("Box not open");
    auto failed = open();
    EXPECT_EQ(child<QLabel>(*failed, "purchase_load_error")->text(), QStringLiteral("Box not open"));
    suppliers.failure.reset();
    suppliers.suppliers = {{.id = "s1", .name = "Metro Traders"}};
    // Retry reads the suppliers again on the same page and builds the form in place of the error.
    QTest::mouseClick(child<QPushButton>(*failed, "purchase_retry"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(child<PrimaryButton>(*failed, "purchase_save")->isEnabled());
}

}  // namespace
}  // namespace morvane
