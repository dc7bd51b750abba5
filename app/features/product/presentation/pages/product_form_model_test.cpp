// The product forms' model without widgets: what a save refuses and builds, the clothing rules,
// how the fields' numbers read, the edit form's merges; and the events it sends to the real
// product list over a temporary box, down to the stock ledger.
#include "features/product/presentation/pages/product_form_model.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include "core/media/product_image_helper.h"
#include "features/product/presentation/bloc/product_bloc.h"
#include "tests/support/picture_files.h"
#include "tests/support/product_screen_shop.h"

namespace morvane {
namespace {

// The extras go in as a list and are stored encoded, because the product keeps its other barcodes
// as JSON text. The defaults leave the codes empty, so a test names only those it wants to clash.
Product listed(const QString& id, const QString& barcode = {}, const QString& sku = {},
               const QStringList& extras = {}) {
    Product product = test::StockTestShop::productOf(id, 0);
    product.barcode = barcode;
    product.sku = sku;
    product.extraBarcodesJson = Product::encodeExtraBarcodes(extras);
    return product;
}

// GoogleTest builds a new fixture for each test, so each one starts with its own shop and nothing
// stored by another test can be seen.
class ProductFormModelTest : public ::testing::Test {
protected:
    // Passing no item is what makes the model an add form. "Snacks" is handed over as the starter
    // category and comes back as the saved category in the trimming test.
    std::unique_ptr<ProductFormModel> addForm(BusinessType type = BusinessType::grocery, bool tracksStock = true) {
        return std::make_unique<ProductFormModel>(ProductFormShop{.type = type, .tracksStock = tracksStock},
                                                  shop.groups, std::nullopt, QStringLiteral("Snacks"));
    }
    // Passing the item makes it an edit form, which then plans an update of that item. No starter
    // category is given, since the item has its own.
    std::unique_ptr<ProductFormModel> editForm(const Product& item, BusinessType type = BusinessType::grocery,
                                               bool tracksStock = true) {
        return std::make_unique<ProductFormModel>(ProductFormShop{.type = type, .tracksStock = tracksStock},
                                                  shop.groups, item);
    }
    // The add form's texts with a name and a price, the rest as the form starts.
    static ProductFormTexts named(const ProductFormModel& model, const QString& price = QStringLiteral("50")) {
        // Starting from the model's own texts matters on the edit form: a field left alone must
        // read exactly as the form showed it, or the plan would take it for a change.
        ProductFormTexts texts = model.initialTexts();
        texts.name = QStringLiteral("Tea");
        texts.price = price;
        return texts;
    }
    // A plan holds either a refusal or the events, never both, so an empty result here means that
    // the form would send its events.
    static std::optional<ProductFormRefusal> refusalOf(
        const std::variant<ProductFormRefusal, std::vector<ProductEvent>>& plan) {
        if (const auto* refusal = std::get_if<ProductFormRefusal>(&plan)) return *refusal;
        return std::nullopt;
    }
    // Call it only on a plan that went through: std::get throws std::bad_variant_access on a
    // refusal, which fails the test at once. Adds and updates are collected in the order of the
    // events, so the first product is the main item; other kinds of event are passed over.
    static std::vector<Product> productsOf(const std::variant<ProductFormRefusal, std::vector<ProductEvent>>& plan) {
        std::vector<Product> products;
        for (const ProductEvent& event : std::get<std::vector<ProductEvent>>(plan)) {
            if (const auto* add = std::get_if<AddProduct>(&event)) products.push_back(add->product);
            if (const auto* update = std::get_if<UpdateProduct>(&event)) products.push_back(update->product);
        }
        return products;
    }

    // The models are given shop.groups. They are locals of the test bodies, so they end before
    // this member does.
    test::ProductScreenShop shop;
};

TEST_F(ProductFormModelTest, CodesTakenByAnotherItemOrRepeatedAreRefusedWithTheirToast) {
    // The title comes first and the message second, the two parts that the page hands to its
    // toast.
    const ProductFormRefusal barcode{"Duplicate barcode", "A product with this barcode already exists."};
    const ProductFormRefusal sku{"Duplicate SKU", "A product with this SKU already exists."};
    // One item with a barcode, a SKU and another barcode is enough for a clash of each kind.
    const std::vector<Product> catalogue{listed("rice", "8901", "RICE-1", {"OLD-7"})};
    struct Case {
        const char* name;
        bool edit;
        QString barcode, sku, extras;
        std::optional<ProductFormRefusal> refusal;
    };
    // All codes share one space and compare without regard to case: "rice-1" typed as a barcode
    // meets the SKU "RICE-1". The toast follows the field that was typed in, not the one that was
    // hit, so that case reports a barcode and only a typed SKU reports a SKU. Repeats within the
    // form count too, except that the edit form lets "AB12" and "ab12" among its other barcodes
    // pass.
    const Case cases[] = {
        {"another item's barcode in other case", false, "8901", "", "", barcode},
        {"another item's SKU as the barcode", false, "rice-1", "", "", barcode},
        {"another item's SKU", false, "", "Rice-1", "", sku},
        {"another item's other barcode as another barcode", false, "", "", "old-7", barcode},
        {"another barcode equal to the SKU in other case", false, "", "TS01", "ts01", barcode},
        {"another barcode equal to the barcode", false, "5555", "", "5555", barcode},
        {"two other barcodes differing in case", false, "", "", "AB12\nab12", barcode},
        {"the edit form keeps such a repeat once", true, "", "", "AB12\nab12", std::nullopt},
        {"the edit form still refuses one equal to its SKU", true, "", "TS01", "ts01", barcode},
        {"codes nobody holds", false, "7777", "NEW", "8888;9999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The edited item has no codes and is not in the catalogue, so a clash can come only from
        // the typed codes.
        auto model = c.edit ? editForm(listed("tea")) : addForm();
        ProductFormTexts texts = named(*model);
        texts.barcode = c.barcode;
        texts.sku = c.sku;
        texts.extraBarcodes = c.extras;
        EXPECT_EQ(refusalOf(model->plan(texts, catalogue)), c.refusal);
    }
}

TEST_F(ProductFormModelTest, TheEditFormSkipsItsOwnItemWhenCheckingCodes) {
    // The same item is both in the form and in the list with all three kinds of code. Without the
    // exemption for its own id, an edit that changes nothing would be refused.
    const Product tea = listed("tea", "8901", "TEA", {"4444"});
    auto model = editForm(tea);
    ProductFormTexts texts = model->initialTexts();
    EXPECT_FALSE(refusalOf(model->plan(texts, {tea, listed("rice", "1234")})));
    EXPECT_FALSE(model->isTaken("8901", {tea}));
    // The exemption covers the item's own codes only; a code of the other item in the same list is
    // still taken.
    EXPECT_TRUE(model->isTaken("1234", {tea, listed("rice", "1234")}));
}

TEST_F(ProductFormModelTest, ThePriceMayNotPassASetMrp) {
    struct Case {
        QString price, mrp;
        bool refused;
    };
    // An MRP of 0 or an empty one counts as not set, so 500 passes. Against an MRP of 100 a little
    // slack is left for rounding: 100.005 goes through and 100.01, a full paisa over, is refused.
    const Case cases[] = {{"120", "100", true}, {"100.005", "100", false}, {"100.01", "100", true},
                          {"500", "0", false},  {"500", "", false},       {"99", "100", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE((c.price + " over " + c.mrp).toStdString());
        auto model = addForm();
        ProductFormTexts texts = named(*model, c.price);
        texts.mrp = c.mrp;
        const std::optional<ProductFormRefusal> refusal = refusalOf(model->plan(texts, {}));
        EXPECT_EQ(refusal.has_value(), c.refused);
        if (refusal) {
            EXPECT_EQ(*refusal, (ProductFormRefusal{"MRP", "Selling price cannot exceed MRP"}));
        }
    }
}

TEST_F(ProductFormModelTest, AClothingPriceMovesTheGarmentSlabUnlessARateWasPickedByHand) {
    // One model runs through all the steps, so their order is part of the test: each step starts
    // from the price and the rate that the step before left.
    auto model = addForm(BusinessType::clothing);
    struct Step {
        const char* name;
        std::optional<double> picked;  // chosen in the drop-down first
        QString price;
        double rate;
        bool moved;
    };
    // The limit belongs to the low slab: 2500 gives 5 and 2600 gives 18. "25x" is no number, so
    // the price stays 2500 and the rate 5, and the call returns false. After 12 or 28 has been
    // picked, prices no longer touch the rate; picking 0 gives it back to the rule, and 3000 then
    // yields 18.
    const Step steps[] = {
        {"999 is the low slab", std::nullopt, "999", 5, true},
        {"2,600 the high one", std::nullopt, "2600", 18, true},
        {"exactly 2,500 is low", std::nullopt, "2500", 5, true},
        {"text that is no number keeps the last price", std::nullopt, "25x", 5, false},
        {"12 % picked by hand stays", 12, "3000", 12, false},
        {"and so does 28 %", 28, "100", 28, false},
        {"back at 0 the rule applies again", 0, "3000", 18, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.picked) model->setGstRate(*step.picked);
        // The result tells the page whether its drop-down has to show another rate, so it is
        // checked along with the rate itself.
        EXPECT_EQ(model->setPriceText(step.price), step.moved);
        EXPECT_EQ(model->gstRate(), step.rate);
    }
    // The slab rule is for clothing shops alone: the same 3000 leaves a grocery item at its
    // starting rate of 0.
    auto grocery = addForm(BusinessType::grocery);
    EXPECT_FALSE(grocery->setPriceText("3000"));
    EXPECT_EQ(grocery->gstRate(), 0);
}

TEST_F(ProductFormModelTest, TheOtherSizesLineMakesOneItemPerNewSize) {
    const QString code = QStringLiteral("8901234567897");
    struct Case {
        const char* name;
        QString line, sku;
        QStringList sizes, skus;
        std::vector<double> stocks;
        QStringList barcodes;
    };
    // Each part reads size:stock:barcode, the last two optional. In the first case "s" is the main
    // item's own size and adds nothing, "M:2" becomes a second item with stock 2 and SKU TS01-M,
    // and "L:3:" with the code becomes a third with stock 3, SKU TS01-L and that barcode. The main
    // item stays first with stock 0. Without a main SKU the sizes get none either.
    const Case cases[] = {
        {"own size skipped in any case", "s, M:2, L:3:" + code, "TS01", {"S", "M", "L"}, {"TS01", "TS01-M", "TS01-L"},
         {0, 2, 3}, {"", "", code}},
        {"no SKU, no size SKUs", "M:2", "", {"S", "M"}, {"", ""}, {0, 2}, {"", ""}},
        {"stock that is no number or negative is 0", "M:abc / L:-3", "", {"S", "M", "L"}, {"", "", ""}, {0, 0, 0},
         {"", "", ""}},
        {"slashes separate sizes too", "XS/M/XL", "", {"S", "XS", "M", "XL"}, {"", "", "", ""}, {0, 0, 0, 0},
         {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = addForm(BusinessType::clothing);
        ProductFormTexts texts = named(*model);
        texts.sku = c.sku;
        texts.otherSizes = c.line;
        texts.extraBarcodes = QStringLiteral("4444");
        texts.attributes = {{"size", "S"}, {"color", "Blue"}};
        const std::vector<Product> made = productsOf(model->plan(texts, {}));
        // This has to stop the test when the count differs, because the loop below uses the same
        // index in the expected lists and would read past their ends.
        ASSERT_EQ(made.size(), static_cast<std::size_t>(c.sizes.size()));
        for (std::size_t i = 0; i < made.size(); ++i) {
            const AttributeMap attributes = made[i].attrMap();
            EXPECT_EQ(ProductAttributes::value(attributes, "size"), c.sizes[static_cast<int>(i)]);
            EXPECT_EQ(ProductAttributes::value(attributes, "color"), "Blue");
            EXPECT_EQ(made[i].sku, c.skus[static_cast<int>(i)]);
            EXPECT_EQ(made[i].stock, c.stocks[i]);
            EXPECT_EQ(made[i].barcode, c.barcodes[static_cast<int>(i)]);
            EXPECT_EQ(made[i].name, "Tea");
            // A size holds no copy of the main item's other barcodes, which would clash with it.
            EXPECT_EQ(made[i].extraBarcodes(), i == 0 ? QStringList{"4444"} : QStringList{});
            // The store finds products by id, so two sizes with one id would overwrite each other.
            if (i > 0) {
                EXPECT_NE(made[i].id, made[0].id);
            }
        }
    }
}

TEST_F(ProductFormModelTest, NumbersReadAsTheFormSaysTheyDo) {
    struct Case {
        const char* name;
        bool edit;
        QString minStock, reorder, unitsPerPurchase;
        std::int64_t savedMin, savedReorder;
        double savedUnits;
    };
    // Whole-number fields do not round: "2.5" is no whole number and is saved as 0. Units per
    // purchase may be written "1.0" but not fall below 1, so "0.5" becomes 1, and "abc" leaves the
    // starting 1 in place. An empty reorder level depends on the form: 5 when editing, 0 when
    // adding.
    const Case cases[] = {
        {"a fraction is no whole number", false, "2.5", "3", "1.0", 0, 3, 1},
        {"half a unit per pack is raised to 1", false, "0", "0", "0.5", 0, 0, 1},
        {"text that is no number keeps the last value", false, "", "", "abc", 0, 0, 1},
        {"an empty reorder level is 5 on the edit form", true, "", "", "12", 0, 5, 12},
        {"the add form saves 0 for both", false, "", "", "6", 0, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = c.edit ? editForm(listed("tea")) : addForm();
        ProductFormTexts texts = named(*model);
        texts.minStock = c.minStock;
        texts.reorderLevel = c.reorder;
        // The units do not travel in the texts. The page passes each change of that field to the
        // model, so the test does the same before it plans.
        model->setUnitsPerPurchaseText(c.unitsPerPurchase);
        // The list holds the edited item, as the real one does when a form is open on it. For the
        // add form it is simply another item without codes.
        const Product made = productsOf(model->plan(texts, {listed("tea")})).front();
        EXPECT_EQ(made.minStock, c.savedMin);
        EXPECT_EQ(made.reorderLevel, c.savedReorder);
        EXPECT_EQ(made.unitsPerPurchase, c.savedUnits);
    }
}

TEST_F(ProductFormModelTest, TextsAreTrimmedButTheNameKeepsItsSpaces) {
    auto model = addForm();
    ProductFormTexts texts = named(*model);
    texts.name = QStringLiteral("  Tea  ");
    texts.sku = QStringLiteral(" T1 ");
    texts.brand = QStringLiteral(" Tata ");
    texts.supplier = QStringLiteral(" Ravi ");
    texts.shortCode = QStringLiteral(" 101 ");
    texts.hsnCode = QStringLiteral(" 0902 ");
    texts.notes = QStringLiteral(" shelf 3 ");
    const Product made = productsOf(model->plan(texts, {})).front();
    // The name is the one text here that is saved as typed, blanks included.
    EXPECT_EQ(made.name, "  Tea  ");
    EXPECT_EQ(QStringList({made.sku, made.brand, made.supplierName, made.shortCode, made.hsnCode, made.notes}),
              QStringList({"T1", "Tata", "Ravi", "101", "0902", "shelf 3"}));
    // Neither was set by the test: the category is the starter one given in addForm, and "pcs" is
    // the unit with which an add form begins.
    EXPECT_EQ(made.category, "Snacks");
    EXPECT_EQ(made.unit, "pcs");
}

TEST_F(ProductFormModelTest, TheEditFormKeepsWhatItDoesNotShowAndDropsWhatWasEmptied) {
    Product item = listed("tea");
    // The three keys take different paths: "weight" has a field on this form and will be emptied,
    // while "size" and "rack" have none and must survive the save.
    item.attributesJson = ProductAttributes::encode({{"size", "M"}, {"weight", "1kg"}, {"rack", "A-12"}});
    item.gstRate = 3;
    item.unit = QStringLiteral("tray");
    item.purchaseUnit = QStringLiteral("crate");
    item.extraBarcodesJson = Product::encodeExtraBarcodes({"8901234567897"});
    auto model = editForm(item);
    // The stored unit is not one of the usual choices, so it is added at the end, as the eleventh.
    // Without that the drop-down could not show the item's own unit.
    EXPECT_EQ(model->unitChoices().last(), "tray");
    EXPECT_EQ(model->unitChoices().size(), 11);
    ProductFormTexts texts = model->initialTexts();
    EXPECT_EQ(texts.extraBarcodes, "8901234567897");
    EXPECT_EQ(ProductAttributes::value(texts.attributes, "weight"), "1kg");
    // The user empties "Pack size"; "size" belongs to an earlier clothing set-up and is not shown.
    for (auto& [key, text] : texts.attributes)
        if (key == "weight") text.clear();

    const Product made = productsOf(model->plan(texts, {item})).front();
    // An emptied attribute loses its key and is not kept with an empty value, while the two keys
    // without a field come back unchanged.
    EXPECT_EQ(made.attrMap(), (AttributeMap{{"size", "M"}, {"rack", "A-12"}}));
    EXPECT_EQ(made.gstRate, 3);
    EXPECT_EQ(made.unit, "tray");
    EXPECT_EQ(made.purchaseUnit, "crate");
    EXPECT_EQ(made.extraBarcodes(), QStringList{"8901234567897"});
}

TEST_F(ProductFormModelTest, TheEditFormSendsAStockOnlyWhenCurrentStockWasChanged) {
    Product item = listed("tea");
    item.stock = 10;
    // The form is opened on the item with stock 10, and the plan gets this copy with 8 as the
    // current list.
    Product sold = item;
    sold.stock = 8;  // the list after a sale made while the form was open
    struct Case {
        const char* name;
        bool tracks;
        QString typed;  // "" keeps the shown text
        double saved;
    };
    // What decides is whether the text differs from the "10" that was shown. Left alone, the save
    // carries the list's 8 and so keeps the sale; "7" is taken as a count and replaces it. In a
    // shop that does not track stock, even a typed "3" is ignored and 8 stays.
    const Case cases[] = {
        {"unchanged: the stock of the moment", true, "", 8},
        {"changed: the typed count", true, "7", 7},
        {"emptied: 0", true, " ", 0},
        {"not tracked: the stock of the moment", false, "3", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = editForm(item, BusinessType::grocery, c.tracks);
        ProductFormTexts texts = model->initialTexts();
        EXPECT_EQ(texts.stock, "10");
        // An empty string stands for a field left alone, so the emptied case types one blank
        // instead, which the model reads as nothing.
        if (!c.typed.isEmpty()) texts.stock = c.typed;
        EXPECT_EQ(productsOf(model->plan(texts, {sold})).front().stock, c.saved);
    }
}

TEST_F(ProductFormModelTest, TheLookUpMayFillOnlyWhatTheUserLeftToIt) {
    struct Case {
        const char* name;
        QString nameText;
        bool nameFromLookup, photo, photoFromLookup;
        bool wanted, fillName, fillPhoto;
    };
    // A part may be filled while it is empty or when the last look-up filled it; what the user
    // entered is left alone. Asking is worth it as long as either part may be filled, so only the
    // third case, with both entered by hand, wants no look-up.
    const Case cases[] = {
        {"an empty form", "", false, false, false, true, true, true},
        {"a name by hand, no photo", "Tea", false, false, false, true, false, true},
        {"a name and a photo by hand", "Tea", false, true, false, false, false, false},
        {"a name by hand, a looked-up photo", "Tea", false, true, true, true, false, true},
        {"both from a look-up", "Tata Tea", true, true, true, true, true, true},
        {"a looked-up name, a photo by hand", "Tata Tea", true, true, false, true, true, false},
    };
    const QString picture = ProductImageHelper::saveBytes(test::pictureBytes({20, 20})).value().value();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = addForm();
        if (c.photo) model->photo().reset(picture);  // stands for a photo the form holds
        // Tells the model which parts the look-up wrote. The path stays empty because the photo
        // was already put in place above.
        model->hitApplied({.filledImage = c.photoFromLookup, .filledName = c.nameFromLookup, .imagePath = {}});
        EXPECT_EQ(model->lookupWanted(c.nameText), c.wanted);
        EXPECT_EQ(model->mayFillName(c.nameText), c.fillName);
        EXPECT_EQ(model->mayFillPhoto(), c.fillPhoto);
        model->photo().reset({});
    }
}

TEST_F(ProductFormModelTest, AStoredTypeStaysForTheStoredCodeOnly) {
    Product item = listed("tea", "8901234567897");
    // The stored type is set apart from the code, so the checks can tell a type that was kept from
    // one worked out from the text.
    item.barcodeType = QStringLiteral("code128");
    auto model = editForm(item);
    EXPECT_EQ(model->barcodeType(), ProductBarcodeType::code128);
    // Blanks around the code do not make it another code, so the stored type still holds.
    model->barcodeEdited(" 8901234567897 ");
    EXPECT_EQ(model->barcodeType(), ProductBarcodeType::code128);
    model->barcodeEdited("8901234567891");
    EXPECT_EQ(model->barcodeType(), ProductBarcodeType::code128);  // printable text, a wrong check digit
    // The last digit is the right one here: the digits in odd places add up to 28, those in even
    // places to 34, and 28 + 3 × 34 = 130 needs a check digit of 0. With 1 at the end the same
    // digits were only printable text.
    model->barcodeEdited("8901234567890");
    EXPECT_EQ(model->barcodeType(), ProductBarcodeType::ean13);
    // Devanagari letters are outside the characters that Code 128 carries, which leaves a QR code.
    model->barcodeEdited("चाय");
    EXPECT_EQ(model->barcodeType(), ProductBarcodeType::qr);
    model->barcodeEdited("");
    EXPECT_EQ(model->barcodeType(), ProductBarcodeType::unknown);
}

// The events against the real product list: what reaches the store and the stock ledger.
class ProductFormEventsTest : public ProductFormModelTest {};

TEST_F(ProductFormEventsTest, AnOpeningStockWithABatchIsOneOpeningMovementAndAnInLot) {
    // Built by hand because addForm has no parameter for the shop's flags, and the batch is what
    // this test is about.
    auto model = std::make_unique<ProductFormModel>(
        ProductFormShop{.type = BusinessType::grocery, .flags = {.batches = true}, .tracksStock = true}, shop.groups,
        std::nullopt, QStringLiteral("Snacks"));
    model->setExpiry(QDate(2027, 3, 1));
    ProductFormTexts texts = named(*model);
    texts.stock = QStringLiteral("12");
    texts.batchNo = QStringLiteral(" B7 ");
    // save gives back a refusal or nothing, so false here means that the form raised no objection
    // and sent its events.
    ASSERT_FALSE(model->save(texts, shop.products()));

    const Product stored = shop.base.stock.product(model->id());
    EXPECT_EQ(stored.stock, 12);
    const QList<StockMovement> movements = shop.base.stock.movements();
    // Stock and batch come from one save and must be booked once. A second movement would mean
    // that the 12 pieces had been counted twice.
    ASSERT_EQ(movements.size(), 1);
    EXPECT_EQ(movements[0].type, StockMovementType::opening);
    EXPECT_EQ(movements[0].quantity, 12);
    const QList<StockLot> lots = shop.base.stock.lots(model->id());
    ASSERT_EQ(lots.size(), 1);
    EXPECT_EQ(lots[0].batchNo, "B7");
    EXPECT_EQ(lots[0].source, "IN");
}

TEST_F(ProductFormEventsTest, AnEditFrom10To7IsAnAdjustmentOf3AndAnUntouchedStockNone) {
    Product tea = listed("tea");
    tea.stock = 10;
    shop.base.storeProduct(tea);
    {
        auto model = editForm(tea);
        ProductFormTexts texts = model->initialTexts();
        texts.stock = QStringLiteral("7");
        ASSERT_FALSE(model->save(texts, shop.products()));
    }
    QList<StockMovement> movements = shop.base.stock.movements();
    ASSERT_EQ(movements.size(), 1);
    EXPECT_EQ(movements[0].type, StockMovementType::adjustment);
    // The movement carries the size of the difference, 10 − 7 = 3, without a sign.
    EXPECT_EQ(movements[0].quantity, 3);
    EXPECT_EQ(movements[0].note, "Stock set on item");
    EXPECT_EQ(shop.base.stock.product("tea").stock, 7);

    // The second form opens on the product as stored after the first save, so the stock it shows
    // is 7 and matches the list.
    auto untouched = editForm(shop.base.stock.product("tea"));
    ProductFormTexts texts = untouched->initialTexts();
    texts.name = QStringLiteral("Green tea");
    ASSERT_FALSE(untouched->save(texts, shop.products()));
    // The one movement is still that of the first save: renaming the item books nothing.
    EXPECT_EQ(shop.base.stock.movements().size(), 1);
    EXPECT_EQ(shop.base.stock.product("tea").name, "Green tea");
}

TEST_F(ProductFormEventsTest, ASalePostedWhileTheEditFormIsOpenSurvivesASaveThatLeftTheStock) {
    Product tea = listed("tea");
    tea.stock = 10;
    shop.base.storeProduct(tea);
    // The form now shows 10, and it keeps showing that while the stock changes behind it.
    auto model = editForm(shop.base.stock.product("tea"));

    // A sale on this counter: the ledger takes 2 off and the counter reloads the product list.
    ASSERT_TRUE(shop.base.stock.repository().createMovement(
        {.productId = "tea", .type = StockMovementType::stockOut, .quantity = 2, .note = "Sale"}));
    // The save reads the stock of the moment from this list, so the list has to learn of the 8
    // before the form is saved.
    shop.products().add(LoadProducts{true});

    ProductFormTexts texts = model->initialTexts();
    texts.price = QStringLiteral("60");
    ASSERT_FALSE(model->save(texts, shop.products()));
    EXPECT_EQ(shop.base.stock.product("tea").stock, 8);
    EXPECT_EQ(shop.base.stock.product("tea").price, 60);
    // The one movement is the sale itself. Had the form sent its old 10, a second one would have
    // put the 2 pieces back.
    EXPECT_EQ(shop.base.stock.movements().size(), 1) << "no movement undid the sale";
}

TEST_F(ProductFormEventsTest, AReplacedPhotoGoesOnlyOnceTheSaveLandsAndEachSizeHasItsOwnCopy) {
    const QString old = ProductImageHelper::saveBytes(test::pictureBytes({30, 30})).value().value();
    Product tea = listed("tea");
    tea.imagePath = old;
    shop.base.storeProduct(tea);
    const QString fresh = ProductImageHelper::saveBytes(test::pictureBytes({40, 40})).value().value();
    {
        // The inner block ends the model without a save, and that is when a photo picked in vain
        // has to go.
        auto leftUnsaved = editForm(tea);
        leftUnsaved->photoChosen(fresh);
    }
    EXPECT_TRUE(QFileInfo::exists(old)) << "the stored item still names it";
    EXPECT_FALSE(QFileInfo::exists(fresh)) << "nothing names a pick that was never saved";

    auto removed = editForm(tea);
    // An empty path is how the page says that the photo was removed. The file may go only after
    // the save, since until then the stored item still points to it.
    removed->photoChosen({});
    EXPECT_TRUE(QFileInfo::exists(old)) << "deleted before the save";
    ASSERT_FALSE(removed->save(removed->initialTexts(), shop.products()));
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_FALSE(shop.base.stock.product("tea").imagePath);

    auto sizes = addForm(BusinessType::clothing);
    const QString shirt = ProductImageHelper::saveBytes(test::pictureBytes({50, 50})).value().value();
    sizes->photoChosen(shirt);
    ProductFormTexts texts = named(*sizes);
    // The main item and the two sizes make three products out of a single picked file.
    texts.otherSizes = QStringLiteral("M, L");
    ASSERT_FALSE(sizes->save(texts, shop.products()));
    QStringList photos;
    for (const Product& product : shop.products().state().products)
        if (product.name == "Tea") photos << product.imagePath.value_or(QString());
    ASSERT_EQ(photos.size(), 3);
    // Equal paths collapse here, so the count stays 3 only if each item has a path of its own. An
    // item without a photo would show as an empty path, which the last check finds missing on
    // disk.
    photos.removeDuplicates();
    EXPECT_EQ(photos.size(), 3) << "the sizes share no file";
    for (const QString& photo : photos) EXPECT_TRUE(QFileInfo::exists(photo));
}

TEST_F(ProductFormEventsTest, AnAddTheStoreRefusesStoresNothingAndDropsItsPick) {
    // Stored by another screen since the list was loaded: only the store's own guard sees it.
    shop.base.stock.store(listed("rice", "8901"));
    auto model = addForm();
    const QString pick = ProductImageHelper::saveBytes(test::pictureBytes({30, 30})).value().value();
    model->photoChosen(pick);
    ProductFormTexts texts = named(*model);
    texts.barcode = QStringLiteral("8901");

    // The form checks codes against the loaded list, which does not know the new "rice", so it
    // refuses nothing. The refusal comes from the store and shows up as the list's error state.
    EXPECT_FALSE(model->save(texts, shop.products()));
    EXPECT_EQ(shop.products().state().status, ProductStatus::error);
    EXPECT_EQ(shop.products().state().message, "A product with this barcode already exists.");
    // Looked up under the id that the form had set aside for its new item: nothing may have been
    // written there.
    EXPECT_FALSE(shop.base.stock.boxes().products.get(stowbox::Key(model->id().toStdString())));
    EXPECT_FALSE(QFileInfo::exists(pick));
}

}  // namespace
}  // namespace morvane
