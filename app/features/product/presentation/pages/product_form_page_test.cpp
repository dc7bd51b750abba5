// The add and edit product forms driven as a shop owner uses them, over the real product list and
// stock ledger: the barcode look-up on fake time against stand-in databases, "Create barcode",
// the checks under the fields, the stock buttons, and the forms drawn at both desktop sizes.
#include "features/product/presentation/pages/product_form_page.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/media/platform/desktop_image_picker.h"
#include "core/media/product_image_helper.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/form_field.h"
#include "core/widgets/image_source_page.h"
#include "core/widgets/primary_button.h"
#include "features/product/domain/product_barcode_codec.h"
#include "features/product/presentation/bloc/product_bloc.h"
#include "features/product/presentation/widgets/product_barcode_field.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/picture_files.h"
#include "tests/support/product_screen_shop.h"
#include "tests/support/screen_png.h"

namespace morvane {
namespace {

// A well-formed EAN-13, which the tests expecting ean13 rely on. The first twelve digits weighted
// 1 and 3 in turn give 28 + 3 × 34 = 130, already a multiple of ten, so the check digit is 0.
// Changing one digit means working out the last one again.
const QString kCode = QStringLiteral("8901234567890");

class ProductFormPageTest : public ::testing::Test {
protected:
    std::unique_ptr<ProductFormPage> open(BusinessType type = BusinessType::grocery, std::optional<Product> item = {},
                                          BusinessFlags flags = {}) {
        // Stock tracking is on for forms opened here, so the stock field and stock buttons can be
        // tested. A test needing its own image picker calls shop.openForm itself.
        return shop.openForm({.type = type, .flags = flags, .tracksStock = true}, std::move(item));
    }
    static QLineEdit* input(QWidget& page, const char* name) {
        auto* field = page.findChild<QLineEdit*>(QLatin1String(name));
        // An ASSERT cannot be used in a function that returns a value, so a missing field is
        // reported by name here and the null goes back to the caller.
        EXPECT_NE(field, nullptr) << name;
        return field;
    }
    // As typed, in any script: the text arrives as the keyboard's input method hands it over.
    static void type(QWidget& page, const char* name, const QString& text) {
        QLineEdit* field = input(page, name);
        field->setFocus();
        // Selecting first makes the committed text replace what the field held, so a test can type
        // into the same field twice: "-4" and later "120" leaves "120".
        field->selectAll();
        // An input method event with an empty commit leaves the selection in place, so clearing a
        // field takes a real Delete key on the selected text.
        if (text.isEmpty()) {
            QTest::keyClick(field, Qt::Key_Delete);
            return;
        }
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QCoreApplication::sendEvent(field, &typed);
    }
    static void pressSave(QWidget& page) {
        // PrimaryButton wraps the push button, so the click has to go to the inner one.
        QTest::mouseClick(page.findChild<PrimaryButton*>("product_save")->button(), Qt::LeftButton);
    }
    static QString errorUnder(QWidget& page, const char* name) {
        // An error label is named after its field, as in "product_priceError". isVisibleTo asks
        // whether it would show once the page does, so this works on a page that was never put on
        // screen. A missing or hidden label reads as no error.
        auto* label = page.findChild<QLabel*>(QLatin1String(name) + QStringLiteral("Error"));
        return label && label->isVisibleTo(&page) ? label->text() : QString();
    }
    // The look-up turns busy as its pause ends; it has ended when it is no longer.
    bool lookupEnded() {
        // Advance the fake timers through the pause before calling this: until then the model is
        // not busy and the wait passes at once. It runs the event loop so replies can arrive, and
        // returns false on timeout, hence the ASSERT around its calls.
        return QTest::qWaitFor([this] { return !form->model().lookupBusy(); });
    }
    std::optional<ToastData> toast() const { return shop.base.lastToast(); }

    // Declared before the form so that it is destroyed after it: the page borrows its bloc, timers
    // and clock from here.
    test::ProductScreenShop shop;
    std::unique_ptr<ProductFormPage> form;
};

TEST_F(ProductFormPageTest, ATypedRetailCodeIsLookedUpOnlyAfterThePauseAndFillsNameAndPhoto) {
    shop.knowBarcode(kCode, "Tata Tea Gold", true);
    form = open();
    type(*form, "product_barcode", kCode);
    // 399 and then 1 pin the pause at exactly 400: nothing may be sent one tick early, and the
    // look-up must be busy on the tick itself. Busy is read before the event loop runs, so the
    // reply cannot have ended it yet.
    shop.base.timers.advance(399);
    EXPECT_TRUE(shop.databases.requests().isEmpty());
    EXPECT_FALSE(form->model().lookupBusy());
    shop.base.timers.advance(1);
    EXPECT_TRUE(form->model().lookupBusy());
    ASSERT_TRUE(lookupEnded());

    EXPECT_EQ(input(*form, "product_name")->text(), "Tata Tea Gold");
    EXPECT_FALSE(form->model().photo().path().isEmpty());
    EXPECT_EQ(toast()->message, "Name and photo added from Open Food Facts");
    EXPECT_TRUE(form->findChild<ProductBarcodeField*>()->showsCredit());
    EXPECT_EQ(form->model().barcodeType(), ProductBarcodeType::ean13);
}

// The name and photo go in before the barcode, because the look-up may fill just what is still
// empty when it runs. A hand-typed "Chai" has to survive in both cases.
TEST_F(ProductFormPageTest, WhatTheUserFilledByHandDecidesWhatALookUpMayFill) {
    shop.knowBarcode(kCode, "Tata Tea Gold", true);
    const QString chosenFile = shop.pictures.write("picked/chai.jpg", test::pictureBytes({30, 30}));
    struct Case {
        const char* name;
        bool photoByHand;
        qsizetype requests;  // the product, then its photo
        QString message;
    };
    const Case cases[] = {
        {"a name and a photo by hand: no look-up", true, 0, ""},
        {"a name by hand and no photo: the photo alone", false, 2, "Photo added from Open Food Facts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A toast left from an earlier case would otherwise be read as this one's, and a case
        // expecting no message would fail.
        AppToast::dismiss();
        // The request log belongs to the shop and grows over the cases, so each case counts from
        // where it began.
        const qsizetype before = shop.databases.requests().size();
        form = shop.openForm({.type = BusinessType::grocery, .tracksStock = true}, std::nullopt,
                             [chosenFile](QWidget* owner) {
                                 // The second argument stands in for the file dialog: it returns
                                 // the prepared picture at once, so no native window opens during
                                 // the test.
                                 return std::make_unique<DesktopImagePicker>(owner, [chosenFile] { return chosenFile; });
                             });
        type(*form, "product_name", "Chai");
        if (c.photoByHand) {
            QTest::mouseClick(form->findChild<QAbstractButton*>("product_photo"), Qt::LeftButton);
            // Searched from the window rather than the form, as the source page need not be a
            // child of the form.
            QTest::mouseClick(form->window()->findChild<QWidget*>("galleryTile"), Qt::LeftButton);
            // Makes sure the picked photo has reached the model before the code is typed;
            // otherwise the look-up would rightly fetch one and the count of 0 would fail for the
            // wrong reason.
            ASSERT_FALSE(form->model().photo().path().isEmpty());
        }
        type(*form, "product_barcode", kCode);
        shop.base.timers.advance(400);
        // With both name and photo filled there is nothing to wait for and this passes at once;
        // the request count below is what proves that no look-up ran.
        ASSERT_TRUE(lookupEnded());
        EXPECT_EQ(shop.databases.requests().size() - before, c.requests);
        EXPECT_EQ(input(*form, "product_name")->text(), "Chai");
        EXPECT_EQ(toast() ? toast()->message : QString(), c.message);
        EXPECT_FALSE(form->model().photo().path().isEmpty());
        // Closes this form before the next is built. A plain assignment would construct the new
        // page while the old one was still alive.
        form.reset();
    }
}

TEST_F(ProductFormPageTest, CodesThatAreNoRetailBarcodeGetTheirTypeAndAtMostOneToast) {
    struct Case {
        QString code;
        ProductBarcodeType type;
        QString message;
    };
    // Code 128 carries ASCII, so the Devanagari code falls to QR. Plain digits of no retail
    // length, such as 98765, stay silent, while codes with letters or signs get the explaining
    // toast.
    const Case cases[] = {{"ABC-1", ProductBarcodeType::code128, "Open Food Facts only has packaged product barcodes."},
                          {"98765", ProductBarcodeType::code128, ""},
                          {"चाय-1", ProductBarcodeType::qr, "Open Food Facts only has packaged product barcodes."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        AppToast::dismiss();
        form = open();
        type(*form, "product_barcode", c.code);
        // The type is read before the timers move: it follows the typing at once, while the toast
        // waits for the pause.
        EXPECT_EQ(form->model().barcodeType(), c.type);
        shop.base.timers.advance(400);
        EXPECT_EQ(toast() ? toast()->message : QString(), c.message);
        EXPECT_TRUE(shop.databases.requests().isEmpty());
    }
}

TEST_F(ProductFormPageTest, AnAnswerThatComesAfterTheFormClosedChangesNothing) {
    shop.knowBarcode(kCode, "Late Tea", false);
    test::ScriptedReply held = test::ScriptedReply::json(200, {{"status", 1}, {"product", {{"product_name", "Late"}}}});
    // Keeps the reply back until releaseHeld, so the form can be closed while its request is still
    // under way.
    held.held = true;
    shop.databases.on("GET", "/food/api/v2/product/" + kCode, held);
    form = open();
    type(*form, "product_barcode", kCode);
    shop.base.timers.advance(400);
    // A held count of 1 proves that the request went out and met this reply. Closing the form
    // earlier would merely test a look-up that never started.
    ASSERT_TRUE(QTest::qWaitFor([this] { return shop.databases.heldCount() == 1; }));
    // Destroys the page with its look-up pending; the answer released next must not reach the page
    // or its fields.
    form.reset();
    shop.databases.releaseHeld();
    // The request's deadline goes with its answer; the look-up has seen the answer by then.
    ASSERT_TRUE(QTest::qWaitFor([this] { return shop.base.timers.pendingCount() == 0; }));
    // A look-up that fills a field announces it with a toast, so silence here shows that the late
    // answer was dropped.
    EXPECT_FALSE(toast());
}

TEST_F(ProductFormPageTest, CreateBarcodeFillsAnEmptyFieldOnlyAndStartsNoLookUp) {
    form = open();
    QTest::mouseClick(form->findChild<QPushButton*>("product_barcode_create"), Qt::LeftButton);
    const QString made = input(*form, "product_barcode")->text();
    EXPECT_TRUE(ProductBarcodeCodec::isValidEan13(made)) << made.toStdString();
    EXPECT_EQ(form->model().barcodeType(), ProductBarcodeType::ean13);
    // The made code is a valid EAN-13, which would start a look-up if typed. Going well past the
    // 400 pause shows that filling the field from the button does not.
    shop.base.timers.advance(1'000);
    EXPECT_TRUE(shop.databases.requests().isEmpty());
    EXPECT_FALSE(toast());

    // The second press meets a filled field: the code must stay as it was, with a toast saying
    // why.
    QTest::mouseClick(form->findChild<QPushButton*>("product_barcode_create"), Qt::LeftButton);
    EXPECT_EQ(input(*form, "product_barcode")->text(), made);
    EXPECT_EQ(toast()->message, "This item already has a barcode. Clear it to create a new one.");
}

TEST_F(ProductFormPageTest, PrintLabelOpensTheEditorForTheItemAsTypedAndStoresNothing) {
    // The stored price of 10 differs from the 45 typed below, so the label's price shows which of
    // the two was used.
    const Product stored{.id = "p9", .name = "Tea", .barcode = kCode, .barcodeType = "ean13", .price = 10, .stock = 4};
    shop.base.storeProduct(stored);
    struct Case {
        const char* name;
        std::optional<Product> item;
        QString typedName;
        QString typedCode;
        std::optional<QString> labelName;  // none: refused for want of a barcode
    };
    // The label's name is the typed one, trimmed. When that is blank, the edit form falls back to
    // the stored name and the add form to "Item".
    const Case cases[] = {
        {"the add form without a barcode", std::nullopt, "Poha", "", std::nullopt},
        {"the add form with a blank name", std::nullopt, "  ", "ABC-12", "Item"},
        {"the edit form keeps the stored name when cleared", stored, "", kCode, "Tea"},
        {"the edit form with a new name", stored, " Masala Tea ", kCode, "Masala Tea"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form = open(BusinessType::grocery, c.item);
        // Forgets the product passed by an earlier push, so what is read below comes from this
        // case's click.
        shop.base.lastExtra.reset();
        type(*form, "product_name", c.typedName);
        type(*form, "product_barcode", c.typedCode);
        type(*form, "product_price", "45");
        QTest::mouseClick(form->findChild<QPushButton*>("product_print_label"), Qt::LeftButton);
        if (!c.labelName) {
            EXPECT_EQ(toast()->message, "Please enter a barcode");
            EXPECT_FALSE(shop.base.lastExtra.has_value());
            continue;
        }
        EXPECT_EQ(shop.base.visited.last(), "push /products/labels/preview");
        // The pointer form of any_cast gives null when the value is missing or of another type,
        // which the ASSERT turns into a plain failure instead of an exception.
        const Product* item = std::any_cast<Product>(&shop.base.lastExtra);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->name, *c.labelName);
        EXPECT_EQ(item->barcode, c.typedCode.trimmed());
        EXPECT_EQ(item->price, 45);
        // The label carries the stored id exactly when an item is being edited.
        EXPECT_EQ(item->id == "p9", c.item.has_value());
    }
    // Four forms had changed names or prices typed in, yet the list still holds the one product
    // under its old name: printing saves nothing.
    EXPECT_EQ(shop.products().state().products.size(), 1u);
    EXPECT_EQ(shop.products().state().products[0].name, "Tea");
}

TEST_F(ProductFormPageTest, AScannedCodeFillsTheFieldAsIfTypedAndAnEmptyScanNothing) {
    form = open();
    shop.scannedCode = QString();
    // The field is read straight after the click with no wait, so the scan set up by the shop has
    // to finish within the click.
    QTest::mouseClick(form->findChild<QPushButton*>("product_barcode_scan"), Qt::LeftButton);
    EXPECT_TRUE(input(*form, "product_barcode")->text().isEmpty());
    shop.scannedCode = QStringLiteral("ABC-1");
    QTest::mouseClick(form->findChild<QPushButton*>("product_barcode_scan"), Qt::LeftButton);
    EXPECT_EQ(input(*form, "product_barcode")->text(), "ABC-1");
    EXPECT_EQ(form->model().barcodeType(), ProductBarcodeType::code128);
}

TEST_F(ProductFormPageTest, ChecksShowUnderTheirFieldsAndAGoodSaveAddsTheItemAndCloses) {
    form = open();
    pressSave(*form);
    EXPECT_EQ(errorUnder(*form, "product_name"), "Please enter a name");
    EXPECT_EQ(errorUnder(*form, "product_price"), "Please enter a price");
    type(*form, "product_price", "-4");
    type(*form, "product_discount", "120");
    // The first press met empty fields and this one meets values out of range, so the message
    // under the price has to change and not merely stay visible.
    pressSave(*form);
    EXPECT_EQ(errorUnder(*form, "product_price"), "Price cannot be negative");
    EXPECT_EQ(errorUnder(*form, "product_discount"), "Enter a percent from 0 to 100");
    EXPECT_TRUE(shop.products().state().products.empty());

    type(*form, "product_name", "Basmati Rice");
    type(*form, "product_price", "120");
    type(*form, "product_discount", "5");
    type(*form, "product_stock", "4");
    pressSave(*form);
    // An ASSERT, since front() on an empty list is undefined.
    ASSERT_EQ(shop.products().state().products.size(), 1u);
    const Product added = shop.products().state().products.front();
    EXPECT_EQ(added.name, "Basmati Rice");
    EXPECT_EQ(added.price, 120);
    EXPECT_EQ(added.stock, 4);
    EXPECT_EQ(shop.base.visited.last(), "pop");
}

// A kirana's new items all landed in "Snacks": the default category did not follow the shop's type.
TEST_F(ProductFormPageTest, ANewItemStartsInTheFirstCategoryOfTheShopsType) {
    struct Case {
        const char* type;
        BusinessType form;
        const char* category;
    };
    const Case cases[] = {{"grocery", BusinessType::grocery, "Grocery"},
                          {"clothing", BusinessType::clothing, "Men"},
                          {"general", BusinessType::general, "Snacks"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The stored business type and the type given to the form are set together, and before
        // opening, because the form starts with its default category already chosen.
        shop.base.stock.boxes().settings.put("business_type_v1", c.type);
        form = open(c.form);
        // A fresh name per case, "Item 1" to "Item 3", lets the new product be found without
        // relying on the order of the list.
        type(*form, "product_name", QStringLiteral("Item %1").arg(++n));
        type(*form, "product_price", "40");
        pressSave(*form);
        ASSERT_EQ(shop.products().state().products.size(), std::size_t(n));
        const auto& products = shop.products().state().products;
        const auto added = std::find_if(products.begin(), products.end(),
                                        [&](const Product& p) { return p.name == QStringLiteral("Item %1").arg(n); });
        ASSERT_NE(added, products.end());
        EXPECT_EQ(added->category, c.category);
    }
}

TEST_F(ProductFormPageTest, ARefusedSaveKeepsTheFormOpenWithItsValues) {
    Product rice = test::StockTestShop::productOf("rice", 1);
    rice.barcode = QStringLiteral("8901");
    shop.base.storeProduct(rice);
    form = open();
    type(*form, "product_name", "Tea");
    // A price of 120 above an MRP of 100 is the first refusal. The MRP is then cleared so that the
    // next save gets as far as the duplicate barcode.
    type(*form, "product_price", "120");
    type(*form, "product_mrp", "100");
    pressSave(*form);
    EXPECT_EQ(toast()->title, "MRP");
    type(*form, "product_mrp", "");
    type(*form, "product_barcode", "8901");
    pressSave(*form);
    EXPECT_EQ(toast()->message, "A product with this barcode already exists.");
    // A refusal must release the save button, or the owner could not correct the value and try
    // again.
    EXPECT_FALSE(form->findChild<PrimaryButton*>("product_save")->isBusy());
    EXPECT_EQ(input(*form, "product_name")->text(), "Tea");
    EXPECT_FALSE(shop.base.visited.contains("pop"));
}

TEST_F(ProductFormPageTest, BackFromAddStockRewritesCurrentStockFromTheList) {
    Product tea = test::StockTestShop::productOf("tea", 10);
    shop.base.storeProduct(tea);
    form = open(BusinessType::grocery, tea);
    EXPECT_EQ(input(*form, "product_stock")->text(), "10");
    // An unsaved 3 typed over the stored 10. It must neither reach the stock-in form nor survive
    // the return from it.
    type(*form, "product_stock", "3");
    QTest::mouseClick(form->findChild<QPushButton*>("edit_add_stock"), Qt::LeftButton);
    EXPECT_EQ(shop.base.visited.last(), "push /inventory/stock-in");
    EXPECT_EQ(std::any_cast<Product>(shop.base.lastExtra).stock, 10) << "the digits typed are not passed on";

    ASSERT_TRUE(shop.base.stock.repository().createMovement(
        {.productId = "tea", .type = StockMovementType::stockIn, .quantity = 5}));
    // The form takes its count from the product list, so the list has to be reloaded before the
    // pop brings the form back.
    shop.products().add(LoadProducts{true});
    shop.base.navigation().pop();
    // 10 stored plus 5 received gives 15; adding to the typed 3 would have shown 8.
    EXPECT_EQ(input(*form, "product_stock")->text(), "15");

    pressSave(*form);
    EXPECT_EQ(shop.base.stock.product("tea").stock, 15);
    // The one movement is the stock-in made above. If the form still compared with the 10 it
    // opened with, saving 15 would record a second movement of 5.
    EXPECT_EQ(shop.base.stock.movements().size(), 1) << "the refreshed count is no change";
}

TEST_F(ProductFormPageTest, ThePhotoPageOffersTakingAPhotoOnlyWithACamera) {
    form = open();
    QTest::mouseClick(form->findChild<QAbstractButton*>("product_photo"), Qt::LeftButton);
    auto* sources = form->window()->findChild<ImageSourcePage*>();
    ASSERT_NE(sources, nullptr);
    EXPECT_EQ(sources->findChild<QWidget*>("takePhotoTile"), nullptr);
    EXPECT_NE(sources->findChild<QWidget*>("galleryTile"), nullptr);
    // No photo has been chosen yet, so there is none to remove.
    EXPECT_EQ(sources->findChild<QWidget*>("removePhotoTile"), nullptr);
}

// The forms a shop owner sees, for a person to look at.
TEST_F(ProductFormPageTest, TheFormsAreDrawnAtBothDesktopSizes) {
    const test::AppThemeScope theme;
    // Switches on the optional modules so that their rows are drawn too.
    const BusinessFlags everything{.modifiers = true, .gst = true, .batches = true};
    Product edited = test::StockTestShop::productOf("tea", 12);
    edited.name = QStringLiteral("चाय पत्ती Premium");
    edited.barcode = kCode;
    edited.mrp = 120;
    edited.extraBarcodesJson = Product::encodeExtraBarcodes({"8901234567897"});
    edited.attributesJson = ProductAttributes::encode({{"weight", "500g"}, {"rack", "B-4"}});
    shop.base.storeProduct(edited);
    struct Screen {
        const char* name;
        BusinessType type;
        std::optional<Product> item;
    };
    const Screen screens[] = {{"add_grocery", BusinessType::grocery, std::nullopt},
                              {"add_clothing", BusinessType::clothing, std::nullopt},
                              {"edit_grocery", BusinessType::grocery, edited}};
    for (const Screen& screen : screens) {
        for (const QSize size : {QSize(1440, 900), QSize(1280, 800)}) {
            // A new form for each size, so no layout or scroll position carries over from the
            // previous picture.
            form = open(screen.type, screen.item, everything);
            const QString suffix = QStringLiteral("_%1").arg(size.width());
            test::saveScreenPng(*form, "product_screens", QLatin1String(screen.name) + suffix, size);
            QWidget* whole = form->findChild<QWidget*>("product_form");
            // Saves the scrolled content itself, including the rows below the window's edge. The
            // names come out as "edit_grocery_1440" for the window and "edit_grocery_whole_1440"
            // for this one.
            test::saveShownScreenPng(*whole, "product_screens", QLatin1String(screen.name) + "_whole" + suffix);
            // The form column stays at 720 or less even in the 1440 window, so the fields do not
            // stretch with the screen.
            EXPECT_LE(whole->width(), 720);
        }
    }
}

}  // namespace
}  // namespace morvane
