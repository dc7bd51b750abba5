// The checkout drawn as a cashier sees it, with a real bill: a dozen lines (one of them in
// Hindi), a discount and a split tender, at 1440×900 and 1280×800 in the app's theme, to PNGs
// under checkout_screens/ beside the test program, with the line editor, the custom item sheet
// and the price question. What is checked is what a wide window must not break: the columns
// keep their reading width and the bottom bar's save button stays in view.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "core/widgets/primary_button.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/pages/checkout_page.h"
#include "features/billing/presentation/pages/edit_cart_item_page.h"
#include "features/billing/presentation/widgets/cart_line_row.h"
#include "tests/support/checkout_screen_rig.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/screen_png.h"

namespace morvane {
namespace {

// The two desktops a counter runs on, as the PNGs are named.
const std::pair<QSize, const char*> kDesktopSizes[] = {{{1440, 900}, "1440x900"}, {{1280, 800}, "1280x800"}};

// Keeps the folder in one place, so that both tests write their pictures side by side.
void saveScreen(QWidget& widget, const QString& name) {
    test::saveShownScreenPng(widget, QStringLiteral("checkout_screens"), name);
}

// A kirana bill: a dozen lines, one in Hindi, a weighed one, one with a note and a price of its own.
void fillBill(test::CheckoutScreenRig& rig) {
    struct Line {
        const char* id;
        const char* name;
        double price;
        double qty;
        const char* unit;
    };
    // The order of this table matters: the edits after the loop pick lines by position, counted
    // from 0, and rely on the cart keeping the order of adding.
    const Line lines[] = {
        {"chai", "चाय पत्ती", 240, 2, "pcs"},          {"atta", "Aashirvaad Atta 5 kg", 265, 1, "pcs"},
        {"rice", "Basmati Rice", 92.5, 2.5, "kg"},      {"dal", "Toor Dal", 148, 1, "kg"},
        {"sugar", "Sugar", 44, 3, "kg"},                {"oil", "Fortune Sunflower Oil 1 L", 155, 2, "pcs"},
        {"soap", "Lux Soap 4 x 100 g", 180, 1, "pcs"},   {"biscuit", "Parle-G", 10, 12, "pcs"},
        {"salt", "Tata Salt", 28, 2, "pcs"},             {"milk", "Amul Taaza 500 ml", 27, 4, "pcs"},
        {"ghee", "Amul Ghee 1 L", 640, 1, "pcs"},        {"masala", "MDH Garam Masala", 86, 2, "pcs"},
    };
    for (const Line& line : lines) {
        Product product = rig.sale.stored(QString::fromLatin1(line.id), 100, line.price);
        // The name needs UTF-8 for the Hindi line, since Latin-1 would turn each of its bytes into
        // a separate character; ids and units are plain ASCII. Name and unit are set before the
        // product is stored and added, so stock and cart both receive the finished product.
        product.name = QString::fromUtf8(line.name);
        product.unit = QString::fromLatin1(line.unit);
        rig.sale.stock().store(product);
        rig.sale.add(product, line.qty);
    }
    const QList<CartItem>& cart = rig.sale.state().cartItems;
    // Events name a line by its lineId, so the position serves only to look that up: 1 is the
    // atta, 5 the oil and 10 the ghee.
    rig.sale.bloc().add(UpdateCartItemNoteEvent{cart[1].lineId, QStringLiteral("pack separately")});
    // The oil goes from 155 to 149 for 2 pieces, which takes the twelve lines from 2842.25 to
    // 2830.25 before any discount or tax.
    rig.sale.bloc().add(SetLinePriceEvent{cart[5].lineId, 149});
    rig.sale.bloc().add(SetLineDiscountEvent{cart[10].lineId, 5});
    rig.sale.bloc().add(SetDiscountEvent{DiscountType::flat, 50});
    rig.sale.bloc().add(SetCustomerEvent{QStringLiteral("Asha Rao"), QStringLiteral("9876543210")});
}

// With no discount the sheet holds only the kinds; the field that a kind brings must not open
// below the sheet's edge, where nothing shows that it is there.
TEST(CheckoutScreens, TheDiscountSheetGrowsToShowTheFieldOfTheKindChosen) {
    // Declared outside the loop, so the theme outlives every page drawn under it.
    test::AppThemeScope theme;
    for (const auto& [size, label] : kDesktopSizes) {
        SCOPED_TRACE(label);
        // A new rig for each size, so that no cart or discount carries over from the one before.
        test::CheckoutScreenRig rig;
        Product tea = rig.sale.stored(QStringLiteral("tea"), 100, 120);
        rig.sale.stock().store(tea);
        rig.sale.add(tea, 1);
        // The page is declared after the rig and so is destroyed before it, while the sale it was
        // opened on still exists.
        std::unique_ptr<CheckoutPage> page = rig.open(size);
        rig.settle();
        QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("checkoutDiscountTile")), Qt::LeftButton);
        rig.settle();
        QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("checkoutDiscountChip2")), Qt::LeftButton);
        rig.settle();
        // Saved ahead of the checks, so a failing run still leaves its picture to look at.
        saveScreen(*page, QString::fromLatin1(label) + QStringLiteral("_09_percent_discount_sheet"));
        auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("modalSheetScroll"));
        auto* field = page->findChild<QLineEdit*>(QStringLiteral("checkoutDiscountValue"));
        // Both pointers are used just below, and a failed ASSERT leaves the whole test, so the
        // second size is then not tried.
        ASSERT_NE(scroll, nullptr);
        ASSERT_NE(field, nullptr);
        // The field's place is worked out in the viewport's coordinates, which already reflect
        // scrolling. The whole field must fit: one 40 px tall at y 300 ends at 339, so it fits a
        // viewport of 340 px but not one of 339.
        const QRect fieldInView(field->mapTo(scroll->viewport(), QPoint(0, 0)), field->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(fieldInView))
            << "the field lies at " << fieldInView.y() << ".." << fieldInView.bottom() << " of a sheet "
            << scroll->viewport()->height() << " px tall";
    }
}

TEST(CheckoutScreens, ARealBillAtBothDesktopSizes) {
    test::AppThemeScope theme;
    for (const auto& [size, label] : kDesktopSizes) {
        SCOPED_TRACE(label);
        test::CheckoutScreenRig rig;
        // The switch is set and the bill filled before the page opens, so the first picture
        // already shows them.
        rig.switches.gstOnBills = true;
        fillBill(rig);
        std::unique_ptr<CheckoutPage> page = rig.open(size);
        rig.settle();
        const QString prefix = QString::fromLatin1(label) + QLatin1Char('_');
        saveScreen(*page, prefix + QStringLiteral("01_checkout"));
        auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("checkoutScroll"));
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        saveScreen(*page, prefix + QStringLiteral("01b_bill_options"));
        // Back to the top, so that the later pictures do not start from the scrolled position.
        scroll->verticalScrollBar()->setValue(0);

        QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("checkout_split_pay")), Qt::LeftButton);
        rig.settle();
        auto* cash = page->findChild<QLineEdit*>(QStringLiteral("checkout_split_cash"));
        // Selecting first makes the typed 2000 replace whatever the field holds instead of joining
        // on to it. The UPI field is not selected, so its 1000 is added to any text already there.
        cash->selectAll();
        QTest::keyClicks(cash, QStringLiteral("2000"));
        QTest::keyClicks(page->findChild<QLineEdit*>(QStringLiteral("checkout_split_upi")), QStringLiteral("1000"));
        rig.settle();
        saveScreen(*page, prefix + QStringLiteral("02_split_tender"));

        auto* save = page->findChild<PrimaryButton*>(QStringLiteral("checkoutSave"));
        // The button's last pixel, bottom right, is mapped into the page; a bar pushed below or
        // past the right edge would put it outside the page's rectangle.
        EXPECT_TRUE(page->rect().contains(save->mapTo(page.get(), save->rect().bottomRight())))
            << "the save button stays on screen";
        auto* body = page->findChild<QWidget*>(QStringLiteral("checkoutBody"));
        EXPECT_LE(body->width(), CheckoutPage::kDesktopMaxWidth);

        QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("checkoutCustomerTile")), Qt::LeftButton);
        rig.settle();
        saveScreen(*page, prefix + QStringLiteral("03_customer_sheet"));
        // Key events go straight to the widget named here, so Escape is sent to the one with
        // focus, as a real key press would be. focusWidget() is null when nothing has focus, and
        // the page then takes the key.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : page.get(), Qt::Key_Escape);
        rig.settle();

        // This bill already carries a flat discount of 50, so the sheet opens with a kind chosen,
        // unlike in the test above.
        QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("checkoutDiscountTile")), Qt::LeftButton);
        rig.settle();
        saveScreen(*page, prefix + QStringLiteral("04_discount_sheet"));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : page.get(), Qt::Key_Escape);
        rig.settle();

        // Calls the row's opened() directly instead of clicking, so the step does not depend on
        // where in the row a click would land.
        page->findChildren<CartLineRow*>().front()->opened();
        rig.settle();
        auto* editor = page->findChild<EditCartItemPage*>();
        ASSERT_NE(editor, nullptr);
        saveScreen(*page, prefix + QStringLiteral("05_line_editor"));
        // Deleting a child widget also takes it off its parent at once, so the editor is gone
        // before the next step; the pointer must not be used after this.
        delete editor;

        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("checkoutCustomItem")), Qt::LeftButton);
        rig.settle();
        saveScreen(*page, prefix + QStringLiteral("06_custom_item"));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : page.get(), Qt::Key_Escape);
        rig.settle();

        // The call has to return while the price question is still open, because the dialog is
        // looked up, pictured and closed by the lines that follow.
        page->findChildren<CartLineRow*>().front()->priceAsked();
        rig.settle();
        auto* price = page->findChild<QDialog*>(QStringLiteral("billPriceDialog"));
        ASSERT_NE(price, nullptr);
        // The dialog itself is pictured here, not the page, and so is the UPI one below.
        saveScreen(*price, prefix + QStringLiteral("07_bill_price"));
        price->reject();
        rig.settle();

        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("checkoutShowUpiQr")), Qt::LeftButton);
        rig.settle();
        auto* qr = page->findChild<QDialog*>(QStringLiteral("upiQrDialog"));
        ASSERT_NE(qr, nullptr);
        saveScreen(*qr, prefix + QStringLiteral("08_upi_qr"));
        // Closed before the loop body ends, so that no dialog is still open when the page is
        // destroyed.
        qr->accept();
        rig.settle();
    }
}

}  // namespace
}  // namespace morvane
